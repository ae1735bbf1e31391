// A window's own question: run modally or by a test, and the keyboard handed back to the window after it.
#include "widgets/modal_question.h"

#include <QDialog>
#include <QWidget>

namespace kestrom {

void returnKeyboardTo(QWidget* parent)
{
    if (!parent)
        return;
    parent->window()->activateWindow();
    parent->window()->raise();
}

bool runQuestion(QWidget* parent, QDialog& dialog, const std::function<void()>& drive)
{
    if (drive) {
        dialog.show();
        drive();
        if (dialog.isVisible())
            dialog.reject();
    } else {
        dialog.exec();
        returnKeyboardTo(parent);
    }
    return dialog.result() == QDialog::Accepted;
}

} // namespace kestrom
