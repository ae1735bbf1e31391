// The level's undo history: steps that keep only what they changed, within a memory budget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/level_delta.h"
#include "model/level_model.h"

namespace kestrom {

/// What the window showed of a step beyond the level: the number boxes a split
/// used, the texts and picture size of a sizing. Kept so an undo shows them again.
struct ControlValues {
    bool hasSplitCounts = false;
    int32_t tileColumns = 0;
    int32_t tileRows = 0;
    bool hasSizing = false;
    std::string maximumText;
    std::string fieldText;
    int32_t markupWidth = 0;
    int32_t markupHeight = 0;
    friend bool operator==(const ControlValues&, const ControlValues&) = default;
};

/// One undoable step: its name for the status bar and what it changed.
struct UndoStep {
    std::string name;  // "клетка 3, 4", "преграда 7"
    LevelScalars before;
    LevelScalars after;
    MapDelta field;
    MapDelta palette;
    MapDelta& map(int index) { return index == LevelData::Palette ? palette : field; }
    const MapDelta& map(int index) const { return index == LevelData::Palette ? palette : field; }
    std::vector<RectChange> rects;
    std::optional<ControlValues> controlsBefore;
    std::optional<ControlValues> controlsAfter;

    /// What the step costs in memory, itself included.
    size_t bytes() const;
    /// True when it changed nothing but field cells.
    bool onlyFieldCells() const { return before == after && palette.empty() && rects.empty(); }
};

/// A linear history of steps with a clean point. A step is recorded around the
/// operations that make it: begin() before, end() after. The level's single
/// values and its tables, as LevelData lists them, are compared whole; map
/// cells are compared where the operations said they would write (noteCell,
/// noteArea), so a step keeps only the cells that really changed. Steps nest: what runs between
/// the outermost begin() and its end() is one step.
class UndoHistory {
public:
    static constexpr size_t DefaultByteLimit = size_t(64) << 20;

    explicit UndoHistory(size_t byteLimit = DefaultByteLimit);
    ~UndoHistory();
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;

    // ---- recording ----

    /// Opens a step, or joins the one already open.
    void begin(const LevelData& level);
    /// Before cell (column, row) of a map (LevelData::Map) may change inside an
    /// open step. Cells outside the table are ignored.
    void noteCell(const LevelData& level, int map, int32_t column, int32_t row);
    /// Before the cells of columns 0..columns-1, rows 0..rows-1 of a map may change.
    void noteArea(const LevelData& level, int map, int32_t columns, int32_t rows);
    void noteFieldCell(const LevelData& level, int32_t column, int32_t row)
    {
        noteCell(level, LevelData::Field, column, row);
    }
    void noteFieldArea(const LevelData& level, int32_t columns, int32_t rows)
    {
        noteArea(level, LevelData::Field, columns, rows);
    }
    void notePaletteArea(const LevelData& level, int32_t columns, int32_t rows)
    {
        noteArea(level, LevelData::Palette, columns, rows);
    }
    /// The window's values before and after the step; the first before and the
    /// last after count.
    void setControlsBefore(const ControlValues& values);
    void setControlsAfter(const ControlValues& values);
    /// Closes what the matching begin() opened. The outermost end() keeps the
    /// step, named by the outermost non-empty name, unless it changed nothing.
    /// Returns true when a step was kept.
    bool end(const LevelData& level, const std::string& name);
    bool recording() const { return depth_ > 0; }

    // ---- moving through it (never while recording) ----

    bool canUndo() const { return next_ > 0; }
    bool canRedo() const { return next_ < steps_.size(); }
    /// Puts the level back as it was before the newest done step; that step,
    /// or nullptr when there is none. The pointer stays valid until the next change of the history.
    const UndoStep* undo(LevelData& level);
    const UndoStep* redo(LevelData& level);

    /// Starts a new history: no steps; the level counts as clean or not.
    void reset(bool clean);
    /// The level as it is now is the saved one.
    void markClean();
    bool isClean() const { return clean_ == static_cast<int64_t>(next_); }

    size_t size() const { return steps_.size(); }
    size_t doneCount() const { return next_; }
    size_t bytes() const { return bytes_; }
    size_t byteLimit() const { return byteLimit_; }
    /// The step the next undo() would take back, or nullptr.
    const UndoStep* nextUndo() const { return next_ > 0 ? &steps_[next_ - 1] : nullptr; }

    /// Called after every change of the history: a step kept, an undo, a redo, a
    /// reset, a new clean point. The window shows from it whether the level is
    /// changed and when to keep a snapshot.
    std::function<void()> onChange;

private:
    struct Noted {
        int32_t column;
        int32_t row;
        int32_t before;
        friend bool operator<(const Noted& a, const Noted& b)
        {
            return a.column != b.column ? a.column < b.column : a.row < b.row;
        }
    };
    /// The cells of one map noted in the open step; a cell noted twice keeps its first value.
    /// An area noted first is copied column by column and compared the same way, so
    /// that recording a clear of the whole field costs about what the clear does.
    struct MapNotes {
        int32_t areaColumns = 0;
        int32_t areaRows = 0;
        std::vector<int32_t> area;  // the first area's values, column after column
        std::vector<Noted> cells;   // every other cell noted
        bool inArea(int32_t column, int32_t row) const { return column < areaColumns && row < areaRows; }
        void note(const LevelMap& map, int32_t column, int32_t row);
        void noteArea(const LevelMap& map, int32_t columns, int32_t rows);
        /// How many cells of an area column differ from now, and how many of now equal its first.
        struct ColumnChange {
            int32_t differing = 0;
            int32_t likeFirst = 0;
        };
        ColumnChange compare(int32_t column, const int32_t* now) const;
        MapDelta changes(const LevelMap& map);
        void clear();
    };

    void keep(UndoStep&& step);
    void changed() const
    {
        if (onChange)
            onChange();
    }
    void dropOldest();

    size_t byteLimit_;
    size_t bytes_ = 0;
    std::deque<UndoStep> steps_;
    size_t next_ = 0;       // steps_[0..next_) are done, the rest can be redone
    int64_t clean_ = 0;     // the done count of the clean level; -1 when no longer reachable

    int depth_ = 0;
    std::string name_;
    LevelScalars scalarsBefore_;
    std::unique_ptr<LevelTable[]> tablesBefore_;  // LevelData::TableCount tables
    MapNotes notes_[LevelData::MapCount];
    std::optional<ControlValues> controlsBefore_;
    std::optional<ControlValues> controlsAfter_;
};

} // namespace kestrom
