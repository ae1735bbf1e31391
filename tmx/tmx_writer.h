// Writing a level as a Tiled TMX map.
#pragma once

#include <cstdint>
#include <string>

#include "model/level_content.h"

namespace kestrom {

/// The tileset picture a written map points at.
struct TmxPicture {
    std::string name;     // the tileset's name: the level's
    std::string source;   // the picture's path relative to the map's folder
    int32_t width = 0;    // its size in pixels
    int32_t height = 0;
};

/// The TMX text of level: an orthogonal, right-down map of the field's size
/// and tile size; one tileset at firstgid 1 cut from picture; one tile layer
/// whose CSV holds the level's tile numbers as they are (0 empty, 1 the
/// top-left tile, row by row); one object layer with each obstacle as a
/// rectangle of type "obstacle" (reversed_x, reversed_y where it was drawn
/// right to left or upwards), the entrance as a point named "entrance", guard
/// posts as points of type "guard" and the exit zone, when set, as a rectangle
/// of type "exit". parseTmxMap reads it back into the same level. Raises
/// ETmxError (naming mapName) for a level TMX cannot hold: no tile size, or a
/// cell whose number is negative or carries the flag bits.
std::string tmxMapText(const LevelContent& level, const TmxPicture& picture, const std::string& mapName);

} // namespace kestrom
