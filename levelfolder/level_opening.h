// Reading the level generated into a project folder, once, for the window's open, --check, --reach and a restore.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "codegen/level_name.h"
#include "levelfolder/source_pair.h"
#include "model/level_content.h"
#include "model/level_document.h"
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

/// Whether the tileset bitmap must be there: the window shows it, while --check
/// and --reach do without it.
enum class TilesetNeed { Required, IfThere };

/// A level read back from a project folder.
struct ProjectLevel {
    std::string projectDir;            // ending in '/'
    std::string levelName = LevelName; // the level whose pair was read
    LevelContent content;              // the field, tile size, obstacles and entrance of the sources
    SourcePair sources;                // the two files' bytes as read
    std::optional<PixelImage> tileset; // bmp/qwer.bmp, the picture of the last import, when read
    int32_t splitColumns = 0;          // the split that gives the generated tile size; 0 when none does
    int32_t splitRows = 0;

    bool splitFound() const { return splitColumns > 0 && splitRows > 0; }
};

/// Reads the level generated into dir: both sources (ESourceFormatError naming
/// the file and line for anything the writers would not write, or
/// "<path>: файл не открывается"), then bmp/qwer.bmp (EFOpenError, EFReadError,
/// EBmpError; with IfThere a bitmap that is not there is no error), and works
/// out the split from the tile size. Every file goes through the safe read, so
/// a FIFO, device or folder at any of them is refused at once.
ProjectLevel readProjectLevel(const std::string& dir, TilesetNeed need, const std::string& levelName = LevelName);

/// bmp/qwer.bmp of a project folder, for a level that comes back without its
/// tileset (a snapshot); raises as readProjectLevel does.
PixelImage readProjectTileset(const std::string& projectDir);

/// For a project without an import: the game's own picture res/<level>.png as
/// the level's tileset, with the split it gives, when the picture is there.
/// Raises the PNG reader's errors for one that is there but cannot be read.
void useGamePicture(ProjectLevel& level, const std::string& levelName = LevelName);

/// Hands a read level to document: a fresh level with the split found (its
/// palette laid out in paletteRows), the field, tile size and markup of the
/// sources, the tileset (when read), the project folder and the level's name.
/// The window shows `shown` beside it. A level from an import (a map) comes
/// in changed, one from its sources as they stand.
void openProjectLevel(LevelDocument& document, ProjectLevel&& level, int32_t paletteRows,
                      const ControlValues& shown = startControls(), OpenedFrom from = OpenedFrom::Sources);

} // namespace kestrom
