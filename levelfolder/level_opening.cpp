// Reading a project's sources and bitmap back, and handing them to the level document.
#include "levelfolder/level_opening.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "codegen/game_check.h"
#include "codegen/generation_run.h"
#include "codegen/level_sources_reader.h"
#include "imageio/bmp_reader.h"
#include "imageio/file_errors.h"
#include "imageio/png_reader.h"
#include "imageio/tileset_import.h"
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

namespace {

// The one place a read level's split is worked out: the counts that cut its tileset into its tile size.
void findSplit(ProjectLevel& level)
{
    if (!level.tileset)
        return;
    level.splitColumns = splitCountForTile(level.tileset->width, level.content.tileWidth, MaxTileColumns);
    level.splitRows = splitCountForTile(level.tileset->height, level.content.tileHeight, MaxTileRows);
}

} // namespace

PixelImage readProjectTileset(const std::string& projectDir)
{
    return readBmpFile(projectDir + IntermediateBmpName);
}

ProjectLevel readProjectLevel(const std::string& dir, TilesetNeed need, const std::string& levelName)
{
    ProjectLevel read;
    read.projectDir = projectFolderOf(dir);
    read.levelName = levelName;
    const std::string levelPath = levelClassPath(read.projectDir, levelName);
    read.sources.levelClass = readSourceFile(levelPath);
    readLevelClassText(*read.sources.levelClass, levelPath, levelName, read.content);
    const std::string obstaclePath = obstacleClassPath(read.projectDir, levelName);
    read.sources.obstacleClass = readSourceFile(obstaclePath);
    readObstacleClassText(*read.sources.obstacleClass, obstaclePath, read.content, levelName);
    try {
        read.tileset = readProjectTileset(read.projectDir);
    } catch (const EFOpenError& error) {
        // Without an import there is no bmp/qwer.bmp; anything else in its way is said.
        const bool missing = error.ErrorCode == ENOENT || error.ErrorCode == ENOTDIR;
        if (need == TilesetNeed::Required || !missing)
            throw;
    }
    findSplit(read);
    return read;
}

void useGamePicture(ProjectLevel& level, const std::string& levelName)
{
    const std::string picture = gameImagePath(level.projectDir, levelName);
    std::error_code missing;
    if (!std::filesystem::exists(picture, missing))
        return;
    level.tileset = readPngFile(picture).image;
    findSplit(level);
}

void openProjectLevel(LevelDocument& document, ProjectLevel&& level, int32_t paletteRows, const ControlValues& shown,
                      OpenedFrom from)
{
    PixelImage tileset = level.tileset ? std::move(*level.tileset) : PixelImage{};
    const bool split = level.splitFound();
    document.open(level.content, std::move(tileset), level.projectDir, split ? level.splitColumns : 0,
                  split ? level.splitRows : 0, paletteRows, shown, level.levelName, from);
}

} // namespace kestrom
