// The session's memory of each project's pair, keyed by the project's real path.
#include "levelfolder/folder_session.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace kestrom {

std::string canonicalProjectPath(const std::string& projectDir)
{
    // An empty folder means the working folder, resolved through ".".
    const std::string dir = projectDir.empty() ? "." : projectDir;
    std::string path;
    // realpath resolves links but only for a path that exists; otherwise the absolute path is
    // folded lexically, so "/w/proj/../other/" becomes "/w/other/" with links left as they are.
    if (const std::unique_ptr<char, decltype(&std::free)> real(::realpath(dir.c_str(), nullptr), &std::free); real) {
        path = real.get();
    } else {
        std::error_code error;
        path = std::filesystem::absolute(dir, error).lexically_normal().string();
        if (error)
            path = dir;
    }
    // Stops at one character so the root stays "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

LevelFolderSession& LevelFolderSession::ofThisProcess()
{
    static LevelFolderSession session;
    return session;
}

bool LevelFolderSession::needsBackup(const std::string& projectPath, const SourcePair& onDisk,
                                     const std::string& levelName) const
{
    // Nothing on disk means nothing to lose.
    if (onDisk.empty())
        return false;
    const auto known = known_.find({projectPath, levelName});
    // Only a pair this session wrote here and that still matches the disk skips the backup; an
    // entry made by rememberOpened alone has replacedHere false, so the first generation after
    // opening still backs up.
    return known == known_.end() || !known->second.replacedHere || known->second.pair != onDisk;
}

void LevelFolderSession::rememberOpened(const std::string& projectPath, const SourcePair& pair,
                                        const std::string& levelName)
{
    // Keeps replacedHere as it was; a new entry starts with it false.
    known_[{projectPath, levelName}].pair = pair;
}

void LevelFolderSession::rememberWritten(const std::string& projectPath, const SourcePair& pair,
                                         const std::string& levelName)
{
    Known& known = known_[{projectPath, levelName}];
    known.pair = pair;
    known.replacedHere = true;
}

void LevelFolderSession::forget(const std::string& projectPath, const std::string& levelName)
{
    known_.erase({projectPath, levelName});
}

} // namespace kestrom
