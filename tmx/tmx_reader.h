// Reading a Tiled TMX map into a level: one tile layer, one tileset picture, rectangles and points.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "model/level_content.h"

namespace kestrom {

/// A level read from a TMX map, before its tileset picture is read.
struct TmxLevel {
    LevelContent level;         // field size, tile size, tile numbers and markup
    std::string picturePath;    // the tileset's image, resolved against the map or its .tsx
    std::string pictureElement; // the file and element that name it, for messages about the picture
};

/// What opens a tileset file (.tsx) named by a map: its whole text.
using TsxLoader = std::function<std::string(const std::string& path)>;

/// Reads the TMX text of the map at mapPath (which names it in messages and
/// anchors its relative paths). Takes one orthogonal, finite map of 1 to 501
/// cells a side with one tile layer (data in CSV, base64 plain or with zlib,
/// gzip or zstd, or as <tile> elements) and one tileset at firstgid 1, inline
/// or in a .tsx read with loadTsx, whose tiles have the map's size, no spacing
/// or margin, cut from one image. Objects of any object layer become the
/// markup: rectangles of type "obstacle" (or of no type) obstacles, in their
/// order, a point named or typed "entrance" the entrance, points of type
/// "guard" guard posts, a rectangle of type "exit" the exit zone; objects of
/// other types are skipped. An obstacle's properties reversed_x and
/// reversed_y say that it was drawn right to left or upwards, so its corners
/// come back in the order they were drawn. Unknown elements and attributes are
/// skipped. Anything else (malformed XML, a second layer or tileset, firstgid
/// not 1, flipped or rotated tiles, an infinite or non-orthogonal map, sizes
/// beyond the editor's limits, shapes other than rectangles and points) raises
/// ETmxError naming the file and the element; so does loadTsx's Exception.
TmxLevel parseTmxMap(std::string_view text, const std::string& mapPath, const TsxLoader& loadTsx);

/// parseTmxMap of the file at mapPath, the map and its .tsx read through the
/// safe read (a FIFO, device or folder refused at once, never waited on).
TmxLevel readTmxMap(const std::string& mapPath);

/// How the editor's split cuts the tileset picture into the map's tiles:
/// width / tileWidth columns and height / tileHeight rows, each 1 to 20.
/// Raises ETmxError naming the picture's element when it cannot.
struct TmxSplit {
    int32_t columns = 0;
    int32_t rows = 0;
};
TmxSplit tmxSplitOf(const TmxLevel& map, int32_t pictureWidth, int32_t pictureHeight);

} // namespace kestrom
