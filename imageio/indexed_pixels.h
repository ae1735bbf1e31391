// The palette form of a picture: colour table, one index per pixel and the depth of the indices.
#pragma once

#include <cstdint>
#include <vector>

namespace kestrom {

/// What an indexed or low-depth grey PNG without transparency keeps besides its composed pixels,
/// so that its bitmap can keep the palette.
struct IndexedPixels {
    int32_t bitDepth = 0;            // 1, 2, 4 or 8, the depth of the PNG's indices
    std::vector<uint32_t> palette;   // 0xFFRRGGBB, the entries in the PNG's order (a grey ramp for grey)
    std::vector<uint8_t> indices;    // one per pixel, row by row, top row first
};

} // namespace kestrom
