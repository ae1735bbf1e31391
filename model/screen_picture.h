// The picture on the phone's screen around the hero: the field's tiles as the game's TiledLayer draws them.
#pragma once

#include <cstdint>

#include "model/level_model.h"
#include "model/pixel_image.h"

namespace kestrom {

/// Where no tile is drawn the screen keeps what its buffer held: a MIDP
/// GameCanvas's buffer starts white, and the level never paints over it.
constexpr uint32_t EmptyScreenColour = 0xFFFFFFFFu;

/// The canvasWidth x canvasHeight picture the phone shows with the hero at
/// (bx, by), the layer placed as the generated init places it (phoneScreenInField).
/// Field cell (c, r) holding n shows tile n of tiles as TiledLayer numbers them:
/// whole tileWidth x tileHeight tiles, row by row from the top left, from 1.
/// Empty cells, cells holding a number the picture has no tile for (setCell
/// would have thrown) and everything beyond the field are EmptyScreenColour;
/// so is the whole screen without a tile size. Nothing of the markup is drawn.
PixelImage phoneScreenPicture(const LevelModel& model, const PixelImage& tiles, int32_t canvasWidth,
                              int32_t canvasHeight, int32_t bx, int32_t by);

} // namespace kestrom
