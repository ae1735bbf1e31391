// What one edit changed in the level's maps and tables: the cells and slots it touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/level_model.h"

namespace kestrom {

/// Changed cells of one map, kept as runs down a column so that putting a
/// cleared field back costs one copy per column, as the clear itself did. A run
/// whose cells all took one value keeps that value once.
class MapDelta {
public:
    /// Adds a cell that went from before to after. Cells must come column by
    /// column, rows rising within a column.
    void add(int32_t column, int32_t row, int32_t before, int32_t after);
    /// Adds count cells down column from firstRow, with their old and new values;
    /// they follow every cell added before, as add() asks.
    void addRun(int32_t column, int32_t firstRow, int32_t count, const int32_t* before, const int32_t* after);
    /// The same, told whether every new value is after[0].
    void addRun(int32_t column, int32_t firstRow, int32_t count, const int32_t* before, const int32_t* after,
                bool oneAfter);

    void undo(LevelMap& map) const;
    void redo(LevelMap& map) const;

    bool empty() const { return runs_.empty(); }
    size_t cellCount() const { return before_.size(); }
    size_t bytes() const;
    void shrink();

    /// Every cell of columns 0..columns-1, rows 0..rows-1 changed: before holds
    /// their old values column after column, and is kept as it is instead of
    /// copied; now gives the new ones, oneAfter for each column whether they are
    /// all the same.
    static MapDelta ofWholeColumns(std::vector<int32_t>&& before, int32_t columns, int32_t rows, const LevelMap& now,
                                   const std::vector<uint8_t>& oneAfter);

    /// Makes room for that many more cells at once: a field's worth added column
    /// by column would otherwise be copied again each time the room doubles.
    void reserve(size_t cells);

    /// Calls visit(column, firstRow, count) for every run of changed cells down a column.
    template <class Visit>
    void forEachRun(Visit visit) const
    {
        for (const Run& run : runs_)
            visit(run.column, run.firstRow, run.count);
    }

    /// Calls visit(column, row) for every changed cell.
    template <class Visit>
    void forEachCell(Visit visit) const
    {
        for (const Run& run : runs_)
            for (int32_t i = 0; i < run.count; ++i)
                visit(run.column, run.firstRow + i);
    }

private:
    struct Run {
        int32_t column;
        int32_t firstRow;
        int32_t count;
        uint32_t beforeAt;  // index of the run's first old value
        uint32_t afterAt;   // index of its first new value, or of its one new value
        bool oneAfter;      // every cell of the run took the value at afterAt
    };

    std::vector<Run> runs_;
    std::vector<int32_t> before_;
    std::vector<int32_t> after_;
};

/// A table slot that changed: a tile rectangle, an obstacle or a guard post.
struct RectChange {
    int table;  // as LevelData::eachTable numbers it
    int32_t slot;
    TRect before;
    TRect after;
};

} // namespace kestrom
