// The error report: the full-stop rule and the one place that catches handler errors.
#include <QApplication>
#include <gtest/gtest.h>

#include "model/errors.h"
#include "widgets/error_report.h"

namespace kestrom {
namespace {

TEST(ErrorReport, AddsAFullStopWhenTheLastCharacterSortsAfterIt)
{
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
    for (const Case& c : cases)
        EXPECT_EQ(ErrorReport::withFullStop(QString::fromUtf8(c.message)).toStdString(), c.shown) << c.message;
}

TEST(ErrorReport, HandlerErrorsAreShownOnceWithTheTitleAndTheEditorGoesOn)
{
    QStringList titles, messages;
    ErrorReport::setSink([&](const QString& t, const QString& m) {
        titles << t;
        messages << m;
    });
    int stateBeforeError = 0;
    runHandler([&] {
        stateBeforeError = 1;
        throw EInOutError(3, "Invalid filename");
    });
    runHandler([&] { throw std::runtime_error("plain"); });
    runHandler([] {});
    ErrorReport::setSink({});

    EXPECT_EQ(stateBeforeError, 1);
    EXPECT_EQ(messages, (QStringList{"Invalid filename.", "plain."}));
    EXPECT_EQ(titles, (QStringList{QApplication::applicationDisplayName(), QApplication::applicationDisplayName()}));
    EXPECT_FALSE(titles.front().isEmpty());
}

} // namespace
} // namespace kestrom
