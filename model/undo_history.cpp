// Recording steps as differences, and moving back and forth through them.
#include "model/undo_history.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kestrom {

size_t UndoStep::bytes() const
{
    return sizeof(UndoStep) + name.capacity() + field.bytes() + palette.bytes() + rects.capacity() * sizeof(RectChange) +
           (controlsBefore ? controlsBefore->maximumText.capacity() + controlsBefore->fieldText.capacity() : 0) +
           (controlsAfter ? controlsAfter->maximumText.capacity() + controlsAfter->fieldText.capacity() : 0);
}

void UndoHistory::MapNotes::note(const LevelMap& map, int32_t column, int32_t row)
{
    if (inTable(column, row) && !inArea(column, row))
        cells.push_back(Noted{column, row, map[column][row]});
}

void UndoHistory::MapNotes::noteArea(const LevelMap& map, int32_t columns, int32_t rows)
{
    columns = std::clamp(columns, 0, TableSize);
    rows = std::clamp(rows, 0, TableSize);
    if (columns == 0 || rows == 0)
        return;
    if (areaColumns == 0 && cells.empty()) {
        areaColumns = columns;
        areaRows = rows;
        // Appended, not resized and then copied over: zeroing a megabyte first costs what the copy does.
        area.clear();
        area.reserve(size_t(columns) * size_t(rows));
        for (int32_t c = 0; c < columns; ++c)
            area.insert(area.end(), map[c], map[c] + rows);
        return;
    }
    // The area noted first keeps its first values; only what lies beyond it is noted cell by cell.
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = c < areaColumns ? areaRows : 0; r < rows; ++r)
            cells.push_back(Noted{c, r, map[c][r]});
}

UndoHistory::MapNotes::ColumnChange UndoHistory::MapNotes::compare(int32_t column, const int32_t* now) const
{
    // One pass without a branch, so that the compiler compares several cells at a time.
    const int32_t* was = area.data() + size_t(column) * size_t(areaRows);
    ColumnChange change;
    for (int32_t r = 0; r < areaRows; ++r) {
        change.differing += was[r] != now[r];
        change.likeFirst += now[r] == now[0];
    }
    return change;
}

MapDelta UndoHistory::MapNotes::changes(const LevelMap& map)
{
    // A stroke's cells come in the order the pointer went. Stable, so of a cell
    // noted twice the first value comes first.
    if (!std::is_sorted(cells.begin(), cells.end()))
        std::stable_sort(cells.begin(), cells.end());

    // An area whose every cell changed (a fill, a replace or a clear of the whole
    // field) keeps its copy as the step's old values: the copy is not made twice.
    if (cells.empty() && areaColumns > 0) {
        std::vector<uint8_t> oneAfter(static_cast<size_t>(areaColumns));
        int32_t c = 0;
        for (; c < areaColumns; ++c) {
            const ColumnChange change = compare(c, map[c]);
            if (change.differing != areaRows)
                break;
            oneAfter[size_t(c)] = change.likeFirst == areaRows;
        }
        if (c == areaColumns)
            return MapDelta::ofWholeColumns(std::move(area), areaColumns, areaRows, map, oneAfter);
    }

    MapDelta delta;
    size_t next = 0;
    // Cells noted one by one lie outside the area: in its columns, only below its rows.
    auto addCellsBefore = [&](int32_t column) {
        for (; next < cells.size() && cells[next].column < column; ++next) {
            const Noted& n = cells[next];
            if (next > 0 && cells[next - 1].column == n.column && cells[next - 1].row == n.row)
                continue;
            const int32_t now = map[n.column][n.row];
            if (now != n.before)
                delta.add(n.column, n.row, n.before, now);
        }
    };
    // The area's columns that changed, so that the delta is given its room once
    // instead of growing, and copied again, a column at a time.
    std::vector<int32_t> changedColumns;
    for (int32_t c = 0; c < areaColumns; ++c)
        if (std::memcmp(area.data() + size_t(c) * size_t(areaRows), map[c], sizeof(int32_t) * size_t(areaRows)) != 0)
            changedColumns.push_back(c);
    delta.reserve(changedColumns.size() * size_t(areaRows) + cells.size());
    for (const int32_t c : changedColumns) {
        addCellsBefore(c);
        const int32_t* was = area.data() + size_t(c) * size_t(areaRows);
        const int32_t* now = map[c];
        // A fill, a replace or a clear mostly changes whole columns.
        const ColumnChange change = compare(c, now);
        if (change.differing == areaRows) {
            delta.addRun(c, 0, areaRows, was, now, change.likeFirst == areaRows);
            continue;
        }
        for (int32_t r = 0; r < areaRows;) {
            if (was[r] == now[r]) {
                ++r;
                continue;
            }
            int32_t end = r + 1;
            while (end < areaRows && was[end] != now[end])
                ++end;
            delta.addRun(c, r, end - r, was + r, now + r);
            r = end;
        }
    }
    addCellsBefore(TableSize);
    delta.shrink();
    return delta;
}

