// The report of an error that escapes an event handler.
#include "widgets/error_report.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>

namespace kestrom {

namespace {
ErrorReport::Sink& sink()
{
    static ErrorReport::Sink s;
    return s;
}
} // namespace

void ErrorReport::setSink(Sink s) { sink() = std::move(s); }

QString ErrorReport::withFullStop(const QString& message)
{
    if (message.isEmpty())
        return message;
    // Compare whole characters, so a Cyrillic or other non-ASCII last letter counts too.
    const auto chars = message.toUcs4();
    return chars.back() > U'.' ? message + QLatin1Char('.') : message;
}

void ErrorReport::show(const QString& message)
{
    const QString title = QApplication::applicationDisplayName();
    const QString text = withFullStop(message);
    if (sink()) {
        sink()(title, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
    box.exec();
}

void runHandler(const std::function<void()>& handler)
{
    if (!handler)
        return;
    try {
        handler();
    } catch (const std::exception& e) {
        ErrorReport::show(QString::fromUtf8(e.what()));
    } catch (...) {
        ErrorReport::show(QStringLiteral("Unknown error"));
    }
}

} // namespace kestrom
