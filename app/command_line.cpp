// Reads --check, --open, --reach with --step and --png, --phones, --screen with --at and --png, --phone, --help and --version; anything else is refused with exit code 2.
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "levelfolder/level_discovery.h"
#include "model/errors.h"
#include "model/reach_area.h"

namespace kestrom {

namespace {

// Converts to the local 8-bit encoding for the terminal and flushes at once, so a message reaches
// the stream before the process ends with its exit code.
void printTo(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// Scans the raw arguments, skipping the program's name at index 0, because needsNoWindow and
// drawsPicture must decide before any application object or parser exists. An argument matches
// only as the option itself or followed by '=': for "--png", both "--png" and "--png=out.png"
// match, but "--pngx" does not.
bool hasOption(const QStringList& arguments, QLatin1String option)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == option || (a.startsWith(option) && a.mid(option.size()).startsWith(QLatin1Char('='))))
            return true;
    }
    return false;
}

// Every refusal has this shape: the reason on stderr after "kestrom: " and Exit with code 2, which
// runProgram returns as the process's exit code.
CommandLine refused(const QString& reason)
{
    printTo(stderr, QStringLiteral("kestrom: %1\n").arg(reason));
    return {.mode = CommandLine::Mode::Exit, .exitCode = 2};
}

// Without --phone the default profile is used, the same one a CommandLine starts with.
PhoneProfile phoneOf(const QCommandLineParser& parser, const QCommandLineOption& phone)
{
    if (!parser.isSet(phone))
        return defaultPhoneProfile();
    // This is only reached after readPhoneOptions has read a set --phone and refused it on a
    // reason, so std::get finds a PhoneProfile; if readPhoneProfile gave its reason string
    // instead, std::get would throw std::bad_variant_access.
    return std::get<PhoneProfile>(readPhoneProfile(parser.value(phone).toStdString()));
}

/// "X,Y" in whole pixels, either of them negative.
std::optional<std::pair<int, int>> pointOf(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    bool xWhole = false, yWhole = false;
    // Example: "12,-5" gives (12, -5); "12" and "1,2,3" split into the wrong number of parts, and
    // "1.5,2" fails toInt, so each of these gives nothing.
    if (parts.size() != 2)
        return std::nullopt;
    const int x = parts[0].toInt(&xWhole);
    const int y = parts[1].toInt(&yWhole);
    if (!xWhole || !yWhole)
        return std::nullopt;
    return std::pair{x, y};
}

/// What --phone, --screen and --at ask for: nothing when they are absent and
/// right, else a refusal or the --screen command.
std::optional<CommandLine> readPhoneOptions(const QCommandLineParser& parser, const QCommandLineOption& phone,
                                            const QCommandLineOption& check, const QCommandLineOption& screen,
                                            const QCommandLineOption& at, const QCommandLineOption& png)
{
    // --phone is checked before --at and --screen. A profile that readPhoneProfile cannot read is
    // refused with its own reason, and --phone without --check or --screen is refused even when
    // its profile is valid.
    if (parser.isSet(phone)) {
        if (!parser.isSet(check) && !parser.isSet(screen))
            return refused(QStringLiteral("--phone бывает только с --check и --screen"));
        const auto profile = readPhoneProfile(parser.value(phone).toStdString());
        if (const std::string* reason = std::get_if<std::string>(&profile))
            return refused(QString::fromStdString(*reason));
    }
    // --at is refused without --screen, so it is refused alongside --reach or --check too.
    if (parser.isSet(at) && !parser.isSet(screen))
        return refused(QStringLiteral("--at бывает только с --screen"));
    // Returning nothing tells readCommandLine to go on with the other modes.
    if (!parser.isSet(screen))
        return std::nullopt;
    if (!parser.isSet(at) || !parser.isSet(png))
        return refused(QStringLiteral("--screen нужны --at X,Y и --png FILE"));
    // Example: --at 100,-8 gives atX 100 and atY -8. No range is checked here.
    const std::optional<std::pair<int, int>> point = pointOf(parser.value(at));
    if (!point)
        return refused(QStringLiteral("--at ждёт точку X,Y в пикселях поля, а не «%1»").arg(parser.value(at)));
    CommandLine command{.mode = CommandLine::Mode::Screen, .projectDir = parser.value(screen),
                        .pngFile = parser.value(png)};
    command.phone = phoneOf(parser, phone);
    command.atX = point->first;
    command.atY = point->second;
    return command;
}

