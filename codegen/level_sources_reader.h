// Reading a level back from its two generated source files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codegen/level_name.h"
#include "model/errors.h"
#include "model/level_content.h"
#include "model/level_model.h"

namespace kestrom {

/// A file that is not what the writers produce; the message names the file and line.
class ESourceFormatError : public Exception {
public:
    using Exception::Exception;
};


/// Reads the text of a level class file for levelName into level's field and
/// tile size. Anything but the exact text the writer gives raises
/// ESourceFormatError naming fileName and the line.
void readLevelClassText(const std::string& text, const std::string& fileName, const std::string& levelName,
                        LevelContent& level);

/// Reads the text of levelName's obstacle class file into level's obstacles and
/// entrance, refusing anything else as readLevelClassText does.
void readObstacleClassText(const std::string& text, const std::string& fileName, LevelContent& level,
                           const std::string& levelName = LevelName);

/// The text of one generated source file, through the safe read. A file that
/// cannot be read raises ESourceFormatError: "<path>: файл не открывается" for
/// one missing or no regular file (a FIFO, device or folder is refused at once,
/// never waited on), "<path>: файл не читается" for a failed read.
std::string readSourceFile(const std::string& path);

/// Reads both files of levelName below projectDir (which ends in '/') with
/// readSourceFile.
LevelContent readLevelSources(const std::string& projectDir, const std::string& levelName);

} // namespace kestrom
