// The phone's screen painted from scratch as the game paints it, tile by tile, to compare pictures with.
#pragma once

#include <string>

#include "model/level_model.h"
#include "model/pixel_image.h"

namespace kestrom::test {

/// A picture whose every pixel differs from every other: a misplaced pixel shows.
inline PixelImage distinctPixels(int32_t width, int32_t height)
{
    PixelImage image;
    image.width = width;
    image.height = height;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            image.pixels.push_back(0xFF000000u | uint32_t(x) << 12 | uint32_t(y));
    return image;
}

/// The screen as LayerManager.paint draws it at the start: white, then the
/// layer at (width/2 - bx, height/2 - by), each cell's tile painted whole at
/// its place and clipped by the screen.
inline PixelImage paintScreen(const LevelModel& model, const PixelImage& tiles, int32_t width, int32_t height,
                              int32_t bx, int32_t by)
{
    PixelImage screen;
    screen.width = width;
    screen.height = height;
    screen.pixels.assign(size_t(width) * size_t(height), 0xFFFFFFFFu);
    const int32_t tw = model.tileWidth, th = model.tileHeight;
    if (tw < 1 || th < 1)
        return screen;
    const int32_t tileColumns = tiles.width / tw;
    const int32_t tileCount = tileColumns * (tiles.height / th);
    const int32_t layerX = width / 2 - bx, layerY = height / 2 - by;
    for (int32_t r = 0; r < model.fieldRows; ++r) {
        for (int32_t c = 0; c < model.fieldColumns; ++c) {
            const int32_t n = model.fieldMap[c][r];
            if (n < 1 || n > tileCount)
                continue;
            const int32_t fromX = (n - 1) % tileColumns * tw, fromY = (n - 1) / tileColumns * th;
            for (int32_t j = 0; j < th; ++j) {
                for (int32_t i = 0; i < tw; ++i) {
                    const int32_t sx = layerX + c * tw + i, sy = layerY + r * th + j;
                    if (sx >= 0 && sy >= 0 && sx < width && sy < height)
                        screen.pixels[size_t(sy) * size_t(width) + size_t(sx)] = tiles.pixel(fromX + i, fromY + j);
                }
            }
        }
    }
    return screen;
}

/// "" when both pictures are the same, else where they first differ.
inline std::string firstDifference(const PixelImage& a, const PixelImage& b)
{
    if (a.width != b.width || a.height != b.height)
        return "sizes differ";
    for (int32_t y = 0; y < a.height; ++y)
        for (int32_t x = 0; x < a.width; ++x)
            if ((a.pixel(x, y) | 0xFF000000u) != (b.pixel(x, y) | 0xFF000000u))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "";
}

} // namespace kestrom::test
