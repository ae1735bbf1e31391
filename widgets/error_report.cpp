// The report of an error that escapes an event handler.
#include "widgets/error_report.h"

#include <QApplication>
#include <QMessageBox>

namespace kestrom {

namespace {
struct Hooks {
    ErrorReport::Sink sink;
    ErrorReport::Advisor advisor;
    ErrorReport::Observer observer;
};

Hooks& hooks()
{
    static Hooks h;
    return h;
}
} // namespace

void ErrorReport::setSink(Sink s) { hooks().sink = std::move(s); }

void ErrorReport::setAdvisor(Advisor a) { hooks().advisor = std::move(a); }

void ErrorReport::setObserver(Observer o) { hooks().observer = std::move(o); }

QString ErrorReport::withFullStop(const QString& message)
{
    if (message.isEmpty())
        return message;
    // Compare whole characters, so a Cyrillic or other non-ASCII last letter counts too.
    const auto chars = message.toUcs4();
    return chars.back() > U'.' ? message + QLatin1Char('.') : message;
}

void ErrorReport::show(const QString& message, const QString& informative)
{
    const Report report{QApplication::applicationDisplayName(), withFullStop(message), informative};
    if (hooks().sink) {
        hooks().sink(report);
    } else {
        QWidget* asking = QApplication::activeWindow();
        QMessageBox box(QMessageBox::Critical, report.title, report.message, QMessageBox::Ok);
        box.setInformativeText(report.informative);
        box.exec();
        // Without a window manager nobody hands the keyboard back to the window that was working.
        if (asking) {
            asking->activateWindow();
            asking->raise();
        }
    }
    // Copied first: the observer may replace itself.
    if (const Observer observer = hooks().observer)
        observer(report);
}

void ErrorReport::show(const std::exception& error)
{
    QString informative;
    // Advice is a courtesy: a failing advisor must not hide the error itself.
    if (const Advisor advisor = hooks().advisor) {
        try {
            informative = advisor(error);
        } catch (...) {
            informative.clear();
        }
    }
    show(QString::fromUtf8(error.what()), informative);
}

void runHandler(const std::function<void()>& handler)
{
    if (!handler)
        return;
    try {
        handler();
    } catch (const std::exception& e) {
        ErrorReport::show(e);
    } catch (...) {
        ErrorReport::show(QStringLiteral("Unknown error"));
    }
}

} // namespace kestrom
