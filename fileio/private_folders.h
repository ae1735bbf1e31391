// Creating a folder and what is missing above it, readable by the user alone.
#pragma once

#include <string>

namespace kestrom {

// Creates path and its missing parents with mode 0700, since what goes in them (backups,
// snapshots) is the user's work; throws FileError when a part cannot be made or is no folder.
void makePrivateFolders(const std::string& path);

} // namespace kestrom
