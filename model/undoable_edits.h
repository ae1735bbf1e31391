// The level's operations recorded in the undo history: one helper per kind of change.
#pragma once

#include <cstdint>
#include <string>

#include "model/field_composition.h"
#include "model/level_model.h"
#include "model/markup.h"
#include "model/undo_history.h"

namespace kestrom {

/// One step of history for as long as it lives: begin() on construction, end()
/// with the name given last on destruction. Inside another it joins that one.
class RecordedStep {
public:
    RecordedStep(UndoHistory& history, const LevelModel& model) : history_(history), model_(model)
    {
        history_.begin(model_);
    }
    ~RecordedStep() { history_.end(model_, name_); }
    RecordedStep(const RecordedStep&) = delete;
    RecordedStep& operator=(const RecordedStep&) = delete;

    void name(std::string name) { name_ = std::move(name); }

private:
    UndoHistory& history_;
    const LevelModel& model_;
    std::string name_;
};

// Each runs the operation of the same name unchanged and records what it did as
// one step, or as part of the step open in history. A refused operation (its
// exception) records whatever it changed before refusing.

ToggleResult recordToggleFieldCell(UndoHistory& history, LevelModel& model, int32_t column, int32_t row);
void recordSetFieldCell(UndoHistory& history, LevelModel& model, int32_t column, int32_t row, int32_t slot);
void recordClearField(UndoHistory& history, LevelModel& model);
SizingResult recordSizeField(UndoHistory& history, LevelModel& model, int32_t tilesetWidth, int32_t tilesetHeight,
                             int32_t tileColumns, int32_t tileRows, int32_t gridWidth, int32_t gridHeight,
                             int32_t requestedWidth, int32_t requestedHeight);
void recordSplitTileset(UndoHistory& history, LevelModel& model, int32_t tilesetWidth, int32_t tilesetHeight,
                        int32_t tileColumns, int32_t tileRows, int32_t paletteRows);
void recordLayOutPalette(UndoHistory& history, LevelModel& model, int32_t paletteRows);

void recordBeginDrag(UndoHistory& history, LevelModel& model, int32_t x, int32_t y);
int32_t recordAddObstacle(UndoHistory& history, LevelModel& model, int32_t x, int32_t y);
void recordDeleteLastObstacle(UndoHistory& history, LevelModel& model);
int32_t recordAddGuardPost(UndoHistory& history, LevelModel& model, int32_t x, int32_t y);
void recordDeleteLastGuardPost(UndoHistory& history, LevelModel& model);
void recordSetEntrance(UndoHistory& history, LevelModel& model, int32_t x, int32_t y);
void recordSetExitZone(UndoHistory& history, LevelModel& model, int32_t x, int32_t y);
int32_t recordMarkupPress(UndoHistory& history, LevelModel& model, MarkupTool tool, int32_t x, int32_t y);
int32_t recordMarkupRelease(UndoHistory& history, LevelModel& model, MarkupTool tool, int32_t x, int32_t y);

/// The name of a field cell's step: "клетка 3, 4".
std::string cellStepName(int32_t column, int32_t row);

} // namespace kestrom
