// Which texts can name a level, and why the others cannot.
#pragma once

#include <cstddef>
#include <string>

namespace kestrom {

/// The longest level name, in characters.
constexpr size_t MaxLevelNameLength = 32;

/// Why name cannot name a level, as one Russian sentence naming the character
/// or word that is not allowed; empty when it can. A level name is the name of
/// a Java class and of its file: ASCII letters, digits and '_', a letter
/// first, at most MaxLevelNameLength characters, no word of the Java language,
/// no class the generated sources use, and nothing that its own or another
/// level's obstacle file could be called.
std::string levelNameProblem(const std::string& name);

inline bool isValidLevelName(const std::string& name) { return levelNameProblem(name).empty(); }

/// The obstacle class of a level, named as its file is: "Og" and the level
/// name in lower case ("Ogetap0" for "Etap0").
std::string obstacleClassName(const std::string& levelName);

} // namespace kestrom
