// Reading a project's sources and bitmap back, and handing them to the level document.
#include "levelfolder/level_opening.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "codegen/generation_run.h"
#include "codegen/level_sources_reader.h"
#include "imageio/bmp_reader.h"
#include "imageio/file_errors.h"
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

PixelImage readProjectTileset(const std::string& projectDir)
{
    return readBmpFile(projectDir + IntermediateBmpName);
}

ProjectLevel readProjectLevel(const std::string& dir, TilesetNeed need, const std::string& levelName)
{
    ProjectLevel read;
    read.projectDir = projectFolderOf(dir);
    const std::string levelPath = levelClassPath(read.projectDir, levelName);
    read.sources.levelClass = readSourceFile(levelPath);
    readLevelClassText(*read.sources.levelClass, levelPath, levelName, read.content);
    const std::string obstaclePath = obstacleClassPath(read.projectDir, levelName);
    read.sources.obstacleClass = readSourceFile(obstaclePath);
    readObstacleClassText(*read.sources.obstacleClass, obstaclePath, read.content);
    try {
        read.tileset = readProjectTileset(read.projectDir);
    } catch (const EFOpenError& error) {
        // Without an import there is no bmp/qwer.bmp; anything else in its way is said.
        const bool missing = error.ErrorCode == ENOENT || error.ErrorCode == ENOTDIR;
        if (need == TilesetNeed::Required || !missing)
            throw;
    }
    if (read.tileset) {
        read.splitColumns = splitCountForTile(read.tileset->width, read.content.tileWidth, MaxTileColumns);
        read.splitRows = splitCountForTile(read.tileset->height, read.content.tileHeight, MaxTileRows);
    }
    return read;
}

void openProjectLevel(LevelDocument& document, ProjectLevel&& level, int32_t paletteRows, const ControlValues& shown)
{
    PixelImage tileset = level.tileset ? std::move(*level.tileset) : PixelImage{};
    const bool split = level.splitFound();
    document.open(level.content, std::move(tileset), level.projectDir, split ? level.splitColumns : 0,
                  split ? level.splitRows : 0, paletteRows, shown);
}

} // namespace kestrom
