// Picking tiles, laying them in the field, clearing it and sizing it.
#include "model/field_composition.h"

#include <cmath>
#include <memory>

#include "model/errors.h"
#include "model/number_text.h"

namespace kestrom {

namespace {
void requireCell(int32_t column, int32_t row, const char* what)
{
    // inTable decides the range; the message carries both coordinates so the report shows which
    // cell was refused.
    if (!inTable(column, row))
        throw EOutOfBounds(std::string(what) + " (" + numberText(int64_t{column}) + ", " +
                           numberText(int64_t{row}) + ") lies outside the table");
}

void requireSlot(int32_t slot)
{
    if (!inTable(slot))
        throw EOutOfBounds("Tile slot " + numberText(int64_t{slot}) + " lies outside the table");
}
} // namespace

int32_t pickTile(LevelModel& model, int32_t column, int32_t row)
{
    requireCell(column, row, "Palette cell");
    // The palette value is stored as it is, without the slot check that selectTile makes.
    model.selectedTile = model.paletteMap[column][row];
    return model.selectedTile;
}

ToggleResult toggleFieldCell(LevelModel& model, int32_t column, int32_t row)
{
    requireCell(column, row, "Field cell");
    int32_t& cell = model.fieldMap[column][row];
    // Any non-zero cell is cleared whatever tile is selected. An empty cell takes selectedTile, so
    // with selectedTile 0 the result is Placed and the cell stays 0.
    if (cell != 0) {
        cell = 0;
        return ToggleResult::Cleared;
    }
    cell = model.selectedTile;
    return ToggleResult::Placed;
}

void clearField(LevelModel& model)
{
    // Only the fieldColumns by fieldRows corner is cleared; cells beyond it keep their values.
    for (int32_t c = 0; c < model.fieldColumns; ++c)
        for (int32_t r = 0; r < model.fieldRows; ++r)
            model.fieldMap[c][r] = 0;
}

void setFieldCell(LevelModel& model, int32_t column, int32_t row, int32_t slot)
{
    requireCell(column, row, "Field cell");
    requireSlot(slot);
    model.fieldMap[column][row] = slot;
}

int32_t selectTile(LevelModel& model, int32_t slot)
{
    requireSlot(slot);
    model.selectedTile = slot;
    return slot;
}

int32_t tileAtPixel(const LevelModel& model, int32_t x, int32_t y)
{
    // Returns the lowest slot from 1 whose rectangle holds the point, edges half-open; k stays
    // below TableSize even when tileCount is larger, and 0 means no tile.
    for (int32_t k = 1; k <= model.tileCount && k < TableSize; ++k) {
        const TRect& t = model.tileRects[k];
        if (x >= t.Left && x < t.Right && y >= t.Top && y < t.Bottom)
            return k;
    }
    return 0;
}

SizingResult sizeField(LevelModel& model, int32_t tilesetWidth, int32_t tilesetHeight,
                       int32_t tileColumns, int32_t tileRows, int32_t gridWidth,
                       int32_t gridHeight, int32_t requestedWidth, int32_t requestedHeight)
{
    SizingResult result;

    // Each step stores before the next one runs, so a division error leaves
    // the earlier results in place and the later ones untouched.
    model.sizingTileWidth = std::trunc(checkedDivide(tilesetWidth, tileColumns));
    model.sizingTileHeight = std::trunc(checkedDivide(tilesetHeight, tileRows));
    const double tw = model.sizingTileWidth;
    const double th = model.sizingTileHeight;

    // Example: tileset 320x64 cut 10 by 2 gives tiles 32x32. Grid 640 gives n = 20, so the maximum
    // width is 20*32 - 20 = 620. A request of 700 is cut to 620, then rounded down to whole tiles,
    // 19*32 = 608, giving 19 columns.
    const double n = std::trunc(checkedDivide(gridWidth, tw));
    model.maxFieldWidth = n * tw - n;
    const double m = std::trunc(checkedDivide(gridHeight, th));
    model.maxFieldHeight = m * th - m;

    result.maximumText = sizeText(model.maxFieldWidth, model.maxFieldHeight);

    model.fieldWidth = requestedWidth >= model.maxFieldWidth ? model.maxFieldWidth : requestedWidth;
    model.fieldHeight = requestedHeight >= model.maxFieldHeight ? model.maxFieldHeight : requestedHeight;

    // Truncating to whole tiles keeps fieldColumns and fieldRows exact divisions below.
    model.fieldWidth = std::trunc(model.fieldWidth / tw) * tw;
    model.fieldHeight = std::trunc(model.fieldHeight / th) * th;

    // fieldMap holds TableSize cells a side: a larger field is cut to that, and
    // its texts and picture describe the field that is really there.
    if (model.fieldWidth / tw > TableSize)
        model.fieldWidth = TableSize * tw;
    if (model.fieldHeight / th > TableSize)
        model.fieldHeight = TableSize * th;

    result.fieldText = sizeText(model.fieldWidth, model.fieldHeight);

    model.fieldColumns = truncToInt32(model.fieldWidth / tw);
    model.fieldRows = truncToInt32(model.fieldHeight / th);

    result.markupWidth = roundToInt32(model.fieldWidth);
    result.markupHeight = roundToInt32(model.fieldHeight);
    return result;
}

SizingResult previewSizing(int32_t tilesetWidth, int32_t tilesetHeight, int32_t tileColumns, int32_t tileRows,
                           int32_t gridWidth, int32_t gridHeight, int32_t requestedWidth, int32_t requestedHeight)
{
    // Sizes a throwaway model, so the caller's level keeps its fields while the texts and markup
    // size are worked out.
    const auto scratch = std::make_unique<LevelModel>();
    return sizeField(*scratch, tilesetWidth, tilesetHeight, tileColumns, tileRows, gridWidth, gridHeight,
                     requestedWidth, requestedHeight);
}

std::string sizeText(double width, double height)
{
    return numberText(width) + "x" + numberText(height);
}

} // namespace kestrom
