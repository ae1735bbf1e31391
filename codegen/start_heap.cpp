// The start heap, part by part, as TiledLayer and the generated init allocate it.
#include "codegen/start_heap.h"

namespace kestrom {

namespace {

constexpr int64_t intBytes = 4;

int64_t intArray(int64_t length) { return ArrayHeaderBytes + intBytes * length; }

} // namespace

StartHeap levelStartHeap(const LevelModel& model, int32_t imageWidth, int32_t imageHeight, int32_t bitsPerPixel)
{
    const int64_t columns = model.fieldColumns;
    const int64_t rows = model.fieldRows;
    const int64_t width = imageWidth > 0 ? imageWidth : 0;
    const int64_t height = imageHeight > 0 ? imageHeight : 0;
    const int64_t tiles = model.tileWidth > 0 && model.tileHeight > 0
                              ? (width / model.tileWidth) * (height / model.tileHeight)
                              : 0;
    StartHeap heap;
    heap.tileset = (width * height * bitsPerPixel + 7) / 8;
    heap.cells = intArray(rows) + rows * intArray(columns);  // the row table's references are 4 bytes too
    heap.pole = intArray(columns * rows);
    heap.tileTables = 2 * intArray(tiles + 1);
    return heap;
}

} // namespace kestrom
