// The part of a widget waiting to be repainted after drawing on its picture.
#pragma once

#include <QRect>

class QWidget;

namespace kestrom {

/// Gathers what drawing operations changed into one rectangle and asks the widget
/// to repaint it; Qt paints it once when control returns to the event loop. Only a
/// rectangle that grows the gathered one is passed on, so thousands of small
/// operations cost a few requests, not thousands.
class ChangedArea {
public:
    void add(QWidget& widget, const QRect& area);
    /// The widget painted: what was gathered is on screen.
    void painted() { pending_ = QRect(); }

private:
    QRect pending_;
};

} // namespace kestrom
