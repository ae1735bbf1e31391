// A plain picture: width, height and 32-bit pixels, row by row.
#pragma once

#include <cstdint>
#include <vector>

namespace kestrom {

/// The tileset as the model keeps it: opaque 0xAARRGGBB pixels, top row first.
/// The model only reads its size; the window turns it into something to show.
struct PixelImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;  // width * height entries

    bool isEmpty() const { return width <= 0 || height <= 0; }
    uint32_t pixel(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

} // namespace kestrom
