// What a crash must not lose: the level a designer set and the window's values beside it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/level_delta.h"
#include "model/level_model.h"
#include "model/undo_history.h"
#include "recovery/map_copy.h"

namespace kestrom {

/// The window's values that a snapshot keeps beside the level: the four number
/// boxes as whole numbers and what the undo history keeps of the window. A
/// default one holds the editor's values at start.
struct WindowValues {
    int32_t tileColumns = 5;  // "кол-во в ширину"
    int32_t tileRows = 5;     // "кол-во в высоту"
    int32_t fieldWidth = 0;   // "ширина поля", in pixels
    int32_t fieldHeight = 0;  // "высота поля"
    ControlValues controls = startControls();

    /// The undo history's window values of a fresh window: the split counts of
    /// the boxes, no sizing texts, the markup picture at 617 x 473.
    static ControlValues startControls();
    friend bool operator==(const WindowValues&, const WindowValues&) = default;
};

/// One moment of the level: every field of the model a designer set (all of
/// both maps, all slots of the three tables), the picked tile, the label font
/// size and the project folder, but not the tileset's pixels, which the window
/// reloads from projectDir + "bmp/qwer.bmp".
struct LevelSnapshot {
    /// The model's projectDir made absolute against the working folder when it
    /// was relative, so that a restart elsewhere finds the same project.
    std::string projectDir;
    LevelScalars scalars;
    int32_t selectedTile = 0;
    int32_t labelFontSize = 0;
    std::array<TRect, TableSize> tileRects{};
    std::array<TRect, TableSize> obstacles{};
    std::array<TRect, TableSize> guardPosts{};
    MapCopy fieldMap;
    MapCopy paletteMap;
    WindowValues window;

    friend bool operator==(const LevelSnapshot&, const LevelSnapshot&) = default;
};

/// The snapshot of model and the window's values. Copies only (two maps of a
/// megabyte each, three tables, the scalars): cheap enough for the window's
/// thread at every change.
LevelSnapshot captureSnapshot(const LevelModel& model, const WindowValues& window);

/// Puts snapshot into model: every field captureSnapshot took, the tileset
/// left as it is. Raises std::invalid_argument, before anything changes, for
/// a snapshot whose maps were moved away.
void applySnapshot(const LevelSnapshot& snapshot, LevelModel& model);

/// folder as an absolute path: kept when empty or absolute, else put after
/// the working folder ("project1/" becomes "/home/anna/project1/").
std::string absoluteFolder(const std::string& folder);

} // namespace kestrom
