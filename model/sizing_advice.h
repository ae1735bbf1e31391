// A field size asked for in tiles instead of pixels, caught before the field shrinks to one cell.
#pragma once

#include <cstdint>
#include <string>

namespace kestrom {

/// What "определить" says when a requested side is smaller than one tile.
struct SizingAdvice {
    bool smallerThanATile = false;
    int32_t width = 0;   // the request that gives the field probably meant
    int32_t height = 0;
    std::string text;    // Russian status text; empty when the request is at least a tile
};

/// A side asked for as 1 to tileSide - 1 pixels was most likely meant as a count
/// of tiles: the advice multiplies it by the tile side (15 x 9 with tiles of
/// 32 x 32 gives 480 x 288) and keeps a side of at least one tile as it is.
/// The tile size is the one the sizing works with (tileset side / count,
/// truncated). Sides of 0 or less, which never mean a count, and a tile size
/// below 1 give no advice.
SizingAdvice adviseSizing(int32_t requestedWidth, int32_t requestedHeight, int32_t tileWidth, int32_t tileHeight);

} // namespace kestrom
