// Capturing and putting back the map cells of an edit.
#include "model/level_delta.h"

#include <algorithm>
#include <cstring>

namespace kestrom {

void MapDelta::add(int32_t column, int32_t row, int32_t before, int32_t after)
{
    // Every cell keeps its own old value, so before_ always has one entry per cell, and a new
    // run's beforeAt is the index just pushed.
    before_.push_back(before);
    if (!runs_.empty()) {
        Run& last = runs_.back();
        // A cell extends the last run only when it is in the same column and on the row right
        // after it; otherwise it starts a new run.
        if (last.column == column && last.firstRow + last.count == row) {
            // The last run's new values end the list, so one kept once can be spelled out here.
            if (last.oneAfter && after != after_[last.afterAt]) {
                // A run of 3 cells that all became 5 holds one 5; a fourth cell becoming 7 adds
                // two more 5s, then the 7, so that run now holds a value for each cell.
                after_.insert(after_.end(), size_t(last.count) - 1, after_[last.afterAt]);
                last.oneAfter = false;
            }
            if (!last.oneAfter)
                after_.push_back(after);
            ++last.count;
            return;
        }
    }
    runs_.push_back(Run{column, row, 1, uint32_t(before_.size() - 1), uint32_t(after_.size()), true});
    after_.push_back(after);
}

void MapDelta::addRun(int32_t column, int32_t firstRow, int32_t count, const int32_t* before, const int32_t* after)
{
    // This returns before all_of can get a range whose end comes before its start.
    if (count <= 0)
        return;
    addRun(column, firstRow, count, before, after,
           std::all_of(after + 1, after + count, [&](int32_t v) { return v == after[0]; }));
}

void MapDelta::addRun(int32_t column, int32_t firstRow, int32_t count, const int32_t* before, const int32_t* after,
                      bool oneAfter)
{
    if (count <= 0)
        return;
    runs_.push_back(Run{column, firstRow, count, uint32_t(before_.size()), uint32_t(after_.size()), oneAfter});
    before_.insert(before_.end(), before, before + count);
    // A run with one value keeps only after[0].
    after_.insert(after_.end(), after, oneAfter ? after + 1 : after + count);
}

void MapDelta::undo(LevelMap& map) const
{
    for (const Run& run : runs_)
        std::memcpy(&map[run.column][run.firstRow], before_.data() + run.beforeAt, sizeof(int32_t) * size_t(run.count));
}

void MapDelta::redo(LevelMap& map) const
{
    for (const Run& run : runs_) {
        int32_t* cells = &map[run.column][run.firstRow];
        // Emptied cells, the clear's, go at the C library's pace; a plain fill here runs a cell at a time.
        if (run.oneAfter && after_[run.afterAt] == 0)
            std::memset(cells, 0, sizeof(int32_t) * size_t(run.count));
        else if (run.oneAfter)
            std::fill_n(cells, run.count, after_[run.afterAt]);
        else
            std::memcpy(cells, after_.data() + run.afterAt, sizeof(int32_t) * size_t(run.count));
    }
}

MapDelta MapDelta::ofWholeColumns(std::vector<int32_t>&& before, int32_t columns, int32_t rows, const LevelMap& now,
                                  const std::vector<uint8_t>& oneAfter)
{
    MapDelta delta;
    delta.before_ = std::move(before);
    delta.runs_.reserve(size_t(columns));
    size_t afterCount = 0;
    for (int32_t c = 0; c < columns; ++c)
        afterCount += oneAfter[size_t(c)] ? 1 : size_t(rows);
    delta.after_.reserve(afterCount);
    for (int32_t c = 0; c < columns; ++c) {
        const bool one = oneAfter[size_t(c)] != 0;
        delta.runs_.push_back(
            Run{c, 0, rows, uint32_t(size_t(c) * size_t(rows)), uint32_t(delta.after_.size()), one});
        delta.after_.insert(delta.after_.end(), now[c], one ? now[c] + 1 : now[c] + rows);
    }
    return delta;
}

void MapDelta::reserve(size_t cells)
{
    before_.reserve(before_.size() + cells);
    after_.reserve(after_.size() + cells);
}

size_t MapDelta::bytes() const
{
    // Counts capacity, not size, so room that is reserved but unused counts too; shrink() gives
    // that room back.
    return runs_.capacity() * sizeof(Run) + (before_.capacity() + after_.capacity()) * sizeof(int32_t);
}

void MapDelta::shrink()
{
    runs_.shrink_to_fit();
    before_.shrink_to_fit();
    after_.shrink_to_fit();
}

} // namespace kestrom
