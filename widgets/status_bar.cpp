// The status bar's one line: a step's message, an error that stays, or the pointer's hint.
#include "widgets/status_bar.h"

#include <QLabel>

namespace kestrom {

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent), line_(new QLabel(this))
{
    setSizeGripEnabled(false);
    addWidget(line_, 1);
    display();
}

void StatusBar::setSimpleText(const QString& text)
{
    simple_ = text;
    error_ = false;
    hintShown_ = false;
    display();
}

void StatusBar::setErrorText(const QString& text)
{
    setSimpleText(text);
    error_ = true;
}

void StatusBar::showPointerHint(const QString& text)
{
    hint_ = text;
    hintShown_ = !error_ && !text.isEmpty();
    display();
}

void StatusBar::refreshPointerHint(const QString& text)
{
    hint_ = text;
    display();
}

void StatusBar::clearPointerHint()
{
    hint_.clear();
    hintShown_ = false;
    display();
}

QString StatusBar::shownText() const { return hintShown_ ? hint_ : simple_; }

// One label, so two texts can never be drawn over each other.
void StatusBar::display()
{
    const QString text = shownText();
    if (line_->text() != text)
        line_->setText(text);
    // A reader finds the line named by what it says, and never unnamed.
    line_->setAccessibleName(text.isEmpty() ? QStringLiteral("нет сообщений") : text);
}

} // namespace kestrom
