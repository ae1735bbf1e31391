// Filling along the columns, as the map stores them, so a region of one tile costs about a pass over its cells.
#include "model/field_tools.h"

#include <algorithm>
#include <cstring>

namespace kestrom {

namespace {

// The first of rows from..end-1 whose cell does not hold tile, or end.
int32_t runEnd(const int32_t* cells, int32_t from, int32_t end, int32_t tile)
{
    // Thirty-two cells a look, with no branch among them, so that they are compared together.
    for (; end - from >= 32; from += 32) {
        int32_t other = 0;
        for (int32_t i = 0; i < 32; ++i)
            other |= cells[from + i] ^ tile;
        if (other != 0)
            break;
    }
    while (from < end && cells[from] == tile)
        ++from;
    return from;
}

} // namespace

std::vector<CellSpan> sameTileRegion(const LevelData& level, int32_t column, int32_t row)
{
    const int32_t columns = level.fieldColumns, rows = level.fieldRows;
    std::vector<CellSpan> spans;
    if (column < 0 || row < 0 || column >= columns || row >= rows)
        return spans;
    const int32_t tile = level.fieldMap[column][row];
    // Every span is a whole run of the tile down its column, so a run is found
    // whole or not at all, and one cell of it tells which.
    std::vector<uint8_t> seen(size_t(columns) * size_t(rows), 0);
    auto seenIn = [&](int32_t c) { return seen.data() + size_t(c) * size_t(rows); };
    // A run still to take: cells top..bottom of its column are known to hold the tile.
    struct Seed {
        int32_t column, top, bottom;
    };
    std::vector<Seed> seeds{{column, row, row}};
    while (!seeds.empty()) {
        const Seed seed = seeds.back();
        seeds.pop_back();
        const int32_t c = seed.column;
        if (seenIn(c)[seed.top])
            continue;
        const int32_t* cells = level.fieldMap[c];
        int32_t top = seed.top, bottom = seed.bottom;
        while (top > 0 && cells[top - 1] == tile)
            --top;
        bottom = runEnd(cells, bottom + 1, rows, tile) - 1;
        std::memset(seenIn(c) + top, 1, size_t(bottom - top + 1));
        spans.push_back({c, top, bottom - top + 1});
        // One seed for each run of the tile beside the span, in the columns left and right.
        for (const int32_t next : {c - 1, c + 1}) {
            if (next < 0 || next >= columns)
                continue;
            const int32_t* beside = level.fieldMap[next];
            const uint8_t* seenBeside = seenIn(next);
            for (int32_t k = top; k <= bottom;) {
                if (seenBeside[k]) {
                    // A run taken already: on to the first cell not taken.
                    const void* open = std::memchr(seenBeside + k, 0, size_t(bottom - k + 1));
                    if (!open)
                        break;
                    k = int32_t(static_cast<const uint8_t*>(open) - seenBeside);
                    continue;
                }
                if (beside[k] != tile) {
                    ++k;
                    continue;
                }
                const int32_t first = k;
                k = runEnd(beside, k, bottom + 1, tile);
                seeds.push_back({next, first, k - 1});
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
            // Bounds in locals: the cells are int32_t as the span's fields are, and
            // the compiler would otherwise read the span again after every write.
            const int32_t tile = brush.cells[0];
            int32_t* const end = cells + s.row + s.count;
            int64_t kept = 0;
            for (int32_t* cell = cells + s.row; cell != end; ++cell) {
                kept += *cell == tile;
                *cell = tile;
            }
            changed += s.count - kept;
            continue;
        }
        // The block's place worked out once a span, as repeatedAt does, then stepped
        // down its rows: two divisions a cell were most of such a fill.
        auto wrapped = [](int64_t offset, int32_t size) { return int32_t((offset % size + size) % size); };
        const int32_t blockColumn = wrapped(int64_t{s.column} - originColumn, brush.columns);
        int32_t blockRow = wrapped(int64_t{s.row} - originRow, brush.rows);
        const int32_t end = s.row + s.count, rows = brush.rows;
        const int32_t* column = brush.cells.data() + blockColumn;
        const size_t stride = size_t(brush.columns);
        for (int32_t r = s.row; r < end; ++r) {
            const int32_t tile = column[size_t(blockRow) * stride];
            changed += cells[r] != tile;
            cells[r] = tile;
            if (++blockRow == rows)
                blockRow = 0;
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
    const int32_t columns = level.fieldColumns, rows = level.fieldRows;
    for (int32_t c = 0; c < columns; ++c) {
        int32_t* cells = level.fieldMap[c];
        // Every cell written, without a branch, so the loop runs several cells at a time.
        for (int32_t r = 0; r < rows; ++r) {
            const bool hit = cells[r] == from;
            replaced += hit;
            cells[r] = hit ? to : cells[r];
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
