// The heap a level takes on the phone when its init has run: the decoded picture and the arrays init builds.
#pragma once

#include <cstdint>

#include "model/level_model.h"

namespace kestrom {

/// An array's header as KVM, the CLDC VM of MIDP phones, keeps it: a header
/// word, the class pointer and the length, 4 bytes each. Elements of int and
/// of references take 4 bytes.
constexpr int64_t ArrayHeaderBytes = 12;

/// What the level holds on the heap at the end of init, when everything it
/// allocates is alive at once, in bytes.
struct StartHeap {
    int64_t tileset = 0;     // the picture as Image.createImage decodes it
    int64_t cells = 0;       // TiledLayer's int[rows][columns]
    int64_t pole = 0;        // init's int[] pole, alive until init ends
    int64_t tileTables = 0;  // TiledLayer's two int tables of tile positions, one entry a tile and one more

    int64_t total() const { return tileset + cells + pole + tileTables; }
};

/// The heap of model's level for a picture of imageWidth x imageHeight decoded
/// at bitsPerPixel. Tiles are counted as TiledLayer counts them: the whole
/// tiles of the picture, none without a tile size.
StartHeap levelStartHeap(const LevelModel& model, int32_t imageWidth, int32_t imageHeight, int32_t bitsPerPixel);

} // namespace kestrom
