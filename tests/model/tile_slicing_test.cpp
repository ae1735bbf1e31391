// Splitting the tileset and laying out the palette.
#include <gtest/gtest.h>

#include <algorithm>

#include "model/errors.h"
#include "model/tile_slicing.h"
#include "tests/model/model_fixture.h"

namespace kestrom {
namespace {

// The 5 × 3 split of 160 × 96 gives 32 × 32 tiles in slots numbered from 1, left to right and then
// down, with Right and Bottom one past the tile: slot 6 opens the second row at y 32. Slot 0 stays
// an empty rectangle.
TEST(SplitTileset, WorkedExample160x96Into5x3)
{
    auto m = test::freshModel();
    splitTileset(*m, 160, 96, 5, 3, 15);
    EXPECT_EQ(m->tileCount, 15);
    EXPECT_EQ(m->tileWidth, 32);
    EXPECT_EQ(m->tileHeight, 32);
    EXPECT_EQ(m->tileRects[1], (TRect{0, 0, 32, 32}));
    EXPECT_EQ(m->tileRects[5], (TRect{128, 0, 160, 32}));
    EXPECT_EQ(m->tileRects[6], (TRect{0, 32, 32, 64}));
    EXPECT_EQ(m->tileRects[15], (TRect{128, 64, 160, 96}));
    EXPECT_EQ(m->tileRects[0], TRect{});
    // With 15 palette rows the 15 tiles exactly fill palette column 0 in slot order, so column 1
    // starts empty.
    for (int k = 1; k <= 15; ++k)
        EXPECT_EQ(m->paletteMap[0][k - 1], k);
    EXPECT_EQ(m->paletteMap[1][0], 0);
}

TEST(SplitTileset, TileSizeRoundsTiesToEven)
{
    struct Case { int32_t width; int32_t columns; int32_t tileWidth; int32_t lastRight; };
    const Case cases[] = {
        {105, 2, 52, 104}, {107, 2, 54, 108}, {110, 4, 28, 112}, {90, 4, 22, 88},
        {2, 5, 0, 0},      {2, 4, 0, 0},      {4, 5, 1, 5},      {0, 5, 0, 0},
        {75, 2, 38, 76},   {50, 3, 17, 51},
    };
    for (const Case& c : cases) {
        auto m = test::freshModel();
        // A square picture and equal counts let one case check width, height, the last column's
        // Right and the last tile's Bottom together.
        splitTileset(*m, c.width, c.width, c.columns, c.columns, 15);
        EXPECT_EQ(m->tileWidth, c.tileWidth) << c.width << "/" << c.columns;
        EXPECT_EQ(m->tileHeight, c.tileWidth) << c.width << "/" << c.columns;
        EXPECT_EQ(m->tileRects[c.columns].Right, c.lastRight) << c.width << "/" << c.columns;
        EXPECT_EQ(m->tileRects[m->tileCount].Bottom, c.lastRight) << c.width << "/" << c.columns;
    }
}

// The fresh model's tileset has no size, so every rectangle is empty, yet all 25 tiles are laid
// out: tile 25 is position 24, column 24 / 15 = 1, row 24 % 15 = 9.
TEST(SplitTileset, EmptyTilesetGivesEmptyTilesButAFullPalette)
{
    auto m = test::freshModel();
    splitTileset(*m, m->tileset.width, m->tileset.height, 5, 5, 15);
    EXPECT_EQ(m->tileCount, 25);
    EXPECT_EQ(m->tileWidth, 0);
    EXPECT_EQ(m->tileHeight, 0);
    for (int k = 0; k <= 25; ++k)
        EXPECT_EQ(m->tileRects[k], TRect{}) << k;
    EXPECT_EQ(m->paletteMap[1][9], 25);
}

// Each corner is the 64-bit column or row times the cell size, clamped to the 32-bit range: 70000
// × 70000 overflows, so Left and Right both stop at INT32_MAX, while 2147483646 + 1 clamps only
// Right.
TEST(GridCell, CornersStopAtThe32BitEdge)
{
    struct Case { int64_t column, row; int32_t width, height; TRect cell; };
    const Case cases[] = {
        {0, 0, 32, 16, {0, 0, 32, 16}},
        {500, 3, 2, 2, {1000, 6, 1002, 8}},
        {-1, -2, 10, 10, {-10, -20, 0, -10}},
        {3, 3, 0, 0, {0, 0, 0, 0}},
        {70000, 0, 70000, 1, {INT32_MAX, 0, INT32_MAX, 1}},
        {-70000, 0, 70000, 1, {INT32_MIN, 0, INT32_MIN, 1}},
        {2147483646, 0, 1, 1, {2147483646, 0, INT32_MAX, 1}},
        {int64_t{1} << 62, 0, 8, 1, {INT32_MAX, 0, INT32_MAX, 1}},
        {-(int64_t{1} << 62), 0, 8, 1, {INT32_MIN, 0, INT32_MIN, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gridCell(c.column, c.row, c.width, c.height), c.cell) << c.column << "," << c.row;
}

// Tile k sits at position k - 1, in column (k - 1) / 15 and row (k - 1) % 15: tile 400 at [26][9],
// tile 75 at [4][14].
TEST(LayOutPalette, FillsDownEachColumnFirst)
{
    auto m = test::freshModel();
    splitTileset(*m, 100, 40, 5, 4, 15);  // 20 tiles
    for (int p = 0; p < 15; ++p)
        EXPECT_EQ(m->paletteMap[0][p], p + 1);
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(m->paletteMap[1][r], 16 + r);
    EXPECT_EQ(m->paletteMap[1][5], 0);

    auto big = test::freshModel();
    splitTileset(*big, 400, 400, 20, 20, 15);
    EXPECT_EQ(big->tileCount, 400);
    EXPECT_EQ(big->paletteMap[26][9], 400);
    EXPECT_EQ(big->paletteMap[4][14], 75);
    EXPECT_EQ(big->tileRects[400], (TRect{380, 380, 400, 400}));
}

// Snapshots the whole TableSize × TableSize palette, then lays it out again for the same tile
// count and compares.
TEST(LayOutPalette, RunningAgainChangesNothing)
{
    auto m = test::freshModel();
    splitTileset(*m, 160, 96, 5, 4, 15);
    auto before = test::freshModel();
    std::copy(&m->paletteMap[0][0], &m->paletteMap[0][0] + TableSize * TableSize, &before->paletteMap[0][0]);
    layOutPalette(*m, 15);
    EXPECT_TRUE(std::equal(&m->paletteMap[0][0], &m->paletteMap[0][0] + TableSize * TableSize,
                           &before->paletteMap[0][0]));
}

// The smaller split rewrites only slots 1 to 15, so slot 60 keeps its rectangle from the first
// split; palette positions beyond the new count are zeroed, while the field and selected tile are
// left as they were.
TEST(SplitTileset, SmallerSplitKeepsOldRectanglesButClearsOldPaletteCells)
{
    auto m = test::freshModel();
    splitTileset(*m, 200, 200, 10, 10, 15);  // 100 tiles of 20
    m->fieldMap[2][2] = 60;
    m->selectedTile = 7;
    const TRect slot60 = m->tileRects[60];
    splitTileset(*m, 160, 96, 5, 3, 15);  // 15 tiles of 32
    EXPECT_EQ(m->tileRects[60], slot60);
    EXPECT_EQ(m->tileRects[1], (TRect{0, 0, 32, 32}));
    EXPECT_EQ(m->paletteMap[0][14], 15);
    // Positions 15..99 held slots 16..100; a cell without a tile picks the empty tile.
    for (int p = 15; p < 100; ++p)
        EXPECT_EQ(m->paletteMap[p / 15][p % 15], 0) << p;
    EXPECT_EQ(m->fieldMap[2][2], 60);
    EXPECT_EQ(m->selectedTile, 7);
}

// Zero, negative or over-20 counts and palette rows of 0 or beyond TableSize throw EOutOfBounds
// with tileCount and tileWidth still 0.
TEST(SplitTileset, CountsOutsideTheBoxesAreRefusedBeforeAnyChange)
{
    struct Case { int32_t columns, rows, paletteRows; };
    const Case cases[] = {{0, 5, 15}, {5, 0, 15}, {21, 5, 15}, {5, -1, 15}, {5, 5, 0}, {5, 5, TableSize + 1}};
    for (const Case& c : cases) {
        auto m = test::freshModel();
        EXPECT_THROW(splitTileset(*m, 160, 96, c.columns, c.rows, c.paletteRows), EOutOfBounds);
        EXPECT_EQ(m->tileCount, 0);
        EXPECT_EQ(m->tileWidth, 0);
    }
}

// The count is searched up to 20; 0 means no count rounds to the tile, as for 33 of 160.
TEST(SplitCountForTile, TheCountWhoseRoundedTilePrefersAnExactCut)
{
    struct Case { int32_t size, tile, count; };
    const Case cases[] = {
        {160, 32, 5}, {96, 32, 3}, {160, 18, 9},  // 17.78 rounds to 18, no count cuts 18 exactly
        {105, 52, 2},                             // 52.5 rounds to even 52
        {10, 2, 5},                               // 4 columns also give 2 (2.5), 5 cut it exactly
        {10, 1, 10}, {160, 33, 0}, {0, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitCountForTile(c.size, c.tile, 20), c.count) << c.size << " / " << c.tile;
}

} // namespace
} // namespace kestrom
