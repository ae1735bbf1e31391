// The report of an error that escapes an event handler, and the one place that catches it.
#pragma once

#include <QString>
#include <concepts>
#include <exception>
#include <functional>

namespace kestrom {

/// Shows an error's message in a message box with the application's title, an
/// error icon and an OK button. The window may add an informative text (the full
/// path involved, what to do) and watch every report. Tests replace the box
/// with a recorder.
class ErrorReport {
public:
    struct Report {
        QString title;
        QString message;      // the error's own text, with the full stop rule applied
        QString informative;  // empty when nobody had advice
    };
    using Sink = std::function<void(const Report&)>;
    /// The informative text for an error raised by a handler, or an empty text.
    using Advisor = std::function<QString(const std::exception&)>;
    /// Told of every report after it was shown.
    using Observer = std::function<void(const Report&)>;

    /// Replaces the message box; an empty sink brings the box back.
    static void setSink(Sink sink);
    /// A recorder that only wants the title and the message.
    template <class F>
        requires std::invocable<F, const QString&, const QString&>
    static void setSink(F recorder)
    {
        setSink(Sink([recorder](const Report& r) { recorder(r.title, r.message); }));
    }

    static void setAdvisor(Advisor advisor);
    static void setObserver(Observer observer);

    /// Shows message, with a full stop added when its last character sorts after ".".
    static void show(const QString& message, const QString& informative = QString());
    /// Shows a caught error: its message, and the advisor's text for it.
    static void show(const std::exception& error);

    static QString withFullStop(const QString& message);
};

/// Runs an event handler. Whatever it raises ends the handler and is reported;
/// the editor goes on with the state the handler left.
void runHandler(const std::function<void()>& handler);

} // namespace kestrom
