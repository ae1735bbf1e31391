// What this editor session last read or wrote in each project folder.
#pragma once

#include <map>
#include <string>

#include "codegen/level_name.h"
#include "levelfolder/source_pair.h"

namespace kestrom {

/// The project folder as one text per folder, whatever path names it: the real
/// path without '/' at its end (links resolved), or, when it cannot be
/// resolved, the absolute path with "." and ".." folded. Empty means the
/// working folder.
std::string canonicalProjectPath(const std::string& projectDir);

/// The pair of sources this editor last opened or generated for each level of
/// each project, which tells whether the pair on disk is its own. One lives for the process
/// (ofThisProcess); tests make their own. Not for use from several threads.
class LevelFolderSession {
public:
    static LevelFolderSession& ofThisProcess();

    /// Whether a generation must back onDisk up before replacing it: when
    /// there is something to replace, and this session has not yet replaced
    /// the pair in that project, or the pair is not the one it last opened or
    /// wrote there (made by another session, edited by hand).
    bool needsBackup(const std::string& projectPath, const SourcePair& onDisk,
                     const std::string& levelName = LevelName) const;

    void rememberOpened(const std::string& projectPath, const SourcePair& pair,
                        const std::string& levelName = LevelName);
    void rememberWritten(const std::string& projectPath, const SourcePair& pair,
                         const std::string& levelName = LevelName);
    /// After a generation whose output could not be read back.
    void forget(const std::string& projectPath, const std::string& levelName = LevelName);

private:
    struct Known {
        SourcePair pair;
        bool replacedHere = false;
    };
    // Keyed by project path and level name: each level's pair is its own.
    std::map<std::pair<std::string, std::string>, Known> known_;
};

} // namespace kestrom
