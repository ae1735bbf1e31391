// The level read from its sources, its picture found or written, the map text put in place whole.
#include "levelfolder/tmx_export.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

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
    // lexically_relative gives an empty path when no relative route exists, for example across
    // different root names; then the absolute path is used.
    const fs::path relative = absoluteOf(target).lexically_relative(folder);
    return relative.empty() ? absoluteOf(target).string() : relative.string();
}

// Raised when a level has neither picture for the map's tileset to point at.
Exception noPicture(const std::string& projectDir, const std::string& levelName)
{
    return Exception("В проекте " + projectDir + " нет ни картинки игры res/" + levelName +
                     ".png, ни набора bmp/qwer.bmp: карте TMX не на что указать как на набор фрагментов");
}

} // namespace

TmxExportOutcome exportTmxContent(const LevelContent& level, const std::string& dir, const std::string& levelName,
                                  const std::string& mapPath, const std::function<PixelImage()>& tileset)
{
    const std::string projectDir = projectFolderOf(dir);
    const fs::path mapFolder = absoluteOf(mapPath).parent_path();
    const std::string mapName = fs::path(mapPath).filename().string();

    TmxExportOutcome outcome;
    // The picture starts as the level's name with no source and a size of 0 x 0; one of the two
    // branches below fills it in.
    TmxPicture picture{levelName, {}, 0, 0};
    const std::string gamePicture = gameImagePath(projectDir, levelName);
    std::optional<PixelImage> bitmap;
    // The game's own PNG comes first. Only its size is read, the map points to it by a path
    // relative to the map's folder, and no picture is written.
    if (const std::optional<PngSize> size = readPngSize(gamePicture)) {
        picture.source = relativeTo(gamePicture, mapFolder);
        picture.width = size->width;
        picture.height = size->height;
    } else {
        // The tileset callback runs only when the game picture's size can't be had. A bitmap with
        // no pixels counts as no picture.
        bitmap = tileset();
        if (bitmap->width <= 0 || bitmap->height <= 0)
            throw noPicture(projectDir, levelName);
        // For maps/Etap0.tmx the picture becomes Etap0_tileset.png. A map with any other extension
        // keeps its whole file name, as in Etap0.xml_tileset.png.
        const std::string stem = fs::path(mapPath).extension() == ".tmx" ? fs::path(mapPath).stem().string() : mapName;
        picture.source = stem + "_tileset.png";
        picture.width = bitmap->width;
        picture.height = bitmap->height;
    }
    // The map text is built before anything is written, so a failure here leaves no file behind.
    const std::string text = tmxMapText(level, picture, mapName);
    if (bitmap) {
        // The picture is written beside the map, before the map itself.
        writePngFile((mapFolder / picture.source).string(), *bitmap);
        outcome.pictureWritten = true;
    }
    try {
        replaceFileWith(mapPath, text);
    } catch (const FileError& error) {
        // A write failure leaves as EFCreateError naming the map, the same kind the folder
        // creation in exportProjectMap raises.
        throw EFCreateError(mapPath, error.errorNumber());
    }
    outcome.pictureSource = picture.source;
    return outcome;
}

TmxExportOutcome exportTmxLevel(const std::string& dir, const std::string& levelName, const std::string& mapPath)
{
    const std::string projectDir = projectFolderOf(dir);
    const LevelContent level = readLevelSources(projectDir, levelName);
    // The bitmap is read only when the game picture is missing. A bitmap that is not there becomes
    // the noPicture message; other open failures pass on.
    return exportTmxContent(level, projectDir, levelName, mapPath, [&] {
        try {
            return readBmpFile(projectDir + IntermediateBmpName);
        } catch (const EFOpenError& error) {
            if (error.ErrorCode != ENOENT && error.ErrorCode != ENOTDIR)
                throw;
            throw noPicture(projectDir, levelName);
        }
    });
}

ProjectMapExport exportProjectMap(const LevelContent& level, const std::string& dir, const std::string& levelName,
                                  const std::function<PixelImage()>& tileset)
{
    const std::string projectDir = projectFolderOf(dir);
    ProjectMapExport written;
    const std::string folder = projectDir + ProjectMapFolder;
    // Only the map's own folder is made: a project folder that is gone stays an error.
    if (::mkdir(folder.c_str(), 0777) == 0)
        written.folderMade = true;
    else if (errno != EEXIST)
        throw EFCreateError(folder, errno);
    // The map takes the level's name inside the project's map folder.
    written.mapPath = folder + "/" + levelName + ".tmx";
    try {
        written.outcome = exportTmxContent(level, projectDir, levelName, written.mapPath, tileset);
    } catch (...) {
        // A refused export leaves the project as it found it; rmdir takes only an empty folder.
        if (written.folderMade)
            ::rmdir(folder.c_str());
        throw;
    }
    return written;
}

int exportTmxCommand(const std::string& dir, const std::string& levelName, const std::string& mapPath,
                     std::ostream& out, std::ostream& err)
{
    // Any std::exception, including one from reading the sources, ends as one line on err and exit
    // status 2. Success prints the picture used, and whether it was written from bmp/qwer.bmp, and
    // returns 0.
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
