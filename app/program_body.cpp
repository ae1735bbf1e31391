// The program body: the command line, then the level model, the main window, the hidden settings window, the event loop.
#include "app/program_body.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QIcon>
#include <QStandardPaths>
#include <QTimer>
#include <iostream>
#include <memory>

#include "app/command_line.h"
#include "levelfolder/level_check.h"
#include "model/level_model.h"
#include "ui/Unit1.h"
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

int runProgram(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Kestrom"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KESTROM_VERSION));

    // A check, help or version must work where no window system can be reached.
    if (needsNoWindow(argumentList(argc, argv))) {
        QCoreApplication core(argc, argv);
        const CommandLine command = readCommandLine(QCoreApplication::arguments());
        if (command.mode != CommandLine::Mode::Check)
            return command.exitCode;
        return checkLevelFolder(command.projectDir.toStdString(), std::cout, std::cerr);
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
    editor.model = std::make_unique<LevelModel>();
    editor.form1 = std::make_unique<TForm1>(*editor.model);
    editor.form2 = std::make_unique<TForm2>();

    editor.form1->showMaximized();
    // Reading the icon loads the SVG icon plugin; the window need not wait for that
    // to appear, the icon follows as soon as the event loop runs.
    QTimer::singleShot(0, [] { QApplication::setWindowIcon(QIcon(QStringLiteral(":/kestrom.svg"))); });
    if (command.mode == CommandLine::Mode::Open)
        runHandler([&] { editor.form1->openProject(command.projectDir); });
    return editor;
}

} // namespace kestrom
