// Writing a level as TMX: the text Tiled reads, read back into the same level, and the levels TMX cannot hold.
#include <gtest/gtest.h>

#include "tests/tmx/tmx_test_support.h"
#include "tmx/tmx_error.h"
#include "tmx/tmx_reader.h"
#include "tmx/tmx_writer.h"

namespace kestrom::test {
namespace {

// A 3 x 2 level of 24 x 16 tiles whose obstacles are held as two corners; the writer turns {10,
// 20, 50, 60} into x 10, y 20, width 50 - 10 = 40, height 60 - 20 = 40, and writes the entrance
// {200, 150, 0, 0} as a point at 200, 150.
LevelContent workedLevel()
{
    LevelContent level;
    level.fieldColumns = 3;
    level.fieldRows = 2;
    level.cells = {1, 2, 3, 0, 4, 4};
    level.tileWidth = 24;
    level.tileHeight = 16;
    level.obstacles = {{10, 20, 50, 60}, {100, 0, 130, 40}};
    level.entrance = {200, 150, 0, 0};
    return level;
}

// With 24 x 16 tiles this 160 x 96 picture gives 160 / 24 = 6 whole columns and 96 / 16 = 6 rows,
// so the tileset written has columns 6 and tilecount 36.
const TmxPicture picture{"Etap0", "../res/Etap0.png", 160, 96};

// The picture path resolves against /maps, so "../res/Etap0.png" reads back as "/res/Etap0.png".
// The loader throws, so the test fails if the written map points to an external tileset file.
TmxLevel readBack(const std::string& text)
{
    return parseTmxMap(text, "/maps/Etap0.tmx", [](const std::string& path) -> std::string {
        throw ETmxError("no tileset file expected, asked for " + path);
    });
}

TEST(TmxWrite, TheWorkedLevelAsTiledReadsIt)
{
    // nextlayerid 3 follows the tile layer and the object layer. nextobjectid 4 follows the two
    // obstacles and the entrance. The cells are written three to a row.
    const std::string text = tmxMapText(workedLevel(), picture, "Etap0.tmx");
    for (const std::string piece :
         {"<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"3\" height=\"2\" "
          "tilewidth=\"24\" tileheight=\"16\" infinite=\"0\" nextlayerid=\"3\" nextobjectid=\"4\">",
          "<tileset firstgid=\"1\" name=\"Etap0\" tilewidth=\"24\" tileheight=\"16\" tilecount=\"36\" columns=\"6\">",
          "<image source=\"../res/Etap0.png\" width=\"160\" height=\"96\"/>",
          "<data encoding=\"csv\">\n1,2,3,\n0,4,4\n</data>",
          "<object id=\"1\" type=\"obstacle\" x=\"10\" y=\"20\" width=\"40\" height=\"40\"/>",
          "<object id=\"3\" name=\"entrance\" type=\"entrance\" x=\"200\" y=\"150\">\n   <point/>\n  </object>"})
        EXPECT_NE(text.find(piece), std::string::npos) << piece << "\nin\n" << text;
    const TmxLevel read = readBack(text);
    EXPECT_EQ(read.level, workedLevel());
    EXPECT_EQ(read.picturePath, "/res/Etap0.png");
}

// A named change to the worked level; the name is used both for the test's own name and for its
// printout.
struct MarkupCase {
    const char* name;
    std::function<void(LevelContent&)> change;
};

void PrintTo(const MarkupCase& c, std::ostream* os) { *os << c.name; }

class TmxWriteRead : public ::testing::TestWithParam<MarkupCase> {};

// Reading must give back the level unchanged, and writing what was read must give the same text
// byte for byte.
TEST_P(TmxWriteRead, GivesBackTheLevelAsItWas)
{
    LevelContent level = workedLevel();
    GetParam().change(level);
    const std::string text = tmxMapText(level, picture, "Etap0.tmx");
    EXPECT_EQ(readBack(text).level, level);
    EXPECT_EQ(tmxMapText(readBack(text).level, picture, "Etap0.tmx"), text);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, TmxWriteRead,
    ::testing::Values(
        MarkupCase{"DrawnUpwardLeftwardAndWithoutArea",
                   [](LevelContent& l) {
                       // Corners are given in any order, including rectangles drawn up or left and
                       // rectangles with no width or height; each must come back with its corners
                       // in the order they were given.
                       l.obstacles = {{50, 60, 10, 20}, {5, 60, 10, 20}, {50, 6, 10, 20}, {7, 7, 7, 7}, {7, 7, 7, 9}};
                   }},
        MarkupCase{"NegativeAndOutsideTheField",
                   [](LevelContent& l) {
                       // -2147483647 - 1 is the smallest int32. The corner differences here, such
                       // as 2147483647 to -2147483648, do not fit in 32 bits, and the round trip
                       // must still return the same corners.
                       l.obstacles = {{-5, -7, -1, -2147483647 - 1}, {2147483647, 0, -2147483647 - 1, 1}};
                       l.entrance = {-3, -40, 0, 0};
                   }},
        MarkupCase{"NoMarkup",
                   [](LevelContent& l) {
                       l.obstacles.clear();
                       l.entrance = {};
                   }},
        MarkupCase{"GuardPostsAndExitZone",
                   [](LevelContent& l) {
                       l.guardPosts = {{3, 4, 0, 0}, {7, 8, 0, 0}};
                       l.exitZone = {90, 80, 60, 70};
                   }},
        MarkupCase{"LargestField",
                   [](LevelContent& l) {
                       // 501 x 501 = 251001 cells, numbered 0 to 400 over and over.
                       l.fieldColumns = 501;
                       l.fieldRows = 501;
                       l.cells.assign(501 * 501, 0);
                       for (size_t i = 0; i < l.cells.size(); ++i)
                           l.cells[i] = int32_t(i % 401);
                   }},
        MarkupCase{"TileNumbersBeyondThePicture", [](LevelContent& l) { l.cells = {400, 0, 0x0FFFFFFF, 1, 1, 1}; }}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The error text starts with the file name, and rfind(reason, 0) == 0 checks only that prefix.
// Cell index 4 in rows of 3 is column 1, row 1; index 5 is column 2, row 1. 0x10000000 sets one of
// the four high bits that a TMX gid keeps for flip flags.
TEST(TmxWrite, ALevelTmxCannotHoldIsRefused)
{
    LevelContent neverSplit = workedLevel();
    neverSplit.tileWidth = 0;
    LevelContent negative = workedLevel();
    negative.cells[4] = -1;
    LevelContent flagged = workedLevel();
    flagged.cells[5] = 0x10000000;
    for (const auto& [level, reason] :
         {std::pair{neverSplit, "Etap0.tmx: у уровня фрагменты 0 × 16 пикс."},
          {negative, "Etap0.tmx: клетка в столбце 1, строке 1 держит номер фрагмента -1"},
          {flagged, "Etap0.tmx: клетка в столбце 2, строке 1 держит номер фрагмента 268435456"}}) {
        try {
            tmxMapText(level, picture, "Etap0.tmx");
            // Reached only when no error was thrown.
            ADD_FAILURE() << reason;
        } catch (const ETmxError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(reason, 0), 0u) << error.what();
        }
    }
}

TEST(TmxWrite, ThePicturePathIsEscapedForXml)
{
    // The XML-escaped path, read back against /maps, must come back exactly as it went in.
    const std::string text = tmxMapText(workedLevel(), {"Etap0", "a&b \"<c>\".png", 160, 96}, "Etap0.tmx");
    EXPECT_NE(text.find("source=\"a&amp;b &quot;&lt;c&gt;&quot;.png\""), std::string::npos) << text;
    EXPECT_EQ(readBack(text).picturePath, "/maps/a&b \"<c>\".png");
}

} // namespace
} // namespace kestrom::test
