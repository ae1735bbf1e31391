// The markup layers' editing rules.
#include "model/markup.h"

namespace kestrom {

void beginDrag(LevelModel& model, int32_t x, int32_t y) { model.dragStart = TPoint{x, y}; }

int32_t addObstacle(LevelModel& model, int32_t x, int32_t y)
{
    if (model.obstacleCount >= MaxMarks)
        return NotAdded;
    ++model.obstacleCount;
    model.obstacles[model.obstacleCount] = TRect{model.dragStart.X, model.dragStart.Y, x, y};
    return model.obstacleCount;
}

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

} // namespace kestrom
