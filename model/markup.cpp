// The markup layers' editing rules.
#include "model/markup.h"

#include <algorithm>
#include <climits>

namespace kestrom {

void beginDrag(LevelModel& model, int32_t x, int32_t y) { model.dragStart = TPoint{x, y}; }

// Slot 0 is never used, so the count is raised before the write and the new obstacle's number
// equals the new count. The rectangle starts at dragStart, so a press through beginDrag has to
// come first.
int32_t addObstacle(LevelModel& model, int32_t x, int32_t y)
{
    if (model.obstacleCount >= MaxMarks)
        return NotAdded;
    ++model.obstacleCount;
    model.obstacles[model.obstacleCount] = TRect{model.dragStart.X, model.dragStart.Y, x, y};
    return model.obstacleCount;
}

// Only the count drops. The slot keeps its old rectangle until a later add overwrites it.
void deleteLastObstacle(LevelModel& model)
{
    if (model.obstacleCount > 0)
        --model.obstacleCount;
}

int32_t addGuardPost(LevelModel& model, int32_t x, int32_t y)
{
    if (model.guardCount >= MaxMarks)
        return NotAdded;
    ++model.guardCount;
    model.guardPosts[model.guardCount] = TRect{x, y, 0, 0};
    return model.guardCount;
}

void deleteLastGuardPost(LevelModel& model)
{
    if (model.guardCount > 0)
        --model.guardCount;
}

void setEntrance(LevelModel& model, int32_t x, int32_t y) { model.entrance = TRect{x, y, 0, 0}; }

void setExitZone(LevelModel& model, int32_t x, int32_t y)
{
    model.exitZone = TRect{model.dragStart.X, model.dragStart.Y, x, y};
}

// Obstacle and exit zone only record the press point here; their rectangle is made on release from
// dragStart.
MarkupEffect markupPressed(LevelModel& model, MarkupTool tool, int32_t x, int32_t y)
{
    switch (tool) {
    case toolObstacle:
    case toolExitZone:
        beginDrag(model, x, y);
        return {MarkupEffect::DragBegun};
    case toolGuardPost:
        return {MarkupEffect::GuardPostAdded, addGuardPost(model, x, y)};
    case toolEntrance:
        setEntrance(model, x, y);
        return {MarkupEffect::EntranceSet};
    case toolNone:
    case toolGuardSetup:
        break;
    }
    return {};
}

MarkupEffect markupReleased(LevelModel& model, MarkupTool tool, int32_t x, int32_t y)
{
    switch (tool) {
    case toolObstacle:
        return {MarkupEffect::ObstacleAdded, addObstacle(model, x, y)};
    case toolExitZone:
        setExitZone(model, x, y);
        return {MarkupEffect::ExitZoneSet};
    default:
        return {};
    }
}

// Walks from the newest obstacle down, so an overlapping later one wins. Capping at MaxMarks keeps
// a larger count from indexing past the table. The min/max pairs accept corners in either order:
// {10, 20, 5, 8} holds (7, 15).
int32_t obstacleAt(const LevelData& level, int32_t x, int32_t y)
{
    for (int32_t k = std::min(level.obstacleCount, MaxMarks); k >= 1; --k) {
        const TRect& o = level.obstacles[k];
        if (x >= std::min(o.Left, o.Right) && x <= std::max(o.Left, o.Right) && y >= std::min(o.Top, o.Bottom) &&
            y <= std::max(o.Top, o.Bottom))
            return k;
    }
    return NotAdded;
}

bool onEntrance(const LevelData& level, int32_t x, int32_t y)
{
    // The point is widened to 64 bits so the subtraction cannot overflow. A hit is within 2 pixels
    // on each axis, a 5 by 5 square.
    const int64_t dx = int64_t{x} - level.entrance.Left, dy = int64_t{y} - level.entrance.Top;
    return dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2;
}

bool deleteObstacle(LevelData& level, int32_t k)
{
    if (k < 1 || k > level.obstacleCount)
        return false;
    // Shifts slots k+1..count down by one. With count 4 and k 2, slots 3 and 4 land in 2 and 3.
    std::copy(level.obstacles + k + 1, level.obstacles + level.obstacleCount + 1, level.obstacles + k);
    --level.obstacleCount;
    return true;
}

namespace {

int32_t movedBy(int32_t value, int32_t by)
{
    // The sum is done in 64 bits, then clamped: INT32_MAX - 1 moved by 5 gives INT32_MAX.
    return int32_t(std::clamp<int64_t>(int64_t{value} + by, INT32_MIN, INT32_MAX));
}

} // namespace

bool moveObstacle(LevelData& level, int32_t k, int32_t dx, int32_t dy)
{
    if (k < 1 || k > level.obstacleCount)
        return false;
    TRect& o = level.obstacles[k];
    o = {movedBy(o.Left, dx), movedBy(o.Top, dy), movedBy(o.Right, dx), movedBy(o.Bottom, dy)};
    return true;
}

void moveEntrance(LevelData& level, int32_t dx, int32_t dy)
{
    // The entrance is a point, so Right and Bottom stay 0.
    level.entrance = {movedBy(level.entrance.Left, dx), movedBy(level.entrance.Top, dy), 0, 0};
}

} // namespace kestrom
