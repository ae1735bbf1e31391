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
#include "tmx/tmx_reader.h"

namespace kestrom {

/// A map, its tileset picture and the split that cuts it, read and checked
/// before anything is written.
struct ReadMap {
    TmxLevel map;
    DecodedPng picture;
    TmxSplit split;
};

/// Reads the map at mapPath and its picture and works out the split. Raises
/// Exception naming the file and element for a map the editor cannot take
/// (ETmxError), a picture that cannot be read or cut into 1 to 20 tiles each way.
ReadMap readMapAndPicture(const std::string& mapPath);

/// The window's open of a map, a level loaded as after an import: the map and
/// its picture read and checked (readMapAndPicture), then bmp/qwer.bmp written
/// as "загрузить" writes it into the project of the picture (the parent of the
/// folder that holds it; no folder is made) and read back, as the tileset
/// view shows it. The level comes as levelName, with the split found. Raises
/// as readMapAndPicture does, and the bitmap writer's and reader's errors;
/// nothing is written when the map or picture is refused.
ProjectLevel importMapTileset(const std::string& mapPath, const std::string& levelName);

/// What importing one map wrote and found.
struct TmxImportOutcome {
    std::string projectDir;            // ending in '/'
    GenerationOutcome generation;      // the backup of a replaced pair
    bool gamePictureWritten = false;   // res/<level>.png was missing and is now the map's picture
    std::vector<Finding> findings;     // the game check of the level written
};

/// Reads the TMX map at mapPath and its tileset picture (a PNG), then writes
/// into the project folder dir (which must exist; its src, bmp and res folders
/// are made when missing): bmp/qwer.bmp as the window's import writes it, the
/// level's two sources through the generation (with its backup of a replaced
/// pair), and res/<levelName>.png from the map's picture when it is missing.
/// Everything is read and checked before the first file is written: a name
/// that is no level name, a map the editor cannot take (ETmxError), a picture
/// that cannot be read or cut into 1 to 20 tiles each way raise Exception
/// naming the file and element, and nothing is written. A failed write raises
/// the writer's error.
TmxImportOutcome importTmxLevel(const std::string& mapPath, const std::string& dir, const std::string& levelName,
                                LevelFolderSession& session);

/// The level a map makes when several are imported at once: its file name
/// without ".tmx" ("maps/Etap2.tmx" makes "Etap2").
std::string levelNameOfMap(const std::string& mapPath);

/// kestrom --import-tmx: each map in turn into dir, as levelName (one map
/// only) or else "Etap0" for one map and its file's name for several. Prints
/// one line a map, on out for a map written ("Etap2.tmx: уровень Etap2
/// записан в DIR; …") followed by its findings as --check prints them, on err
/// for a map refused with the reason; a refused map does not stop the others.
/// Returns the worst of the maps' codes: 0 written and ready for the game, 1
/// written with findings, 2 not written.
int importTmxMaps(const std::vector<std::string>& mapPaths, const std::string& dir,
                  const std::optional<std::string>& levelName, std::ostream& out, std::ostream& err);

} // namespace kestrom
