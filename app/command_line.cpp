// Reads --check, --open, --help and --version; anything else is refused with exit code 2.
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace kestrom {

namespace {

void printTo(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

bool needsNoWindow(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--check") || a.startsWith(QLatin1String("--check=")) || a == QLatin1String("--help") ||
            a == QLatin1String("-h") || a == QLatin1String("-?") || a == QLatin1String("--help-all") ||
            a == QLatin1String("--version") || a == QLatin1String("-v"))
            return true;
    }
    return false;
}

CommandLine readCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Kestrom - редактор карт уровней игры."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption check(QStringLiteral("check"),
                                   QStringLiteral("Проверить уровень проекта для игры без окна: замечания по одному "
                                                  "в строке; код выхода 0 — готов, 1 — игра упадёт, 2 — исходники "
                                                  "не прочитать."),
                                   QStringLiteral("PROJECT_DIR"));
    const QCommandLineOption open(QStringLiteral("open"),
                                  QStringLiteral("Открыть редактор с уровнем, сгенерированным в проекте."),
                                  QStringLiteral("PROJECT_DIR"));
    parser.addOption(check);
    parser.addOption(open);

    CommandLine result;
    if (!parser.parse(arguments)) {
        printTo(stderr, QStringLiteral("kestrom: %1\n").arg(parser.errorText()));
        return {CommandLine::Mode::Exit, {}, 2};
    }
    if (parser.isSet(help))
        parser.showHelp(0);  // exits
    if (parser.isSet(version))
        parser.showVersion();  // exits
    if (!parser.positionalArguments().isEmpty() || (parser.isSet(check) && parser.isSet(open))) {
        printTo(stderr, QStringLiteral("kestrom: лишние аргументы; см. kestrom --help\n"));
        return {CommandLine::Mode::Exit, {}, 2};
    }
    if (parser.isSet(check))
        return {CommandLine::Mode::Check, parser.value(check), 0};
    if (parser.isSet(open))
        return {CommandLine::Mode::Open, parser.value(open), 0};
    return result;
}

} // namespace kestrom
