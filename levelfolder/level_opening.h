// Opening the level generated into a project folder, for the window and the command line alike.
#pragma once

#include <cstdint>
#include <string>

#include "codegen/level_sources_reader.h"
#include "codegen/level_name.h"
#include "levelfolder/source_pair.h"
#include "model/level_model.h"
#include "model/pixel_image.h"

namespace kestrom {

/// dir as a project folder the model keeps: ending in '/' (empty stays empty).
std::string projectFolderOf(const std::string& dir);

/// The project folder of something a designer chose or dropped to open: a
/// folder is the project, unless it is a project's src, res or bmp folder, whose
/// parent is; a file stands for the folder that holds it, by the same rule
/// (src/Etap0.java, res/Etap0.png and bmp/qwer.bmp all open their project).
/// Ends in '/'.
std::string projectFolderForChoice(const std::string& path);

/// A level read back from a project folder.
struct OpenedLevel {
    std::string projectDir;   // ending in '/'
    LevelContent level;     // the field, tile size, obstacles and entrance of the sources
    SourcePair sources;       // the two files' bytes as read
    PixelImage tileset;       // bmp/qwer.bmp, the picture of the last import
    int32_t splitColumns = 0; // the split that gives the generated tile size; 0 when none does
    int32_t splitRows = 0;

    bool splitFound() const { return splitColumns > 0 && splitRows > 0; }
};

/// Reads the level generated into dir: both sources (ESourceFormatError naming
/// the file and line for anything the writers would not write, or
/// "<path>: файл не открывается"), then bmp/qwer.bmp (EFOpenError, EFReadError,
/// EBmpError), and finds the split. Every file goes through the safe read, so
/// a FIFO, device or folder at any of them is refused at once.
OpenedLevel openLevelFolder(const std::string& dir, const std::string& levelName = LevelName);

/// Puts an opened level into model: the tileset and project folder, the split
/// (when one was found; its palette laid out in paletteRows), then the field,
/// tile size, obstacles and entrance of the sources. Nothing else changes.
/// Moves the tileset out of opened.
void applyOpenedLevel(LevelModel& model, OpenedLevel& opened, int32_t paletteRows);

} // namespace kestrom
