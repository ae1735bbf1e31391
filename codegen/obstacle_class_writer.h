// The obstacle class file: the Java class with the obstacles, the entrance and the movement test.
#pragma once

#include <string>

#include "codegen/level_name.h"
#include "codegen/source_text.h"
#include "model/level_model.h"

namespace kestrom {

/// Writes the obstacle class file of levelName (its class named as the file,
/// obstacleClassName: "Ogetap0" for "Etap0") at path: opens it (created
/// or replaced), writes its seven lines and closes it, raising EInOutError at
/// the first step that fails. The obstacle array keeps its customary 20 rows
/// while they hold every obstacle and gets one row per obstacle beyond that,
/// so the game never indexes past it.
void writeObstacleClass(const LevelModel& model, const std::string& path,
                        const std::string& levelName = LevelName);

/// The whole text writeObstacleClass writes, its seven lines with their CR LF.
SourceText obstacleClassText(const LevelModel& model, const std::string& levelName = LevelName);

/// Rows of the obstacle array for obstacleCount obstacles: 20, or one more
/// than the count once 20 no longer hold rows 1..count (row 0 is never used).
int32_t obstacleArrayRows(int32_t obstacleCount);

} // namespace kestrom
