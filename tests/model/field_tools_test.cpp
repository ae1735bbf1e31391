// The map editor's tools as small text fixtures: the field before, the gesture, the field after; undo and redo of each.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "model/level_document.h"
#include "model/tile_block.h"

namespace kestrom {
namespace {

/// A field as rows of tile numbers, top row first: "1 1 2 / 1 0 2".
LevelContent fieldOf(const std::string& rows)
{
    LevelContent content;
    content.cells.clear();
    std::istringstream lines(rows);
    std::string line;
    int32_t rowCount = 0, columns = 0;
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
    content.tileWidth = 10;
    content.tileHeight = 10;
    return content;
}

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

struct ToolCase {
    const char* name;
    const char* before;
    std::function<int64_t(LevelDocument&)> gesture;  // what it reports: the cells changed, or 1 for done
    const char* after;                               // the field after
    int64_t reported;
};

void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.name; }

const TileBlock Checker{2, 2, {1, 2, 3, 4}};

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
         d.resizeField(2, 3);
         return int64_t{1};
     },
     "1 2 / 4 5 / 0 0", 1},
};

class FieldTool : public ::testing::TestWithParam<ToolCase> {};

TEST_P(FieldTool, GivesTheFieldAfterAndUndoGivesItBackExactly)
{
    const ToolCase& c = GetParam();
    LevelDocument document;
    document.open(fieldOf(c.before), {}, "", 0, 0, 15, startControls());
    const LevelValue before(document.level());

    EXPECT_EQ(c.gesture(document), c.reported);
    EXPECT_EQ(fieldText(document.level()), c.after);
    const LevelValue after(document.level());
    EXPECT_EQ(document.history().size(), c.reported == 0 ? 0u : 1u) << "one step, none when nothing changed";
    if (c.reported == 0)
        return;

    ASSERT_NE(document.undo(), nullptr);
    EXPECT_EQ(fieldText(document.level()), std::string(c.before));
    EXPECT_TRUE(LevelValue(document.level()) == before);
    ASSERT_NE(document.redo(), nullptr);
    EXPECT_EQ(fieldText(document.level()), c.after);
    EXPECT_TRUE(LevelValue(document.level()) == after);
}

INSTANTIATE_TEST_SUITE_P(Cases, FieldTool, ::testing::ValuesIn(toolCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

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
    EXPECT_TRUE(document.deleteObstacle(2));
    EXPECT_EQ(obstaclesText(document.level()), "1,1,5,5 30,30,40,40 0,0,100,100 @50,60");
    EXPECT_TRUE(document.moveObstacle(2, -3, 4));
    EXPECT_EQ(obstaclesText(document.level()), "1,1,5,5 27,34,37,44 0,0,100,100 @50,60");
    document.moveEntrance(1, -1);
    EXPECT_EQ(obstaclesText(document.level()), "1,1,5,5 27,34,37,44 0,0,100,100 @51,59");
    EXPECT_FALSE(document.deleteObstacle(4)) << "only three are left";
    EXPECT_FALSE(document.moveObstacle(0, 1, 1));
    EXPECT_EQ(document.history().size(), 3u);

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
    content.obstacles = {{INT32_MAX - 1, 0, INT32_MIN + 1, 5}};
    document.open(content, {}, "", 0, 0, 15, startControls());
    document.moveObstacle(1, 5, 0);
    EXPECT_EQ(document.level().obstacles[1], (TRect{INT32_MAX, 0, INT32_MIN + 6, 5}));
}

/// Text as the clipboard carries it and what it reads as.
struct TextCase {
    const char* name;
    const char* text;
    int32_t tileCount;
    TileBlock block;           // when it reads
    BlockTextProblem problem;  // when it does not: row 0 for none
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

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
    EXPECT_EQ(p.what, c.problem.what);
}

INSTANTIATE_TEST_SUITE_P(Texts, BlockText, ::testing::ValuesIn(textCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(BlockText, IsALineARowOfCommaSeparatedNumbers)
{
    EXPECT_EQ(tileBlockText(TileBlock{3, 2, {1, 0, 12, 400, 3, 0}}), "1,0,12\n400,3,0\n");
}

} // namespace
} // namespace kestrom
