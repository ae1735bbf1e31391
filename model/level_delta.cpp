// Capturing and putting back the single values, map cells and table slots of an edit.
#include "model/level_delta.h"

#include <algorithm>
#include <cstring>

namespace kestrom {

LevelScalars LevelScalars::of(const LevelModel& m)
{
    LevelScalars s;
    s.tileCount = m.tileCount;
    s.tileWidth = m.tileWidth;
    s.tileHeight = m.tileHeight;
    s.fieldColumns = m.fieldColumns;
    s.fieldRows = m.fieldRows;
    s.sizingTileWidth = m.sizingTileWidth;
    s.sizingTileHeight = m.sizingTileHeight;
    s.maxFieldWidth = m.maxFieldWidth;
    s.maxFieldHeight = m.maxFieldHeight;
    s.fieldWidth = m.fieldWidth;
    s.fieldHeight = m.fieldHeight;
    s.obstacleCount = m.obstacleCount;
    s.guardCount = m.guardCount;
    s.entrance = m.entrance;
    s.exitZone = m.exitZone;
    s.dragStart = m.dragStart;
    return s;
}

void LevelScalars::applyTo(LevelModel& m) const
{
    m.tileCount = tileCount;
    m.tileWidth = tileWidth;
    m.tileHeight = tileHeight;
    m.fieldColumns = fieldColumns;
    m.fieldRows = fieldRows;
    m.sizingTileWidth = sizingTileWidth;
    m.sizingTileHeight = sizingTileHeight;
    m.maxFieldWidth = maxFieldWidth;
    m.maxFieldHeight = maxFieldHeight;
    m.fieldWidth = fieldWidth;
    m.fieldHeight = fieldHeight;
    m.obstacleCount = obstacleCount;
    m.guardCount = guardCount;
    m.entrance = entrance;
    m.exitZone = exitZone;
    m.dragStart = dragStart;
}

void MapDelta::add(int32_t column, int32_t row, int32_t before, int32_t after)
{
    before_.push_back(before);
    if (!runs_.empty()) {
        Run& last = runs_.back();
        if (last.column == column && last.firstRow + last.count == row) {
            // The last run's new values end the list, so one kept once can be spelled out here.
            if (last.oneAfter && after != after_[last.afterAt]) {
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
    if (count <= 0)
        return;
    const bool one = std::all_of(after + 1, after + count, [&](int32_t v) { return v == after[0]; });
    runs_.push_back(Run{column, firstRow, count, uint32_t(before_.size()), uint32_t(after_.size()), one});
    before_.insert(before_.end(), before, before + count);
    after_.insert(after_.end(), after, one ? after + 1 : after + count);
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

size_t MapDelta::bytes() const
{
    return runs_.capacity() * sizeof(Run) + (before_.capacity() + after_.capacity()) * sizeof(int32_t);
}

void MapDelta::shrink()
{
    runs_.shrink_to_fit();
    before_.shrink_to_fit();
    after_.shrink_to_fit();
}

TRect* rectTable(LevelModel& model, RectChange::Table table)
{
    switch (table) {
    case RectChange::Tiles: return model.tileRects;
    case RectChange::Obstacles: return model.obstacles;
    case RectChange::GuardPosts: return model.guardPosts;
    }
    return model.tileRects;
}

const TRect* rectTable(const LevelModel& model, RectChange::Table table)
{
    return rectTable(const_cast<LevelModel&>(model), table);
}

bool sameLevelData(const LevelModel& a, const LevelModel& b)
{
    if (!(LevelScalars::of(a) == LevelScalars::of(b)))
        return false;
    // TRect is four 32-bit integers without padding: equal bytes are equal rectangles.
    static_assert(sizeof(TRect) == 4 * sizeof(int32_t));
    for (auto table : {RectChange::Tiles, RectChange::Obstacles, RectChange::GuardPosts})
        if (std::memcmp(rectTable(a, table), rectTable(b, table), sizeof(TRect) * TableSize) != 0)
            return false;
    return std::memcmp(a.fieldMap, b.fieldMap, sizeof a.fieldMap) == 0 &&
           std::memcmp(a.paletteMap, b.paletteMap, sizeof a.paletteMap) == 0;
}

} // namespace kestrom
