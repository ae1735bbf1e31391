// Whether the focus came by the Tab key, which alone earns a control its focus frame.
#pragma once

class QFocusEvent;

namespace kestrom {

/// True when the focus moved by the Tab key (Tab or Shift+Tab, without Ctrl)
/// pressed just before. Qt gives a control the Tab reason also when a page
/// switch hides the focused control and the focus moves on by itself; only
/// the last input the window got tells the two apart. The watcher of that
/// input starts with the first control that asks, or with watchFocusInput().
bool focusCameByTabKey(const QFocusEvent* event);

/// Starts watching the application's input for focusCameByTabKey.
void watchFocusInput();

} // namespace kestrom
