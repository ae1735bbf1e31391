// Reading a project's sources and bitmap back and putting them into the model in the window's order.
#include "levelfolder/level_opening.h"

#include <filesystem>
#include <system_error>

#include "codegen/generation_run.h"
#include "imageio/bmp_reader.h"
#include "imageio/tileset_import.h"
#include "model/number_text.h"
#include "model/tile_slicing.h"

namespace kestrom {

std::string projectFolderOf(const std::string& dir)
{
    return dir.empty() || dir.back() == '/' ? dir : dir + '/';
}

std::string projectFolderForChoice(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::path folder = fs::path(path).lexically_normal();
    if (folder.has_filename() && !fs::is_directory(folder, ignored))
        folder = folder.parent_path();
    if (!folder.has_filename())
        folder = folder.parent_path();  // "a/b/" as "a/b"
    const std::string name = folder.filename().string();
    const bool partOfAProject = name == "src" || name == "res" || name == "bmp";
    // A folder of that name that is a project itself (it has a src of its own) stays one.
    if (partOfAProject && !fs::is_directory(folder / "src", ignored) && folder.has_parent_path())
        folder = folder.parent_path();
    return projectFolderOf(folder.string());
}

OpenedLevel openLevelFolder(const std::string& dir, const std::string& levelName)
{
    OpenedLevel opened;
    opened.projectDir = projectFolderOf(dir);
    const std::string levelPath = levelClassPath(opened.projectDir, levelName);
    opened.sources.levelClass = readSourceFile(levelPath);
    readLevelClassText(*opened.sources.levelClass, levelPath, levelName, opened.level);
    const std::string obstaclePath = obstacleClassPath(opened.projectDir, levelName);
    opened.sources.obstacleClass = readSourceFile(obstaclePath);
    readObstacleClassText(*opened.sources.obstacleClass, obstaclePath, opened.level, levelName);
    opened.tileset = readBmpFile(opened.projectDir + IntermediateBmpName);
    opened.splitColumns = splitCountForTile(opened.tileset.width, opened.level.tileWidth, MaxTileColumns);
    opened.splitRows = splitCountForTile(opened.tileset.height, opened.level.tileHeight, MaxTileRows);
    return opened;
}

void applyOpenedLevel(LevelModel& model, OpenedLevel& opened, int32_t paletteRows)
{
    model.tileset = std::move(opened.tileset);
    model.projectDir = opened.projectDir;
    if (opened.splitFound())
        splitTileset(model, model.tileset.width, model.tileset.height, opened.splitColumns, opened.splitRows,
                     paletteRows);
    applyGeneratedLevel(model, opened.level);
}

} // namespace kestrom
