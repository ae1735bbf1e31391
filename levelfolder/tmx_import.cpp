// Map and pictures read, checked and flattened first, then the bitmap, the generation and the game's picture written.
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
#include "imageio/png_writer.h"
#include "imageio/tileset_import.h"
#include "levelfolder/level_check.h"
#include "levelfolder/level_opening.h"
#include "levelfolder/map_summary.h"
#include "levelfolder/source_backups.h"
#include "model/level_document.h"
#include "model/tile_slicing.h"
#include "tmx/tmx_reader.h"

namespace kestrom {

namespace {

// An EEXIST from mkdir counts as done, so the call can be repeated for a folder already there; any
// other failure becomes EFCreateError carrying errno and the path.
void makeFolderIfMissing(const std::string& path)
{
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
        throw EFCreateError(path, errno);
}

// Reads the whole source with PngMaxPixelBytes as the read's bound and replaces the target with
// it; a FileError from either the read or the write is reported as a failure to create the target,
// with that error's number.
void copyPicture(const std::string& from, const std::string& to)
{
    try {
        replaceFileWith(to, readWholeFile(from, PngMaxPixelBytes));
    } catch (const FileError& error) {
        throw EFCreateError(to, error.errorNumber());
    }
}

// Same translation as copyPicture, for bytes already in memory: a FileError from the replacing
// write becomes EFCreateError on path.
void writeBytes(const std::string& path, const std::string& bytes)
{
    try {
        replaceFileWith(path, bytes);
    } catch (const FileError& error) {
        throw EFCreateError(path, error.errorNumber());
    }
}

// symlink_status does not follow links, so a link under the name counts as present even when it
// dangles, and the callers below then treat that name as taken rather than missing.
bool isThere(const std::string& path) { return std::filesystem::exists(std::filesystem::symlink_status(path)); }

// The bytes of a picture already in the project, to tell whether a new one would change it.
std::string bytesThere(const std::string& path)
{
    // A read failure is raised as EFOpenError, passing on notRegularFile so that a folder or FIFO
    // under the picture's name is reported as such.
    try {
        return readWholeFile(path, PngMaxPixelBytes);
    } catch (const FileError& error) {
        throw EFOpenError(path, error.errorNumber(), error.notRegularFile());
    }
}

// Loader handed to flattenTiledMap: any Exception from the PNG read is raised again with the TMX
// element in front, so the message names where in the map the picture was asked for.
PixelImage loadTilesetPicture(const std::string& path, const std::string& element)
{
    try {
        return readPngPicture(path);
    } catch (const Exception& error) {
        throw Exception(element + ": картинку набора не прочитать: " + error.what());
    }
}

// The flattened picture as "загрузить" of it would give it: composed over white.
PixelImage overWhite(const PixelImage& picture)
{
    // Works on a copy, so the caller's picture keeps its alpha for the PNG written from it.
    PixelImage composed = picture;
    for (uint32_t& pixel : composed.pixels)
        pixel = pixelOverWhite(pixel);
    return composed;
}

// The picture whose folder's parent is the project, as for "загрузить": the first tileset's.
std::string firstPicture(const ReadMap& read)
{
    // A plain map has one picture. Otherwise it is the first tileset with an image source or
    // tiles; a collection tileset uses its first tile's picture. An empty string comes back when
    // no tileset has either.
    if (read.plain)
        return read.plain->picturePath;
    for (const TiledTileset& tileset : read.tiled.tilesets)
        if (!tileset.source.empty() || !tileset.tiles.empty())
            return tileset.isCollection() ? tileset.tiles.front().source : tileset.source;
    return {};
}

std::string gamePictureName(const std::string& levelName) { return "res/" + levelName + ".png"; }

} // namespace

std::string levelNameOfMap(const std::string& mapPath)
{
    const std::filesystem::path file(mapPath);
    // Only an extension of exactly ".tmx" is dropped: "maps/Etap2.tmx" gives "Etap2", while
    // "maps/Etap2.TMX" stays "Etap2.TMX", since path comparison is case-sensitive.
    return file.extension() == ".tmx" ? file.stem().string() : file.filename().string();
}

PictureLimits flatPictureLimits()
{
    PictureLimits limits;
    limits.mostSide = int32_t(PngMaxSide);
    // PixelImage keeps one uint32_t per pixel, so the byte limit divided by 4 is the pixel count;
    // the read limit allows twice that many.
    limits.mostPixels = int64_t(PngMaxPixelBytes / 4);
    limits.mostPixelsRead = 2 * limits.mostPixels;
    return limits;
}

ReadMap readMapAndPicture(const std::string& mapPath)
{
    // Tries the plain route first and falls back to flattening, so that on return exactly one of
    // plain and flat is set and ReadMap::level() picks the right one.
    ReadMap read;
    read.tiled = readTiledMap(mapPath);
    read.plain = plainLevelOf(read.tiled);
    if (read.plain) {
        try {
            read.picture = readPngFile(read.plain->picturePath);
        } catch (const Exception& error) {
            throw Exception(read.plain->pictureElement + ": картинку набора не прочитать: " + error.what());
        }
        // tmxSplitOf runs only after tmxSplitFits accepts the picture's width and height.
        if (tmxSplitFits(*read.plain, read.picture.image.width, read.picture.image.height)) {
            read.split = tmxSplitOf(*read.plain, read.picture.image.width, read.picture.image.height);
            return read;
        }
        // A picture the split cannot cut as it is still gives the cells the map shows.
        read.plain.reset();
        // Clears the decoded picture as well as plain, so nothing of the refused split travels
        // with the flattened result.
        read.picture = {};
    }
    read.flat = flattenTiledMap(read.tiled, loadTilesetPicture, flatPictureLimits());
    return read;
}

MapTileset importMapTileset(const std::string& mapPath, const std::string& levelName)
{
    ReadMap read = readMapAndPicture(mapPath);
    MapTileset opened;
    ProjectLevel& level = opened.level;
    // The project is found from the first tileset's picture, so the bitmap lands in the folder
    // that picture's project uses, not in one named by the caller.
    level.projectDir = projectDirFromPngPath(firstPicture(read));
    level.levelName = levelName;
    const std::string bmpPath = level.projectDir + IntermediateBmpName;
    opened.skipped = skippedSummary(read.tiled);
    if (read.flat) {
        const FlatMap& flat = *read.flat;
        const std::string picture = gamePictureName(levelName);
        opened.flattened = flatteningSummary(flat, picture);
        // The bitmap gets the picture composed over white, while the PNG bytes below keep alpha
        // where the picture needs it.
        writeBmpFile(bmpPath, overWhite(flat.picture));
        const std::string bytes = pngBytes(flat.picture, PngChannels::RgbaWhenNeeded);
        const std::string gamePicture = level.projectDir + picture;
        // The open writes no sources, so it replaces no picture the project's level may still load.
        if (!isThere(level.projectDir + "res")) {
            opened.pictureNote = "папки res нет, и картинка игры " + picture + " не записана: она понадобится "
                                 "уровню, сгенерированному из этой карты";
        } else if (!isThere(gamePicture)) {
            writeBytes(gamePicture, bytes);
            opened.pictureNote = "картинка игры " + picture + " записана";
        } else if (bytesThere(gamePicture) != bytes) {
            opened.pictureNote = "картинка игры " + picture + " уже есть, и она не сведённая, её уровень из этой "
                                 "карты показал бы неверно: удалите её и откройте карту снова";
        }
        level.content = flat.level;
        level.splitColumns = flat.splitColumns;
        level.splitRows = flat.splitRows;
    } else {
        // The palette of an indexed PNG is passed on to the bitmap writer; a truecolour PNG passes
        // nullptr.
        writeBmpFile(bmpPath, read.picture.image, read.picture.indexed ? &*read.picture.indexed : nullptr);
        // read is local and not used again, so the plain level's content can be moved.
        level.content = std::move(read.plain->level);
        level.splitColumns = read.split.columns;
        level.splitRows = read.split.rows;
    }
    // Reading the bitmap back gives level.tileset the picture as it was written, not the decoded
    // source.
    level.tileset = readBmpFile(bmpPath);
    return opened;
}

// Ordered so that every refusal comes before the first write: name check, map and pictures,
// project folder, picture backup, then folders, bitmap, sources and game picture.
TmxImportOutcome importTmxLevel(const std::string& mapPath, const std::string& dir, const std::string& levelName,
                                LevelFolderSession& session)
{
    if (const std::string problem = levelNameProblem(levelName); !problem.empty())
        throw Exception(problem);
    ReadMap map = readMapAndPicture(mapPath);

    TmxImportOutcome outcome;
    outcome.projectDir = projectFolderOf(dir);
    // stat follows links, so a link to a folder is accepted as the project folder.
    struct stat folder {};
    if (::stat(dir.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        throw Exception("Папки проекта " + expandFileName(dir) + " нет: создайте её");
    const std::string picture = gamePictureName(levelName);
    const std::string gamePicture = outcome.projectDir + picture;
    outcome.skipped = skippedSummary(map.tiled);

    // The generated level loads the flattened picture: another one under its name is kept before it goes.
    std::string flatBytes;
    // Example: res/<levelName>.png missing, or holding other bytes, makes this true. The same
    // bytes make it false, so no backup is taken and no picture is written.
    bool flatPictureDue = false;
    if (map.flat) {
        outcome.flattened = flatteningSummary(*map.flat, picture);
        flatBytes = pngBytes(map.flat->picture, PngChannels::RgbaWhenNeeded);
        // The || short-circuits, so bytesThere reads the file only when it exists.
        flatPictureDue = !isThere(gamePicture) || bytesThere(gamePicture) != flatBytes;
        // A backup is taken only when an existing file is about to be replaced.
        if (flatPictureDue && isThere(gamePicture)) {
            const std::string projectPath = canonicalProjectPath(outcome.projectDir);
            try {
                const SourcePair onDisk = readSourcePair(outcome.projectDir, levelName);
                outcome.pictureBackupFolder =
                    backUpSources(outcome.projectDir, projectPath, levelName, onDisk, {picture});
                // Kept already: the generation need not keep the same pair again.
                session.rememberWritten(projectPath, onDisk, levelName);
            } catch (const std::exception& error) {
                // Raised before the src, bmp and res folders are made and before any level file is
                // written.
                throw Exception("Картинку игры " + expandFileName(gamePicture) +
                                " не сохранить перед заменой (" + error.what() + "), поэтому ничего не записано");
            }
        }
    }
    // Folders are made only once every check has passed; ones already there are left as they are.
    for (const char* sub : {"src", "bmp", "res"})
        makeFolderIfMissing(outcome.projectDir + sub);

    ProjectLevel read;
    read.projectDir = outcome.projectDir;
    read.levelName = levelName;
    // The level is copied before map.picture.image is moved out below.
    read.content = map.level();
    if (map.flat) {
        PixelImage tileset = overWhite(map.flat->picture);
        writeBmpFile(outcome.projectDir + IntermediateBmpName, tileset);
        read.tileset = std::move(tileset);
        read.splitColumns = map.flat->splitColumns;
        read.splitRows = map.flat->splitRows;
    } else {
        writeBmpFile(outcome.projectDir + IntermediateBmpName, map.picture.image,
                     map.picture.indexed ? &*map.picture.indexed : nullptr);
        read.tileset = std::move(map.picture.image);
        read.splitColumns = map.split.columns;
        read.splitRows = map.split.rows;
    }
    LevelDocument document;
    openProjectLevel(document, std::move(read), PaletteGridRows);
    const LevelModel& level = document.level();
    // Generation comes before the game picture, so a failed generation leaves res/<levelName>.png
    // as it was.
    outcome.generation = generateLevel(level, levelName, session);

    if (map.flat) {
        if (flatPictureDue) {
            writeBytes(gamePicture, flatBytes);
            outcome.gamePictureWritten = true;
        }
    } else if (!isThere(gamePicture)) {
        copyPicture(map.plain->picturePath, gamePicture);
        outcome.gamePictureWritten = true;
    }
    // The check runs on the same model that was generated.
    outcome.findings = checkGeneratedLevel(level, levelName);
    return outcome;
}

int importTmxMaps(const std::vector<std::string>& mapPaths, const std::string& dir,
                  const std::optional<std::string>& levelName, std::ostream& out, std::ostream& err)
{
    // Exit code across maps: 0 ready, 1 written with findings, 2 refused; std::max keeps the
    // highest seen.
    int worst = 0;
    // One session serves every map of the run, so what one import remembers as written is seen by
    // the next.
    LevelFolderSession& session = LevelFolderSession::ofThisProcess();
    for (const std::string& mapPath : mapPaths) {
        // Example: no name given and maps "a/Etap1.tmx", "b/Etap2.tmx" give Etap1 and Etap2; a
        // single map without a name becomes LevelName.
        const std::string name = levelName ? *levelName : mapPaths.size() == 1 ? LevelName : levelNameOfMap(mapPath);
        const std::string shown = std::filesystem::path(mapPath).filename().string();
        try {
            const TmxImportOutcome outcome = importTmxLevel(mapPath, dir, name, session);
            out << shown << ": ";
            if (!outcome.flattened.empty())
                out << outcome.flattened << "; ";
            out << "уровень " << name << " записан в " << outcome.projectDir;
            if (!outcome.generation.backupFolder.empty())
                out << ", прежние исходники сохранены в " << outcome.generation.backupFolder;
            if (!outcome.pictureBackupFolder.empty())
                out << ", прежние исходники и картинка игры сохранены в " << outcome.pictureBackupFolder;
            if (outcome.gamePictureWritten)
                out << ", картинка игры res/" << name << ".png " << (outcome.flattened.empty() ? "положена" : "записана");
            if (!outcome.skipped.empty())
                out << "; " << outcome.skipped;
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
