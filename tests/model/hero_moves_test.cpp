// The game's movement test in C++: each edge of each flag's band, the first obstacle that refuses, odd rectangles, int wrap-around.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "model/hero_moves.h"
#include "tests/model/model_fixture.h"

namespace kestrom {
namespace {

// The moves refused, as letters L, R, U, D.
std::string refused(const HeroMoves& m)
{
    std::string s;
    if (!m.allows(Move::Left))
        s += 'L';
    if (!m.allows(Move::Right))
        s += 'R';
    if (!m.allows(Move::Up))
        s += 'U';
    if (!m.allows(Move::Down))
        s += 'D';
    return s;
}

// Obstacle (10, 20, 50, 60): left refused for 1 < x < 53, right for -2 < x < 50,
// up and down for 1 < x < 50; left and right for -13 < y < 27, down for
// -13 < y < 24, up for -10 < y < 27.
TEST(HeroMoves, EachBandEndsWhereProvsStrictComparisonsEnd)
{
    const std::vector<TRect> obstacles{{10, 20, 50, 60}};
    struct Case {
        int32_t x, y;
        const char* refused;
    };
    const Case cases[] = {
        {30, 0, "LRUD"},  {-2, 0, ""},       {-1, 0, "R"},    {1, 0, "R"},     {2, 0, "LRUD"},
        {49, 0, "LRUD"},  {50, 0, "L"},      {52, 0, "L"},    {53, 0, ""},     {30, -13, ""},
        {30, -12, "LRD"}, {30, -10, "LRD"},  {30, -9, "LRUD"}, {30, 23, "LRUD"}, {30, 24, "LRU"},
        {30, 26, "LRU"},  {30, 27, ""},      {1, 24, "R"},    {51, -11, "L"},  {60, 100, ""},
    };
    for (const Case& c : cases) {
        const HeroMoves m = heroMoves(obstacles, c.x, c.y);
        EXPECT_EQ(refused(m), c.refused) << "(" << c.x << ", " << c.y << ")";
        EXPECT_EQ(m.free(), std::string(c.refused).empty());
        EXPECT_EQ(m.trapped(), std::string(c.refused) == "LRUD");
    }
}

TEST(HeroMoves, EachFlagNamesTheFirstObstacleThatClearedIt)
{
    const std::vector<TRect> obstacles{{100, 100, 110, 110}, {10, 20, 50, 60}, {0, 0, 60, 70}};
    const HeroMoves inside = heroMoves(obstacles, 30, 0);
    EXPECT_EQ(inside.stoppedBy, (std::array<int32_t, 4>{2, 2, 2, 2}));
    // At (1, 0) obstacle 2 refuses only the right; obstacle 3 refuses everything.
    const HeroMoves edge = heroMoves(obstacles, 1, 0);
    EXPECT_EQ(edge.obstacleStopping(Move::Left), 3);
    EXPECT_EQ(edge.obstacleStopping(Move::Right), 2);
    EXPECT_EQ(edge.obstacleStopping(Move::Up), 3);
    EXPECT_EQ(edge.obstacleStopping(Move::Down), 3);
    EXPECT_EQ(heroMoves(obstacles, 200, 200).stoppedBy, (std::array<int32_t, 4>{}));
}

TEST(HeroMoves, RectanglesProvNeverSeesAndAZeroWidthWall)
{
    // Zero size, drawn upwards, drawn right to left, one pixel high: no point is refused.
    const std::vector<std::vector<TRect>> never{{{20, 20, 20, 20}}, {{50, 60, 10, 20}}, {{50, 20, 10, 60}},
                                                {{10, 20, 50, 21}}};
    for (const auto& obstacles : never) {
        for (int32_t y = -60; y <= 100; ++y)
            for (int32_t x = -30; x <= 80; ++x)
                ASSERT_TRUE(heroMoves(obstacles, x, y).free()) << obstacles[0].Left << " at " << x << ", " << y;
    }
    // No width, some height: a thin wall that traps a hero standing on it.
    const std::vector<TRect> wall{{20, 20, 20, 60}};
    EXPECT_TRUE(heroMoves(wall, 15, 0).trapped());
    EXPECT_EQ(refused(heroMoves(wall, 21, 0)), "L");
    EXPECT_EQ(refused(heroMoves(wall, 9, 0)), "R");
}

TEST(HeroMoves, SumsWrapAroundAsJavaInts)
{
    // Right = INT32_MIN: x - Right - 3 passes INT32_MAX from x = 3 on and turns
    // negative, so left is refused there although Right + 3 lies far to the left.
    const std::vector<TRect> obstacles{{0, 0, INT32_MIN, 100}};
    EXPECT_EQ(refused(heroMoves(obstacles, 2, 0)), "RUD");
    EXPECT_EQ(refused(heroMoves(obstacles, 3, 0)), "LRUD");
    // Near INT32_MAX, x - Left + 9 and x - Left + 12 pass it in turn and stop the tests.
    EXPECT_EQ(refused(heroMoves(obstacles, INT32_MAX - 12, 0)), "LRUD");
    EXPECT_EQ(refused(heroMoves(obstacles, INT32_MAX - 9, 0)), "LUD");
    EXPECT_EQ(refused(heroMoves(obstacles, INT32_MAX, 0)), "");
    EXPECT_EQ(refused(heroMoves(obstacles, -12, 0)), "");
}

TEST(HeroMoves, TheModelsCountedObstaclesOnly)
{
    auto m = test::freshModel();
    m->obstacles[1] = {10, 20, 50, 60};
    m->obstacles[2] = {0, 0, 100, 100};
    m->obstacleCount = 1;
    EXPECT_EQ(gameObstacles(*m).size(), 1u);
    EXPECT_EQ(refused(heroMoves(*m, 60, 0)), "");
    m->obstacleCount = -4;
    EXPECT_TRUE(gameObstacles(*m).empty());
    m->obstacleCount = 9999;
    EXPECT_EQ(gameObstacles(*m).size(), size_t(TableSize - 1));
}

TEST(HeroMoves, AStepMovesAlongItsAxis)
{
    EXPECT_EQ(movedBy(Move::Left, 3, 10, 20), (TPoint{7, 20}));
    EXPECT_EQ(movedBy(Move::Right, 3, 10, 20), (TPoint{13, 20}));
    EXPECT_EQ(movedBy(Move::Up, 5, 10, 20), (TPoint{10, 15}));
    EXPECT_EQ(movedBy(Move::Down, 5, 10, 20), (TPoint{10, 25}));
}

} // namespace
} // namespace kestrom
