// The levels of a project: every pair of generated sources in its src folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrom {

/// One level found in a project's src folder: its name, size and age.
struct FoundLevel {
    std::string name;
    int32_t fieldColumns = 0;  // from the level class; 0 with fieldRows when it cannot be read
    int32_t fieldRows = 0;
    int64_t modifiedNs = 0;    // the later of the two files' modification times, ns since 1970
    friend bool operator==(const FoundLevel&, const FoundLevel&) = default;
};

/// Every level of the project below projectDir (ending in '/', or empty for
/// the working folder): each src/NAME.java whose NAME is a valid level name
/// and whose obstacle file src/Og<name in lower case>.java lies beside it.
/// Newest first; levels changed at the same moment by name. A project without
/// a src folder has none. The field size comes from the level class through
/// the safe read; one that cannot be read stays listed with a size of 0 x 0.
std::vector<FoundLevel> findProjectLevels(const std::string& projectDir);

/// The level a file inside a project's src folder belongs to: either file of
/// a pair names its level ("src/Etap2.java" and "src/Ogetap2.java" name
/// "Etap2"). Nothing for anything else, or a file of no pair.
std::optional<std::string> levelNamedByFile(const std::string& path);

/// The level a command line means in the project path stands for (a folder,
/// or a file inside the project): requested when given, else the level a file
/// in src/ names, else the only level of a project with one, else "Etap0".
/// Raises Exception with the Russian reason when requested is no valid level
/// name or the project has no such level.
std::string levelForCommand(const std::string& path, const std::optional<std::string>& requested);

} // namespace kestrom
