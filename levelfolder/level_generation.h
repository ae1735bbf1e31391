// The generation of a project's sources, with a backup of the pair it replaces.
#pragma once

#include <string>

#include "levelfolder/folder_session.h"
#include "model/level_model.h"

namespace kestrom {

/// What a generation did besides writing the sources.
struct GenerationOutcome {
    std::string backupFolder;   // the backup made of the replaced pair, ending in '/'; empty when none
    std::string backupFailure;  // why a backup that was due could not be made; empty otherwise
};

/// The generation run (generateLevelSources) into model.projectDir, after a
/// backup (backUpSources) of the pair it replaces when session says one is due.
/// A backup that cannot be made (a full disk, no state folder, a source that
/// cannot be read) neither stops the generation nor touches the project: the
/// run goes on and backupFailure says why. Raises the run's EInOutError, as
/// generateLevelSources does. After a successful run the session remembers the
/// pair written.
GenerationOutcome generateLevel(const LevelModel& model, const std::string& levelName,
                                LevelFolderSession& session);

} // namespace kestrom
