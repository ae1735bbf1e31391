// Capturing a snapshot of the level.
#include "recovery/level_snapshot.h"

#include <cerrno>
#include <unistd.h>

namespace kestrom {

// Gets the working folder with getcwd into a buffer that starts at 4096 bytes and doubles on each
// ERANGE; any other getcwd failure hands back folder unchanged, still relative.
std::string absoluteFolder(const std::string& folder)
{
    if (folder.empty() || folder.front() == '/')
        return folder;
    std::string working(4096, '\0');
    while (!::getcwd(working.data(), working.size())) {
        if (errno != ERANGE)
            return folder;
        working.resize(working.size() * 2);
    }
    // getcwd ends the path with a NUL, so cutting at the first one leaves just the path.
    working.resize(working.find('\0'));
    if (working.back() != '/')
        working += '/';
    // A leading "./" is dropped, so "./p/" becomes the working folder plus "p/"; "../" and other
    // forms are appended as they stand.
    return working + (folder.rfind("./", 0) == 0 ? folder.substr(2) : folder);
}

// Only projectDir is transformed; the other model values are taken as they are.
LevelSnapshot captureSnapshot(const LevelModel& model, const WindowValues& window, const std::string& levelName)
{
    return LevelSnapshot{
        .projectDir = absoluteFolder(model.projectDir),
        .levelName = levelName,
        .level = LevelValue(model),
        .selectedTile = model.selectedTile,
        .labelFontSize = model.labelFontSize,
        .window = window,
    };
}

} // namespace kestrom
