// The level class file: the Java class that builds the level's tiled background layer.
#pragma once

#include <string>

#include "model/level_model.h"

namespace kestrom {

/// Writes the level class file at path for the class levelName: opens it
/// (created or replaced), writes its nine lines and closes it, raising
/// EInOutError at the first step that fails.
void writeLevelClass(const LevelModel& model, const std::string& path, const std::string& levelName);

} // namespace kestrom
