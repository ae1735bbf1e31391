// The question box and its test seam.
#include "widgets/question_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "widgets/modal_question.h"

namespace kestrom {

namespace {
// The runner is a function-local static, so one runner is shared by every call to ask and exists
// from its first use.
QuestionBox::Runner& runner()
{
    static QuestionBox::Runner r;
    return r;
}
} // namespace

void QuestionBox::setRunner(Runner r) { runner() = std::move(r); }

QuestionBox::Answer QuestionBox::ask(QWidget* parent, const QString& text, bool cancel)
{
    // A set runner answers alone: no box is built, and parent and cancel go unused.
    if (runner())
        return runner()(text);
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text, QMessageBox::NoButton,
                    parent);
    // The captions are fixed, whatever language Qt's own buttons would speak.
    QPushButton* yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    QPushButton* back = cancel ? box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole) : nullptr;
    box.setDefaultButton(yes);
    // Escape presses Отмена where it is offered, else Нет.
    box.setEscapeButton(back ? back : no);
    box.exec();
    returnKeyboardTo(parent);
    if (box.clickedButton() == yes)
        return Answer::Yes;
    // Without a cancel button, any close that is not Да answers No. With one, anything other than
    // Да or Нет, such as Escape, answers Cancel.
    if (box.clickedButton() == no || !back)
        return Answer::No;
    return Answer::Cancel;
}

} // namespace kestrom
