// What a crash must not lose: the level a designer set and the window's values beside it.
#pragma once

#include <cstdint>
#include <string>

#include "model/level_document.h"
#include "model/level_model.h"
#include "model/level_name.h"
#include "model/level_value.h"
#include "model/undo_history.h"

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

    friend bool operator==(const WindowValues&, const WindowValues&) = default;
};

/// One moment of the level: the level itself (every value, table slot and map
/// cell LevelData lists), the picked tile, the label font size, the project
/// folder and the level's name, but not the tileset's pixels, which the window
/// reloads from projectDir + "bmp/qwer.bmp".
struct LevelSnapshot {
    /// The model's projectDir made absolute against the working folder when it
    /// was relative, so that a restart elsewhere finds the same project.
    std::string projectDir;
    std::string levelName = LevelName;
    LevelValue level;
    int32_t selectedTile = 0;
    int32_t labelFontSize = 0;
    WindowValues window;

    friend bool operator==(const LevelSnapshot&, const LevelSnapshot&) = default;
};

/// The snapshot of a level and the window's values. One copy of the level:
/// cheap enough for the window's thread at every change.
LevelSnapshot captureSnapshot(const LevelModel& model, const WindowValues& window,
                              const std::string& levelName = LevelName);

/// folder as an absolute path: kept when empty or absolute, else put after
/// the working folder ("project1/" becomes "/home/anna/project1/").
std::string absoluteFolder(const std::string& folder);

} // namespace kestrom
