// Importing Tiled TMX maps into a project: the tileset bitmap, the two sources and the game's picture, without a window.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "codegen/game_check.h"
#include "imageio/png_reader.h"
#include "levelfolder/folder_session.h"
#include "levelfolder/level_generation.h"
#include "levelfolder/level_opening.h"
#include "tmx/map_flattening.h"
#include "tmx/tmx_reader.h"

namespace kestrom {

/// A map read and checked before anything is written: a plain map's level
/// with its own picture and the split that cuts it, or any other map
/// flattened into one layer and a picture of its distinct cells.
struct ReadMap {
    TiledMap tiled;                // what was drawn and what was left out
    std::optional<TmxLevel> plain; // a plain map's level
    DecodedPng picture;            // its picture, composed over white
    TmxSplit split;
    std::optional<FlatMap> flat;   // a flattened map
    const LevelContent& level() const { return flat ? flat->level : plain->level; }
};

/// The limits of the pictures a flattened map reads and writes: those of the
/// PNG reader, which the bitmap and the tileset view share.
PictureLimits flatPictureLimits();

/// Reads the map at mapPath: a plain map (plainLevelOf) with its picture cut
/// by the split into 1 to 20 tiles each way keeps its picture and tile
/// numbers; any other is flattened (flattenTiledMap), its tileset pictures
/// read with their alpha. Raises Exception naming the file and element for a
/// map the editor cannot take (ETmxError) and a picture that cannot be read.
ReadMap readMapAndPicture(const std::string& mapPath);

/// The window's open of a map.
struct MapTileset {
    ProjectLevel level;
    std::string flattened;   // what was flattened, as the import's line says; empty for a plain map
    std::string skipped;     // what was left out, as the import's line says; empty when nothing was
    std::string pictureNote; // what became of res/<level>.png for a flattened map; empty otherwise
};

/// The window's open of a map, a level loaded as after an import: the map and
/// its pictures read and checked (readMapAndPicture), then bmp/qwer.bmp
/// written as "загрузить" writes it (from the flattened picture, for a
/// flattened map) into the project of the picture (the parent of the folder
/// that holds the first tileset's picture; no folder is made) and read back, as
/// the tileset view shows it. A flattened map's picture is also written as
/// res/<levelName>.png when its res folder has no such file yet, the one the
/// generated level will load; one already there is left, and pictureNote says
/// so. The level comes as levelName, with the split found. Raises as
/// readMapAndPicture does, and the writers' and the bitmap reader's errors;
/// nothing is written when the map or a picture is refused.
MapTileset importMapTileset(const std::string& mapPath, const std::string& levelName);

/// What importing one map wrote and found.
struct TmxImportOutcome {
    std::string projectDir;            // ending in '/'
    GenerationOutcome generation;      // the backup of a replaced pair
    bool gamePictureWritten = false;   // res/<level>.png was missing (or, flattened, another) and is now the map's picture
    std::string pictureBackupFolder;   // where the res/<level>.png a flattened map replaced was kept; empty when none
    std::string flattened;             // what was flattened; empty for a plain map
    std::string skipped;               // what was left out; empty when nothing was
    std::vector<Finding> findings;     // the game check of the level written
};

/// Reads the TMX map at mapPath and its tileset pictures (PNG), then writes
/// into the project folder dir (which must exist; its src, bmp and res
/// folders are made when missing): bmp/qwer.bmp as the window's import writes
/// it, the level's two sources through the generation (with its backup of a
/// replaced pair), and res/<levelName>.png: a plain map's picture when it is
/// missing; a flattened map's picture of its distinct cells always, an
/// older, different one first kept in a backup with the pair (nothing is
/// written when that backup cannot be made). Everything is read and checked
/// before the first file is written: a name that is no level name, a map the
/// editor cannot take (ETmxError) or a picture that cannot be read raise
/// Exception naming the file and element, and nothing is written. A failed
/// write raises the writer's error.
TmxImportOutcome importTmxLevel(const std::string& mapPath, const std::string& dir, const std::string& levelName,
                                LevelFolderSession& session);

/// The level a map makes when several are imported at once: its file name
/// without ".tmx" ("maps/Etap2.tmx" makes "Etap2").
std::string levelNameOfMap(const std::string& mapPath);

/// kestrom --import-tmx: each map in turn into dir, as levelName (one map
/// only) or else "Etap0" for one map and its file's name for several. Prints
/// one line a map, on out for a map written ("Etap2.tmx: уровень Etap2
/// записан в DIR; …", a flattened map's line first saying what was flattened,
/// and what was left out before the end) followed by its findings as --check
/// prints them, on err for a map refused with the reason; a refused map does
/// not stop the others. Returns the worst of the maps' codes: 0 written and
/// ready for the game, 1 written with findings, 2 not written.
int importTmxMaps(const std::vector<std::string>& mapPaths, const std::string& dir,
                  const std::optional<std::string>& levelName, std::ostream& out, std::ostream& err);

} // namespace kestrom
