// A copy of one of the level's two maps, taken in one block so a snapshot costs a memcpy.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "model/level_delta.h"
#include "model/level_model.h"

namespace kestrom {

/// Every cell of a TableSize x TableSize map, [column][row] as in the model.
/// A default one is all zeros. Copies are deep; a moved-from one holds nothing
/// (valid() is false) until assigned again. Blocks freed are kept for the next
/// copies, up to the count keepBlocks() asked for.
class MapCopy {
public:
    static constexpr size_t CellCount = size_t(TableSize) * size_t(TableSize);

    MapCopy();
    explicit MapCopy(const LevelMap& map);
    MapCopy(const MapCopy& other);
    MapCopy& operator=(const MapCopy& other);
    MapCopy(MapCopy&&) noexcept = default;
    MapCopy& operator=(MapCopy&&) noexcept = default;

    bool valid() const { return cells_ != nullptr; }
    int32_t at(int32_t column, int32_t row) const { return cells_[size_t(column) * TableSize + size_t(row)]; }
    int32_t& at(int32_t column, int32_t row) { return cells_[size_t(column) * TableSize + size_t(row)]; }
    /// The TableSize cells of one column, top row first.
    const int32_t* column(int32_t column) const { return cells_.get() + size_t(column) * TableSize; }

    void copyTo(LevelMap& map) const;

    /// Keeps up to count blocks for copies to come, the missing ones made and
    /// faulted in now: a fresh megabyte costs the system several milliseconds
    /// of page faults, a kept one nothing. Safe from any thread.
    static void keepBlocks(size_t count);
    /// The blocks waiting for copies this moment.
    static size_t keptBlockCount();

    friend bool operator==(const MapCopy& a, const MapCopy& b);

private:
    struct Free {
        void operator()(int32_t* cells) const;
    };
    std::unique_ptr<int32_t[], Free> cells_;
};

} // namespace kestrom
