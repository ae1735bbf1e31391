// The code length of the level class's init, from the constants javac has to push.
#include "codegen/init_code_size.h"

namespace kestrom {

namespace {

// Everything of init whose size does not depend on the level: the two string
// fields, the image array and its try block, the layer's construction, the
// array's newarray and astore, the two loops and the layer manager lines.
constexpr int64_t fixedBytes = 178;

/// Bytes of the shortest instruction pushing an int constant: iconst_m1..5,
/// bipush, sipush, else ldc_w (an ldc of a low pool slot is one byte shorter,
/// which only matters far beyond the method limit).
int64_t pushBytes(int64_t value)
{
    if (value >= -1 && value <= 5)
        return 1;
    if (value >= -128 && value <= 127)
        return 2;
    return 3;  // sipush, or ldc_w past its range
}

} // namespace

int64_t levelInitCodeBytes(const LevelModel& model)
{
    const int64_t columns = model.fieldColumns;
    const int64_t rows = model.fieldRows;
    int64_t bytes = fixedBytes;
    // new TiledLayer(columns, rows, imet[1], tileWidth, tileHeight)
    bytes += pushBytes(columns) + pushBytes(rows) + pushBytes(model.tileWidth) + pushBytes(model.tileHeight);
    // the array's length, then j<rows, i<columns and i+j*columns
    bytes += pushBytes(columns * rows) + pushBytes(rows) + 2 * pushBytes(columns);
    int64_t index = 0;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c, ++index)
            bytes += 2 + pushBytes(index) + pushBytes(model.fieldMap[c][r]);  // dup, iastore
    return bytes;
}

} // namespace kestrom
