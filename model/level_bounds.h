// The level's limits, checked in one place before anything from outside becomes the level.
#pragma once

#include "model/level_content.h"
#include "model/level_model.h"

namespace kestrom {

/// Raises EOutOfBounds, naming the value, unless every single value lies in the
/// range its list gives and every map cell holds a tile slot of the table.
void checkLevel(const LevelData& level);

/// Raises EOutOfBounds unless content fits the level: a field of 1 to TableSize
/// cells a side with a cell for each, slots of the table, at most TableSize - 1
/// obstacles and guard posts.
void checkContent(const LevelContent& content);

} // namespace kestrom
