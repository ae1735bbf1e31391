// Capturing and putting back the single values, map cells and table slots of an edit.
#include "model/level_delta.h"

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
    if (!runs_.empty()) {
        Run& last = runs_.back();
        if (last.column == column && last.firstRow + last.count == row) {
            ++last.count;
            before_.push_back(before);
            after_.push_back(after);
            return;
        }
    }
    runs_.push_back(Run{column, row, 1, static_cast<uint32_t>(before_.size())});
    before_.push_back(before);
    after_.push_back(after);
}

void MapDelta::apply(LevelMap& map, const std::vector<int32_t>& values) const
{
    for (const Run& run : runs_)
        std::memcpy(&map[run.column][run.firstRow], values.data() + run.at, sizeof(int32_t) * size_t(run.count));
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
