// The game check: each finding on a small level that triggers it, none on a ready level; the init size.
#include <gtest/gtest.h>

#include <functional>

#include "codegen/game_check.h"
#include "codegen/init_code_size.h"
#include "tests/codegen/codegen_fixture.h"

namespace kestrom::test {
namespace {

/// A level ready for the game: a 160 x 96 tileset of 32-pixel tiles (15 of
/// them), a 3 x 2 field, one obstacle and the entrance inside the field.
void layReadyLevel(LevelModel& m)
{
    // The tileset splits into 5 columns and 3 rows of 32-pixel tiles, 15 whole tiles in all, so a
    // cell may hold 1 to 15; the 3 x 2 field is 96 x 64 pixels.
    m.tileset.width = 160;
    m.tileset.height = 96;
    m.tileWidth = 32;
    m.tileHeight = 32;
    // Tile 15 is the highest number the tileset allows, and 0 leaves a cell empty, so this field
    // raises no tile finding.
    layField(m, {{1, 15, 0}, {7, 0, 2}});
    setObstacles(m, {{10, 20, 50, 60}});
    // (95, 63) is the field's last pixel, since 95 < 96 and 63 < 64, so the entrance is inside
    // without touching the obstacle.
    m.entrance = {95, 63, 0, 0};
}

// The game picture exists and matches the tileset's 160 x 96, so cases that pass it get no picture
// finding.
const PictureFacts sameImage{true, 160, 96};

/// What a finding must say: its kind and where.
struct Expected {
    FindingKind kind;
    // -1 for column and row means the finding names no cell; 0 for tile and obstacle means none,
    // because obstacles count from 1.
    int32_t column = -1, row = -1, tile = 0, obstacle = 0;
    // Only a substring is checked, so an empty saying accepts any text.
    const char* saying = "";  // part of its text
};

struct CheckCase {
    const char* name;
    // Starts from the ready level, so each case states only what it breaks.
    std::function<void(LevelModel&)> change;  // applied to the ready level
    PictureFacts gameImage;
    std::vector<Expected> findings;
};

// Lets gtest print a failing parameter by its name rather than as raw bytes.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class GameCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(GameCheck, FindsWhatTheGameTripsOver)
{
    const CheckCase& level = GetParam();
    auto model = freshModel();
    layReadyLevel(*model);
    level.change(*model);

    // Findings are compared by position, so the order checkLevelForGame reports them in is part of
    // what is tested.
    const std::vector<Finding> found = checkLevelForGame(*model, level.gameImage);
    // On a count mismatch the first finding's text is printed to show what was found instead.
    ASSERT_EQ(found.size(), level.findings.size()) << (found.empty() ? "" : found.front().text);
    for (size_t i = 0; i < found.size(); ++i) {
        const Expected& want = level.findings[i];
        SCOPED_TRACE(found[i].text);
        EXPECT_EQ(found[i].kind, want.kind);
        EXPECT_EQ(found[i].column, want.column);
        EXPECT_EQ(found[i].row, want.row);
        EXPECT_EQ(found[i].tile, want.tile);
        EXPECT_EQ(found[i].obstacle, want.obstacle);
        EXPECT_NE(found[i].text.find(want.saying), std::string::npos);
    }
}

std::vector<CheckCase> checkCases()
{
    using K = FindingKind;
    return {
        {"ReadyLevel", [](LevelModel&) {}, sameImage, {}},
        // The field's edges are inside it; the entrance on the last pixel is inside both walls.
        {"EverythingOnTheEdges",
         [](LevelModel& m) {
             // Obstacle 1 covers exactly the 96 x 64 field and obstacle 2 starts one row lower;
             // right edge 96 and bottom 64 are not past the field, so neither is reported outside,
             // while (95, 63) lies inside both.
             setObstacles(m, {{0, 0, 96, 64}, {0, 1, 96, 64}});
             m.entrance = {95, 63, 0, 0};
         },
         sameImage,
         {{K::EntranceInsideObstacle, -1, -1, 0, 1, "Вход внутри преграды 1: герой появится в стене"},
          {K::EntranceInsideObstacle, -1, -1, 0, 2, "Вход внутри преграды 2: герой появится в стене"}}},
        // The window's split of 160 x 96 into 5 x 5 gives tiles of 32 x 19.
        {"SplitIntoBrokenTiles",
         [](LevelModel& m) {
             // 96 / 5 gives 19.2, hence "32 × 19,2"; with 19-pixel rows the field is 96 x 38,
             // which leaves the entrance's y of 63 and the obstacle's bottom of 60 outside it.
             m.tileCount = 25;
             m.tileHeight = 19;
         },
         sameImage,
         {{K::TilesetNotWholeTiles, -1, -1, 0, 0,
           "Фрагменты 32 × 19,2 не целые: разбейте на 5 × 3, будет 32 × 32 (конструктор TiledLayer бросит "
           "IllegalArgumentException)"},
          {K::EntranceOutsideField, -1, -1, 0, 0, "Вход (95, 63) за пределами поля 96 × 38 пикселей"},
          {K::ObstacleOutsideField, -1, -1, 0, 1, "Преграда 1 (10, 20)–(50, 60) выходит"}}},
        // Read back, the split is not known: the tile size says what to cut.
        {"TileSizeNotDividingTheTileset", [](LevelModel& m) { m.tileWidth = 18; }, sameImage,
         {{K::TilesetNotWholeTiles, -1, -1, 0, 0,
           "Фрагменты 18 × 32 не режут набор 160 × 96 на целые: разбейте на 5 × 3, будет 32 × 32 (конструктор"},
          // 8 whole columns of 18 pixels, 3 rows: 24 tiles, so 15 is still there; the markup moves
          {K::EntranceOutsideField, -1, -1, 0, 0, "Вход (95, 63)"}}},
        {"NeverSplit",
         [](LevelModel& m) {
             // A 0 x 0 tile makes a 0 x 0 pixel field, so the entrance at (0, 0) is both never set
             // and outside; an obstacle count of 0 keeps the obstacle out of the check.
             m.tileWidth = 0;
             m.tileHeight = 0;
             m.entrance = {0, 0, 0, 0};
             m.obstacleCount = 0;
         },
         sameImage,
         {{K::TilesetNotWholeTiles, -1, -1, 0, 0,
           "Фрагмент 0 × 0: разбейте набор кнопкой «разбить» на странице «разработка» (конструктор TiledLayer бросит "
           "IllegalArgumentException)"},
          {K::EntranceNeverSet, -1, -1, 0, 0, "Вход не задан"},
          {K::EntranceOutsideField, -1, -1, 0, 0, "поля 0 × 0 пикселей"}}},
        {"CellsFromAnEarlierLargerSplit",
         [](LevelModel& m) {
             // Both cells holding 16 give one finding, placed at column 1, row 0, with a count of
             // 2; tile 40 gets its own, and 15 is still allowed.
             layField(m, {{1, 16, 0}, {40, 16, 15}});
         },
         sameImage,
         {{K::TileNumberTooLarge, 1, 0, 16, 0,
           "Клетка в столбце 1, строке 0 держит фрагмент 16, а целых фрагментов в наборе 15: положите в неё фрагмент от 1 "
           "до 15 или очистите её (клеток с фрагментом 16: 2; setCell бросит IndexOutOfBoundsException)"},
          {K::TileNumberTooLarge, 0, 1, 40, 0, "(setCell бросит IndexOutOfBoundsException)"}}},
        {"OnlyWholeTilesCount",
         [](LevelModel& m) {
             // 150 / 32 leaves 4 whole columns, and a 5 x 3 split would give 30 x 32. The 2 x 1
             // field is 64 x 32 pixels, so the entrance (95, 63) and the obstacle's bottom of 60
             // fall outside it.
             m.tileset.width = 150;  // 4 whole columns of 32, 3 rows: 12 tiles
             layField(m, {{12, 13}});
         },
         PictureFacts{true, 150, 96},
         {{K::TilesetNotWholeTiles, -1, -1, 0, 0, "Фрагменты 32 × 32 не режут набор 150 × 96 на целые: разбейте на 5 × 3, будет 30 × 32"},
          {K::TileNumberTooLarge, 1, 0, 13, 0, "целых фрагментов в наборе 12"},
          {K::EntranceOutsideField, -1, -1, 0, 0, "64 × 32"},
          {K::ObstacleOutsideField, -1, -1, 0, 1,
           "Преграда 1 (10, 20)–(50, 60) выходит за пределы поля 64 × 32 пикселя, куда герой не попадёт: "
           "перерисуйте её внутри поля"}}},
        {"NegativeCell", [](LevelModel& m) { m.fieldMap[2][1] = -1; }, sameImage,
         {{K::TileNumberTooLarge, 2, 1, -1, 0, "держит фрагмент -1"}}},
        {"NothingImportedTheGamePictureCounts",
         [](LevelModel& m) {
             // With no tileset loaded, the game picture's 96 x 64 sets the count: 3 x 2 tiles, so
             // 6 is the highest. No tileset or picture-size finding appears.
             m.tileset = PixelImage();
             layField(m, {{6, 7, 0}, {0, 0, 0}});
         },
         PictureFacts{true, 96, 64},  // 3 x 2 tiles
         {{K::TileNumberTooLarge, 1, 0, 7, 0, "целых фрагментов в наборе 6: положите в неё фрагмент от 1 до 6"}}},
        {"GamePictureMissing", [](LevelModel&) {}, PictureFacts{},
         {{K::GameImageMissing, -1, -1, 0, 0, "В проекте нет картинки res/Etap0.png: положите туда набор"}}},
        {"GamePictureOfAnotherSize", [](LevelModel&) {}, PictureFacts{true, 160, 97},
         {{K::GameImageSizeDiffers, -1, -1, 0, 0, "160 × 97, а загруженный набор 160 × 96: замените её"}}},
        {"EntranceOutside",
         [](LevelModel& m) { m.entrance = {96, 10, 0, 0}; }, sameImage,
         {{K::EntranceOutsideField, -1, -1, 0, 0,
           "Вход (96, 10) за пределами поля 96 × 64 пикселя: поставьте его на поле кнопкой «входа» на странице "
           "«разметка»"}}},
        {"EntranceAbove", [](LevelModel& m) { m.entrance = {60, -1, 0, 0}; }, sameImage,
         {{K::EntranceOutsideField, -1, -1, 0, 0, "(60, -1)"}}},
        {"EntranceNeverSet", [](LevelModel& m) { m.entrance = {0, 0, 0, 0}; }, sameImage,
         {{K::EntranceNeverSet, -1, -1, 0, 0,
           "Вход не задан и стоит в (0, 0): поставьте его кнопкой «входа» на странице «разметка»"}}},
        // The hero point (30, 10) stands 9 x 33 pixels over the obstacle's top.
        {"EntranceInsideAnObstacle", [](LevelModel& m) { m.entrance = {30, 10, 0, 0}; }, sameImage,
         {{K::EntranceTrapped, -1, -1, 0, 1,
           "Вход (30, 10) стоит в преграде 1, и игра не даст герою шагнуть ни в одну сторону: перенесите вход или "
           "перерисуйте эту преграду"}}},
        // At (1, 0) obstacle 1 refuses only the right, obstacle 2 the rest.
        {"EntranceTrappedBetweenTwo",
         [](LevelModel& m) {
             // Obstacle 2 spans x 0 to 11 and so overlaps obstacle 1 at x 10; the entrance's y of
             // 0 is above both tops at 20, so it is trapped without being inside either.
             setObstacles(m, {{10, 20, 50, 60}, {0, 20, 11, 60}});
             m.entrance = {1, 0, 0, 0};
         },
         sameImage,
         {{K::EntranceTrapped, -1, -1, 0, 1, "Вход (1, 0) стоит между преградами 1 и 2, и игра"}}},
        // Left is refused at (50, 0), the other three moves are open.
        {"EntranceBesideAnObstacleButFree", [](LevelModel& m) { m.entrance = {50, 0, 0, 0}; }, sameImage, {}},
        // prov looks 33 pixels below the point: inside the wall the hero walks freely.
        {"EntranceInsideAWallWhereTheHeroWalks", [](LevelModel& m) { m.entrance = {30, 40, 0, 0}; }, sameImage,
         {{K::EntranceInsideObstacle, -1, -1, 0, 1, "Вход внутри преграды 1: герой появится в стене"}}},
        {"EntranceOnAWallsTopLeftPixelIsInsideAndTrapped", [](LevelModel& m) { m.entrance = {10, 20, 0, 0}; },
         sameImage,
         {{K::EntranceTrapped, -1, -1, 0, 1, "Вход (10, 20) стоит в преграде 1"},
          {K::EntranceInsideObstacle, -1, -1, 0, 1, "Вход внутри преграды 1"}}},
        // The right and bottom edges belong to the next pixels, as a cell's do.
        {"EntranceOnAWallsRightEdgeIsOutside", [](LevelModel& m) { m.entrance = {50, 40, 0, 0}; }, sameImage, {}},
        {"EntranceOnAWallsBottomEdgeIsOutside", [](LevelModel& m) { m.entrance = {30, 60, 0, 0}; }, sameImage, {}},
        // A wall dragged from its lower right corner covers the same pixels.
        {"EntranceInsideAWallDrawnTheOtherWay",
         [](LevelModel& m) {
             // Obstacle 2 is given from (60, 60) to (20, 10) but covers x 20 to 59 and y 10 to 59,
             // so (20, 59) is inside it; its two reversed axes each add a never-blocks finding
             // after that one.
             setObstacles(m, {{80, 5, 90, 15}, {60, 60, 20, 10}});
             m.entrance = {20, 59, 0, 0};
         },
         sameImage,
         {{K::EntranceInsideObstacle, -1, -1, 0, 2, "Вход внутри преграды 2: герой появится в стене"},
          {K::ObstacleNeverBlocks, -1, -1, 0, 2, "снизу вверх"},
          {K::ObstacleNeverBlocks, -1, -1, 0, 2, "справа налево"}}},
        // Deleted obstacles are not the game's: the entrance inside one is fine.
        {"EntranceInsideADeletedObstacle",
         [](LevelModel& m) {
             setObstacles(m, {{10, 20, 50, 60}, {60, 30, 90, 60}});
             // Only the first obstacle counts, so obstacle 2, which would hold (70, 40), is
             // ignored.
             m.obstacleCount = 1;
             m.entrance = {70, 40, 0, 0};
         },
         sameImage, {}},
        {"ObstaclesOutsideAndFlat",
         [](LevelModel& m) {
             // Obstacle 1 is fine. Obstacle 2's right edge 97 passes the 96-pixel width, 3 has
             // zero width, 4 has zero height, and 5 starts at x -1. Findings follow obstacle
             // order.
             setObstacles(m, {{10, 10, 20, 20}, {90, 10, 97, 20}, {5, 5, 5, 30}, {5, 5, 30, 5}, {-1, 0, 5, 5}});
         },
         sameImage,
         {{K::ObstacleOutsideField, -1, -1, 0, 2, "Преграда 2 (90, 10)–(97, 20) выходит"},
          {K::ObstacleWithoutArea, -1, -1, 0, 3,
           "Преграда 3 (5, 5)–(5, 30) нулевой ширины станет в игре тонкой стенкой: перерисуйте её прямоугольником"},
          {K::ObstacleWithoutArea, -1, -1, 0, 4,
           "Преграда 4 (5, 5)–(30, 5) нулевой высоты, и игра никогда не остановит у неё героя: перерисуйте её с "
           "высотой"},
          {K::ObstacleOutsideField, -1, -1, 0, 5, "Преграда 5"}}},
        {"ObstaclesDrawnTheOtherWay",
         [](LevelModel& m) {
             // Obstacle 4, one pixel tall, is reported while obstacle 5, two pixels tall, is not.
             // Obstacle 6 is reversed on both axes and gets one finding per axis.
             setObstacles(m, {{10, 40, 30, 20}, {40, 10, 20, 30}, {25, 10, 15, 30}, {10, 10, 30, 11},
                              {10, 10, 30, 12}, {50, 40, 20, 10}});
         },
         sameImage,
         {{K::ObstacleNeverBlocks, -1, -1, 0, 1,
           "Преграда 1 (10, 40)–(30, 20) нарисована снизу вверх, и игра её не видит: перерисуйте её сверху вниз"},
          {K::ObstacleNeverBlocks, -1, -1, 0, 2,
           "Преграда 2 (40, 10)–(20, 30) нарисована справа налево, и игра её не видит: перерисуйте её слева направо"},
          {K::ObstacleNeverBlocks, -1, -1, 0, 4, "высотой в 1 пиксель, и игра её не видит: перерисуйте её выше"},
          {K::ObstacleNeverBlocks, -1, -1, 0, 6, "снизу вверх"},
          {K::ObstacleNeverBlocks, -1, -1, 0, 6, "справа налево"}}},
        {"DeletedObstaclesAreNotChecked",
         [](LevelModel& m) {
             // Obstacle 2 lies wholly off the field but sits beyond the obstacle count, so it
             // raises nothing.
             setObstacles(m, {{1, 1, 9, 9}, {-50, -50, -50, -50}});
             m.obstacleCount = 1;
         },
         sameImage, {}},
        {"InitTooLargeForJavac",
         [](LevelModel& m) {
             // 200 x 60 cells, 12000 in all, push the estimated init code past 65535 bytes.
             m.fieldColumns = 200;
             m.fieldRows = 60;
         },
         sameImage,
         {{K::InitCodeTooLarge, -1, -1, 0, 0,
           "при пределе 65535: уменьшите поле 200 × 60 клеток (javac не скомпилирует класс: code too large)"}}},
        {"InitTooLargeCountsItsCellsAsSaid",
         [](LevelModel& m) {
             // 62 takes the noun form "клетки" where 60 takes "клеток": the text agrees with the
             // last number said.
             m.fieldColumns = 200;
             m.fieldRows = 62;
         },
         sameImage,
         {{K::InitCodeTooLarge, -1, -1, 0, 0, "уменьшите поле 200 × 62 клетки (javac"}}},
    };
}

// Each case's name becomes its test name, so names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(Levels, GameCheck, ::testing::ValuesIn(checkCases()),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(GameCheck, OneFindingPerTileNumberCountingItsCells)
{
    auto model = freshModel();
    layReadyLevel(*model);
    // Five cells hold 20 and one is empty; the single finding names the first cell, (0, 0), and
    // counts all five.
    layField(*model, {{20, 20, 20}, {20, 0, 20}});
    const std::vector<Finding> found = checkLevelForGame(*model, sameImage);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].tile, 20);
    EXPECT_EQ(found[0].column, 0);
    EXPECT_EQ(found[0].row, 0);
    EXPECT_NE(found[0].text.find("(клеток с фрагментом 20: 5;"), std::string::npos) << found[0].text;
}

