// Picking tiles, laying them in the field, clearing it and sizing it.
#pragma once

#include <cstdint>
#include <string>

#include "model/level_model.h"

namespace kestrom {

enum class ToggleResult { Placed, Cleared };

/// The markup picture's largest side when the field's size comes from cells, as an
/// open or a resize gives it, not from the window: a field of large tiles cannot ask
/// for a picture of gigabytes.
constexpr int32_t LargestMarkupSide = 16384;

/// What the window shows after a sizing.
struct SizingResult {
    std::string maximumText;  // e.g. "868x651"
    std::string fieldText;    // e.g. "480x288"
    int32_t markupWidth = 0;  // the markup picture's size; may be negative
    int32_t markupHeight = 0;
};

/// selectedTile := paletteMap[column][row]; returns it.
int32_t pickTile(LevelModel& model, int32_t column, int32_t row);

/// Empties a filled cell (Cleared) or lays selectedTile into an empty one (Placed).
ToggleResult toggleFieldCell(LevelModel& model, int32_t column, int32_t row);

/// Empties every cell of the field; cells outside it keep their slots.
void clearField(LevelModel& model);

/// fieldMap[column][row] := slot. A stroke's step: unlike the toggle it never
/// turns a laid cell into an empty one unless slot is 0.
void setFieldCell(LevelModel& model, int32_t column, int32_t row, int32_t slot);

/// selectedTile := slot, for picks outside the palettes (the tileset view, a
/// field cell); returns it.
int32_t selectTile(LevelModel& model, int32_t slot);

/// The tile of the last split whose rectangle holds tileset pixel (x, y), or 0.
int32_t tileAtPixel(const LevelModel& model, int32_t x, int32_t y);

/// Sizes the field from a requested size in pixels, within what a grid of
/// gridWidth x gridHeight pixels can show and at most TableSize cells a side.
/// Results are stored step by step; a tile size of zero raises the division
/// error and leaves the field, its texts and the picture size as they were.
SizingResult sizeField(LevelModel& model, int32_t tilesetWidth, int32_t tilesetHeight,
                       int32_t tileColumns, int32_t tileRows, int32_t gridWidth,
                       int32_t gridHeight, int32_t requestedWidth, int32_t requestedHeight);

/// What sizeField would give for these arguments, without sizing any level:
/// the texts and picture size a field of that many pixels shows. Raises as
/// sizeField does for a tile size of zero.
SizingResult previewSizing(int32_t tilesetWidth, int32_t tilesetHeight, int32_t tileColumns, int32_t tileRows,
                           int32_t gridWidth, int32_t gridHeight, int32_t requestedWidth, int32_t requestedHeight);

/// "WxH" in plain decimal, e.g. "868x651".
std::string sizeText(double width, double height);

} // namespace kestrom
