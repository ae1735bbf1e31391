// The report of an error that escapes an event handler, and the one place that catches it.
#pragma once

#include <QString>
#include <functional>

namespace kestrom {

/// Shows an error's message in a message box with the application's title, an
/// error icon and an OK button. Tests replace the box with a recorder.
class ErrorReport {
public:
    using Sink = std::function<void(const QString& title, const QString& message)>;

    /// Replaces the message box; an empty sink brings the box back.
    static void setSink(Sink sink);

    /// Shows message, with a full stop added when its last character sorts after ".".
    static void show(const QString& message);

    static QString withFullStop(const QString& message);
};

/// Runs an event handler. Whatever it raises ends the handler and is reported;
/// the editor goes on with the state the handler left.
void runHandler(const std::function<void()>& handler);

} // namespace kestrom