// The level the command works on, or Exit with 2 and the reason on stderr.
CommandLine withLevel(CommandLine command, const std::optional<std::string>& requested)
{
    // levelForCommand picks the level from the requested name or, without one, from the project.
    // An Exception it throws, such as for a name that names no level, becomes the usual refusal
    // with code 2.
    try {
        command.levelName = levelForCommand(command.projectDir.toStdString(), requested);
        return command;
    } catch (const Exception& refused) {
        printTo(stderr, QStringLiteral("kestrom: %1\n").arg(QString::fromStdString(refused.what())));
        return {.mode = CommandLine::Mode::Exit, .exitCode = 2};
    }
}

} // namespace

bool drawsPicture(const QStringList& arguments)
{
    // Only --reach together with --png draws labels, so only then does runProgram build an
    // offscreen GUI application; otherwise it builds a plain core application.
    return hasOption(arguments, QLatin1String("--reach")) && hasOption(arguments, QLatin1String("--png"));
}

bool needsNoWindow(const QStringList& arguments)
{
    // Decides from the raw arguments alone that runProgram may use an application without a window
    // system. A command line accepted here but refused later by readCommandLine still returns its
    // exit code 2 on that path.
    if (hasOption(arguments, QLatin1String("--reach")))
        return true;
    if (hasOption(arguments, QLatin1String("--screen")) || hasOption(arguments, QLatin1String("--phones")))
        return true;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // These three are matched only exactly or with '=', the way hasOption matches, in the same
        // loop as the help and version spellings.
        for (const char* windowless : {"--check", "--export-tmx", "--import-tmx"})
            if (a == QLatin1String(windowless) || a.startsWith(QLatin1String(windowless) + QLatin1Char('=')))
                return true;
        // With these spellings of help and version, help and version text print even without a
        // display.
        if (a == QLatin1String("--help") ||
            a == QLatin1String("-h") || a == QLatin1String("-?") || a == QLatin1String("--help-all") ||
            a == QLatin1String("--version") || a == QLatin1String("-v"))
            return true;
    }
    return false;
}

