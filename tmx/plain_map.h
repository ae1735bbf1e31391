// The level of a plain Tiled map, one layer from one picture as the game's, and the markup of any map.
#pragma once

#include <string>

#include "model/level_content.h"
#include "tmx/tiled_map.h"

namespace kestrom {

/// A level read from a plain map, before its tileset picture is read.
struct TmxLevel {
    LevelContent level;         // field size, tile size, tile numbers and markup
    std::string picturePath;    // the tileset's image, resolved against the map or its .tsx
    std::string pictureElement; // the file and element that name it, for messages about the picture
};

/// The level of a map the game can take as it is, its picture and tile
/// numbers unchanged: finite, one tile layer drawn (plainly: opacity 1, no
/// tint), its cells without flag bits, one tileset at firstgid 1 cut from one
/// picture into tiles of the map's cells, without margin, spacing, tileoffset
/// or transparent colour. The markup is placed over the layer, whose offset it
/// follows. Otherwise nothing, with whyNot (when given) saying, with the file
/// and element, what makes the map need flattening. Raises ETmxError as
/// placeMarkup does.
std::optional<TmxLevel> plainLevelOf(const TiledMap& map, std::string* whyNot = nullptr);

/// The map's objects as the level's markup, each moved by shiftX, shiftY and
/// rounded to the pixel: obstacles in their order (their corners in the order
/// drawn), the entrance, guard posts and the exit zone. Raises ETmxError
/// naming the file and object for a second entrance or exit zone, more
/// obstacles or guard posts than the level holds, and a coordinate beyond 32 bits.
void placeMarkup(const TiledMap& map, double shiftX, double shiftY, LevelContent& level);

} // namespace kestrom
