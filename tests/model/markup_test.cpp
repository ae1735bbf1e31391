// The markup layers: the press and release rules of every tool, adds and deletes.
#include <gtest/gtest.h>

#include <vector>

#include "model/markup.h"
#include "tests/model/model_fixture.h"

namespace kestrom {
namespace {

// The entries taken are those at the current counts, that is, the last mark added. The defaulted
// == compares a whole expected state at once.
struct MarkupState {
    int32_t obstacleCount, guardCount;
    TRect lastObstacle, lastGuard, entrance, exitZone;
    TPoint dragStart;
    friend bool operator==(const MarkupState&, const MarkupState&) = default;
};

MarkupState stateOf(const LevelModel& m)
{
    // With a count of 0 this reads slot 0, which no add writes, so an untouched table shows an
    // empty rect.
    return {m.obstacleCount, m.guardCount, m.obstacles[m.obstacleCount], m.guardPosts[m.guardCount],
            m.entrance, m.exitZone, m.dragStart};
}

// Every tool gets the same press at (30, 40) then release at (70, 80), on a model
// whose drag already started at (1, 2); the table says what must have changed.
TEST(Markup, PressAndReleaseUnderEachTool)
{
    // The results are the ints the press and release return: an added mark gives its new count and
    // every other row gives 0.
    struct Case {
        MarkupTool tool;
        int32_t pressResult, releaseResult;
        MarkupState afterPress, afterRelease;
    };
    const TRect none{};
    const MarkupState start{0, 0, none, none, none, none, {1, 2}};
    // Obstacle and exit-zone presses record the drag start, and their release builds a rect from
    // it to the release point. Guard posts and the entrance take the press point alone, with zero
    // right and bottom. toolNone and toolGuardSetup change nothing.
    const std::vector<Case> cases = {
        {toolNone, 0, 0, start, start},
        {toolObstacle, 0, 1, {0, 0, none, none, none, none, {30, 40}},
         {1, 0, {30, 40, 70, 80}, none, none, none, {30, 40}}},
        {toolGuardPost, 1, 0, {0, 1, none, {30, 40, 0, 0}, none, none, {1, 2}},
         {0, 1, none, {30, 40, 0, 0}, none, none, {1, 2}}},
        {toolGuardSetup, 0, 0, start, start},
        {toolEntrance, 0, 0, {0, 0, none, none, {30, 40, 0, 0}, none, {1, 2}},
         {0, 0, none, none, {30, 40, 0, 0}, none, {1, 2}}},
        {toolExitZone, 0, 0, {0, 0, none, none, none, none, {30, 40}},
         {0, 0, none, none, none, {30, 40, 70, 80}, {30, 40}}},
    };
    for (const Case& c : cases) {
        auto m = test::freshModel();
        // Starting the drag at (1, 2) makes any tool that does not record its press leave a
        // visible, unchanged start.
        beginDrag(*m, 1, 2);
        EXPECT_EQ(markupPress(*m, c.tool, 30, 40), c.pressResult) << c.tool;
        EXPECT_EQ(stateOf(*m), c.afterPress) << "press, tool " << c.tool;
        EXPECT_EQ(markupRelease(*m, c.tool, 70, 80), c.releaseResult) << c.tool;
        EXPECT_EQ(stateOf(*m), c.afterRelease) << "release, tool " << c.tool;
    }
}

// Corners are stored as dragged, not sorted, so a backwards drag keeps Right below Left. A release
// with no press since the model was made starts from (0, 0).
TEST(Markup, ObstaclesKeepTheDragsCornerOrderAndAnyCoordinates)
{
    auto m = test::freshModel();
    markupRelease(*m, toolObstacle, 5, 6);  // no press since start: from (0, 0)
    markupPress(*m, toolObstacle, 50, 60);
    markupRelease(*m, toolObstacle, 10, 20);
    markupPress(*m, toolObstacle, 7, 7);
    markupRelease(*m, toolObstacle, 7, 7);
    markupRelease(*m, toolObstacle, -5, 700);  // a second release reuses the press point
    ASSERT_EQ(m->obstacleCount, 4);
    EXPECT_EQ(m->obstacles[1], (TRect{0, 0, 5, 6}));
    EXPECT_EQ(m->obstacles[2], (TRect{50, 60, 10, 20}));
    EXPECT_EQ(m->obstacles[3], (TRect{7, 7, 7, 7}));
    EXPECT_EQ(m->obstacles[4], (TRect{7, 7, -5, 700}));
    EXPECT_EQ(m->obstacles[0], TRect{});
}

// Deleting from empty tables leaves the counts at 0. After a delete, the next add writes slot 1
// again with the new drag's rect.
TEST(Markup, DeleteFromTheEndThenAddReusesTheSlot)
{
    auto m = test::freshModel();
    deleteLastObstacle(*m);
    deleteLastGuardPost(*m);
    EXPECT_EQ(m->obstacleCount, 0);
    EXPECT_EQ(m->guardCount, 0);
    beginDrag(*m, 1, 1);
    EXPECT_EQ(addObstacle(*m, 2, 2), 1);
    deleteLastObstacle(*m);
    beginDrag(*m, 3, 3);
    EXPECT_EQ(addObstacle(*m, 4, 4), 1);
    EXPECT_EQ(m->obstacles[1], (TRect{3, 3, 4, 4}));
    EXPECT_EQ(addGuardPost(*m, 3, 4), 1);
    EXPECT_EQ(addGuardPost(*m, 7, 8), 2);
    EXPECT_EQ(m->guardPosts[2], (TRect{7, 8, 0, 0}));
    deleteLastGuardPost(*m);
    EXPECT_EQ(m->guardCount, 1);
}

// After MaxMarks marks of each kind, a further add returns NotAdded and leaves both the count and
// the last entry as they were.
TEST(Markup, FullTablesAddNothingAndSaySo)
{
    auto m = test::freshModel();
    for (int32_t i = 1; i <= MaxMarks; ++i) {
        ASSERT_EQ(markupRelease(*m, toolObstacle, i, i), i);
        ASSERT_EQ(markupPress(*m, toolGuardPost, i, i), i);
    }
    const TRect last = m->obstacles[MaxMarks];
    EXPECT_EQ(addObstacle(*m, 9, 9), NotAdded);
    EXPECT_EQ(addGuardPost(*m, 9, 9), NotAdded);
    EXPECT_EQ(m->obstacleCount, MaxMarks);
    EXPECT_EQ(m->guardCount, MaxMarks);
    EXPECT_EQ(m->obstacles[MaxMarks], last);
    EXPECT_EQ(m->guardPosts[MaxMarks], (TRect{MaxMarks, MaxMarks, 0, 0}));
}

// A second setEntrance replaces the first. All drag tools share one start point, so an obstacle
// press between the exit zone's press and release moves that zone's start to (20, 20).
TEST(Markup, EntranceIsReplacedAndTheExitZoneTakesTheSharedDragStart)
{
    auto m = test::freshModel();
    setEntrance(*m, 3, 4);
    setEntrance(*m, 9, 8);
    EXPECT_EQ(m->entrance, (TRect{9, 8, 0, 0}));
    markupPress(*m, toolExitZone, 10, 10);
    markupPress(*m, toolObstacle, 20, 20);  // both drag tools share the start point
    markupRelease(*m, toolExitZone, 30, 30);
    EXPECT_EQ(m->exitZone, (TRect{20, 20, 30, 30}));
    EXPECT_EQ(m->dragStart, (TPoint{20, 20}));
}

} // namespace
} // namespace kestrom
