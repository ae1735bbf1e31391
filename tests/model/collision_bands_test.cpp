// prov's bands as rectangles of hero points: their edges by hand, and against heroMoves point by point.
#include <gtest/gtest.h>

#include <random>

#include "model/collision_bands.h"
#include "model/hero_moves.h"

namespace kestrom {
namespace {

// The edges the movement test's own cases pin for obstacle (10, 20, 50, 60):
// left refused for 1 < x < 53, right for -2 < x < 50, up and down for 1 < x < 50;
// left and right for -13 < y < 27, down for -13 < y < 24, up for -10 < y < 27.
TEST(CollisionBands, OfTheMovementTestsObstacle)
{
    const CollisionBands bands = collisionBands(TRect{10, 20, 50, 60});
    EXPECT_EQ(bandOf(bands, Move::Left), (FieldArea{2, -12, 53, 27}));
    EXPECT_EQ(bandOf(bands, Move::Right), (FieldArea{-1, -12, 50, 27}));
    EXPECT_EQ(bandOf(bands, Move::Down), (FieldArea{2, -12, 50, 24}));
    EXPECT_EQ(bandOf(bands, Move::Up), (FieldArea{2, -9, 50, 27}));
}

/// Every point in and around each obstacle's bands: inside a move's band
/// exactly where heroMoves refuses that move because of this obstacle.
void expectBandsAgreeWithProv(const TRect& o)
{
    const CollisionBands bands = collisionBands(o);
    const std::vector<TRect> one{o};
    const int32_t left = std::min(o.Left, o.Right) - 20, right = std::max(o.Left, o.Right) + 20;
    const int32_t top = std::min(o.Top, o.Bottom) - 45, bottom = std::max(o.Top, o.Bottom) + 10;
    int mismatches = 0;
    for (int32_t y = top; y <= bottom && mismatches < 5; ++y) {
        for (int32_t x = left; x <= right && mismatches < 5; ++x) {
            const HeroMoves moves = heroMoves(one, x, y);
            for (const Move move : AllMoves) {
                if (bandOf(bands, move).contains(x, y) != !moves.allows(move)) {
                    ADD_FAILURE() << "obstacle (" << o.Left << ", " << o.Top << ", " << o.Right << ", " << o.Bottom
                                  << "), point (" << x << ", " << y << "), move " << int(move);
                    ++mismatches;
                }
            }
        }
    }
}

TEST(CollisionBands, AgreeWithProvOnEveryPointAroundOrdinaryObstacles)
{
    std::mt19937 rng(26);
    const auto in = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    for (int i = 0; i < 300; ++i) {
        const int32_t x = in(-5000, 5000), y = in(-5000, 5000);
        expectBandsAgreeWithProv({x, y, x + in(0, 80), y + in(0, 80)});
    }
}

// Corners in the other order, thin and empty rectangles: prov sees some of them, and
// the bands must say which points it stops for each.
TEST(CollisionBands, AgreeWithProvOnObstaclesDrawnTheOtherWay)
{
    std::mt19937 rng(62);
    const auto in = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    for (int i = 0; i < 300; ++i) {
        const int32_t x = in(-3000, 3000), y = in(-3000, 3000);
        expectBandsAgreeWithProv({x, y, x + in(-40, 40), y + in(-40, 40)});
    }
    for (const TRect& o : {TRect{0, 0, 0, 0}, TRect{10, 10, 10, 50}, TRect{10, 10, 50, 11}, TRect{10, 10, 50, 12},
                           TRect{20, 10, 10, 50}, TRect{21, 10, 10, 50}, TRect{22, 10, 10, 50}})
        expectBandsAgreeWithProv(o);
}

// Right to left by 11 pixels or more, left's band closes; upwards, every band does.
TEST(CollisionBands, EmptyWhereProvNeverStopsTheHero)
{
    const CollisionBands upwards = collisionBands(TRect{10, 60, 50, 20});
    for (const Move move : AllMoves)
        EXPECT_TRUE(bandOf(upwards, move).isEmpty()) << int(move);
    EXPECT_FALSE(bandOf(collisionBands(TRect{20, 10, 10, 50}), Move::Left).isEmpty());
    EXPECT_TRUE(bandOf(collisionBands(TRect{21, 10, 10, 50}), Move::Left).isEmpty());
    // One pixel high: 33 below the top and 33 above the bottom leave no row.
    EXPECT_TRUE(bandOf(collisionBands(TRect{10, 10, 50, 11}), Move::Left).isEmpty());
    EXPECT_EQ(bandOf(collisionBands(TRect{10, 10, 50, 12}), Move::Left).height(), 1);
}

TEST(CollisionBands, OneSetPerObstacleInTheirOrder)
{
    const std::vector<TRect> obstacles{{10, 20, 50, 60}, {-100, 0, -60, 400}, {5, 5, 5, 5}};
    const std::vector<CollisionBands> all = collisionBands(obstacles);
    ASSERT_EQ(all.size(), 3u);
    for (size_t i = 0; i < obstacles.size(); ++i)
        EXPECT_EQ(all[i], collisionBands(obstacles[i])) << i;
}

// Corners far from 0 but within 2^30: the 64-bit bands still match prov's 32-bit sums.
TEST(CollisionBands, ExactForCornersFarFromTheOrigin)
{
    const int32_t far = (1 << 30) - 100;
    expectBandsAgreeWithProv({far, far, far + 40, far + 50});
    expectBandsAgreeWithProv({-far, -far, -far + 40, -far + 50});
}

} // namespace
} // namespace kestrom
