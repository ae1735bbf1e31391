// Reading a Tiled TMX map: the whole map as Tiled draws it, and the level of a plain one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "tmx/plain_map.h"
#include "tmx/tiled_map.h"

namespace kestrom {

/// What opens a tileset file (.tsx) named by a map: its whole text.
using TsxLoader = std::function<std::string(const std::string& path)>;

/// Reads the TMX text of the map at mapPath (which names it in messages and
/// anchors its relative paths), with its tilesets inline or in a .tsx read
/// with loadTsx. Takes any orthogonal map, finite (1 to 501 cells a side) or
/// infinite (cut to the rectangle of its non-empty chunks, which must fit the
/// same limit), with layer data in CSV, base64 plain or with zlib, gzip or
/// zstd, or <tile> elements. Tile layers, also inside groups, are kept bottom
/// first with their groups' opacity, tint and offset; hidden ones, those of
/// opacity 0 and image layers are named as skipped. Tilesets keep margin,
/// spacing, tileoffset, a transparent colour, or their pictures one a tile.
/// Objects become the markup: rectangles of type or class "obstacle", without
/// a type, or in an object layer whose name or class says obstacles
/// (obstacle, obstacles, collision, solid, wall, преграда, преграды, in any
/// case) obstacles, a rotated one as its bounding box; a point named or typed
/// "entrance" the entrance, points of type "guard" guard posts, a rectangle
/// of type "exit" the exit zone; every other object is counted by its shape.
/// Unknown elements and attributes are skipped. Raises ETmxError naming the
/// file and element, and saying what to do where something can be done, for
/// malformed XML, a map that is not orthogonal, sizes beyond the editor's
/// limits, broken layer data, tiles drawn at the grid's size
/// (tilerendersize="grid"), pictures not named by a file, a second entrance
/// or exit zone, and loadTsx's Exception.
TiledMap parseTiledMap(std::string_view text, const std::string& mapPath, const TsxLoader& loadTsx);

/// parseTiledMap of the file at mapPath, the map and its .tsx read through the
/// safe read (a FIFO, device or folder refused at once, never waited on).
TiledMap readTiledMap(const std::string& mapPath);

/// The level of a plain map (plainLevelOf) from its TMX text; raises ETmxError
/// naming the file and element for anything parseTiledMap refuses and for a
/// map that is not plain, saying why.
TmxLevel parseTmxMap(std::string_view text, const std::string& mapPath, const TsxLoader& loadTsx);

/// parseTmxMap of the file at mapPath, read as readTiledMap reads it.
TmxLevel readTmxMap(const std::string& mapPath);

/// How the editor's split cuts the tileset picture into the map's tiles:
/// width / tileWidth columns and height / tileHeight rows, each 1 to 20.
/// Raises ETmxError naming the picture's element when it cannot.
struct TmxSplit {
    int32_t columns = 0;
    int32_t rows = 0;
};
TmxSplit tmxSplitOf(const TmxLevel& map, int32_t pictureWidth, int32_t pictureHeight);

/// Whether the split takes a picture of that size for the map's tiles.
bool tmxSplitFits(const TmxLevel& map, int32_t pictureWidth, int32_t pictureHeight);

} // namespace kestrom
