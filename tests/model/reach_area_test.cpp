// The reach: small fields worked out by hand, the move map and the span fill against a plain search over prov's flags, limits.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <deque>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "model/hero_moves.h"
#include "model/move_map.h"
#include "model/reach_area.h"
#include "tests/model/model_fixture.h"

namespace kestrom {
namespace {

ReachInput fieldOf(int64_t width, int64_t height, std::vector<TRect> obstacles, TPoint entrance, int32_t step = 3)
{
    return ReachInput{std::move(obstacles), width, height, entrance, step};
}

using PointSet = std::set<std::pair<int64_t, int64_t>>;

PointSet reachedPoints(const ReachArea& area)
{
    PointSet points;
    for (int64_t row = 0; row < area.lattice.rows; ++row)
        for (int64_t column = 0; column < area.lattice.columns; ++column)
            if (area.reached(column, row))
                points.insert({area.lattice.xOf(column), area.lattice.yOf(row)});
    return points;
}

// A ring of four walls around the entrance (29, 41) on a field of 90 x 150, step 3,
// so the lattice holds x = 2, 5, .. 89 and y = 2, 5, .. 149 (30 x 50 points).
// Left wall (0, 0, 20, 150) refuses left for x < 23 and right, up, down for x < 20;
// right wall (50, 0, 90, 150) refuses right for x > 38 and left, up, down for x > 41.
// So x runs from 20 (23 steps left to it, 20 may not) to 41 (38 steps right to it).
// Top wall (0, 0, 90, 50) refuses up for y < 17 and left and right for y < 17: y = 17
// steps up to 14, which can only step down again. Bottom wall (0, 100, 90, 150)
// refuses down for y > 67 and left and right too: 65 steps down to 68, which can
// only step up. Reached: x in 20..41 by 3 (8) times y in 14..68 by 3 (19), 152 of 1500.
TEST(Reach, ARingKeepsTheHeroInsideAsFarAsProvsMarginsLetItGo)
{
    const ReachArea area = computeReach(fieldOf(
        90, 150, {{0, 0, 20, 150}, {50, 0, 90, 150}, {0, 0, 90, 50}, {0, 100, 90, 150}}, {29, 41}));
    ASSERT_EQ(area.status, ReachArea::Status::Done);
    EXPECT_EQ(area.lattice.pointCount(), 1500);
    PointSet expected;
    for (int64_t x = 20; x <= 41; x += 3)
        for (int64_t y = 14; y <= 68; y += 3)
            expected.insert({x, y});
    EXPECT_EQ(reachedPoints(area), expected);
    EXPECT_EQ(area.reachedCount, 152);
    EXPECT_EQ(shareText(area.shareTenths()), "10,1");
}

struct FieldCase {
    const char* name;
    ReachInput input;
    int64_t lattice, reached;
    const char* share;
    std::vector<std::pair<int32_t, int32_t>> in, out;  // hero points that must be reached, and not
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class ReachField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ReachField, ReachesWhatTheRuleAllows)
{
    const FieldCase& c = GetParam();
    const ReachArea area = computeReach(c.input);
    ASSERT_EQ(area.status, ReachArea::Status::Done);
    EXPECT_EQ(area.lattice.pointCount(), c.lattice);
    EXPECT_EQ(area.reachedCount, c.reached);
    EXPECT_EQ(shareText(area.shareTenths()), c.share);
    for (auto [x, y] : c.in)
        EXPECT_TRUE(area.reachedPoint(x, y)) << x << ", " << y;
    for (auto [x, y] : c.out)
        EXPECT_FALSE(area.reachedPoint(x, y)) << x << ", " << y;
}

// A wall across a field of 60 x 120 at y 50..70 with a gap from x = 20 on; the
// hero (9 pixels wide) starts above it at (20, 5). Down is refused for
// L - 9 < x < R, so a gap of 9 leaves x = 20 open and one of 8 leaves nothing.
ReachInput wallWithGap(int32_t gap)
{
    return fieldOf(60, 120, {{-20, 50, 20, 70}, {20 + gap, 50, 100, 70}}, {20, 5});
}

const FieldCase fieldCases[] = {
    // x = 1, 4, .. 49 (17) by y = 1, 4, .. 37 (13).
    {"OpenFieldWholeLattice", fieldOf(50, 40, {}, {4, 7}), 221, 221, "100,0", {{1, 1}, {49, 37}}, {{2, 1}}},
    {"OpenFieldStepOne", fieldOf(50, 40, {}, {0, 0}, 1), 2000, 2000, "100,0", {{49, 39}}, {{50, 0}}},
    {"EntranceOnTheLastPixelStep32", fieldOf(50, 40, {}, {49, 39}, 32), 4, 4, "100,0", {{17, 7}}, {}},
    // Rows above the wall: y = 2, 5, .. 20 reach down to 20 (7 rows of 20 columns).
    {"GapOnePixelNarrowerSeals", wallWithGap(8), 800, 140, "17,5", {{20, 20}, {59, 2}}, {{20, 23}, {20, 101}}},
    // Through x = 20 only: rows 2..20 (140), x = 20 in rows 23..32, where no
    // other point can move (4), row 35, reached upwards from 38 (20), rows 38..119 (560).
    {"GapOfTheHerosWidthLetsThrough", wallWithGap(9), 800, 724, "90,5", {{20, 101}, {2, 119}, {56, 119}, {20, 26}},
     {{23, 26}, {59, 29}}},
    {"EntranceOutsideTheField", fieldOf(50, 40, {}, {50, 7}), 208, 0, "0,0", {}, {{2, 1}}},
    {"EntranceAboveTheField", fieldOf(50, 40, {}, {4, -1}), 221, 0, "0,0", {}, {}},
    {"NoFieldAtAll", fieldOf(0, 0, {}, {0, 0}), 0, 0, "0,0", {}, {{0, 0}}},
    // Inside (10, 20, 50, 60) at (30, 0) prov refuses every move: the entrance alone.
    {"TrappedEntrance", fieldOf(90, 90, {{10, 20, 50, 60}}, {30, 0}), 900, 1, "0,1", {{30, 0}}, {{33, 0}}},
};

INSTANTIATE_TEST_SUITE_P(SmallFields, ReachField, ::testing::ValuesIn(fieldCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// prov's flags at one lattice point, as a mask.
MoveMask maskAt(std::span<const TRect> obstacles, int64_t x, int64_t y)
{
    const HeroMoves m = heroMoves(obstacles, int32_t(x), int32_t(y));
    MoveMask mask = 0;
    for (Move move : AllMoves)
        if (!m.allows(move))
            mask |= maskOf(move);
    return mask;
}

// A plain breadth-first search over prov's flags, point by point.
PointSet searchedPoints(const ReachInput& input)
{
    const HeroLattice l = HeroLattice::through(input.entrance, input.step, input.fieldWidth, input.fieldHeight);
    PointSet seen;
    auto inside = [&](int64_t x, int64_t y) {
        return x >= 0 && y >= 0 && x < input.fieldWidth && y < input.fieldHeight;
    };
    std::deque<std::pair<int64_t, int64_t>> queue;
    if (inside(input.entrance.X, input.entrance.Y)) {
        seen.insert({input.entrance.X, input.entrance.Y});
        queue.push_back({input.entrance.X, input.entrance.Y});
    }
    while (!queue.empty()) {
        const auto [x, y] = queue.front();
        queue.pop_front();
        const HeroMoves m = heroMoves(input.obstacles, int32_t(x), int32_t(y));
        for (Move move : AllMoves) {
            if (!m.allows(move))
                continue;
            const TPoint to = movedBy(move, l.step, int32_t(x), int32_t(y));
            if (inside(to.X, to.Y) && seen.insert({to.X, to.Y}).second)
                queue.push_back({to.X, to.Y});
        }
    }
    return seen;
}

// Levels with rectangles of every kind: ordinary, drawn backwards, without size,
// crossing the field's edge, and with corners near the ends of the int range,
// where prov's sums wrap around.
ReachInput randomLevel(std::mt19937& rng, int32_t step)
{
    auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    ReachInput input;
    input.fieldWidth = pick(1, 170);
    input.fieldHeight = pick(1, 170);
    input.step = step;
    auto coordinate = [&](int32_t extent) {
        switch (pick(0, 9)) {
        case 0:
            return INT32_MIN + pick(0, 60);
        case 1:
            return INT32_MAX - pick(0, 60);
        default:
            return pick(-40, extent + 40);
        }
    };
    // Corners past the int range wrap around, as Java's would.
    auto shifted = [](int32_t value, int32_t by) { return int32_t(uint32_t(value) + uint32_t(by)); };
    const int32_t count = pick(0, 30);
    for (int32_t k = 0; k < count; ++k) {
        TRect o{coordinate(int32_t(input.fieldWidth)), coordinate(int32_t(input.fieldHeight)), 0, 0};
        switch (pick(0, 5)) {
        case 0:  // no size
            o.Right = o.Left;
            o.Bottom = o.Top;
            break;
        case 1:  // drawn from its lower right corner
            o.Right = shifted(o.Left, -pick(0, 60));
            o.Bottom = shifted(o.Top, -pick(0, 60));
            break;
        case 2:
            o.Right = coordinate(int32_t(input.fieldWidth));
            o.Bottom = coordinate(int32_t(input.fieldHeight));
            break;
        default:
            o.Right = shifted(o.Left, pick(0, 60));
            o.Bottom = shifted(o.Top, pick(0, 80));
        }
        input.obstacles.push_back(o);
    }
    input.entrance = {pick(-5, int32_t(input.fieldWidth) + 4), pick(-5, int32_t(input.fieldHeight) + 4)};
    return input;
}

TEST(MoveMap, AgreesWithProvAtEveryLatticePoint)
{
    std::mt19937 rng(20240519);
    for (int32_t step : {1, 2, 3, 7, 32}) {
        for (int level = 0; level < 25; ++level) {
            const ReachInput input = randomLevel(rng, step);
            const HeroLattice lattice =
                HeroLattice::through(input.entrance, step, input.fieldWidth, input.fieldHeight);
            const MoveMap map(input.obstacles, lattice);
            for (int64_t row = 0; row < lattice.rows; ++row)
                for (int64_t column = 0; column < lattice.columns; ++column)
                    ASSERT_EQ(map.refusedAt(column, row),
                              maskAt(input.obstacles, lattice.xOf(column), lattice.yOf(row)))
                        << "step " << step << ", level " << level << ", point " << lattice.xOf(column) << ", "
                        << lattice.yOf(row);
        }
    }
}

TEST(Reach, AgreesWithAPlainSearchOnRandomLevels)
{
    std::mt19937 rng(7);
    int64_t reachedSomewhere = 0;
    for (int32_t step : {1, 2, 3, 5, 32}) {
        for (int level = 0; level < 40; ++level) {
            const ReachInput input = randomLevel(rng, step);
            const ReachArea area = computeReach(input);
            ASSERT_EQ(area.status, ReachArea::Status::Done);
            const PointSet expected = searchedPoints(input);
            ASSERT_EQ(reachedPoints(area), expected) << "step " << step << ", level " << level;
            EXPECT_EQ(area.reachedCount, int64_t(expected.size()));
            reachedSomewhere += area.reachedCount > 1 && area.reachedCount < area.lattice.pointCount();
        }
    }
    EXPECT_GT(reachedSomewhere, 20) << "the random levels should mostly be partly closed";
}

// Obstacles in a grid of small rooms whose doors let the hero go one way only:
// many blocks and runs that meet from both sides.
TEST(Reach, AgreesWithAPlainSearchOnAMaze)
{
    std::mt19937 rng(99);
    ReachInput input = fieldOf(400, 300, {}, {5, 5}, 1);
    for (int32_t x = 0; x < 400; x += 40)
        for (int32_t y = 0; y < 300; y += 50)
            input.obstacles.push_back({x + int32_t(rng() % 20), y + int32_t(rng() % 20), x + 25 + int32_t(rng() % 10),
                                       y + 40 + int32_t(rng() % 20)});
    for (int32_t step : {1, 3}) {
        input.step = step;
        const ReachArea area = computeReach(input);
        EXPECT_EQ(reachedPoints(area), searchedPoints(input)) << "step " << step;
    }
}

TEST(Reach, ACancelStopsItWithoutAResult)
{
    std::atomic<bool> cancel{true};
    const ReachArea area = computeReach(fieldOf(1000, 1000, {}, {0, 0}, 1), &cancel);
    EXPECT_EQ(area.status, ReachArea::Status::Cancelled);
    EXPECT_TRUE(area.bits.empty());
    EXPECT_FALSE(area.reachedPoint(0, 0));
    cancel = false;
    EXPECT_EQ(computeReach(fieldOf(1000, 1000, {}, {0, 0}, 1), &cancel).reachedCount, 1000000);
}

TEST(Reach, LatticesBeyondTheLimitAreRefusedNotWalked)
{
    EXPECT_EQ(computeReach(fieldOf(int64_t{1} << 20, int64_t{1} << 20, {}, {0, 0}, 1)).status,
              ReachArea::Status::TooLarge);
    // A single column takes a whole machine word a row.
    EXPECT_EQ(computeReach(fieldOf(1, int64_t{1} << 30, {}, {0, 0}, 1)).status, ReachArea::Status::TooLarge);
    // Past INT32_MAX there are no hero points: prov takes a Java int.
    const HeroLattice wide = HeroLattice::through({0, 0}, 32, int64_t{1} << 40, 1);
    EXPECT_EQ(wide.columns, (int64_t{1} << 31) / 32);
}

TEST(Reach, TheInputIsACopyOfTheModelsLevel)
{
    auto m = test::freshModel();
    m->fieldColumns = 15;
    m->fieldRows = 9;
    m->tileWidth = 32;
    m->tileHeight = 30;
    m->obstacles[1] = {1, 2, 3, 4};
    m->obstacles[2] = {5, 6, 7, 8};
    m->obstacleCount = 1;
    m->entrance = {40, 50, 0, 0};
    const ReachInput input = reachInputOf(*m, 0);
    EXPECT_EQ(input.fieldWidth, 480);
    EXPECT_EQ(input.fieldHeight, 270);
    ASSERT_EQ(input.obstacles.size(), 1u);
    EXPECT_EQ(input.obstacles[0], (TRect{1, 2, 3, 4}));
    EXPECT_EQ(input.entrance, (TPoint{40, 50}));
    EXPECT_EQ(input.step, MinReachStep);
    EXPECT_EQ(reachInputOf(*m, 99).step, MaxReachStep);
    EXPECT_EQ(reachInputOf(*m).step, 3);
}

TEST(Reach, ShareTextHasOneDecimalAfterAComma)
{
    EXPECT_EQ(shareText(425), "42,5");
    EXPECT_EQ(shareText(0), "0,0");
    EXPECT_EQ(shareText(1000), "100,0");
    ReachArea area;
    area.lattice.columns = 3;
    area.lattice.rows = 1;
    area.reachedCount = 2;  // 66.67 %
    EXPECT_EQ(area.shareTenths(), 667);
    area.lattice.columns = 2000;
    area.reachedCount = 1;  // 0.05 % rounds up
    EXPECT_EQ(area.shareTenths(), 1);
}

} // namespace
} // namespace kestrom
