// The window-free core of the tileset import: PNG in, intermediate bitmap out, project folder found.
#pragma once

#include <string>

#include "model/pixel_image.h"

namespace kestrom {

/// The intermediate bitmap's place below the project folder.
inline constexpr const char* IntermediateBmpName = "bmp/qwer.bmp";

/// What a successful import gives the window to store and show.
struct ImportedTileset {
    PixelImage tileset;      // the PNG composed over white, 0xFFRRGGBB
    std::string projectDir;  // the project folder, ending in '/', or empty
    std::string bmpPath;     // projectDir + IntermediateBmpName, the file written
};

/// The project folder of a tileset file: the parent of the folder that holds it.
/// Keeps the text up to and including the last '/'; drops that '/'; keeps up
/// to and including the last '/' again. No file-system access.
std::string projectDirFromPngPath(const std::string& path);

/// Reads and decodes the PNG at pngPath, finds its project folder and writes the
/// intermediate bitmap there (created or overwritten; folders are never created).
/// Any failure raises a kestrom::Exception; the caller stores the result only on
/// success, so a failed import leaves the level as it was.
ImportedTileset importTileset(const std::string& pngPath);

} // namespace kestrom
