// Exporting a project's level as a Tiled TMX map, without a window.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "model/level_content.h"
#include "model/pixel_image.h"

namespace kestrom {

/// The folder of a project the window exports its maps into.
inline constexpr const char* ProjectMapFolder = "tmx";

/// What an export wrote.
struct TmxExportOutcome {
    std::string pictureSource;   // the tileset picture as the map names it, relative to the map's folder
    bool pictureWritten = false; // the picture was written beside the map from bmp/qwer.bmp
};

/// Reads the level levelName generated into dir and writes it as a TMX map at
/// mapPath (tmxMapText) through the safe write. The tileset points at the
/// project's res/<levelName>.png by a path relative to the map's folder; when
/// the project has no such picture, bmp/qwer.bmp is written as a PNG beside
/// the map (<map name>_tileset.png) and the map points at that. Raises the
/// editor's exceptions naming the file: a source that cannot be read, neither
/// picture there, a level TMX cannot hold (ETmxError), a failed write.
TmxExportOutcome exportTmxLevel(const std::string& dir, const std::string& levelName, const std::string& mapPath);

/// Writes level, the level levelName of the project dir as it stands in the
/// window, as a TMX map at mapPath, as exportTmxLevel does; the picture beside
/// the map, when the project has no res/<levelName>.png, is tileset() (the
/// tileset the window shows, that is bmp/qwer.bmp as read back). Raises as
/// exportTmxLevel does, and for an empty tileset then as for a missing bitmap.
TmxExportOutcome exportTmxContent(const LevelContent& level, const std::string& dir, const std::string& levelName,
                                  const std::string& mapPath, const std::function<PixelImage()>& tileset);

/// The window's export of its level: tmx/<levelName>.tmx in the project dir,
/// the folder tmx made when it is missing (but never the project folder, and
/// taken away again when the export is refused). Returns the map's path;
/// raises as exportTmxContent does, and EFCreateError for a folder that cannot
/// be made.
struct ProjectMapExport {
    std::string mapPath;
    bool folderMade = false;  // tmx/ was not there
    TmxExportOutcome outcome;
};
ProjectMapExport exportProjectMap(const LevelContent& level, const std::string& dir, const std::string& levelName,
                                  const std::function<PixelImage()>& tileset);

/// kestrom --export-tmx: exportTmxLevel, then one line on out ("уровень Etap0
/// записан в FILE.tmx"); 0 when written, 2 with the reason on err when not.
int exportTmxCommand(const std::string& dir, const std::string& levelName, const std::string& mapPath,
                     std::ostream& out, std::ostream& err);

} // namespace kestrom
