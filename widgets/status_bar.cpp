// The status bar's lasting line and pointer hint.
#include "widgets/status_bar.h"

#include <QLabel>

namespace kestrom {

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent), line_(new QLabel(this))
{
    setSizeGripEnabled(false);
    setSimpleText(QString());
    // A temporary message hides the normal widgets and brings them back when cleared.
    addWidget(line_, 1);
}

QString StatusBar::SimpleText() const { return line_->text(); }

void StatusBar::setSimpleText(const QString& text)
{
    line_->setText(text);
    // A reader finds the line named by what it says, and never unnamed.
    line_->setAccessibleName(text.isEmpty() ? QStringLiteral("нет сообщений") : text);
}

QString StatusBar::shownText() const { return currentMessage().isEmpty() ? SimpleText() : currentMessage(); }

} // namespace kestrom
