// The program body: the command line, then the level model, the main window, the hidden settings window, the event loop.
#include "app/program_body.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QStandardPaths>
#include <QTimer>
#include <iostream>
#include <memory>

#include "app/command_line.h"
#include "app/reach_command.h"
#include "app/screen_command.h"
#include "levelfolder/level_check.h"
#include "levelfolder/tmx_export.h"
#include "levelfolder/tmx_import.h"
#include "model/level_document.h"
#include "ui/Unit1.h"
#include "ui/crash_recovery.h"
#include "ui/Unit2.h"
#include "widgets/error_report.h"
#include "widgets/open_dialog.h"
#include "widgets/translation.h"

namespace {

QStringList argumentList(int argc, char* argv[])
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

// The sample project installed beside the program (share/kestrom/project1), wherever
// it was installed, and then in the usual data folders.
QStringList installedSampleResFolders()
{
    const QString relative = QStringLiteral("kestrom/project1/res");
    QStringList folders{QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("../share/") + relative)};
    const QString found =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, relative, QStandardPaths::LocateDirectory);
    if (!found.isEmpty())
        folders << found;
    return folders;
}

} // namespace

namespace kestrom {

namespace {

// Somewhere a window could be shown: a display, or a platform named by the environment or the command line.
bool windowSystemNamed(const QStringList& arguments)
{
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(variable))
            return true;
    return arguments.contains(QStringLiteral("-platform")) || arguments.contains(QStringLiteral("--platform"));
}

} // namespace

int runProgram(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Kestrom"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KESTROM_VERSION));

    // A check, a reach, help or version must work where no window system can be reached.
    const QStringList arguments = argumentList(argc, argv);
    if (needsNoWindow(arguments)) {
        std::unique_ptr<QCoreApplication> core;
        if (drawsPicture(arguments)) {
            // The picture's labels need fonts, which need a GUI application: one without a display.
            // Qt's notices about the missing desktop session would only clutter a script's error output.
            qputenv("QT_QPA_PLATFORM", "offscreen");
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
                if (type == QtCriticalMsg || type == QtFatalMsg)
                    std::cerr << message.toLocal8Bit().constData() << '\n';
            });
            core = std::make_unique<QGuiApplication>(argc, argv);
        } else {
            core = std::make_unique<QCoreApplication>(argc, argv);
        }
        const CommandLine command = readCommandLine(QCoreApplication::arguments());
        switch (command.mode) {
        case CommandLine::Mode::Check:
            return checkLevelFolder(command.projectDir.toStdString(), std::cout, std::cerr, command.phone,
                                    command.levelName);
        case CommandLine::Mode::Phones:
            std::cout << phoneProfilesText();
            return 0;
        case CommandLine::Mode::Screen:
            return runScreen(command.projectDir.toStdString(), command.levelName, command.atX, command.atY,
                             command.phone, command.pngFile.toStdString(), std::cerr);
        case CommandLine::Mode::Reach:
            return runReach(command.projectDir.toStdString(), command.levelName, command.step,
                            command.pngFile.toStdString(), std::cout, std::cerr);
        case CommandLine::Mode::ExportTmx:
            return exportTmxCommand(command.projectDir.toStdString(), command.levelName, command.mapFiles.front(),
                                    std::cout, std::cerr);
        case CommandLine::Mode::ImportTmx:
            return importTmxMaps(command.mapFiles, command.projectDir.toStdString(),
                                 command.levelName.empty() ? std::nullopt : std::optional(command.levelName), std::cout,
                                 std::cerr);
        default:
            return command.exitCode;
        }
    }

    // Without any window system Qt would abort creating the window: a command line it
    // refuses is refused as usual, and the editor says why it cannot open.
    if (!windowSystemNamed(arguments)) {
        QCoreApplication core(argc, argv);
        const CommandLine command = readCommandLine(QCoreApplication::arguments());
        if (command.mode == CommandLine::Mode::Exit)
            return command.exitCode;
        std::cerr << "kestrom: окно не открыть: нет дисплея (DISPLAY, WAYLAND_DISPLAY или -platform); "
                     "без окна работают --check, --reach, --export-tmx и --import-tmx\n";
        return 2;
    }

    // The window system takes its own options (-platform, -style) out first.
    QApplication app(argc, argv);
    const CommandLine command = readCommandLine(QApplication::arguments());
    if (command.mode == CommandLine::Mode::Exit)
        return command.exitCode;
    const EditorWindows editor = startEditor(app, command);
    return QApplication::exec();
}

EditorWindows::EditorWindows() = default;
EditorWindows::EditorWindows(EditorWindows&&) noexcept = default;
EditorWindows::~EditorWindows() = default;

EditorWindows startEditor(QApplication& app, const CommandLine& command)
{
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 8));
    QApplication::setDesktopFileName(QStringLiteral("kestrom"));
    installRussianTranslation(app);
    OpenDialog::setFallbackFolders(installedSampleResFolders());

    EditorWindows editor;
    editor.document = std::make_unique<LevelDocument>();
    editor.form1 = std::make_unique<TForm1>(*editor.document);
    editor.form2 = std::make_unique<TForm2>();

    editor.form1->showMaximized();
    // Without a window manager nobody gives the new window the keyboard.
    editor.form1->activateWindow();
    // Reading the icon loads the SVG icon plugin; the window need not wait for that
    // to appear, the icon follows as soon as the event loop runs.
    QTimer::singleShot(0, [] { QApplication::setWindowIcon(QIcon(QStringLiteral(":/kestrom.svg"))); });
    // What a crash left is offered: of the project opened, over its level on disk, or else any.
    if (command.mode == CommandLine::Mode::Open)
        runHandler([&] {
            editor.form1->openProject(command.projectDir, command.levelName.empty()
                                                              ? std::nullopt
                                                              : std::optional(command.levelName));
        });
    else
        runHandler([&] { editor.form1->crashRecovery().offerAtStart(); });
    return editor;
}

} // namespace kestrom
