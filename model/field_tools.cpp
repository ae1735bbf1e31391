// Filling along the columns, as the map stores them, so a region of one tile costs about a pass over its cells.
#include "model/field_tools.h"

#include <algorithm>

namespace kestrom {

std::vector<CellSpan> sameTileRegion(const LevelData& level, int32_t column, int32_t row)
{
    const int32_t columns = level.fieldColumns, rows = level.fieldRows;
    std::vector<CellSpan> spans;
    if (column < 0 || row < 0 || column >= columns || row >= rows)
        return spans;
    const int32_t tile = level.fieldMap[column][row];
    std::vector<uint8_t> seen(size_t(columns) * size_t(rows), 0);
    auto visited = [&](int32_t c, int32_t r) -> uint8_t& { return seen[size_t(c) * size_t(rows) + size_t(r)]; };
    std::vector<std::pair<int32_t, int32_t>> seeds{{column, row}};
    while (!seeds.empty()) {
        const auto [c, r] = seeds.back();
        seeds.pop_back();
        if (visited(c, r) || level.fieldMap[c][r] != tile)
            continue;
        const int32_t* cells = level.fieldMap[c];
        int32_t top = r, bottom = r;
        while (top > 0 && cells[top - 1] == tile && !visited(c, top - 1))
            --top;
        while (bottom + 1 < rows && cells[bottom + 1] == tile && !visited(c, bottom + 1))
            ++bottom;
        for (int32_t k = top; k <= bottom; ++k)
            visited(c, k) = 1;
        spans.push_back({c, top, bottom - top + 1});
        // One seed for each run of the tile beside the span, in the columns left and right.
        for (const int32_t next : {c - 1, c + 1}) {
            if (next < 0 || next >= columns)
                continue;
            const int32_t* beside = level.fieldMap[next];
            bool inRun = false;
            for (int32_t k = top; k <= bottom; ++k) {
                const bool open = beside[k] == tile && !visited(next, k);
                if (open && !inRun)
                    seeds.push_back({next, k});
                inRun = open;
            }
        }
    }
    return spans;
}

int64_t fillSpans(LevelData& level, const std::vector<CellSpan>& spans, const TileBlock& brush, int32_t originColumn,
                  int32_t originRow)
{
    int64_t changed = 0;
    for (const CellSpan& s : spans) {
        int32_t* cells = level.fieldMap[s.column];
        if (brush.isSingle()) {
            const int32_t tile = brush.cells[0];
            for (int32_t r = s.row; r < s.row + s.count; ++r) {
                changed += cells[r] != tile;
                cells[r] = tile;
            }
            continue;
        }
        for (int32_t r = s.row; r < s.row + s.count; ++r) {
            const int32_t tile = brush.repeatedAt(s.column, r, originColumn, originRow);
            changed += cells[r] != tile;
            cells[r] = tile;
        }
    }
    return changed;
}

std::vector<CellSpan> rectangleSpans(const LevelData& level, int32_t column1, int32_t row1, int32_t column2,
                                     int32_t row2)
{
    const int32_t left = std::max(0, std::min(column1, column2));
    const int32_t right = std::min<int32_t>(level.fieldColumns - 1, std::max(column1, column2));
    const int32_t top = std::max(0, std::min(row1, row2));
    const int32_t bottom = std::min<int32_t>(level.fieldRows - 1, std::max(row1, row2));
    std::vector<CellSpan> spans;
    for (int32_t c = left; c <= right && top <= bottom; ++c)
        spans.push_back({c, top, bottom - top + 1});
    return spans;
}

int64_t stampBlock(LevelData& level, int32_t column, int32_t row, const TileBlock& block)
{
    int64_t changed = 0;
    for (int32_t c = std::max(0, -column); c < block.columns && int64_t{column} + c < level.fieldColumns; ++c)
        for (int32_t r = std::max(0, -row); r < block.rows && int64_t{row} + r < level.fieldRows; ++r) {
            int32_t& cell = level.fieldMap[column + c][row + r];
            const int32_t tile = block.at(c, r);
            changed += cell != tile;
            cell = tile;
        }
    return changed;
}

int64_t replaceTile(LevelData& level, int32_t from, int32_t to)
{
    int64_t replaced = 0;
    for (int32_t c = 0; c < level.fieldColumns; ++c) {
        int32_t* cells = level.fieldMap[c];
        for (int32_t r = 0; r < level.fieldRows; ++r)
            if (cells[r] == from) {
                cells[r] = to;
                ++replaced;
            }
    }
    return replaced;
}

void resizeField(LevelData& level, int32_t columns, int32_t rows)
{
    level.fieldColumns = columns;
    level.fieldRows = rows;
}

SpanBounds boundsOf(const std::vector<CellSpan>& spans)
{
    if (spans.empty())
        return {};
    SpanBounds b{spans[0].column, spans[0].row, spans[0].column + 1, spans[0].row + spans[0].count};
    for (const CellSpan& s : spans) {
        b.column = std::min(b.column, s.column);
        b.row = std::min(b.row, s.row);
        b.endColumn = std::max(b.endColumn, s.column + 1);
        b.endRow = std::max(b.endRow, s.row + s.count);
    }
    return b;
}

} // namespace kestrom
