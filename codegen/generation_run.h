// The generation run: the level class file, then the obstacle class file.
#pragma once

#include <string>

#include "model/level_model.h"

namespace kestrom {

/// The level name's ASCII capitals turned to small letters; every other byte as it is.
std::string lowerCaseAscii(const std::string& text);

/// projectDir + "src/" + levelName + ".java".
std::string levelClassPath(const std::string& projectDir, const std::string& levelName);

/// projectDir + "src/Og" + levelName in lower case + ".java".
std::string obstacleClassPath(const std::string& projectDir, const std::string& levelName);

/// Writes the level class file and then, once it is complete and closed, the
/// obstacle class file into the project's src folder, and puts both in place
/// together. Stops at the first file step that fails with its EInOutError;
/// both old files then stay as they were (a failed second rename puts the
/// first file back; ReplaceTogether names the rare cases where it cannot).
/// Changes nothing in the model.
void generateLevelSources(const LevelModel& model, const std::string& levelName);

} // namespace kestrom
