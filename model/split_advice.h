// Whether a split cuts the tileset into whole tiles, and the nearest counts that do.
#pragma once

#include <cstdint>
#include <string>

namespace kestrom {

/// What "разбить" with columns x rows makes of a tileset, said at once.
struct SplitAdvice {
    bool wholeTiles = false;  // every tile is whole: the counts divide both sides
    int32_t columns = 0;      // counts from 1 to 20 that cut whole tiles, 0 when none do
    int32_t rows = 0;
    std::string text;         // Russian status text; empty when the tiles are whole
};

/// A side that the count cuts whole keeps it. A side that it does not gets the
/// count whose tile comes nearest to the whole side's tile (tiles are square
/// as a rule: 160 x 96 split 5 x 5 gives 5 x 3, tiles of 32 x 32), or, when
/// neither side is whole, the square tiles nearest to the counts asked for,
/// else each side's nearest count. Count 1 (the whole side as one tile) is
/// suggested only where it gives a square tile, as for a strip of tiles
/// (160 x 32 gives 5 x 1); a side that no count from 2 to 20 divides gets no
/// suggestion, and the text says to resize the picture.
SplitAdvice adviseSplit(int32_t tilesetWidth, int32_t tilesetHeight, int32_t columns, int32_t rows);

} // namespace kestrom
