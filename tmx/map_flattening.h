// Flattening a Tiled map into the game's one layer: drawn as Tiled draws it, cut into cells, identical cells one tile.
#pragma once

#include <cstdint>

#include "model/level_content.h"
#include "model/pixel_image.h"
#include "tmx/tile_pictures.h"
#include "tmx/tiled_map.h"

namespace kestrom {

/// The most tiles the split gives a picture: 20 x 20.
constexpr int32_t MostFlatTiles = 400;

/// What pictures may be: the written picture's longest side and pixels, and
/// the pixels of the tileset pictures read together.
struct PictureLimits {
    int32_t mostSide = 16384;
    int64_t mostPixels = int64_t(32) << 20;
    int64_t mostPixelsRead = int64_t(64) << 20;
};

/// A map flattened into one layer of one picture.
struct FlatMap {
    LevelContent level;            // the map's field and cell size, tiles numbered as first met row by row, the markup
    PixelImage picture;            // the distinct cells in that order, splitColumns x splitRows of them; not premultiplied
    int32_t splitColumns = 1;
    int32_t splitRows = 1;
    int64_t distinctCells = 0;     // the tiles: cells that show something, identical ones counted once
    int64_t fieldCells = 0;        // all cells of the field
    int32_t layersDrawn = 0;
    int32_t tilesetsUsed = 0;
};

/// Draws the map's tile layers bottom first as Tiled draws them (each cell's
/// tile anchored at the cell's bottom-left corner, moved by the tileset's
/// tileoffset and the layer's offset, flipped, tinted and at the layer's
/// opacity, cells in the map's render order), cuts the picture into the
/// map's cells, gives each distinct cell picture a tile number in the order
/// first met row by row (a cell nothing shows through is 0, the empty tile)
/// and lays the tiles out in a picture of whole tiles close to square, at
/// most 20 a side and within limits. Tileset pictures are read with load when
/// a drawn tile first needs them. The markup is placed on the field. Raises
/// ETmxError naming the file and element for a cell holding a tile no
/// tileset has, a cell too large for a picture, and more distinct cells than
/// the picture holds (with their count and what to do), and load's errors;
/// nothing is kept of a refused map.
FlatMap flattenTiledMap(const TiledMap& map, const PictureLoader& load, const PictureLimits& limits);

} // namespace kestrom
