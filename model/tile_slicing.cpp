// Cutting the tileset into tiles and laying the palette out.
#include "model/tile_slicing.h"

#include <string>

#include "model/errors.h"
#include "model/number_text.h"

namespace kestrom {

namespace {
void requireRange(int32_t value, int32_t low, int32_t high, const char* what)
{
    if (value < low || value > high)
        throw EOutOfBounds(std::string(what) + " " + numberText(int64_t{value}) + " is outside " +
                           numberText(int64_t{low}) + ".." + numberText(int64_t{high}));
}
} // namespace

void splitTileset(LevelModel& model, int32_t tilesetWidth, int32_t tilesetHeight,
                  int32_t tileColumns, int32_t tileRows, int32_t paletteRows)
{
    // All three counts are checked before any field of the model is written.
    requireRange(tileColumns, 1, MaxTileColumns, "Tile column count");
    requireRange(tileRows, 1, MaxTileRows, "Tile row count");
    requireRange(paletteRows, 1, TableSize, "Palette row count");

    // The old count is taken before tileCount is overwritten, because the clearing loop needs it.
    const int32_t previousCount = model.tileCount;
    model.tileCount = tileColumns * tileRows;
    // The size is rounded, not cut exactly: 160 / 5 gives 32, while 100 / 3 gives 33, so tiles
    // cover 99 of the 100 pixels.
    model.tileWidth = roundToInt32(static_cast<double>(tilesetWidth) / tileColumns);
    model.tileHeight = roundToInt32(static_cast<double>(tilesetHeight) / tileRows);

    // Slots run along tile rows. With tileColumns 5, slot 7 lies at column 1, row 1. Slot 0 is not
    // written.
    for (int32_t k = 1; k <= model.tileCount; ++k)
        model.tileRects[k] = gridCell((k - 1) % tileColumns, (k - 1) / tileColumns, model.tileWidth, model.tileHeight);

    // Palette cells that an earlier, larger split filled would otherwise pick tiles
    // this split does not have.
    for (int32_t p = model.tileCount; p < previousCount; ++p)
        model.paletteMap[p / paletteRows][p % paletteRows] = 0;

    layOutPalette(model, paletteRows);
}

void layOutPalette(LevelModel& model, int32_t paletteRows)
{
    // The check is repeated because this function is also called on its own.
    requireRange(paletteRows, 1, TableSize, "Palette row count");
    for (int32_t p = 0; p < model.tileCount; ++p) {
        const int32_t column = p / paletteRows;
        const int32_t row = p % paletteRows;
        // It throws when a position's column reaches TableSize. Positions written before that keep
        // their new values.
        if (!inTable(column, row))
            throw EOutOfBounds("Palette position " + numberText(int64_t{p}) + " lies outside the palette");
        model.paletteMap[column][row] = p + 1;
    }
}

// It returns the first count that cuts the side exactly, else the first whose rounded tile
// matches, else 0. For example, size 100 and tile 33 give 3: 33.33 rounds to 33, but 3 × 33 = 99,
// and no other count rounds to 33.
int32_t splitCountForTile(int32_t size, int32_t tile, int32_t maxCount)
{
    int32_t found = 0;
    for (int32_t n = 1; n <= maxCount; ++n) {
        if (roundToInt32(double(size) / n) != tile)
            continue;
        // The product is taken in 64 bits so it cannot overflow.
        if (int64_t{n} * tile == size)
            return n;
        if (found == 0)
            found = n;
    }
    return found;
}

} // namespace kestrom
