// The program's command line: what was asked for, read with QCommandLineParser.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kestrom {

/// What the command line asks the program to do.
struct CommandLine {
    enum class Mode { Editor, Check, Open, Exit };
    Mode mode = Mode::Editor;
    QString projectDir;  // for Check and Open
    int exitCode = 0;    // for Exit: after help, version or a refused command line
};

/// True when arguments ask for something done without a window (--check,
/// --help, --version), so that no window system needs to be reached.
bool needsNoWindow(const QStringList& arguments);

/// Reads arguments (the program's name first). Help and version are printed
/// here and give Exit with 0; an unknown option or a missing folder prints an
/// error on stderr and gives Exit with 2.
CommandLine readCommandLine(const QStringList& arguments);

} // namespace kestrom