void UndoHistory::MapNotes::clear()
{
    areaColumns = 0;
    areaRows = 0;
    cells.clear();
    // A clear of the whole field notes a quarter million cells; that room is not kept for every toggle after it.
    if (cells.capacity() > 4096)
        cells.shrink_to_fit();
    if (area.capacity() > 4096)
        area = {};
    else
        area.clear();
}

UndoHistory::UndoHistory(size_t byteLimit)
    : byteLimit_(byteLimit), tablesBefore_(std::make_unique<LevelTable[]>(LevelData::TableCount))
{
}

UndoHistory::~UndoHistory() = default;

void UndoHistory::begin(const LevelData& level)
{
    if (depth_++ > 0)
        return;
    name_.clear();
    scalarsBefore_ = level;
    for (int t = 0; t < LevelData::TableCount; ++t)
        std::memcpy(tablesBefore_[size_t(t)], level.table(t), sizeof(LevelTable));
    controlsBefore_.reset();
    controlsAfter_.reset();
}

void UndoHistory::noteCell(const LevelData& level, int map, int32_t column, int32_t row)
{
    if (recording())
        notes_[map].note(level.map(map), column, row);
}

void UndoHistory::noteArea(const LevelData& level, int map, int32_t columns, int32_t rows)
{
    if (recording())
        notes_[map].noteArea(level.map(map), columns, rows);
}

void UndoHistory::setControlsBefore(const ControlValues& values)
{
    if (recording() && !controlsBefore_)
        controlsBefore_ = values;
}

void UndoHistory::setControlsAfter(const ControlValues& values)
{
    if (recording())
        controlsAfter_ = values;
}

bool UndoHistory::end(const LevelData& level, const std::string& name)
{
    if (depth_ == 0)
        return false;
    if (--depth_ > 0) {
        if (name_.empty())
            name_ = name;
        return false;
    }

    UndoStep step;
    step.name = name.empty() ? name_ : name;
    step.before = scalarsBefore_;
    step.after = level;
    for (int m = 0; m < LevelData::MapCount; ++m) {
        step.map(m) = notes_[m].changes(level.map(m));
        notes_[m].clear();
    }
    for (int t = 0; t < LevelData::TableCount; ++t) {
        const TRect* now = level.table(t);
        const TRect* before = tablesBefore_[size_t(t)];
        if (std::memcmp(now, before, sizeof(LevelTable)) == 0)
            continue;
        for (int32_t k = 0; k < TableSize; ++k)
            if (!(now[k] == before[k]))
                step.rects.push_back(RectChange{t, k, before[k], now[k]});
    }
    step.rects.shrink_to_fit();
    step.controlsBefore = std::move(controlsBefore_);
    step.controlsAfter = std::move(controlsAfter_);
    controlsBefore_.reset();
    controlsAfter_.reset();

    const bool controlsChanged = step.controlsBefore && step.controlsAfter && !(*step.controlsBefore == *step.controlsAfter);
    if (step.before == step.after && step.field.empty() && step.palette.empty() && step.rects.empty() && !controlsChanged)
        return false;
    keep(std::move(step));
    return true;
}

void UndoHistory::keep(UndoStep&& step)
{
    // A new step ends the redo branch; a clean point on it can no longer be reached.
    while (steps_.size() > next_) {
        bytes_ -= steps_.back().bytes();
        steps_.pop_back();
    }
    if (clean_ > static_cast<int64_t>(next_))
        clean_ = -1;
    bytes_ += step.bytes();
    steps_.push_back(std::move(step));
    next_ = steps_.size();
    // The newest step stays even alone over the limit: it is the one the designer just made.
    while (bytes_ > byteLimit_ && steps_.size() > 1)
        dropOldest();
    changed();
}

void UndoHistory::dropOldest()
{
    bytes_ -= steps_.front().bytes();
    steps_.pop_front();
    --next_;
    clean_ = clean_ <= 0 ? -1 : clean_ - 1;
}

namespace {

void putBack(LevelData& level, const UndoStep& step, bool forward)
{
    static_cast<LevelScalars&>(level) = forward ? step.after : step.before;
    for (int m = 0; m < LevelData::MapCount; ++m) {
        if (forward)
            step.map(m).redo(level.map(m));
        else
            step.map(m).undo(level.map(m));
    }
    for (const RectChange& r : step.rects)
        level.table(r.table)[r.slot] = forward ? r.after : r.before;
}

} // namespace

const UndoStep* UndoHistory::undo(LevelData& level)
{
    if (recording() || next_ == 0)
        return nullptr;
    --next_;
    putBack(level, steps_[next_], false);
    changed();
    return &steps_[next_];
}

const UndoStep* UndoHistory::redo(LevelData& level)
{
    if (recording() || next_ >= steps_.size())
        return nullptr;
    putBack(level, steps_[next_], true);
    ++next_;
    changed();
    return &steps_[next_ - 1];
}

void UndoHistory::reset(bool clean)
{
    depth_ = 0;
    for (MapNotes& notes : notes_)
        notes.clear();
    steps_.clear();
    bytes_ = 0;
    next_ = 0;
    clean_ = clean ? 0 : -1;
    changed();
}

void UndoHistory::markClean()
{
    clean_ = static_cast<int64_t>(next_);
    changed();
}

} // namespace kestrom
