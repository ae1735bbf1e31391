// Exporting a project's level as a Tiled TMX map, without a window.
#pragma once

#include <iosfwd>
#include <string>

namespace kestrom {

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

/// kestrom --export-tmx: exportTmxLevel, then one line on out ("уровень Etap0
/// записан в FILE.tmx"); 0 when written, 2 with the reason on err when not.
int exportTmxCommand(const std::string& dir, const std::string& levelName, const std::string& mapPath,
                     std::ostream& out, std::ostream& err);

} // namespace kestrom
