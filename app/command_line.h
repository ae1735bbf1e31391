// The program's command line: what was asked for, read with QCommandLineParser.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "codegen/phone_profile.h"

namespace kestrom {

/// What the command line asks the program to do.
struct CommandLine {
    enum class Mode { Editor, Check, Open, Reach, ExportTmx, ImportTmx, Exit, Phones, Screen };
    Mode mode = Mode::Editor;
    QString projectDir{};  // for Check, Open, Reach and Screen
    int exitCode = 0;      // for Exit: after help, version or a refused command line
    int step = 3;          // for Reach: the hero's step in pixels, 1..32
    QString pngFile{};     // for Reach: where to write the field's picture, if anywhere; for Screen: where to write it
    PhoneProfile phone = defaultPhoneProfile();  // for Check and Screen
    int atX = 0;           // for Screen: the hero's point in field pixels
    int atY = 0;
    std::string levelName{};  // the level --level names, or the one found; for Open and ImportTmx only when named
    std::vector<std::string> mapFiles{};  // for ExportTmx the map to write, for ImportTmx the maps to read
};

/// True when arguments ask for something done without a window (--check,
/// --reach, --phones, --screen, --export-tmx, --import-tmx, --help, --version),
/// so that no window system needs to be reached.
bool needsNoWindow(const QStringList& arguments);

/// True when arguments ask --reach for a picture, whose labels need fonts.
bool drawsPicture(const QStringList& arguments);

/// Reads arguments (the program's name first). Help and version are printed
/// here and give Exit with 0; an unknown option, a missing folder, or a level
/// name (--level) that is invalid or names no level of the project prints an
/// error on stderr and gives Exit with 2. Without --level a project's level is
/// the one a file in src/ names, its only one, or "Etap0"; for --open the
/// window finds it.
CommandLine readCommandLine(const QStringList& arguments);

} // namespace kestrom
