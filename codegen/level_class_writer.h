// The level class file: the Java class that builds the level's tiled background layer.
#pragma once

#include <string>

#include "codegen/source_text.h"
#include "model/level_model.h"

namespace kestrom {

/// Writes the level class file at path for the class levelName: opens it
/// (created or replaced), writes its nine lines and closes it, raising
/// EInOutError at the first step that fails.
void writeLevelClass(const LevelModel& model, const std::string& path, const std::string& levelName);

/// The whole text writeLevelClass writes for levelName, its nine lines with their CR LF.
SourceText levelClassText(const LevelModel& model, const std::string& levelName);

} // namespace kestrom
