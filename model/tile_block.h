// A block of tile slots picked up from the field or pasted as text: the brush that fills, stamps and strokes lay.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/level_model.h"

namespace kestrom {

/// columns x rows tile slots, row by row; a 1 x 1 block is a single tile.
struct TileBlock {
    int32_t columns = 1;
    int32_t rows = 1;
    std::vector<int32_t> cells = std::vector<int32_t>(1, 0);

    static TileBlock single(int32_t slot) { return {1, 1, {slot}}; }
    /// The field cells of columns x rows from (column, row) on; cells outside the table count as empty.
    static TileBlock fromField(const LevelData& level, int32_t column, int32_t row, int32_t columns, int32_t rows);

    bool isSingle() const { return columns == 1 && rows == 1; }
    int32_t at(int32_t column, int32_t row) const { return cells[size_t(row) * size_t(columns) + size_t(column)]; }
    /// The slot a fill repeating the block from (originColumn, originRow) lays at (column, row).
    int32_t repeatedAt(int32_t column, int32_t row, int32_t originColumn, int32_t originRow) const;
    friend bool operator==(const TileBlock&, const TileBlock&) = default;
};

/// The block as text a spreadsheet or a text editor takes: a line a row, the
/// numbers separated by commas, 0 for an empty cell: "1,2,3\n0,4,4\n".
std::string tileBlockText(const TileBlock& block);

/// Why a text is not a block of tile numbers: the first row and column (both
/// from 1; column 0 when the row as a whole is wrong) and what is there.
struct BlockTextProblem {
    int32_t row = 0;
    int32_t column = 0;
    std::string what;  // Russian: "«x» — не номер фрагмента"
};

/// Reads a block from text: rows on lines, numbers separated by commas, tabs
/// or semicolons, blanks around them ignored, an empty last line too. Every
/// number must be a tile of the current split (0 to tileCount), every row as
/// long as the first, at most TableSize rows and columns.
std::variant<TileBlock, BlockTextProblem> parseTileBlock(std::string_view text, int32_t tileCount);

} // namespace kestrom
