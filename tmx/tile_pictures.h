// The pictures of a map's tilesets, each read once when a drawn tile first needs it, and where each tile lies in them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/pixel_image.h"
#include "tmx/tiled_map.h"

namespace kestrom {

/// Reads the picture at path with its alpha (0xAARRGGBB, not premultiplied);
/// element names the file and element that name it, for its messages. Raises
/// the editor's Exception naming them when it cannot.
using PictureLoader = std::function<PixelImage(const std::string& path, const std::string& element)>;

/// Where a tile's pixels are: a rectangle of a loaded picture, and how far its
/// tileset moves it from the cell's bottom-left corner.
struct TileImage {
    const PixelImage* picture = nullptr;
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t offsetX = 0, offsetY = 0;
};

/// The tiles of a map's tilesets by their global ids.
class TilePictures {
public:
    /// mostPixels bounds the pixels of all pictures read together.
    TilePictures(const TiledMap& map, PictureLoader load, int64_t mostPixels);

    /// The tile of gid (its flag bits ignored), met in the cell of layer with
    /// that index (row by row), which names it in messages. Reads its
    /// tileset's picture the first time. Raises ETmxError naming layer and
    /// cell for a gid no tileset has, or a tile its picture does not hold,
    /// and when the pictures read together grow past mostPixels.
    TileImage tile(uint32_t gid, const TiledTileLayer& layer, size_t cell);

    /// How many tilesets have given a tile.
    int32_t tilesetsUsed() const;

private:
    const PixelImage& picture(const std::string& source, const std::string& element,
                              const std::optional<uint32_t>& transparentColour, const std::string& where);

    const TiledMap& map_;
    PictureLoader load_;
    int64_t mostPixels_;
    int64_t pixelsRead_ = 0;
    // Keyed by path and transparent colour: a picture with a colour key is another picture.
    std::map<std::pair<std::string, int64_t>, std::unique_ptr<PixelImage>> pictures_;
    std::vector<bool> used_;
};

} // namespace kestrom
