// The tileset import without the window: decode, locate the project, write the bitmap.
#include "imageio/tileset_import.h"

#include "imageio/bmp_file.h"
#include "imageio/png_reader.h"

namespace kestrom {

namespace {

// On Linux only '/' parts folders; a ':' is an ordinary character of a name.
std::string upToLastSeparator(const std::string& text)
{
    const size_t last = text.rfind('/');
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

} // namespace

std::string projectDirFromPngPath(const std::string& path)
{
    std::string folder = upToLastSeparator(path);
    if (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return upToLastSeparator(folder);
}

ImportedTileset importTileset(const std::string& pngPath)
{
    DecodedPng png = readPngFile(pngPath);
    ImportedTileset result;
    result.projectDir = projectDirFromPngPath(pngPath);
    result.bmpPath = result.projectDir + IntermediateBmpName;
    writeBmpFile(result.bmpPath, png.image, png.indexed ? &*png.indexed : nullptr);
    result.tileset = std::move(png.image);
    return result;
}

} // namespace kestrom
