// The markup layers' editing rules: obstacles, guard posts, entrance and exit zone.
#pragma once

#include <cstdint>

#include "model/level_model.h"

namespace kestrom {

/// The markup tool in force; the window holds it as its grouped tool buttons.
enum MarkupTool { toolNone, toolObstacle, toolGuardPost, toolGuardSetup, toolEntrance, toolExitZone };

/// Highest slot of the obstacle and guard-post tables.
constexpr int32_t MaxMarks = TableSize - 1;

/// What an add returns when its table is full: nothing was added.
constexpr int32_t NotAdded = 0;

void beginDrag(LevelModel& model, int32_t x, int32_t y);

/// Adds the obstacle from dragStart to (x, y); returns its number, or NotAdded
/// when all MaxMarks slots are in use.
int32_t addObstacle(LevelModel& model, int32_t x, int32_t y);
void deleteLastObstacle(LevelModel& model);

/// Adds the guard post (x, y); returns its number, or NotAdded when full.
int32_t addGuardPost(LevelModel& model, int32_t x, int32_t y);
void deleteLastGuardPost(LevelModel& model);

void setEntrance(LevelModel& model, int32_t x, int32_t y);
void setExitZone(LevelModel& model, int32_t x, int32_t y);

/// The newest obstacle whose rectangle (its corners in either order, edges
/// included) holds (x, y), or NotAdded when none does.
int32_t obstacleAt(const LevelData& level, int32_t x, int32_t y);

/// Whether (x, y) lies on the entrance's mark, the circle around its point.
bool onEntrance(const LevelData& level, int32_t x, int32_t y);

/// Removes obstacle k (1..obstacleCount); the later ones move down one number,
/// as the generated class numbers them. False when there is no obstacle k.
bool deleteObstacle(LevelData& level, int32_t k);

/// Moves obstacle k, or the entrance, by (dx, dy), each corner stopping at the
/// edge of the 32-bit range. False when there is no obstacle k.
bool moveObstacle(LevelData& level, int32_t k, int32_t dx, int32_t dy);
void moveEntrance(LevelData& level, int32_t dx, int32_t dy);

/// What a press or a release did under the tool in force.
struct MarkupEffect {
    enum Kind { Nothing, DragBegun, GuardPostAdded, EntranceSet, ObstacleAdded, ExitZoneSet };
    Kind kind = Nothing;
    int32_t number = NotAdded;  // the mark added, for GuardPostAdded and ObstacleAdded; NotAdded when full
};

/// A press or a release on the markup picture under the given tool: the one
/// place the tools are told apart.
MarkupEffect markupPressed(LevelModel& model, MarkupTool tool, int32_t x, int32_t y);
MarkupEffect markupReleased(LevelModel& model, MarkupTool tool, int32_t x, int32_t y);

/// The number of the mark a press or a release added, or NotAdded.
inline int32_t markupPress(LevelModel& model, MarkupTool tool, int32_t x, int32_t y)
{
    return markupPressed(model, tool, x, y).number;
}
inline int32_t markupRelease(LevelModel& model, MarkupTool tool, int32_t x, int32_t y)
{
    return markupReleased(model, tool, x, y).number;
}

} // namespace kestrom
