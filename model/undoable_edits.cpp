// Each level operation wrapped in a step: the cells it may write noted first, the step named after it.
#include "model/undoable_edits.h"

#include <algorithm>

#include "model/number_text.h"
#include "model/tile_slicing.h"

namespace kestrom {

namespace {

std::string num(int64_t value) { return numberText(value); }

// Writes two numbers with the given text between them.
std::string pair(int64_t a, int64_t b, const char* between) { return num(a) + between + num(b); }

} // namespace

// Shared by toggling and setting, so both kinds of edit show the same name.
std::string cellStepName(int32_t column, int32_t row) { return "клетка " + pair(column, row, ", "); }

ToggleResult recordToggleFieldCell(UndoHistory& history, LevelModel& model, int32_t column, int32_t row)
{
    // The cell is noted before the edit, so the history holds its old value. A cell outside the
    // table is ignored there.
    RecordedStep step(history, model);
    step.name(cellStepName(column, row));
    history.noteFieldCell(model, column, row);
    return toggleFieldCell(model, column, row);
}

void recordSetFieldCell(UndoHistory& history, LevelModel& model, int32_t column, int32_t row, int32_t slot)
{
    RecordedStep step(history, model);
    step.name(cellStepName(column, row));
    history.noteFieldCell(model, column, row);
    setFieldCell(model, column, row, slot);
}

void recordClearField(UndoHistory& history, LevelModel& model)
{
    RecordedStep step(history, model);
    step.name("очистка поля");
    // The whole field area is noted in one call, so the history copies it column by column instead
    // of noting each cell.
    history.noteFieldArea(model, model.fieldColumns, model.fieldRows);
    clearField(model);
}

SizingResult recordSizeField(UndoHistory& history, LevelModel& model, int32_t tilesetWidth, int32_t tilesetHeight,
                             int32_t tileColumns, int32_t tileRows, int32_t gridWidth, int32_t gridHeight,
                             int32_t requestedWidth, int32_t requestedHeight)
{
    RecordedStep step(history, model);
    step.name("размер поля");
    // The first name is given before sizing because the new size is known only after it. The name
    // is then replaced by one holding the counts the field now has.
    SizingResult result = sizeField(model, tilesetWidth, tilesetHeight, tileColumns, tileRows, gridWidth, gridHeight,
                                    requestedWidth, requestedHeight);
    step.name("размер поля " + pair(model.fieldColumns, model.fieldRows, " × "));
    return result;
}

namespace {

// The palette positions 0..count-1 laid out paletteRows to a column.
void notePalettePositions(UndoHistory& history, const LevelModel& model, int64_t count, int32_t paletteRows)
{
    // Nothing is noted for an empty count or a non-positive row count.
    if (count <= 0 || paletteRows <= 0)
        return;
    // This rounds up to whole palette columns. For example, count 20 with 15 rows gives 2 columns
    // of 15 rows, an area holding positions 0..29, which covers 0..19. Count 5 gives 1 column of 5
    // rows.
    const int64_t columns = (count - 1) / paletteRows + 1;
    const int64_t rows = std::min<int64_t>(paletteRows, count);
    // Both sides are clamped to TableSize before narrowing to 32 bits.
    history.notePaletteArea(model, int32_t(std::min<int64_t>(columns, TableSize)),
                            int32_t(std::min<int64_t>(rows, TableSize)));
}

} // namespace

void recordSplitTileset(UndoHistory& history, LevelModel& model, int32_t tilesetWidth, int32_t tilesetHeight,
                        int32_t tileColumns, int32_t tileRows, int32_t paletteRows)
{
    RecordedStep step(history, model);
    // The name carries the counts that were asked for.
    step.name("разбиение " + pair(tileColumns, tileRows, " × "));
    // The split clears the positions an earlier, larger split filled and lays out its own.
    const int64_t newCount = int64_t{tileColumns} * tileRows;
    // The larger of the old and new counts is noted. The split zeroes positions newCount..old-1
    // and writes 0..newCount-1, so both ranges must be covered. For example, going from 25 tiles
    // to 15 with 15 rows notes a 2 x 15 area.
    notePalettePositions(history, model, std::max<int64_t>(model.tileCount, newCount), paletteRows);
    splitTileset(model, tilesetWidth, tilesetHeight, tileColumns, tileRows, paletteRows);
}

void recordLayOutPalette(UndoHistory& history, LevelModel& model, int32_t paletteRows)
{
    RecordedStep step(history, model);
    step.name("палитра");
    // layOutPalette writes positions 0..tileCount-1, exactly the range noted here.
    notePalettePositions(history, model, model.tileCount, paletteRows);
    layOutPalette(model, paletteRows);
}

void recordBeginDrag(UndoHistory& history, LevelModel& model, int32_t x, int32_t y)
{
    RecordedStep step(history, model);
    step.name("начало рамки " + pair(x, y, ", "));
    // No map cell is noted. The history compares the level's single values whole, and a step that
    // changes nothing is not kept.
    beginDrag(model, x, y);
}

int32_t recordAddObstacle(UndoHistory& history, LevelModel& model, int32_t x, int32_t y)
{
    RecordedStep step(history, model);
    // The step is named after the add, because the new obstacle's number is known only then.
    const int32_t n = addObstacle(model, x, y);
    step.name("преграда " + num(n));
    return n;
}

void recordDeleteLastObstacle(UndoHistory& history, LevelModel& model)
{
    RecordedStep step(history, model);
    // The step is named before the delete, while obstacleCount still numbers the obstacle being
    // removed.
    step.name("удаление преграды " + num(model.obstacleCount));
    deleteLastObstacle(model);
}

int32_t recordAddGuardPost(UndoHistory& history, LevelModel& model, int32_t x, int32_t y)
{
    RecordedStep step(history, model);
    const int32_t n = addGuardPost(model, x, y);
    step.name("охрана " + num(n));
    return n;
}

void recordDeleteLastGuardPost(UndoHistory& history, LevelModel& model)
{
    RecordedStep step(history, model);
    // Named before the delete for the same reason, using guardCount.
    step.name("удаление охраны " + num(model.guardCount));
    deleteLastGuardPost(model);
}

void recordSetEntrance(UndoHistory& history, LevelModel& model, int32_t x, int32_t y)
{
    RecordedStep step(history, model);
    step.name("вход " + pair(x, y, ", "));
    setEntrance(model, x, y);
}

void recordSetExitZone(UndoHistory& history, LevelModel& model, int32_t x, int32_t y)
{
    RecordedStep step(history, model);
    step.name("область выхода");
    setExitZone(model, x, y);
}

namespace {

// What a press or a release under a tool did, for the status bar.
std::string markStepName(MarkupTool tool, bool press, int32_t added, int32_t x, int32_t y)
{
    // For the obstacle and exit-zone tools a press starts a frame and a release completes it, so
    // the two get different names. For a guard post or an entrance, press and release are named
    // alike.
    switch (tool) {
    case toolObstacle:
        return press ? "начало рамки " + pair(x, y, ", ") : "преграда " + num(added);
    case toolExitZone:
        return press ? "начало рамки " + pair(x, y, ", ") : "область выхода";
    case toolGuardPost:
        return "охрана " + num(added);
    case toolEntrance:
        return "вход " + pair(x, y, ", ");
    case toolNone:
    case toolGuardSetup:
        break;
    }
    // toolNone and toolGuardSetup get an empty name. The history then uses the outermost non-empty
    // name given inside the step.
    return {};
}

} // namespace

int32_t recordMarkupPress(UndoHistory& history, LevelModel& model, MarkupTool tool, int32_t x, int32_t y)
{
    RecordedStep step(history, model);
    // The step is named after the press, because the name may include the number the press added.
    const int32_t added = markupPress(model, tool, x, y);
    step.name(markStepName(tool, true, added, x, y));
    return added;
}

int32_t recordMarkupRelease(UndoHistory& history, LevelModel& model, MarkupTool tool, int32_t x, int32_t y)
{
    RecordedStep step(history, model);
    // The same holds for a release: its name may include the number it added.
    const int32_t added = markupRelease(model, tool, x, y);
    step.name(markStepName(tool, false, added, x, y));
    return added;
}

} // namespace kestrom
