// The two generated sources of a project as they lie on disk.
#pragma once

#include <optional>
#include <string>

namespace kestrom {

/// The bytes of src/<level>.java and src/Og<level>.java; nothing for a file
/// that is not there.
struct SourcePair {
    std::optional<std::string> levelClass;
    std::optional<std::string> obstacleClass;

    bool empty() const { return !levelClass && !obstacleClass; }
    friend bool operator==(const SourcePair&, const SourcePair&) = default;
};

/// Reads the pair below projectDir (ending in '/', or empty for the working
/// folder) through the safe read. A missing file (or folder) is no error;
/// anything else that keeps a file from being read (a FIFO, device or folder
/// in its place, no permission) raises FileError.
SourcePair readSourcePair(const std::string& projectDir, const std::string& levelName);

} // namespace kestrom
