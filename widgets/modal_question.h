// A window's own question: run modally or by a test, and the keyboard handed back to the window after it.
#pragma once

#include <functional>

class QDialog;
class QWidget;

namespace kestrom {

/// Gives the keyboard back to parent's window once a question it raised has closed:
/// without a window manager nobody does, and the window's keys stay dead until a click.
void returnKeyboardTo(QWidget* parent);

/// Runs dialog for parent: with drive (a test), shown and handed to it, and rejected
/// if drive leaves it open; else modally to the designer, the keyboard handed back
/// after. True when the dialog was accepted.
bool runQuestion(QWidget* parent, QDialog& dialog, const std::function<void()>& drive);

} // namespace kestrom
