// The sizing's advice for a request smaller than one tile.
#include "model/sizing_advice.h"

#include <algorithm>
#include <climits>

#include "model/number_text.h"

namespace kestrom {

namespace {

const char* const Cell = "клетка";
const char* const Cells = "клетки";
const char* const OfCells = "клеток";

// Only a side of 1 to tile - 1 pixels is read as a count of tiles.
bool countOfTiles(int32_t requested, int32_t tile) { return requested > 0 && requested < tile; }

int32_t inPixels(int32_t requested, int32_t tile)
{
    // The product is capped at INT32_MAX so a large tile cannot overflow the side.
    return countOfTiles(requested, tile)
               ? int32_t(std::min<int64_t>(int64_t{requested} * tile, INT32_MAX))
               : requested;
}

} // namespace

SizingAdvice adviseSizing(int32_t requestedWidth, int32_t requestedHeight, int32_t tileWidth, int32_t tileHeight)
{
    SizingAdvice advice;
    if (tileWidth < 1 || tileHeight < 1)
        return advice;
    const bool narrow = countOfTiles(requestedWidth, tileWidth);
    const bool low = countOfTiles(requestedHeight, tileHeight);
    if (!narrow && !low)
        return advice;
    advice.smallerThanATile = true;
    advice.width = inPixels(requestedWidth, tileWidth);
    // A side that is not small is kept: 15 × 100 with 32 × 32 tiles gives 480 × 100.
    advice.height = inPixels(requestedHeight, tileHeight);
    // The wording names only the small sides. For 15 × 9 with 32 × 32 tiles the message ends "для
    // поля 15 × 9 клеток введите 480 × 288".
    const std::string small = narrow && low ? sizeText(requestedWidth, requestedHeight)
                              : narrow      ? "ширина " + numberText(int64_t{requestedWidth})
                                            : "высота " + numberText(int64_t{requestedHeight});
    const std::string meant = narrow && low ? "поля " + countedSize(requestedWidth, requestedHeight, Cell, Cells, OfCells)
                              : narrow      ? "поля шириной " + countText(requestedWidth, Cell, Cells, OfCells)
                                            : "поля высотой " + countText(requestedHeight, Cell, Cells, OfCells);
    advice.text = "Размеры поля задаются в пикселях, а " + small + " меньше фрагмента " +
                  sizeText(tileWidth, tileHeight) + ": для " + meant + " введите " + sizeText(advice.width, advice.height);
    return advice;
}

} // namespace kestrom
