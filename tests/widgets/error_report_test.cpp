// The error report: the full-stop rule and the one place that catches handler errors.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

#include "model/errors.h"
#include "widgets/error_report.h"

namespace kestrom {
namespace {

// The case table follows the rule in the test's name: a full stop is added only when the last
// character sorts after '.', so '/', '?', digits, letters and Cyrillic letters get one, while ')',
// ',', '!' and '-' keep the text as it is, and an empty message stays empty.
TEST(ErrorReport, AddsAFullStopWhenTheLastCharacterSortsAfterIt)
{
    // Each case pairs a raw message with the text expected on screen.
    struct Case { const char* message; const char* shown; };
    const Case cases[] = {
        {"Invalid filename", "Invalid filename."},
        {"Ends with a stop.", "Ends with a stop."},
        {"I/O error 28", "I/O error 28."},
        {"path/", "path/."},                   // '/' sorts after '.'
        {"Is it?", "Is it?."},                 // '?' too
        {"(in brackets)", "(in brackets)"},    // ')' sorts before '.'
        {"list,", "list,"},
        {"wow!", "wow!"},
        {"dash-", "dash-"},
        {"Ошибка", "Ошибка."},                 // a Cyrillic letter sorts after it
        {"", ""},
    };
    // The raw message is streamed into any failure, so a broken case names itself.
    for (const Case& c : cases)
        EXPECT_EQ(ErrorReport::withFullStop(QString::fromUtf8(c.message)).toStdString(), c.shown) << c.message;
}

TEST(ErrorReport, HandlerErrorsAreShownOnceWithTheTitleAndTheEditorGoesOn)
{
    QStringList titles, messages;
    // The sink takes the place of the shown box and collects titles and messages, so the handlers
    // below run without a modal dialog.
    ErrorReport::setSink([&](const QString& t, const QString& m) {
        titles << t;
        messages << m;
    });
    // Set before the throw, this proves the handler body ran up to the error and that what it did
    // is kept.
    int stateBeforeError = 0;
    runHandler([&] {
        stateBeforeError = 1;
        // Code 3 does not reach the message: only the text, with a full stop added, is expected.
        throw EInOutError(3, "Invalid filename");
    });
    // A plain std::exception goes through the same one place and gives "plain.".
    runHandler([&] { throw std::runtime_error("plain"); });
    // A handler that throws nothing must add no report, so three calls give two messages.
    runHandler([] {});
    // An empty sink brings the default display back, and the lambda's references to this test's
    // lists are dropped.
    ErrorReport::setSink({});

    EXPECT_EQ(stateBeforeError, 1);
    EXPECT_EQ(messages, (QStringList{"Invalid filename.", "plain."}));
    // Both titles must be the application's display name; the next check rules out the case where
    // both are empty.
    EXPECT_EQ(titles, (QStringList{QApplication::applicationDisplayName(), QApplication::applicationDisplayName()}));
    EXPECT_FALSE(titles.front().isEmpty());
}

TEST(ErrorReport, TheAdvisorsTextGoesWithTheMessageAndTheObserverHearsEveryReport)
{
    std::vector<ErrorReport::Report> shown, heard;
    // This sink overload takes the whole Report (title, message and informative text) instead of
    // two strings.
    ErrorReport::setSink([&](const ErrorReport::Report& r) { shown.push_back(r); });
    // The observer is a second listener and must hear every report, including the one whose
    // advisor failed.
    ErrorReport::setObserver([&](const ErrorReport::Report& r) { heard.push_back(r); });
    ErrorReport::setAdvisor([](const std::exception& e) -> QString {
        // The advice is chosen by the exception's dynamic type; the I/O error's ErrorCode is put
        // into the text, so code 3 ends the first expected informative text.
        if (const auto* io = dynamic_cast<const EInOutError*>(&e))
            return QStringLiteral("Нет папки /p/src/, код %1").arg(io->ErrorCode);
        if (dynamic_cast<const EZeroDivide*>(&e))
            throw std::runtime_error("advisor broke");
        return {};
    });
    runHandler([] { throw EInOutError(3, "Invalid filename"); });
    runHandler([] { throw EZeroDivide(); });
    runHandler([] { throw std::runtime_error("plain"); });
    // All three hooks are cleared, so later tests see the defaults and no lambda refers to this
    // test's vectors.
    ErrorReport::setSink({});
    ErrorReport::setObserver({});
    ErrorReport::setAdvisor({});

    struct Expected { const char* message; const char* informative; };
    const Expected expected[] = {
        {"Invalid filename.", "Нет папки /p/src/, код 3"},
        {"Floating point division by zero.", ""},  // a failing advisor leaves only the error
        {"plain.", ""},
    };
    // ASSERT, not EXPECT, because the loop indexes shown and heard by the expected count.
    ASSERT_EQ(shown.size(), std::size(expected));
    ASSERT_EQ(heard.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(shown[i].message.toStdString(), expected[i].message);
        EXPECT_EQ(shown[i].informative.toStdString(), expected[i].informative);
        EXPECT_EQ(heard[i].message, shown[i].message);
        EXPECT_EQ(heard[i].title, QApplication::applicationDisplayName());
    }
}

TEST(ErrorReport, TheMessageBoxShowsTheInformativeTextUnderTheMessage)
{
    // With no sink, show opens a real modal QMessageBox that blocks in its own event loop until it
    // is closed.
    ErrorReport::setSink({});
    QString text, informative;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The timer fires inside that loop after 50 ms, reads the box and accepts it so show can
    // return. If no box is active yet, it returns early and the empty strings fail the checks
    // below.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        text = box->text();
        informative = box->informativeText();
        icon = box->icon();
        box->accept();
    });
    // The message gets the full-stop rule; the informative text already ends in a stop and must
    // arrive as given.
    ErrorReport::show(QStringLiteral("Invalid filename"), QStringLiteral("Нет папки /p/src/."));
    EXPECT_EQ(text, QStringLiteral("Invalid filename."));
    EXPECT_EQ(informative, QStringLiteral("Нет папки /p/src/."));
    EXPECT_EQ(icon, QMessageBox::Critical);
}

} // namespace
} // namespace kestrom
