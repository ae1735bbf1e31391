// The field's map-editor tools: flood and rectangle fills, stamping a block, replacing a tile, resizing the field.
#pragma once

#include <cstdint>
#include <vector>

#include "model/level_model.h"
#include "model/tile_block.h"

namespace kestrom {

/// Cells row..row+count-1 of one column.
struct CellSpan {
    int32_t column = 0;
    int32_t row = 0;
    int32_t count = 0;
    friend bool operator==(const CellSpan&, const CellSpan&) = default;
};

/// The region of cells that hold the same tile as (column, row) and touch it by
/// a side, inside the field, as runs down the columns; nothing for a cell
/// outside the field.
std::vector<CellSpan> sameTileRegion(const LevelData& level, int32_t column, int32_t row);

/// Lays brush over the spans, the block repeated from (originColumn,
/// originRow); returns how many cells changed.
int64_t fillSpans(LevelData& level, const std::vector<CellSpan>& spans, const TileBlock& brush, int32_t originColumn,
                  int32_t originRow);

/// The spans of the rectangle between two cells, both included, cut to the field.
std::vector<CellSpan> rectangleSpans(const LevelData& level, int32_t column1, int32_t row1, int32_t column2,
                                     int32_t row2);

/// Lays block with its top-left corner at (column, row); cells that would fall
/// outside the field are skipped, empty cells of the block laid as empty.
/// Returns how many cells changed.
int64_t stampBlock(LevelData& level, int32_t column, int32_t row, const TileBlock& block);

/// Every cell of the field holding from gets to; returns how many.
int64_t replaceTile(LevelData& level, int32_t from, int32_t to);

/// The field becomes columns x rows cells (1 to TableSize each); the cells that
/// stay inside keep their tiles, those outside are kept for a larger field again.
void resizeField(LevelData& level, int32_t columns, int32_t rows);

/// The bounding box of spans, in cells: first column and row, and one past the last.
struct SpanBounds {
    int32_t column = 0, row = 0, endColumn = 0, endRow = 0;
};
SpanBounds boundsOf(const std::vector<CellSpan>& spans);

} // namespace kestrom
