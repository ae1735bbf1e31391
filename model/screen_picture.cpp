// Composes the phone's screen pixel row by pixel row from the field's cells and the tile picture.
#include "model/screen_picture.h"

#include "model/phone_screen.h"

namespace kestrom {

PixelImage phoneScreenPicture(const LevelModel& model, const PixelImage& tiles, int32_t canvasWidth,
                              int32_t canvasHeight, int32_t bx, int32_t by)
{
    PixelImage screen;
    screen.width = canvasWidth > 0 ? canvasWidth : 0;
    screen.height = canvasHeight > 0 ? canvasHeight : 0;
    // A negative canvas side gives a zero-sized picture. Every pixel starts as EmptyScreenColour
    // and keeps it unless a tile covers it.
    screen.pixels.assign(size_t(screen.width) * size_t(screen.height), EmptyScreenColour);
    const int64_t tileWidth = model.tileWidth;
    const int64_t tileHeight = model.tileHeight;
    if (tileWidth < 1 || tileHeight < 1 || tiles.isEmpty())
        return screen;
    // Columns or rows of the tileset too narrow for a whole tile are not counted, so numbers
    // pointing into them are left empty.
    const int64_t tileColumns = tiles.width / tileWidth;
    const int64_t tileCount = tileColumns * (tiles.height / tileHeight);
    const int64_t fieldWidth = model.fieldColumns * tileWidth;
    const int64_t fieldHeight = model.fieldRows * tileHeight;

    // The shown area may reach past the field on any side; such pixels are skipped.
    const FieldArea shown = phoneScreenInField(canvasWidth, canvasHeight, bx, by);
    for (int32_t sy = 0; sy < screen.height; ++sy) {
        const int64_t y = shown.top + sy;
        if (y < 0 || y >= fieldHeight)
            continue;
        const int32_t row = int32_t(y / tileHeight);
        const int64_t inTileY = y % tileHeight;
        uint32_t* out = &screen.pixels[size_t(sy) * size_t(screen.width)];
        for (int32_t sx = 0; sx < screen.width; ++sx) {
            const int64_t x = shown.left + sx;
            if (x < 0 || x >= fieldWidth)
                continue;
            // fieldMap is indexed column first, then row.
            const int64_t tile = model.fieldMap[x / tileWidth][row];
            if (tile < 1 || tile > tileCount)
                continue;
            // Tiles count from 1, row by row: with 4 tile columns, tile 6 is column 1 of row 1.
            const int64_t tileX = ((tile - 1) % tileColumns) * tileWidth + x % tileWidth;
            const int64_t tileY = ((tile - 1) / tileColumns) * tileHeight + inTileY;
            out[sx] = tiles.pixel(int32_t(tileX), int32_t(tileY));
        }
    }
    return screen;
}

} // namespace kestrom
