// Back up what is due, generate, remember what was written.
#include "levelfolder/level_generation.h"

#include <exception>

#include "codegen/generation_run.h"
#include "levelfolder/source_backups.h"

namespace kestrom {

GenerationOutcome generateLevel(const LevelModel& model, const std::string& levelName,
                                LevelFolderSession& session)
{
    GenerationOutcome outcome;
    const std::string projectPath = canonicalProjectPath(model.projectDir);
    try {
        const SourcePair onDisk = readSourcePair(model.projectDir, levelName);
        if (session.needsBackup(projectPath, onDisk, levelName))
            outcome.backupFolder = backUpSources(model.projectDir, projectPath, levelName, onDisk);
    } catch (const std::exception& error) {
        outcome.backupFailure = error.what();
    }

    generateLevelSources(model, levelName);

    try {
        session.rememberWritten(projectPath, readSourcePair(model.projectDir, levelName), levelName);
    } catch (const std::exception&) {
        // Not knowing what was written, the next generation backs the pair up again.
        session.forget(projectPath, levelName);
    }
    return outcome;
}

} // namespace kestrom