CommandLine readCommandLine(const QStringList& arguments)
{
    // A fresh parser is made on each call, so the same function serves runProgram's windowless,
    // displayless and editor paths, each with its own argument list.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Kestrom - редактор карт уровней игры."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption check(QStringLiteral("check"),
                                   QStringLiteral("Проверить уровень проекта для игры без окна: замечания по одному "
                                                  "в строке; код выхода 0 — готов, 1 — игра упадёт, 2 — исходник, "
                                                  "набор фрагментов или картинку не прочитать."),
                                   QStringLiteral("PROJECT_DIR"));
    const QCommandLineOption open(QStringLiteral("open"),
                                  QStringLiteral("Открыть редактор с уровнем, сгенерированным в проекте; без --level "
                                                 "из нескольких уровней окно даст выбрать."),
                                  QStringLiteral("PROJECT_DIR"));
    const QCommandLineOption reach(QStringLiteral("reach"),
                                   QStringLiteral("Без окна: какая доля поля достижима для героя от входа по правилу "
                                                  "prov; код выхода 0 — герой сходит со входа, 1 — вход заперт, 2 — "
                                                  "проект не прочитать."),
                                   QStringLiteral("PROJECT_DIR"));
    const QCommandLineOption step(QStringLiteral("step"),
                                  QStringLiteral("Шаг героя для --reach в пикселях, от 1 до 32 (по умолчанию 3)."),
                                  QStringLiteral("N"));
    const QCommandLineOption png(QStringLiteral("png"),
                                 QStringLiteral("Для --reach: записать картинку поля с достижимой областью в FILE."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption phones(QStringLiteral("phones"),
                                    QStringLiteral("Перечислить телефоны, по которым проверяется уровень: экран, "
                                                   "память, предел JAR, бит на пиксель."));
    const QCommandLineOption phone(QStringLiteral("phone"),
                                   QStringLiteral("Телефон для --check и --screen: имя из --phones (по умолчанию "
                                                  "176x208) или числа ШxВ,heap=КБ,jar=КБ,bpp=N."),
                                   QStringLiteral("NAME"));
    const QCommandLineOption screen(QStringLiteral("screen"),
                                    QStringLiteral("Без окна: записать в --png картинку экрана телефона с героем в "
                                                   "точке --at, как её покажет игра; код выхода 0 — записана, 2 — "
                                                   "проект не прочитать, точка вне поля или файл не записать."),
                                    QStringLiteral("PROJECT_DIR"));
    const QCommandLineOption at(QStringLiteral("at"),
                                QStringLiteral("Для --screen: точка героя X,Y в пикселях поля."),
                                QStringLiteral("X,Y"));
    const QCommandLineOption level(QStringLiteral("level"),
                                   QStringLiteral("Уровень проекта для --open, --check, --reach, --export-tmx и --import-tmx. "
                                                  "Без него — уровень файла из src, единственный уровень проекта или "
                                                  "Etap0."),
                                   QStringLiteral("NAME"));
    const QCommandLineOption exportTmx(
        QStringLiteral("export-tmx"),
        QStringLiteral("Без окна: записать уровень проекта картой Tiled (TMX) в файл, данный следом: "
                       "--export-tmx PROJECT_DIR FILE.tmx; код выхода 0 — записана, 2 — нет."),
        QStringLiteral("PROJECT_DIR"));
    const QCommandLineOption importTmx(
        QStringLiteral("import-tmx"),
        QStringLiteral("Без окна: прочитать карту Tiled (TMX) и её наборы фрагментов и записать уровень в проект, "
                       "названный последним: bmp/qwer.bmp, оба исходника, res/ИМЯ.png, если её нет; карту из "
                       "нескольких слоёв или наборов сводит в один слой и пишет её картинку. Несколько карт — "
                       "уровень на каждую, по имени файла. Код выхода 0 — записан и готов, 1 — записан с "
                       "замечаниями, 2 — не записан."),
        QStringLiteral("FILE.tmx"));
    // The positional argument means something different in each mode: the folder to open when no
    // TMX option is set, the output map for --export-tmx, and the maps followed by the project
    // folder for --import-tmx.
    parser.addPositionalArgument(QStringLiteral("DIR"),
                                 QStringLiteral("Открыть редактор с уровнем проекта DIR, как --open DIR; DIR — папка "
                                                "проекта или любой файл в ней; карта Tiled (.tmx) открывается, как "
                                                "её открывает Ctrl+O."),
                                 QStringLiteral("[DIR]"));
    parser.addOption(check);
    parser.addOption(open);
    parser.addOption(reach);
    parser.addOption(step);
    parser.addOption(png);
    parser.addOption(phones);
    parser.addOption(phone);
    parser.addOption(screen);
    parser.addOption(at);
    parser.addOption(level);
    parser.addOption(exportTmx);
    parser.addOption(importTmx);

    CommandLine result;
    // parse fails on an unknown option or on an option missing its value. Nothing after it, help
    // and version included, is looked at then.
    if (!parser.parse(arguments)) {
        printTo(stderr, QStringLiteral("kestrom: %1\n").arg(parser.errorText()));
        return {.mode = CommandLine::Mode::Exit, .exitCode = 2};
    }
    // showHelp and showVersion end the process themselves with code 0, so neither returns a
    // CommandLine.
    if (parser.isSet(help))
        parser.showHelp(0);  // exits
    if (parser.isSet(version))
        parser.showVersion();  // exits
    const QStringList positional = parser.positionalArguments();
    const bool tmx = parser.isSet(exportTmx) || parser.isSet(importTmx);
    // Counts the distinct requests. Positionals count as one Open request only when no TMX option
    // takes them. Example: "--check a --open b" gives 2 and is refused, while "--import-tmx m.tmx
    // proj" gives 1.
    const int modes = int(parser.isSet(check)) + int(parser.isSet(open)) + int(parser.isSet(reach)) +
                      int(parser.isSet(exportTmx)) + int(parser.isSet(importTmx)) + int(!tmx && !positional.isEmpty()) +
                      int(parser.isSet(phones)) + int(parser.isSet(screen));
    // Several positionals are allowed only with the TMX options, and each TMX option may appear
    // only once. Further maps for --import-tmx come as positionals.
    if ((!tmx && positional.size() > 1) || modes > 1 || parser.values(importTmx).size() > 1 ||
        parser.values(exportTmx).size() > 1) {
        printTo(stderr, QStringLiteral("kestrom: лишние аргументы; см. kestrom --help\n"));
        return {.mode = CommandLine::Mode::Exit, .exitCode = 2};
    }
    // Refusals are checked in a fixed order, so when a command line has several mistakes, only the
    // first one found is reported.
    if (parser.isSet(step) && !parser.isSet(reach)) {
        printTo(stderr, QStringLiteral("kestrom: --step бывает только с --reach\n"));
        return {.mode = CommandLine::Mode::Exit, .exitCode = 2};
    }
    // modes is zero only when the editor alone is asked for, and then --level has no project to
    // name a level in.
    if (parser.isSet(level) && modes == 0) {
        printTo(stderr, QStringLiteral("kestrom: --level бывает только с --open, --check, --reach, --screen, "
                                       "--export-tmx или --import-tmx\n"));
        return {.mode = CommandLine::Mode::Exit, .exitCode = 2};
    }
    const std::optional<std::string> requested =
        parser.isSet(level) ? std::optional(parser.value(level).toStdString()) : std::nullopt;
    if (parser.isSet(png) && !parser.isSet(reach) && !parser.isSet(screen)) {
        printTo(stderr, QStringLiteral("kestrom: --png бывает только с --reach и --screen\n"));
        return {.mode = CommandLine::Mode::Exit, .exitCode = 2};
    }
    // --phones needs no project, so it returns before the phone and level options are looked at
    // further.
    if (parser.isSet(phones))
        return {.mode = CommandLine::Mode::Phones};
    std::optional<CommandLine> phoneLine = readPhoneOptions(parser, phone, check, screen, at, png);
    // A Screen command still has its level to find, and that lookup may refuse. An Exit is
    // returned as it is.
    if (phoneLine)
        return phoneLine->mode == CommandLine::Mode::Screen ? withLevel(*phoneLine, requested) : *phoneLine;
    if (parser.isSet(exportTmx)) {
        // Here the option's value is the project folder and the single positional is the map to
        // write, so both no map file and two map files are refused.
        if (positional.size() != 1) {
            printTo(stderr, QStringLiteral("kestrom: --export-tmx PROJECT_DIR FILE.tmx: нужен один файл карты\n"));
            return {.mode = CommandLine::Mode::Exit, .exitCode = 2};
        }
        return withLevel({.mode = CommandLine::Mode::ExportTmx,
                          .projectDir = parser.value(exportTmx),
                          .mapFiles = {positional.constFirst().toStdString()}},
                         requested);
    }
    if (parser.isSet(importTmx)) {
        // --import-tmx carries the first map; the last positional is the project folder and any
        // before it are further maps. Example: "--import-tmx a.tmx b.tmx c.tmx proj" gives
        // mapFiles a, b, c and projectDir proj.
        if (positional.isEmpty()) {
            printTo(stderr, QStringLiteral("kestrom: --import-tmx FILE.tmx ... PROJECT_DIR: последней нужна папка "
                                           "проекта\n"));
            return {.mode = CommandLine::Mode::Exit, .exitCode = 2};
        }
        // With several maps each level takes its file's name, so a single --level name cannot fit
        // them all.
        if (requested && positional.size() > 1) {
            printTo(stderr, QStringLiteral("kestrom: --level бывает только с одной картой: несколько карт берут имена "
                                           "своих файлов\n"));
            return {.mode = CommandLine::Mode::Exit, .exitCode = 2};
        }
        CommandLine command{.mode = CommandLine::Mode::ImportTmx, .projectDir = positional.constLast()};
        command.mapFiles.push_back(parser.value(importTmx).toStdString());
        for (qsizetype i = 0; i + 1 < positional.size(); ++i)
            command.mapFiles.push_back(positional[i].toStdString());
        // The name is checked with each map, so a refused one is reported as any other refusal.
        if (requested)
            command.levelName = *requested;
        return command;
    }
    if (parser.isSet(reach)) {
        // Without --png, value() gives an empty string, and runReach then draws no picture.
        CommandLine command{.mode = CommandLine::Mode::Reach,
                            .projectDir = parser.value(reach),
                            .step = DefaultReachStep,
                            .pngFile = parser.value(png)};
        if (parser.isSet(step)) {
            bool whole = false;
            // A text that is not a whole number, such as "abc", is refused. So is a whole number
            // outside MinReachStep..MaxReachStep. Either way the message quotes the text as given.
            command.step = parser.value(step).toInt(&whole);
            if (!whole || command.step < MinReachStep || command.step > MaxReachStep) {
                printTo(stderr, QStringLiteral("kestrom: шаг --step должен быть целым от 1 до 32, а не «%1»\n").arg(parser.value(step)));
                return {.mode = CommandLine::Mode::Exit, .exitCode = 2};
            }
        }
        return withLevel(command, requested);
    }
    if (parser.isSet(check)) {
        // The phone falls back to the default when --phone is absent. The level is resolved now,
        // so a level name that names nothing is refused before the check runs.
        CommandLine command{.mode = CommandLine::Mode::Check, .projectDir = parser.value(check)};
        command.phone = phoneOf(parser, phone);
        return withLevel(command, requested);
    }
    // Without --level the window finds the level itself, and asks when the project has several.
    if (parser.isSet(open) || !positional.isEmpty()) {
        // Without --level, levelName stays empty, and startEditor turns that into no level, so the
        // window itself picks the level or asks which one.
        const CommandLine command{.mode = CommandLine::Mode::Open,
                                  .projectDir = parser.isSet(open) ? parser.value(open) : positional.constFirst()};
        return requested ? withLevel(command, requested) : command;
    }
    // With no mode at all, result is still the default Editor, and startEditor then offers crash
    // recovery instead of opening a project.
    return result;
}

} // namespace kestrom
