// Blocks of tiles: taken from the field, repeated, written as text and read back.
#include "model/tile_block.h"

#include <charconv>

#include "model/number_text.h"

namespace kestrom {

// Cells are stored row by row (index r * columns + c), while fieldMap is indexed column first.
// Each cell starts at 0 and is copied only where inTable holds. For example, a 2 x 1 block from
// (-1, 0) gets 0 and then fieldMap[0][0].
TileBlock TileBlock::fromField(const LevelData& level, int32_t column, int32_t row, int32_t columns, int32_t rows)
{
    TileBlock block{columns, rows, std::vector<int32_t>(size_t(columns) * size_t(rows), 0)};
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            if (inTable(column + c, row + r))
                block.cells[size_t(r) * size_t(columns) + size_t(c)] = level.fieldMap[column + c][row + r];
    return block;
}

int32_t TileBlock::repeatedAt(int32_t column, int32_t row, int32_t originColumn, int32_t originRow) const
{
    // The block keeps its place from the origin on, to the left and above too.
    const int64_t c = ((int64_t{column} - originColumn) % columns + columns) % columns;
    const int64_t r = ((int64_t{row} - originRow) % rows + rows) % rows;
    return at(int32_t(c), int32_t(r));
}

// Every row ends in '\n', the last one too. parseTileBlock drops trailing empty lines, so this
// text reads back to the same block.
std::string tileBlockText(const TileBlock& block)
{
    std::string text;
    for (int32_t r = 0; r < block.rows; ++r) {
        for (int32_t c = 0; c < block.columns; ++c) {
            if (c > 0)
                text += ',';
            text += numberText(int64_t{block.at(c, r)});
        }
        text += '\n';
    }
    return text;
}

namespace {

// Tabs count as separators, which lets cells copied from a spreadsheet be read.
bool separator(char ch) { return ch == ',' || ch == '\t' || ch == ';'; }

// Only spaces and '\r' are stripped, so lines ending in "\r\n" read like lines ending in "\n".
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// What is shown of a wrong piece of text: short enough for the status line.
std::string shown(std::string_view piece)
{
    constexpr size_t most = 12;
    // A piece longer than 12 bytes is cut to its first 12 bytes followed by "…".
    return piece.size() <= most ? std::string(piece) : std::string(piece.substr(0, most)) + "…";
}

} // namespace

std::variant<TileBlock, BlockTextProblem> parseTileBlock(std::string_view text, int32_t tileCount)
{
    TileBlock block{0, 0, {}};
    std::vector<std::string_view> lines;
    // Because the test is at <= size, a text ending in '\n' yields a final empty line, and an
    // empty text yields one empty line. For example, "1,2\n" becomes "1,2" and "". The loop that
    // follows removes such trailing lines.
    for (size_t at = 0; at <= text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    while (!lines.empty() && trimmed(lines.back()).empty())
        lines.pop_back();
    if (lines.empty())
        return BlockTextProblem{1, 0, "в буфере нет чисел"};
    // The limit is checked after trailing blank lines are dropped. The first row over the limit is
    // reported.
    if (lines.size() > size_t(TableSize))
        return BlockTextProblem{TableSize + 1, 0, "строк больше " + numberText(int64_t{TableSize})};

    for (size_t r = 0; r < lines.size(); ++r) {
        const int32_t row = int32_t(r) + 1;
        std::string_view line = lines[r];
        int32_t column = 0;
        // Each pass takes the piece up to the next separator. A separator at the end of a line
        // leaves an empty piece, which is rejected: "1,2," fails at column 3, and an empty line in
        // the middle fails at column 1.
        for (;;) {
            size_t end = 0;
            while (end < line.size() && !separator(line[end]))
                ++end;
            const std::string_view piece = trimmed(line.substr(0, end));
            ++column;
            // This is checked before parsing, so an overlong row is reported at column TableSize +
            // 1.
            if (column > TableSize)
                return BlockTextProblem{row, column, "столбцов больше " + numberText(int64_t{TableSize})};
            int64_t value = -1;
            // from_chars must consume the whole piece, so "3x" and "+3" are rejected. A value too
            // large for int64 sets an error and is rejected too.
            const auto [next, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
            if (piece.empty() || error != std::errc() || next != piece.data() + piece.size())
                return BlockTextProblem{row, column, "«" + shown(piece) + "» — не номер фрагмента"};
            // 0 is accepted as an empty cell; tile slots run from 1 to tileCount.
            if (value < 0 || value > tileCount)
                return BlockTextProblem{row, column,
                                        "фрагмента " + numberText(value) + " нет: их " + numberText(int64_t{tileCount})};
            block.cells.push_back(int32_t(value));
            if (end >= line.size())
                break;
            line.remove_prefix(end + 1);
        }
        // The first row fixes the width. A later row of another length is reported with column 0.
        if (r == 0)
            block.columns = column;
        else if (column != block.columns)
            return BlockTextProblem{row, 0,
                                    countText(column, "число", "числа", "чисел") + ", а в первой строке " +
                                        numberText(int64_t{block.columns}) + ": это не прямоугольник"};
    }
    block.rows = int32_t(lines.size());
    return block;
}

} // namespace kestrom
