// Map and picture read and checked first, then the bitmap, the generation and the game's picture written.
#include "levelfolder/tmx_import.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sys/stat.h>

#include "codegen/level_name.h"
#include "codegen/level_names.h"
#include "fileio/file_error.h"
#include "fileio/readable_file.h"
#include "fileio/replacing_file.h"
#include "imageio/bmp_file.h"
#include "imageio/bmp_reader.h"
#include "imageio/file_errors.h"
#include "imageio/png_reader.h"
#include "imageio/tileset_import.h"
#include "levelfolder/level_check.h"
#include "levelfolder/level_opening.h"
#include "model/level_document.h"
#include "model/tile_slicing.h"
#include "tmx/tmx_reader.h"

namespace kestrom {

namespace {

void makeFolderIfMissing(const std::string& path)
{
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
        throw EFCreateError(path, errno);
}

void copyPicture(const std::string& from, const std::string& to)
{
    try {
        replaceFileWith(to, readWholeFile(from, PngMaxPixelBytes));
    } catch (const FileError& error) {
        throw EFCreateError(to, error.errorNumber());
    }
}

} // namespace

std::string levelNameOfMap(const std::string& mapPath)
{
    const std::filesystem::path file(mapPath);
    return file.extension() == ".tmx" ? file.stem().string() : file.filename().string();
}

ReadMap readMapAndPicture(const std::string& mapPath)
{
    ReadMap read{readTmxMap(mapPath), {}, {}};
    try {
        read.picture = readPngFile(read.map.picturePath);
    } catch (const Exception& error) {
        throw Exception(read.map.pictureElement + ": картинку набора не прочитать: " + error.what());
    }
    read.split = tmxSplitOf(read.map, read.picture.image.width, read.picture.image.height);
    return read;
}

ProjectLevel importMapTileset(const std::string& mapPath, const std::string& levelName)
{
    ReadMap read = readMapAndPicture(mapPath);
    ProjectLevel level;
    level.projectDir = projectDirFromPngPath(read.map.picturePath);
    level.levelName = levelName;
    const std::string bmpPath = level.projectDir + IntermediateBmpName;
    writeBmpFile(bmpPath, read.picture.image, read.picture.indexed ? &*read.picture.indexed : nullptr);
    level.tileset = readBmpFile(bmpPath);
    level.content = std::move(read.map.level);
    level.splitColumns = read.split.columns;
    level.splitRows = read.split.rows;
    return level;
}

TmxImportOutcome importTmxLevel(const std::string& mapPath, const std::string& dir, const std::string& levelName,
                                LevelFolderSession& session)
{
    if (const std::string problem = levelNameProblem(levelName); !problem.empty())
        throw Exception(problem);
    ReadMap map = readMapAndPicture(mapPath);

    TmxImportOutcome outcome;
    outcome.projectDir = projectFolderOf(dir);
    struct stat folder {};
    if (::stat(dir.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        throw Exception("Папки проекта " + expandFileName(dir) + " нет: создайте её");
    for (const char* sub : {"src", "bmp", "res"})
        makeFolderIfMissing(outcome.projectDir + sub);

    writeBmpFile(outcome.projectDir + IntermediateBmpName, map.picture.image,
                 map.picture.indexed ? &*map.picture.indexed : nullptr);
    ProjectLevel read;
    read.projectDir = outcome.projectDir;
    read.levelName = levelName;
    read.content = std::move(map.map.level);
    read.tileset = std::move(map.picture.image);
    read.splitColumns = map.split.columns;
    read.splitRows = map.split.rows;
    LevelDocument document;
    openProjectLevel(document, std::move(read), PaletteGridRows);
    const LevelModel& level = document.level();
    outcome.generation = generateLevel(level, levelName, session);

    const std::string gamePicture = gameImagePath(outcome.projectDir, levelName);
    if (!std::filesystem::exists(std::filesystem::symlink_status(gamePicture))) {
        copyPicture(map.map.picturePath, gamePicture);
        outcome.gamePictureWritten = true;
    }
    outcome.findings = checkGeneratedLevel(level, levelName);
    return outcome;
}

int importTmxMaps(const std::vector<std::string>& mapPaths, const std::string& dir,
                  const std::optional<std::string>& levelName, std::ostream& out, std::ostream& err)
{
    int worst = 0;
    LevelFolderSession& session = LevelFolderSession::ofThisProcess();
    for (const std::string& mapPath : mapPaths) {
        const std::string name = levelName ? *levelName : mapPaths.size() == 1 ? LevelName : levelNameOfMap(mapPath);
        const std::string shown = std::filesystem::path(mapPath).filename().string();
        try {
            const TmxImportOutcome outcome = importTmxLevel(mapPath, dir, name, session);
            out << shown << ": уровень " << name << " записан в " << outcome.projectDir;
            if (!outcome.generation.backupFolder.empty())
                out << ", прежние исходники сохранены в " << outcome.generation.backupFolder;
            if (outcome.gamePictureWritten)
                out << ", картинка игры res/" << name << ".png положена";
            if (outcome.findings.empty()) {
                out << "; готов для игры.\n";
            } else {
                out << "; замечаний: " << outcome.findings.size() << "\n";
                for (const Finding& finding : outcome.findings)
                    out << finding.text << '\n';
            }
            worst = std::max(worst, outcome.findings.empty() ? 0 : 1);
        } catch (const std::exception& refused) {
            err << "kestrom: " << shown << " не записан: " << refused.what() << '\n';
            worst = 2;
        }
    }
    return worst;
}

} // namespace kestrom
