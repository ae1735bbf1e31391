// The snapshot file: small, versioned JSON, with maps and tables written sparsely.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "recovery/level_snapshot.h"

namespace kestrom {

/// The format snapshotJson writes. Version 1 lacked the "window" object; it
/// reads as the window's values at start. Versions 1 and 2 also kept the
/// sizing's working values and the drag's start, which are read past.
/// Versions before 4 lacked "levelName": they read as the level LevelName.
constexpr int32_t SnapshotVersion = 4;

/// The snapshot as UTF-8 JSON text, one field a line:
///   "format": "kestrom level snapshot", "version": 4, "projectDir": "...",
///   "levelName": "Etap0",
///   "level": the level's single values under the names LevelScalars lists,
///     rectangles ("entrance", "exitZone") as [Left, Top, Right, Bottom], then
///     "selectedTile" and "labelFontSize", the tables as LevelData lists them
///     ("tileRects", "obstacles", "guardPosts") as [slot, Left, Top,
///     Right, Bottom] for each slot that is not all zeros, and its maps
///     ("paletteMap", "fieldMap") as runs [column, firstRow, [slot, ...]] of the
///     non-zero cells down a column;
///   "window": the four number boxes and the undo history's ControlValues.
/// A level of a few hundred cells takes a few kilobytes.
std::string snapshotJson(const LevelSnapshot& snapshot);

/// The snapshot that text holds, checked whole before it is given: every
/// field present with its type, counts and slots within the model's limits,
/// no cell or slot given twice. Raises SnapshotError saying what is wrong, and
/// with newerFormat() set for a version above SnapshotVersion.
LevelSnapshot readSnapshotJson(std::string_view text);

} // namespace kestrom
