// Cutting the tileset into equal tiles and laying the palette out.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

#include "model/level_model.h"

namespace kestrom {

/// Tile columns and rows accepted by the split.
constexpr int32_t MaxTileColumns = 20;
constexpr int32_t MaxTileRows = 20;

/// The rows of the window's palette grids, by which the palette is laid out;
/// a level opened without a window is laid out the same way.
constexpr int32_t PaletteGridRows = 15;

/// Sets tileCount, the tile size (rounded, ties to even) and slots 1..tileCount
/// of tileRects, clears palette entries an earlier, larger split left, then lays
/// the palette out. Raises EOutOfBounds for counts outside 1..20 or a palette
/// row count outside 1..TableSize, before changing anything.
void splitTileset(LevelModel& model, int32_t tilesetWidth, int32_t tilesetHeight,
                  int32_t tileColumns, int32_t tileRows, int32_t paletteRows);

/// The rectangle of cell (column, row) in a grid of width x height cells from the
/// origin: a tile in the tileset, or a field cell in the composed picture.
/// Corners that would pass the 32-bit range stop at its edge.
inline TRect gridCell(int64_t column, int64_t row, int32_t width, int32_t height)
{
    // Inline and without floating point: a composed picture asks for every field cell.
    auto edge = [](int64_t index, int32_t size) {
        int64_t product;
        if (__builtin_mul_overflow(index, int64_t{size}, &product))
            return (index < 0) != (size < 0) ? INT32_MIN : INT32_MAX;
        return int32_t(std::clamp<int64_t>(product, INT32_MIN, INT32_MAX));
    };
    return TRect{edge(column, width), edge(row, height), edge(column + 1, width), edge(row + 1, height)};
}

/// The count of tiles across a side of size pixels that the split turns into
/// tiles of tile pixels, preferring one that cuts the side exactly; 0 if no
/// count from 1 to maxCount does. A level read back from its sources gets its
/// split this way.
int32_t splitCountForTile(int32_t size, int32_t tile, int32_t maxCount);

/// Writes palette positions 0..tileCount-1: position p, in column p / paletteRows
/// and row p % paletteRows, selects slot p + 1.
void layOutPalette(LevelModel& model, int32_t paletteRows);

} // namespace kestrom

namespace kestrom {

/// The rectangle of a tile slot; the empty rectangle for a slot outside the table,
/// so a stray slot number paints nothing instead of reading past tileRects.
inline TRect tileRectOf(const LevelModel& model, int32_t slot)
{
    return inTable(slot) ? model.tileRects[slot] : TRect{};
}

} // namespace kestrom
