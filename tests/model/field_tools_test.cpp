// The map editor's tools as small text fixtures: the field before, the gesture, the field after; undo and redo of each.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/field_composition.h"
#include "model/field_tools.h"
#include "model/level_document.h"
#include "model/level_value.h"
#include "model/tile_block.h"

namespace kestrom {
namespace {

/// A field as rows of tile numbers, top row first: "1 1 2 / 1 0 2".
LevelContent fieldOf(const std::string& rows)
{
    // Cells go in row after row, left to right. The column count is taken from the last row, so
    // rows of different lengths are not caught here.
    LevelContent content;
    content.cells.clear();
    std::istringstream lines(rows);
    std::string line;
    int32_t rowCount = 0, columns = 0;
    // A slash separates rows; the number stream skips any blanks around the numbers.
    while (std::getline(lines, line, '/')) {
        std::istringstream numbers(line);
        int32_t value = 0, n = 0;
        while (numbers >> value) {
            content.cells.push_back(value);
            ++n;
        }
        columns = n;
        ++rowCount;
    }
    content.fieldColumns = columns;
    content.fieldRows = rowCount;
    // A fixed 10-pixel tile; tests that care about pixel sizes set their own.
    content.tileWidth = 10;
    content.tileHeight = 10;
    return content;
}

// Writes the field in the fixtures' own format, cells joined by one space and rows by
// space-slash-space. A case's after text must match it character for character.
std::string fieldText(const LevelModel& level)
{
    std::string text;
    for (int32_t r = 0; r < level.fieldRows; ++r) {
        if (r > 0)
            text += " / ";
        for (int32_t c = 0; c < level.fieldColumns; ++c)
            text += (c > 0 ? " " : "") + std::to_string(level.fieldMap[c][r]);
    }
    return text;
}

// Obstacles are read from slot 1 through obstacleCount, with slot 0 taking no part, each as
// Left,Top,Right,Bottom. After them come @ and the entrance's Left,Top.
std::string obstaclesText(const LevelModel& level)
{
    std::string text;
    for (int32_t k = 1; k <= level.obstacleCount; ++k) {
        const TRect& o = level.obstacles[k];
        text += (k > 1 ? " " : "") + std::to_string(o.Left) + "," + std::to_string(o.Top) + "," +
                std::to_string(o.Right) + "," + std::to_string(o.Bottom);
    }
    return text + " @" + std::to_string(level.entrance.Left) + "," + std::to_string(level.entrance.Top);
}

// before and after are fieldOf texts. A reported of 0 means the gesture must leave no history
// step, and the undo checks are then skipped.
struct ToolCase {
    const char* name;
    const char* before;
    std::function<int64_t(LevelDocument&)> gesture;  // what it reports: the cells changed, or 1 for done
    const char* after;                               // the field after
    int64_t reported;
};

// Lets gtest print a case by its name.
void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.name; }

// Row-major 2 x 2 block: 1 2 on its first row, 3 4 on its second.
const TileBlock Checker{2, 2, {1, 2, 3, 4}};

// For the checker fill clicked at (1, 1), that cell gets the block's first entry, 1. The cell (0,
// 0) lies one column and one row before it, which wrap to the block's second column and row,
// giving 4. The first fill takes 8 cells joined by sides only: the two 1s of the top row, the left
// 1 of the middle row, the 1 at its right end and the whole bottom row.
const ToolCase toolCases[] = {
    {"FillBoundedByOtherTiles", "1 1 2 2 / 1 2 2 1 / 1 1 1 1",
     [](LevelDocument& d) { return d.fillRegion(0, 0, TileBlock::single(7)); }, "7 7 2 2 / 7 2 2 7 / 7 7 7 7", 8},
    {"FillStopsAtTheFieldsEdgeAndTouchesOnlyBySides", "5 0 5 / 0 5 0 / 5 0 5",
     [](LevelDocument& d) { return d.fillRegion(1, 1, TileBlock::single(3)); }, "5 0 5 / 0 3 0 / 5 0 5", 1},
    {"FillOfEmptyCells", "0 0 4 / 0 4 0 / 4 0 0",
     [](LevelDocument& d) { return d.fillRegion(0, 0, TileBlock::single(9)); }, "9 9 4 / 9 4 0 / 4 0 0", 3},
    {"FillEmptiesARegion", "3 3 1 / 3 1 1",
     [](LevelDocument& d) { return d.fillRegion(2, 0, TileBlock::single(0)); }, "3 3 0 / 3 0 0", 3},
    {"FillWithABlockRepeatedFromTheClickedCell", "0 0 0 0 / 0 0 0 0 / 0 0 0 0",
     [](LevelDocument& d) { return d.fillRegion(1, 1, Checker); }, "4 3 4 3 / 2 1 2 1 / 4 3 4 3", 12},
    {"FillThatChangesNothing", "6 6 / 6 6", [](LevelDocument& d) { return d.fillRegion(1, 0, TileBlock::single(6)); },
     "6 6 / 6 6", 0},
    {"RectangleDownRight", "0 0 0 / 0 0 0 / 0 0 0",
     [](LevelDocument& d) { return d.fillRectangle(0, 0, 1, 1, TileBlock::single(5)); }, "5 5 0 / 5 5 0 / 0 0 0", 4},
    {"RectangleUpLeft", "0 0 0 / 0 0 0 / 0 0 0",
     [](LevelDocument& d) { return d.fillRectangle(2, 2, 1, 1, TileBlock::single(5)); }, "0 0 0 / 0 5 5 / 0 5 5", 4},
    {"RectangleUpRight", "0 0 0 / 0 0 0 / 0 0 0",
     [](LevelDocument& d) { return d.fillRectangle(0, 2, 2, 1, TileBlock::single(5)); }, "0 0 0 / 5 5 5 / 5 5 5", 6},
    {"RectangleDownLeft", "0 0 0 / 0 0 0 / 0 0 0",
     [](LevelDocument& d) { return d.fillRectangle(1, 0, 0, 2, TileBlock::single(5)); }, "5 5 0 / 5 5 0 / 5 5 0", 6},
    {"RectangleEmptiesOverOtherTiles", "1 2 3 / 4 5 6",
     [](LevelDocument& d) { return d.fillRectangle(1, 0, 2, 1, TileBlock::single(0)); }, "1 0 0 / 4 0 0", 4},
    {"RectanglePastTheEdgeIsCut", "0 0 / 0 0",
     [](LevelDocument& d) { return d.fillRectangle(1, 1, 7, 9, TileBlock::single(8)); }, "0 0 / 0 8", 1},
    {"BlockPartlyOutsideTheFieldKeepsItsInside", "9 9 9 / 9 9 9",
     [](LevelDocument& d) { return d.stampBlock(2, 1, Checker); }, "9 9 9 / 9 9 1", 1},
    {"BlockLaysItsEmptyCellsAsEmpty", "9 9 9 / 9 9 9",
     [](LevelDocument& d) { return d.stampBlock(0, 0, TileBlock{2, 1, {0, 3}}); }, "0 3 9 / 9 9 9", 2},
    {"BlockAboveAndLeftOfTheField", "9 9 / 9 9",
     [](LevelDocument& d) { return d.stampBlock(-1, -1, Checker); }, "4 9 / 9 9", 1},
    {"ReplaceEveryCellOfATile", "4 1 4 / 0 4 2",
     [](LevelDocument& d) { return d.replaceTile(4, 9); }, "9 1 9 / 0 9 2", 3},
    {"ReplaceOfATileThatIsAbsent", "4 1 4 / 0 4 2", [](LevelDocument& d) { return d.replaceTile(7, 9); },
     "4 1 4 / 0 4 2", 0},
    {"ResizeKeepsTheCellsThatStayInside", "1 2 3 / 4 5 6",
     [](LevelDocument& d) {
         // The 3 x 2 field becomes 2 x 3, cutting column 2 and adding an empty row. The lambda
         // reports 1 itself, so the case expects one history step.
         d.resizeField(2, 3);
         return int64_t{1};
     },
     "1 2 / 4 5 / 0 0", 1},
};

class FieldTool : public ::testing::TestWithParam<ToolCase> {};

// The whole level is snapshotted before and after, so undo and redo are checked against every
// value, not only the field text.
TEST_P(FieldTool, GivesTheFieldAfterAndUndoGivesItBackExactly)
{
    const ToolCase& c = GetParam();
    LevelDocument document;
    document.open(fieldOf(c.before), {}, "", 0, 0, 15, startControls());
    const LevelValue before(document.level());

    EXPECT_EQ(c.gesture(document), c.reported);
    EXPECT_EQ(fieldText(document.level()), c.after);
    const LevelValue after(document.level());
    // Exactly one step for a gesture that changed something, none otherwise.
    EXPECT_EQ(document.history().size(), c.reported == 0 ? 0u : 1u) << "one step, none when nothing changed";
    if (c.reported == 0)
        return;

    ASSERT_NE(document.undo(), nullptr);
    EXPECT_EQ(fieldText(document.level()), std::string(c.before));
    // Comparing the LevelValue too catches anything outside the field text that undo did not put
    // back.
    EXPECT_TRUE(LevelValue(document.level()) == before);
    ASSERT_NE(document.redo(), nullptr);
    EXPECT_EQ(fieldText(document.level()), c.after);
    EXPECT_TRUE(LevelValue(document.level()) == after);
}

// The last argument names each instance after its case, so a failure names the tool.
INSTANTIATE_TEST_SUITE_P(Cases, FieldTool, ::testing::ValuesIn(toolCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The markup picture follows a resize in pixels, up to the side an open allows too.
TEST(FieldResize, SizesTheMarkupPictureInPixelsUpToItsLargestSide)
{
    // The markup is tile size times count: 10 * 7 = 70 and 10 * 4 = 40. 64 * 256 = 16384 is
    // expected as it is, while 64 * 501 = 32064 is expected at LargestMarkupSide.
    const struct {
        int32_t tile, columns, rows, width, height;
    } cases[] = {{10, 7, 4, 70, 40}, {64, 256, 3, 16384, 192}, {64, 501, 501, LargestMarkupSide, LargestMarkupSide}};
    for (const auto& c : cases) {
        // The field always starts at 2 x 2; only its tile size changes between cases.
        LevelContent content = fieldOf("1 2 / 3 4");
        content.tileWidth = content.tileHeight = c.tile;
        LevelDocument document;
        document.open(content, {}, "", 0, 0, 15, startControls());
        document.resizeField(c.columns, c.rows);
        EXPECT_EQ(document.shownControls().markupWidth, c.width) << c.tile << " px, " << c.columns << " columns";
        EXPECT_EQ(document.shownControls().markupHeight, c.height) << c.tile << " px, " << c.rows << " rows";
    }
}

TEST(MarkupTools, AnObstacleDeletedFromTheMiddleAndMovedComesBackWithUndo)
{
    LevelDocument document;
    LevelContent content = fieldOf("0 0 0");
    content.obstacles = {{1, 1, 5, 5}, {10, 10, 20, 20}, {30, 30, 40, 40}, {0, 0, 100, 100}};
    content.entrance = {50, 60, 0, 0};
    document.open(content, {}, "", 0, 0, 15, startControls());
    const std::string start = obstaclesText(document.level());

    // The newest under the point goes: 4 covers everything, 2 lies under it at (15, 15).
    EXPECT_EQ(obstacleAt(document.level(), 15, 15), 4);
    // Deleting obstacle 2 moves the later ones down a slot, so the one at 30,30 becomes number 2
    // and three are left.
    EXPECT_TRUE(document.deleteObstacle(2));
    EXPECT_EQ(obstaclesText(document.level()), "1,1,5,5 30,30,40,40 0,0,100,100 @50,60");
    // Number 2 is now the former third and moves by -3 across and 4 down: 30 - 3 = 27, 30 + 4 =
    // 34, 40 - 3 = 37, 40 + 4 = 44.
    EXPECT_TRUE(document.moveObstacle(2, -3, 4));
    EXPECT_EQ(obstaclesText(document.level()), "1,1,5,5 27,34,37,44 0,0,100,100 @50,60");
    // The entrance moves by (1, -1): 50 becomes 51 and 60 becomes 59.
    document.moveEntrance(1, -1);
    EXPECT_EQ(obstaclesText(document.level()), "1,1,5,5 27,34,37,44 0,0,100,100 @51,59");
    EXPECT_FALSE(document.deleteObstacle(4)) << "only three are left";
    // Slot 0 holds no obstacle, so this move is refused.
    EXPECT_FALSE(document.moveObstacle(0, 1, 1));
    // Three steps: the delete, the move and the entrance move. The two refused calls add none.
    EXPECT_EQ(document.history().size(), 3u);

    // undo and redo give a null result once the history is used up, which ends each loop.
    while (document.undo()) {
    }
    EXPECT_EQ(obstaclesText(document.level()), start);
    while (document.redo()) {
    }
    EXPECT_EQ(obstaclesText(document.level()), "1,1,5,5 27,34,37,44 0,0,100,100 @51,59");
}

TEST(MarkupTools, AMoveStopsAtTheEdgeOfTheNumbers)
{
    LevelDocument document;
    LevelContent content = fieldOf("0");
    // An obstacle whose Left is one below INT32_MAX and whose Right is near INT32_MIN.
    content.obstacles = {{INT32_MAX - 1, 0, INT32_MIN + 1, 5}};
    document.open(content, {}, "", 0, 0, 15, startControls());
    document.moveObstacle(1, 5, 0);
    // Moving 5 across stops Left at INT32_MAX instead of wrapping, while Right moves the full 5 to
    // INT32_MIN + 6. Top and Bottom stay put.
    EXPECT_EQ(document.level().obstacles[1], (TRect{INT32_MAX, 0, INT32_MIN + 6, 5}));
}

// ---- The region search and the fills on fields too large to write out ----

using Cell = std::pair<int32_t, int32_t>;

/// A field of columns x rows: the tile `ground` everywhere but where the generator
/// puts one of `others` other tiles, each cell with the given chance.
std::unique_ptr<LevelModel> scatteredField(int32_t columns, int32_t rows, int32_t others, double chance, unsigned seed)
{
    // Each cell gets a tile from 1 to others with probability chance, otherwise 0. The tile draw
    // is made only for picked cells, and with the fixed seed every field repeats exactly from run
    // to run.
    auto level = std::make_unique<LevelModel>();
    level->fieldColumns = columns;
    level->fieldRows = rows;
    std::mt19937 random(seed);
    std::bernoulli_distribution other(chance);
    std::uniform_int_distribution<int32_t> tile(1, others);
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < rows; ++r)
            level->fieldMap[c][r] = other(random) ? tile(random) : 0;
    return level;
}

/// Which cells of a field a search took, column after column: 1 taken, 0 not.
using Taken = std::vector<uint8_t>;

/// The cells a plain search through the four sides reaches from (column, row).
Taken plainRegion(const LevelData& level, int32_t column, int32_t row)
{
    // The reference search keeps a stack of cells to visit. A neighbour through a side is taken
    // only when it lies inside the field and holds the start cell's tile.
    const int32_t columns = level.fieldColumns, rows = level.fieldRows;
    const int32_t tile = level.fieldMap[column][row];
    Taken taken(size_t(columns) * size_t(rows), 0);
    // Cells are indexed column-major, column * rows + row. The start is marked before the loop so
    // it is never pushed again.
    taken[size_t(column) * size_t(rows) + size_t(row)] = 1;
    std::vector<Cell> open{{column, row}};
    while (!open.empty()) {
        const auto [c, r] = open.back();
        open.pop_back();
        for (const Cell& next : {Cell{c - 1, r}, Cell{c + 1, r}, Cell{c, r - 1}, Cell{c, r + 1}}) {
            const auto [nc, nr] = next;
            if (nc < 0 || nr < 0 || nc >= columns || nr >= rows || level.fieldMap[nc][nr] != tile)
                continue;
            uint8_t& mark = taken[size_t(nc) * size_t(rows) + size_t(nr)];
            // Marking on push keeps every cell on the stack at most once.
            if (!mark) {
                mark = 1;
                open.push_back(next);
            }
        }
    }
    return taken;
}

/// The cells of spans, failing when one lies twice in them or outside the field.
Taken cellsOf(const LevelData& level, const std::vector<CellSpan>& spans)
{
    // Each CellSpan covers count cells down one column, starting at row. A span that is empty or
    // reaches outside the field is reported and skipped, and a cell given by two spans fails the
    // test.
    const int32_t rows = level.fieldRows;
    Taken taken(size_t(level.fieldColumns) * size_t(rows), 0);
    for (const CellSpan& s : spans) {
        if (s.count <= 0 || s.column < 0 || s.column >= level.fieldColumns || s.row < 0 || s.row + s.count > rows) {
            ADD_FAILURE() << "span " << s.column << ", " << s.row << " of " << s.count << " leaves the field";
            continue;
        }
        for (int32_t r = s.row; r < s.row + s.count; ++r) {
            uint8_t& mark = taken[size_t(s.column) * size_t(rows) + size_t(r)];
            EXPECT_EQ(mark, 0) << "cell " << s.column << ", " << r << " twice";
            mark = 1;
        }
    }
    return taken;
}

/// Empty when both took the same cells, else the first cell where they part.
std::string firstDifference(const Taken& found, const Taken& expected, int32_t rows)
{
    // Index i splits back into column i / rows and row i % rows. found is the region under test;
    // expected is the plain search.
    for (size_t i = 0; i < expected.size(); ++i)
        if (found[i] != expected[i])
            return "cell " + std::to_string(i / size_t(rows)) + ", " + std::to_string(i % size_t(rows)) +
                   (found[i] ? " taken but not reached" : " reached but not taken");
    return {};
}

// A field to generate: its size, how many other tiles there are, and each cell's chance of getting
// one.
struct FieldShape {
    const char* name;
    int32_t columns, rows, others;
    double chance;
};

void PrintTo(const FieldShape& f, std::ostream* os) { *os << f.name; }

// Few other tiles make long runs, which the search skips through many cells at a
// time; many make short runs and regions that wind and close on themselves.
const FieldShape fieldShapes[] = {
    {"OneCell", 1, 1, 1, 0.0},
    {"OneColumn", 1, 200, 1, 0.05},
    {"OneRow", 200, 1, 1, 0.05},
    {"LongRuns", 61, 333, 1, 0.01},
    {"AFewIslands", 97, 89, 2, 0.08},
    {"Winding", 71, 67, 1, 0.4},
    {"Crowded", 50, 50, 3, 0.6},
    {"TheLargestField", TableSize, TableSize, 2, 0.02},
};

class SameTileRegion : public ::testing::TestWithParam<FieldShape> {};

TEST_P(SameTileRegion, IsWhatAPlainSearchReachesEachCellOnce)
{
    const FieldShape& f = GetParam();
    // Four seeds with six starts each. The starts come from a second generator seeded from the
    // first seed, so the trace is enough to find a failing start again.
    for (unsigned seed = 1; seed <= 4; ++seed) {
        const auto level = scatteredField(f.columns, f.rows, f.others, f.chance, seed);
        std::mt19937 random(seed * 7919u);
        for (int start = 0; start < 6; ++start) {
            const int32_t c = std::uniform_int_distribution<int32_t>(0, f.columns - 1)(random);
            const int32_t r = std::uniform_int_distribution<int32_t>(0, f.rows - 1)(random);
            SCOPED_TRACE("seed " + std::to_string(seed) + ", from " + std::to_string(c) + ", " + std::to_string(r));
            // Comparing with an empty string makes a failure print where the two searches part.
            // cellsOf fails the test on its own for a span outside the field or a cell covered
            // twice.
            EXPECT_EQ(firstDifference(cellsOf(*level, sameTileRegion(*level, c, r)), plainRegion(*level, c, r), f.rows),
                      "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, SameTileRegion, ::testing::ValuesIn(fieldShapes),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(FillSpans, LaysABlockRepeatedFromItsOriginOnEverySideAndCountsWhatChanged)
{
    // Blocks of several shapes, some with empty entries, so the repeat along both columns and rows
    // and the laying of 0s are all checked.
    const TileBlock blocks[] = {TileBlock{3, 2, {1, 2, 3, 4, 5, 6}}, TileBlock{2, 3, {1, 2, 3, 4, 5, 6}},
                                TileBlock{1, 4, {7, 0, 7, 8}}, TileBlock{5, 1, {1, 1, 2, 2, 0}},
                                TileBlock::single(3)};
    // Inside the field, left of and above it, beyond its far corner, and far enough off for a large offset.
    const Cell origins[] = {{4, 5}, {-7, -3}, {45, 53}, {-2000000001, 2000000001}};
    for (const TileBlock& block : blocks)
        for (const auto& [originColumn, originRow] : origins) {
            // The seed follows the block's shape, so each block gets its own field and all its
            // origins share that one.
            auto level = scatteredField(40, 50, 8, 0.5, unsigned(block.columns * 10 + block.rows));
            const LevelValue before(*level);
            // Spans of the rectangle from column 3, row 2 to column 36, row 47, with both corners
            // included.
            const std::vector<CellSpan> spans = rectangleSpans(*level, 3, 2, 36, 47);
            const int64_t changed = fillSpans(*level, spans, block, originColumn, originRow);
            int64_t differing = 0;
            for (int32_t c = 0; c < 40; ++c)
                for (int32_t r = 0; r < 50; ++r) {
                    const bool inside = c >= 3 && c <= 36 && r >= 2 && r <= 47;
                    // Inside the rectangle each cell must hold the block's entry at its place
                    // relative to the origin; outside it, the value it had before.
                    const int32_t expected = inside ? block.repeatedAt(c, r, originColumn, originRow) : before->fieldMap[c][r];
                    // ASSERT_EQ ends the whole test at the first wrong cell, so one failure is not
                    // followed by thousands.
                    ASSERT_EQ(level->fieldMap[c][r], expected)
                        << "cell " << c << ", " << r << " of a " << block.columns << " x " << block.rows
                        << " block from " << originColumn << ", " << originRow;
                    differing += level->fieldMap[c][r] != before->fieldMap[c][r];
                }
            // The returned count must match only the cells whose value differs, not every cell
            // covered.
            EXPECT_EQ(changed, differing);
        }
}

TEST(FieldTools, TheUndoOfAFillAnnouncesTheAreaOfTheCellsItPutsBack)
{
    LevelDocument document;
    // A 5 x 4 field. From (0, 0) the fill reaches the top row and column 4 down to row 2, 7 cells.
    // The 1s at (1, 2) and (2, 2) are walled off by 2s.
    document.open(fieldOf("1 1 1 1 1 / 2 2 2 2 1 / 2 1 1 2 1 / 2 2 2 2 2"), {}, "", 0, 0, 15, startControls());
    std::vector<LevelChange> notices;
    // The listener is keyed by the notices vector's address and captures it by reference. forget
    // at the end drops it under the same key.
    document.listen(&notices, [&](const LevelChange& change) { notices.push_back(change); });

    // The 1s along the top and down the right: columns 0..4, rows 0..2, but not the two inside.
    ASSERT_EQ(document.fillRegion(0, 0, TileBlock::single(5)), 7);
    ASSERT_NE(document.undo(), nullptr);
    // One notice from the fill and one from its undo.
    ASSERT_EQ(notices.size(), 2u);
    const LevelChange& undone = notices.back();
    EXPECT_TRUE(undone.has(LevelChange::Cells));
    // The area spans columns 0 to 4 and rows 0 to 2, the box around the 7 cells. cellList must
    // name exactly those 7 and not the other 8 cells of the box.
    EXPECT_EQ(undone.cells, (CellArea{0, 0, 5, 3}));
    ASSERT_NE(undone.cellList, nullptr);
    std::set<Cell> listed;
    undone.cellList->forEachCell([&](int32_t c, int32_t r) { listed.insert({c, r}); });
    EXPECT_EQ(listed, (std::set<Cell>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {4, 2}}));
    EXPECT_EQ(undone.cellList->cellCount(), 7u);
    document.forget(&notices);
}

/// Text as the clipboard carries it and what it reads as.
struct TextCase {
    // A clipboard text, the tile count it is read against, and either the block it must read as or
    // the problem it must report.
    const char* name;
    const char* text;
    int32_t tileCount;
    TileBlock block;           // when it reads
    BlockTextProblem problem;  // when it does not: row 0 for none
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// Entries may be split by commas, tabs, semicolons or blanks, and lines may end with CR LF. 0
// reads as a tile, while a number above the tile count or below 0 is refused. In a problem, rows
// and columns count from 1; column 0 points at a whole row or at the text as a whole.
const TextCase textCases[] = {
    {"Commas", "1,2,3\n0,4,4\n", 15, {3, 2, {1, 2, 3, 0, 4, 4}}, {}},
    {"TabsFromASpreadsheet", "1\t2\r\n3\t4\r\n", 15, {2, 2, {1, 2, 3, 4}}, {}},
    {"SemicolonsAndBlanks", " 5 ; 6 \n7;8", 15, {2, 2, {5, 6, 7, 8}}, {}},
    {"OneTile", "12", 15, {1, 1, {12}}, {}},
    {"ATileTheSplitLacks", "1,2\n3,16\n", 15, {}, {2, 2, "фрагмента 16 нет: их 15"}},
    {"AWord", "1,2\n3,стена\n", 15, {}, {2, 2, "«стена» — не номер фрагмента"}},
    {"AnEmptyPlace", "1,,2\n", 15, {}, {1, 2, "«» — не номер фрагмента"}},
    {"ANegativeNumber", "-1", 15, {}, {1, 1, "фрагмента -1 нет: их 15"}},
    {"RowsOfTwoLengths", "1,2,3\n4,5\n", 15, {}, {2, 0, "2 числа, а в первой строке 3: это не прямоугольник"}},
    {"Nothing", "\n\n", 15, {}, {1, 0, "в буфере нет чисел"}},
};

class BlockText : public ::testing::TestWithParam<TextCase> {};

TEST_P(BlockText, ReadsOrNamesTheFirstRowAndColumnThatIsNot)
{
    const TextCase& c = GetParam();
    const auto read = parseTileBlock(c.text, c.tileCount);
    // A problem row of 0 marks a case that must read.
    if (c.problem.row == 0) {
        ASSERT_TRUE(std::holds_alternative<TileBlock>(read)) << std::get<BlockTextProblem>(read).what;
        EXPECT_EQ(std::get<TileBlock>(read), c.block);
        // And back to text as it was written, commas between.
        EXPECT_EQ(std::get<TileBlock>(parseTileBlock(tileBlockText(c.block), c.tileCount)), c.block);
        return;
    }
    ASSERT_TRUE(std::holds_alternative<BlockTextProblem>(read));
    const BlockTextProblem& p = std::get<BlockTextProblem>(read);
    EXPECT_EQ(p.row, c.problem.row);
    EXPECT_EQ(p.column, c.problem.column);
    // The message is compared in full.
    EXPECT_EQ(p.what, c.problem.what);
}

INSTANTIATE_TEST_SUITE_P(Texts, BlockText, ::testing::ValuesIn(textCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(BlockText, IsALineARowOfCommaSeparatedNumbers)
{
    // Each row ends with a newline, the last one too, and entries are joined by commas with no
    // blanks.
    EXPECT_EQ(tileBlockText(TileBlock{3, 2, {1, 0, 12, 400, 3, 0}}), "1,0,12\n400,3,0\n");
}

} // namespace
} // namespace kestrom
