// Copies of the sources a generation replaces, kept under the user's state folder.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "levelfolder/source_pair.h"

namespace kestrom {

/// How many backups of one project are kept; older ones are removed.
constexpr size_t BackupsKept = 20;

/// The folder of all backups: $XDG_STATE_HOME/kestrom/backups, or, when that
/// is not set to an absolute path, ~/.local/state/kestrom/backups. Raises
/// FileError (ENOENT) when there is no home folder either.
std::string backupsFolder();

/// The folder name of one project's backups: the project folder's own name
/// (cut to 64 bytes) and a short hash of its full path, "project1-3f09a2c4".
std::string projectBackupsName(const std::string& projectPath);

/// The folder of one level's backups: backupsFolder(), projectBackupsName() of
/// the project and the level's name, "…/backups/project1-3f09a2c4/Etap0".
/// Levels of one project keep their backups apart, each its newest BackupsKept.
std::string levelBackupsFolder(const std::string& projectPath, const std::string& levelName);

/// Makes a new backup of a level below levelBackupsFolder(), named by the
/// local date and time ("2026-01-31_14-05-09", "_02" added for a
/// second one within the same second), laid out as a project: pair's files in
/// src/, and bmp/qwer.bmp and each of alsoKept (paths below the project
/// folder, "res/Etap0.png") copied from projectDir when they are there, so
/// opening the backup folder opens that level. Then removes all but the newest
/// BackupsKept of that level. Gives the backup's folder, ending in '/'.
/// Everything goes through the safe write and read, and nothing is written
/// into the project. Raises FileError when the backup cannot be made (a full
/// disk, no permission, a bitmap that is no regular file); no partly written
/// backup then stays.
std::string backUpSources(const std::string& projectDir, const std::string& projectPath,
                          const std::string& levelName, const SourcePair& pair,
                          const std::vector<std::string>& alsoKept = {});

} // namespace kestrom
