// Picking, toggling, clearing and sizing the field.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/errors.h"
#include "model/field_composition.h"
#include "model/tile_slicing.h"
#include "tests/model/model_fixture.h"

namespace kestrom {
namespace {

// splitTileset cuts a 100 x 40 tileset into 5 columns and 4 rows, with 15 as its last argument.
// pickTile reports the entry at a palette position and also leaves it in selectedTile, so each
// check of selectedTile follows from the pick just above it.
TEST(PickTile, BothPalettesPickThePaletteEntry)
{
    auto m = test::freshModel();
    splitTileset(*m, 100, 40, 5, 4, 15);
    EXPECT_EQ(pickTile(*m, 0, 0), 1);
    EXPECT_EQ(pickTile(*m, 1, 0), 16);
    EXPECT_EQ(m->selectedTile, 16);
    EXPECT_EQ(pickTile(*m, 4, 14), 0);
    EXPECT_EQ(m->selectedTile, 0);
    // TableSize is one past the last index accepted, since 500 is taken by toggleFieldCell below
    // and 501 is not. So TableSize, like any negative index, raises EOutOfBounds.
    EXPECT_THROW(pickTile(*m, TableSize, 0), EOutOfBounds);
    EXPECT_THROW(pickTile(*m, 0, -1), EOutOfBounds);
}

TEST(ToggleFieldCell, PlacesClearsAndLeavesEmptyWithNoTile)
{
    auto m = test::freshModel();
    // On an empty cell a toggle reports Placed even when the selected tile is 0, so the cell stays
    // 0.
    EXPECT_EQ(toggleFieldCell(*m, 0, 0), ToggleResult::Placed);  // selectedTile 0
    EXPECT_EQ(m->fieldMap[0][0], 0);
    m->selectedTile = 5;
    EXPECT_EQ(toggleFieldCell(*m, 3, 2), ToggleResult::Placed);
    EXPECT_EQ(m->fieldMap[3][2], 5);
    // Toggling a cell that already holds the selected tile empties it and reports Cleared.
    EXPECT_EQ(toggleFieldCell(*m, 3, 2), ToggleResult::Cleared);
    EXPECT_EQ(m->fieldMap[3][2], 0);
    EXPECT_EQ(toggleFieldCell(*m, 500, 500), ToggleResult::Placed);
    EXPECT_THROW(toggleFieldCell(*m, 501, 0), EOutOfBounds);
    // The most negative row is refused like any other negative index.
    EXPECT_THROW(toggleFieldCell(*m, 0, std::numeric_limits<int32_t>::min()), EOutOfBounds);
}

// A 160 x 96 tileset cut 5 x 3 and a field grid of 914 x 688, sized to 10 x 10 cells.
TEST(ClearField, EmptiesTheFieldOnlyAndCellsOutsideComeBack)
{
    auto m = test::freshModel();
    m->selectedTile = 9;
    for (int c = 0; c < 10; ++c)
        for (int r = 0; r < 10; ++r)
            toggleFieldCell(*m, c, r);
    // Only the counts shrink here, not the map, so the cells beyond them show how far clearField
    // reaches.
    m->fieldColumns = 5;
    m->fieldRows = 5;
    clearField(*m);
    for (int c = 0; c < 10; ++c)
        for (int r = 0; r < 10; ++r)
            EXPECT_EQ(m->fieldMap[c][r], (c < 5 && r < 5) ? 0 : 9) << c << "," << r;
    // Clearing leaves the selected tile as it was.
    EXPECT_EQ(m->selectedTile, 9);
    m->fieldColumns = 10;
    m->fieldRows = 10;
    // Growing the counts back brings out the 9s that clearField never reached.
    EXPECT_EQ(m->fieldMap[9][9], 9);
}

// One worked sizing: the tileset size and how it was cut, and the requested field in pixels. Then
// what must come out: the stored tile width, both texts, the cell counts and the markup picture
// size.
struct SizingCase {
    int32_t tilesetW, tilesetH, cols, rows, reqW, reqH;
    double sizingW;
    const char* maximumText;
    const char* fieldText;
    int32_t fieldColumns, fieldRows, markupW, markupH;
};

class SizeFieldOn1024x768 : public ::testing::TestWithParam<SizingCase> {};

TEST_P(SizeFieldOn1024x768, GivesTheTextsCountsAndPictureSize)
{
    const SizingCase& c = GetParam();
    auto m = test::freshModel();
    // Every case sizes against the same grid. Case one traced: 160 / 5 gives 32-pixel tiles, 500 /
    // 32 leaves 15 columns and 300 / 32 leaves 9 rows, so the field text is 15 * 32 by 9 * 32,
    // 480x288.
    const SizingResult r = sizeField(*m, c.tilesetW, c.tilesetH, c.cols, c.rows, 914, 688, c.reqW, c.reqH);
    // sizingTileWidth is a double and must equal the case exactly; 37 for 75 / 2 shows the
    // truncation.
    EXPECT_EQ(m->sizingTileWidth, c.sizingW);
    EXPECT_EQ(r.maximumText, c.maximumText);
    EXPECT_EQ(r.fieldText, c.fieldText);
    EXPECT_EQ(m->fieldColumns, c.fieldColumns);
    EXPECT_EQ(m->fieldRows, c.fieldRows);
    EXPECT_EQ(r.markupWidth, c.markupW);
    EXPECT_EQ(r.markupHeight, c.markupH);
}

// The request is held to the maximum before it is cut to whole tiles: 2000 x 651 against 868 x 651
// gives 27 x 20 cells, 864x640. Zero and negative requests keep counts of 1, while the texts and
// markup follow the truncated division: -40 / 32 gives -32 and -5 / 32 gives 0.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, SizeFieldOn1024x768,
    ::testing::Values(SizingCase{160, 96, 5, 3, 500, 300, 32, "868x651", "480x288", 15, 9, 480, 288},
                      SizingCase{160, 96, 5, 3, 0, 0, 32, "868x651", "0x0", 1, 1, 0, 0},
                      SizingCase{160, 96, 5, 3, 2000, 651, 32, "868x651", "864x640", 27, 20, 864, 640},
                      SizingCase{160, 96, 5, 3, -40, -5, 32, "868x651", "-32x0", 1, 1, -32, 0},
                      SizingCase{50, 50, 3, 3, 1000, 1000, 16, "855x645", "848x640", 53, 40, 848, 640},
                      SizingCase{75, 75, 2, 2, 5000, 5000, 37, "864x648", "851x629", 23, 17, 851, 629},
                      SizingCase{20, 20, 20, 20, 100, 100, 1, "0x0", "0x0", 1, 1, 0, 0},
                      // the extremes of the unbounded request boxes
                      SizingCase{160, 96, 5, 3, std::numeric_limits<int32_t>::max(),
                                 std::numeric_limits<int32_t>::min(), 32, "868x651",
                                 "864x-2147483648", 27, 1, 864, std::numeric_limits<int32_t>::min()}));

TEST(SizeField, MoreThanTheTableHoldsIsCappedAt501Cells)
{
    // 2-pixel tiles on a grid 3840 x 2160 wide would give 1919 x 1079 cells.
    auto m = test::freshModel();
    // 10 / 5 gives 2-pixel tiles. The counts stop at TableSize, 501, so the field text and markup
    // become 501 * 2 = 1002 on each side.
    const SizingResult r = sizeField(*m, 10, 10, 5, 5, 3840, 2160, 100000, 100000);
    EXPECT_EQ(r.maximumText, "1920x1080");
    EXPECT_EQ(m->fieldColumns, TableSize);
    EXPECT_EQ(m->fieldRows, TableSize);
    EXPECT_EQ(r.fieldText, "1002x1002");
    EXPECT_EQ(r.markupWidth, 1002);
    EXPECT_EQ(r.markupHeight, 1002);
}

TEST(SizeField, ZeroTileSizeRaisesAndKeepsTheEarlierResults)
{
    struct Case { int32_t tilesetW, tilesetH; };
    const Case cases[] = {{4, 96}, {160, 2}, {0, 0}};  // width, height, then both of zero
    for (const Case& c : cases) {
        auto m = test::freshModel();
        sizeField(*m, 160, 96, 5, 3, 914, 688, 500, 300);
        // Each case has a side that truncates to 0 pixels (4 / 5 or 2 / 3). The raise must come
        // before the field size and counts are touched, so the first call's 480 x 288 and 15 x 9
        // remain.
        EXPECT_THROW(sizeField(*m, c.tilesetW, c.tilesetH, 5, 3, 914, 688, 100, 100), EZeroDivide);
        EXPECT_EQ(m->fieldWidth, 480);
        EXPECT_EQ(m->fieldHeight, 288);
        EXPECT_EQ(m->fieldColumns, 15);
        EXPECT_EQ(m->fieldRows, 9);
        EXPECT_EQ(m->sizingTileWidth, std::trunc(c.tilesetW / 5.0));  // step 1 stored
    }
}

TEST(SizeField, ChangedColumnCountAfterTheSplitIsUsed)
{
    auto m = test::freshModel();
    splitTileset(*m, 160, 96, 5, 3, 15);
    // The split set 32-pixel tiles from 5 columns. Sizing with 4 columns works out 160 / 4 = 40
    // for itself and gets 500 / 40 = 12 columns, while the split's tileWidth stays 32.
    sizeField(*m, 160, 96, 4, 3, 914, 688, 500, 300);
    EXPECT_EQ(m->sizingTileWidth, 40);
    EXPECT_EQ(m->tileWidth, 32);
    EXPECT_EQ(m->fieldColumns, 12);
}

TEST(SizeText, JoinsWithAnX)
{
    EXPECT_EQ(sizeText(868, 651), "868x651");
    // A negative zero height prints as 0, not -0.
    EXPECT_EQ(sizeText(-32, -0.0), "-32x0");
}

} // namespace
} // namespace kestrom
