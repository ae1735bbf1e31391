// One cell's picture while the tiles over it are drawn, composed as Tiled's painter composes them.
#pragma once

#include <cstdint>
#include <vector>

#include "tmx/tile_pictures.h"

namespace kestrom {

/// A cell of width x height pixels, premultiplied 8-bit RGBA, transparent at first.
class CellCanvas {
public:
    CellCanvas(int32_t width, int32_t height);

    void clear();

    /// Draws tile over what is there, flipped by flags (diagonally first,
    /// then horizontally and vertically), its top-left corner at left, top of
    /// the cell (either may lie outside it), with painter opacity (0 to 255)
    /// and tint (0xAARRGGBB, white none): the tint multiplies each channel of
    /// the tile composed over white, keeps the tile's alpha and scales it by
    /// its own, as Tiled tints a layer.
    void draw(const TileImage& tile, uint32_t flags, int64_t left, int64_t top, int32_t opacity, uint32_t tint);

    /// The cell as 0xAARRGGBB pixels, not premultiplied, row by row; a pixel
    /// nothing shows through is 0. Gives whether any pixel is not.
    bool straightPixels(std::vector<uint32_t>& out) const;

private:
    int32_t width_;
    int32_t height_;
    std::vector<uint32_t> pixels_;  // premultiplied 0xAARRGGBB
};

} // namespace kestrom
