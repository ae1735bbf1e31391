// What this editor session last read or wrote in each project folder.
#pragma once

#include <map>
#include <string>

#include "levelfolder/source_pair.h"

namespace kestrom {

/// The project folder as one text per folder, whatever path names it: the real
/// path without '/' at its end (links resolved), or, when it cannot be
/// resolved, the absolute path with "." and ".." folded. Empty means the
/// working folder.
std::string canonicalProjectPath(const std::string& projectDir);

/// The pair of sources this editor last opened or generated in each project,
/// which tells whether the pair on disk is its own. One lives for the process
/// (ofThisProcess); tests make their own. Not for use from several threads.
class LevelFolderSession {
public:
    static LevelFolderSession& ofThisProcess();

    /// Whether a generation must back onDisk up before replacing it: when
    /// there is something to replace, and this session has not yet replaced
    /// the pair in that project, or the pair is not the one it last opened or
    /// wrote there (made by another session, edited by hand).
    bool needsBackup(const std::string& projectPath, const SourcePair& onDisk) const;

    void rememberOpened(const std::string& projectPath, const SourcePair& pair);
    void rememberWritten(const std::string& projectPath, const SourcePair& pair);
    /// After a generation whose output could not be read back.
    void forget(const std::string& projectPath);

private:
    struct Known {
        SourcePair pair;
        bool replacedHere = false;
    };
    std::map<std::string, Known> known_;
};

} // namespace kestrom
