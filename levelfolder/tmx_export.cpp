// The level read from its sources, its picture found or written, the map text put in place whole.
#include "levelfolder/tmx_export.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <ostream>

#include "codegen/game_check.h"
#include "codegen/level_sources_reader.h"
#include "fileio/file_error.h"
#include "fileio/replacing_file.h"
#include "imageio/bmp_reader.h"
#include "imageio/file_errors.h"
#include "imageio/png_size.h"
#include "imageio/png_writer.h"
#include "imageio/tileset_import.h"
#include "levelfolder/level_opening.h"
#include "tmx/tmx_writer.h"

namespace kestrom {

namespace {

namespace fs = std::filesystem;

fs::path absoluteOf(const std::string& path) { return fs::absolute(fs::path(path)).lexically_normal(); }

std::string relativeTo(const std::string& target, const fs::path& folder)
{
    const fs::path relative = absoluteOf(target).lexically_relative(folder);
    return relative.empty() ? absoluteOf(target).string() : relative.string();
}

} // namespace

TmxExportOutcome exportTmxLevel(const std::string& dir, const std::string& levelName, const std::string& mapPath)
{
    const std::string projectDir = projectFolderOf(dir);
    const LevelContent level = readLevelSources(projectDir, levelName);
    const fs::path mapFolder = absoluteOf(mapPath).parent_path();
    const std::string mapName = fs::path(mapPath).filename().string();

    TmxExportOutcome outcome;
    TmxPicture picture{levelName, {}, 0, 0};
    const std::string gamePicture = gameImagePath(projectDir, levelName);
    std::optional<PixelImage> bitmap;
    if (const std::optional<PngSize> size = readPngSize(gamePicture)) {
        picture.source = relativeTo(gamePicture, mapFolder);
        picture.width = size->width;
        picture.height = size->height;
    } else {
        try {
            bitmap = readBmpFile(projectDir + IntermediateBmpName);
        } catch (const EFOpenError& error) {
            if (error.ErrorCode != ENOENT && error.ErrorCode != ENOTDIR)
                throw;
            throw Exception("В проекте " + projectDir + " нет ни картинки игры res/" + levelName +
                            ".png, ни набора bmp/qwer.bmp: карте TMX не на что указать как на набор фрагментов");
        }
        const std::string stem = fs::path(mapPath).extension() == ".tmx" ? fs::path(mapPath).stem().string() : mapName;
        picture.source = stem + "_tileset.png";
        picture.width = bitmap->width;
        picture.height = bitmap->height;
    }
    const std::string text = tmxMapText(level, picture, mapName);
    if (bitmap) {
        writePngFile((mapFolder / picture.source).string(), *bitmap);
        outcome.pictureWritten = true;
    }
    try {
        replaceFileWith(mapPath, text);
    } catch (const FileError& error) {
        throw EFCreateError(mapPath, error.errorNumber());
    }
    outcome.pictureSource = picture.source;
    return outcome;
}

int exportTmxCommand(const std::string& dir, const std::string& levelName, const std::string& mapPath,
                     std::ostream& out, std::ostream& err)
{
    try {
        const TmxExportOutcome outcome = exportTmxLevel(dir, levelName, mapPath);
        out << "уровень " << levelName << " записан в " << mapPath << "; набор фрагментов — " << outcome.pictureSource
            << (outcome.pictureWritten ? ", записан из bmp/qwer.bmp" : "") << '\n';
        return 0;
    } catch (const std::exception& refused) {
        err << "kestrom: " << refused.what() << '\n';
        return 2;
    }
}

} // namespace kestrom
