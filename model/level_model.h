// The level being edited: the one record of tileset, palette, field and markup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "model/pixel_image.h"

namespace kestrom {

/// Slots per dimension of every map and table of the model.
constexpr int32_t TableSize = 501;

/// A rectangle in pixels; a point keeps X, Y in Left, Top and 0 in Right, Bottom.
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

/// A field column or row count. Assigning stores the value brought into
/// 1..TableSize, so the field never leaves fieldMap.
class FieldCount {
public:
    FieldCount() = default;
    FieldCount& operator=(int64_t value);
    operator int32_t() const { return value_; }

private:
    int32_t value_ = 1;
};

/// Everything the editor knows about the level. Exactly one lives for the run,
/// on the heap (the two maps are a megabyte each); nothing reallocates it.
struct LevelModel {
    /// The model comes from zeroed memory and the two maps are not written again
    /// on construction: at start-up their pages are neither touched nor resident
    /// until a split or a composition first uses them.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory) noexcept;
    LevelModel();

    PixelImage tileset;
    std::string projectDir;

    int32_t tileCount = 0;
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    TRect tileRects[TableSize]{};
    int32_t paletteMap[TableSize][TableSize];  // [column][row] -> tile slot; zero from operator new
    int32_t fieldMap[TableSize][TableSize];    // [column][row] -> tile slot; zero from operator new

    FieldCount fieldColumns;
    FieldCount fieldRows;
    int32_t selectedTile = 0;

    double sizingTileWidth = 0;
    double sizingTileHeight = 0;
    double maxFieldWidth = 0;
    double maxFieldHeight = 0;
    double fieldWidth = 0;
    double fieldHeight = 0;

    TRect obstacles[TableSize]{};  // slots 1..obstacleCount
    int32_t obstacleCount = 0;
    TRect guardPosts[TableSize]{};  // slots 1..guardCount
    int32_t guardCount = 0;
    TRect entrance{};
    TRect exitZone{};
    TPoint dragStart{};
    int32_t labelFontSize = 0;

private:
    // Only operator new zeroes the maps: a model on the stack, in a container or
    // inside another object would start with garbage there, so none can be made.
    ~LevelModel() = default;
    friend struct std::default_delete<LevelModel>;
};

/// True when (column, row) addresses an entry of a TableSize x TableSize map.
inline bool inTable(int32_t column, int32_t row)
{
    return column >= 0 && column < TableSize && row >= 0 && row < TableSize;
}

/// True when slot addresses an entry of a TableSize table.
inline bool inTable(int32_t slot) { return slot >= 0 && slot < TableSize; }

} // namespace kestrom
