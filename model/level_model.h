// The level being edited: the one record of tileset, palette, field and markup.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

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
    friend bool operator==(const FieldCount&, const FieldCount&) = default;

private:
    int32_t value_ = 1;
};

/// The values a level field may hold; what a file gives outside them is refused.
struct ValueRange {
    int64_t low;
    int64_t high;
    bool holds(int64_t value) const { return value >= low && value <= high; }
};

/// Most tiles a split makes: 20 columns by 20 rows.
constexpr int32_t MostTiles = 400;

/// The level's single values: what a step puts back, a snapshot keeps and a
/// comparison takes, all of them through eachValue.
struct LevelScalars {
    int32_t tileCount = 0;
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    FieldCount fieldColumns;
    FieldCount fieldRows;
    int32_t obstacleCount = 0;
    int32_t guardCount = 0;
    TRect entrance{};
    TRect exitZone{};

    /// Calls visit(name, member, range) for every value above, in order, with the
    /// range a level can hold it in (rectangles may lie anywhere). The list is
    /// the one place the values are named: LevelData checks it is whole.
    template <class Visit>
    static constexpr void eachValue(Visit&& visit)
    {
        constexpr ValueRange any{INT32_MIN, INT32_MAX};
        visit("tileCount", &LevelScalars::tileCount, ValueRange{0, MostTiles});
        visit("tileWidth", &LevelScalars::tileWidth, any);
        visit("tileHeight", &LevelScalars::tileHeight, any);
        visit("fieldColumns", &LevelScalars::fieldColumns, ValueRange{1, TableSize});
        visit("fieldRows", &LevelScalars::fieldRows, ValueRange{1, TableSize});
        visit("obstacleCount", &LevelScalars::obstacleCount, ValueRange{0, TableSize - 1});
        visit("guardCount", &LevelScalars::guardCount, ValueRange{0, TableSize - 1});
        visit("entrance", &LevelScalars::entrance, any);
        visit("exitZone", &LevelScalars::exitZone, any);
    }

    friend bool operator==(const LevelScalars&, const LevelScalars&) = default;
};

/// A map of the model: fieldMap or paletteMap, [column][row] -> tile slot.
using LevelMap = int32_t[TableSize][TableSize];
/// A table of the model: tileRects, obstacles or guardPosts.
using LevelTable = TRect[TableSize];

/// The level itself: its single values, its three tables and its two maps.
/// What undo, the crash snapshot and "the same level" cover is exactly this,
/// listed once in eachValue, eachTable and eachMap; adding a member anywhere
/// else in it fails to compile until it is listed.
struct LevelData : LevelScalars {
    TRect tileRects[TableSize]{};
    TRect obstacles[TableSize]{};   // slots 1..obstacleCount
    TRect guardPosts[TableSize]{};  // slots 1..guardCount
    int32_t paletteMap[TableSize][TableSize];  // zero from the allocation that holds the level
    int32_t fieldMap[TableSize][TableSize];

    static constexpr int TableCount = 3;
    static constexpr int MapCount = 2;
    enum Map { Palette = 0, Field = 1 };

    /// Calls visit(index, name, member) for each table, index 0..TableCount-1.
    template <class Visit>
    static constexpr void eachTable(Visit&& visit)
    {
        visit(0, "tileRects", &LevelData::tileRects);
        visit(1, "obstacles", &LevelData::obstacles);
        visit(2, "guardPosts", &LevelData::guardPosts);
    }

    /// Calls visit(index, name, member) for each map, index as in Map.
    template <class Visit>
    static constexpr void eachMap(Visit&& visit)
    {
        visit(int(Palette), "paletteMap", &LevelData::paletteMap);
        visit(int(Field), "fieldMap", &LevelData::fieldMap);
    }

    LevelTable& table(int index);
    const LevelTable& table(int index) const;
    LevelMap& map(int index) { return index == Palette ? paletteMap : fieldMap; }
    const LevelMap& map(int index) const { return index == Palette ? paletteMap : fieldMap; }

protected:
    // Only what allocates zeroed or copied maps makes one: the level model and a level value.
    LevelData() = default;
    LevelData(const LevelData&) = default;
    LevelData& operator=(const LevelData&) = default;
    ~LevelData() = default;
};

/// The bytes eachValue, eachTable and eachMap name, which must be all of LevelData.
constexpr size_t listedLevelBytes()
{
    size_t bytes = 0;
    LevelScalars::eachValue([&](const char*, auto member, ValueRange) {
        bytes += sizeof(std::declval<LevelScalars&>().*member);
    });
    LevelData::eachTable([&](int, const char*, auto member) { bytes += sizeof(std::declval<LevelData&>().*member); });
    LevelData::eachMap([&](int, const char*, auto member) { bytes += sizeof(std::declval<LevelData&>().*member); });
    return bytes;
}
// Every member is four-byte aligned, so the level has no padding: a member left
// out of the lists shows as bytes not named.
static_assert(listedLevelBytes() == sizeof(LevelData), "a level member is missing from eachValue, eachTable or eachMap");
static_assert(std::is_trivially_copyable_v<LevelData>, "levels are copied and compared as bytes");

/// Everything the editor knows about the level: the level itself and what the
/// design keeps beside it (the tileset, the project folder, the picked tile,
/// the sizing's working values, the drag's start, the label font). Exactly one
/// lives for the run, on the heap (the two maps are a megabyte each); nothing
/// reallocates it.
struct LevelModel : LevelData {
    /// The model comes from zeroed memory and the two maps are not written again
    /// on construction: at start-up their pages are neither touched nor resident
    /// until a split or a composition first uses them.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory) noexcept;
    LevelModel();

    PixelImage tileset;
    std::string projectDir;

    int32_t selectedTile = 0;

    // The sizing's working values: each sizing computes them afresh before it reads them.
    double sizingTileWidth = 0;
    double sizingTileHeight = 0;
    double maxFieldWidth = 0;
    double maxFieldHeight = 0;
    double fieldWidth = 0;
    double fieldHeight = 0;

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

/// True when both hold the same level: every value, table slot and map cell of
/// LevelData, inside the field or not.
bool sameLevel(const LevelData& a, const LevelData& b);

} // namespace kestrom
