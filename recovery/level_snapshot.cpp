// Capturing a snapshot from the model and putting one back.
#include "recovery/level_snapshot.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <unistd.h>

namespace kestrom {

ControlValues WindowValues::startControls()
{
    ControlValues values;
    values.hasSplitCounts = true;
    values.tileColumns = 5;
    values.tileRows = 5;
    values.hasSizing = true;
    values.markupWidth = 617;
    values.markupHeight = 473;
    return values;
}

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
    working.resize(working.find('\0'));
    if (working.back() != '/')
        working += '/';
    return working + (folder.rfind("./", 0) == 0 ? folder.substr(2) : folder);
}

LevelSnapshot captureSnapshot(const LevelModel& model, const WindowValues& window)
{
    LevelSnapshot snapshot{
        .projectDir = absoluteFolder(model.projectDir),
        .scalars = LevelScalars::of(model),
        .selectedTile = model.selectedTile,
        .labelFontSize = model.labelFontSize,
        .fieldMap = MapCopy(model.fieldMap),
        .paletteMap = MapCopy(model.paletteMap),
        .window = window,
    };
    std::copy_n(model.tileRects, TableSize, snapshot.tileRects.begin());
    std::copy_n(model.obstacles, TableSize, snapshot.obstacles.begin());
    std::copy_n(model.guardPosts, TableSize, snapshot.guardPosts.begin());
    return snapshot;
}

void applySnapshot(const LevelSnapshot& snapshot, LevelModel& model)
{
    if (!snapshot.fieldMap.valid() || !snapshot.paletteMap.valid())
        throw std::invalid_argument("a level snapshot without its maps");
    model.projectDir = snapshot.projectDir;
    snapshot.scalars.applyTo(model);
    model.selectedTile = snapshot.selectedTile;
    model.labelFontSize = snapshot.labelFontSize;
    std::copy(snapshot.tileRects.begin(), snapshot.tileRects.end(), model.tileRects);
    std::copy(snapshot.obstacles.begin(), snapshot.obstacles.end(), model.obstacles);
    std::copy(snapshot.guardPosts.begin(), snapshot.guardPosts.end(), model.guardPosts);
    snapshot.fieldMap.copyTo(model.fieldMap);
    snapshot.paletteMap.copyTo(model.paletteMap);
}

} // namespace kestrom