TEST(GameCheck, GamePictureNamedBelowTheProject)
{
    // The path is the project folder plus "res/", the level name and ".png", with no separator
    // added.
    EXPECT_EQ(gameImagePath("/tmp/p/", "Etap0"), "/tmp/p/res/Etap0.png");
}

/// Code lengths of init that javap showed for javac's output on these levels.
struct InitSizeCase {
    const char* name;
    // Every cell of the columns x rows field is set to value; the tile size is set as given.
    int32_t columns, rows, tileWidth, tileHeight, value;
    int64_t bytes;
};

void PrintTo(const InitSizeCase& c, std::ostream* os) { *os << c.name; }

class InitCodeSize : public ::testing::TestWithParam<InitSizeCase> {};

// Compares the estimate with code lengths measured from real compiled classes, one field shape per
// case.
TEST_P(InitCodeSize, MatchesWhatJavacLaysOut)
{
    const InitSizeCase& c = GetParam();
    auto model = freshModel();
    model->fieldColumns = c.columns;
    model->fieldRows = c.rows;
    model->tileWidth = c.tileWidth;
    model->tileHeight = c.tileHeight;
    for (int32_t col = 0; col < c.columns; ++col)
        for (int32_t row = 0; row < c.rows; ++row)
            model->fieldMap[col][row] = c.value;
    EXPECT_EQ(levelInitCodeBytes(*model), c.bytes);
}

// Two cells of 7 take 198 bytes against 196 for two empty ones, one byte more per filled cell. The
// larger cases check values and tile sizes that need wider constants, including zero and negative
// ones.
const InitSizeCase initSizeCases[] = {
    {"TwoCellsOfBipushValue", 2, 1, 24, 16, 7, 198},
    {"TwoEmptyCells", 2, 1, 24, 16, 0, 196},
    {"SipushValuesZeroAndMinusOneTile", 40, 30, 0, -1, 300, 9659},
    {"SipushTileSizeNegativeValues", 100, 3, 200, 1000, -5, 2161},
};

INSTANTIATE_TEST_SUITE_P(Levels, InitCodeSize, ::testing::ValuesIn(initSizeCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace kestrom::test
