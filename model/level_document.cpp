// The level document's methods: a step around each operation, the notice after it.
#include "model/level_document.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#include "model/errors.h"
#include "model/field_composition.h"
#include "model/field_tools.h"
#include "model/level_bounds.h"
#include "model/number_text.h"
#include "model/tile_slicing.h"

namespace kestrom {

namespace {

// Wraps numberText so the step names below can build their text from any integer width.
std::string num(int64_t value) { return numberText(value); }

// Joins two numbers with the given separator between them, in the order passed; cellStepName and
// the step names use ", " or " × ".
std::string pair(int64_t a, int64_t b, const char* between) { return num(a) + between + num(b); }

// The palette positions 0..count-1 laid out paletteRows to a column.
void notePalettePositions(UndoHistory& history, const LevelData& level, int64_t count, int32_t paletteRows)
{
    // A non-positive count or row count lays out nothing; the guard also keeps the division below
    // from dividing by zero.
    if (count <= 0 || paletteRows <= 0)
        return;
    // This is a ceiling division. For example, 7 tiles with 3 palette rows give (7 - 1) / 3 + 1 =
    // 3 columns and min(3, 7) = 3 rows, while 2 tiles give 1 column and 2 rows.
    const int64_t columns = (count - 1) / paletteRows + 1;
    const int64_t rows = std::min<int64_t>(paletteRows, count);
    // Both extents are clamped to TableSize before they are narrowed to int32_t, so a huge count
    // cannot wrap around.
    history.notePaletteArea(level, int32_t(std::min<int64_t>(columns, TableSize)),
                            int32_t(std::min<int64_t>(rows, TableSize)));
}

// Which parts of the level a step changed, for the views that show them.
uint32_t partsOf(const UndoStep& step)
{
    // Derives the notice's parts by comparing the step's before and after scalars and looking at
    // which recorded lists are non-empty; undo and redo have no operation of their own to say what
    // they touched.
    uint32_t parts = 0;
    const LevelScalars& a = step.before;
    const LevelScalars& b = step.after;
    if (!step.field.empty())
        parts |= LevelChange::Cells;
    if (!step.palette.empty())
        parts |= LevelChange::Palette;
    if (a.tileCount != b.tileCount || a.tileWidth != b.tileWidth || a.tileHeight != b.tileHeight)
        parts |= LevelChange::Tiles;
    if (a.fieldColumns != b.fieldColumns || a.fieldRows != b.fieldRows)
        parts |= LevelChange::Sizes;
    if (a.obstacleCount != b.obstacleCount || a.guardCount != b.guardCount || !(a.entrance == b.entrance) ||
        !(a.exitZone == b.exitZone))
        parts |= LevelChange::Markup;
    // A recorded rectangle in table 0 counts as a tile change, and one in any other table counts
    // as a markup change.
    for (const RectChange& r : step.rects)
        parts |= r.table == 0 ? LevelChange::Tiles : LevelChange::Markup;
    return parts;
}

} // namespace

std::string cellStepName(int32_t column, int32_t row) { return "клетка " + pair(column, row, ", "); }

ControlValues startControls()
{
    ControlValues values;
    values.hasSplitCounts = true;
    values.tileColumns = 5;
    values.tileRows = 5;
    values.hasSizing = true;
    values.markupWidth = 617;
    values.markupHeight = 473;
    return values;
}

/// One step for as long as it lives, or part of the one open: begin() on
/// construction, end() with the name given last on destruction, also when the
/// operation inside raised its error.
class LevelDocument::Scope {
public:
    // Opening the history step in the constructor means every note and edit the operation makes
    // afterwards belongs to it.
    Scope(LevelDocument& document, std::string name) : document_(document), name_(std::move(name))
    {
        document_.history_.begin(*document_.model_);
    }
    // Ends with whatever name_ holds at destruction, so a name set through name() after the edit
    // wins over the one given at construction.
    ~Scope() { document_.history_.end(*document_.model_, name_); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // Lets an operation name its step from its result, as sizeField does with the field's final
    // counts.
    void name(std::string name) { name_ = std::move(name); }

private:
    LevelDocument& document_;
    std::string name_;
};

LevelDocument::LevelDocument(size_t historyBytes)
    : model_(std::make_unique<LevelModel>()), history_(historyBytes), shown_(startControls())
{
    // Forwards each history movement to the history listeners, walking them by index like announce
    // does.
    history_.onChange = [this] {
        for (size_t i = 0; i < historyListeners_.size(); ++i)
            historyListeners_[i].second();
    };
}

// Clears the callback before the members are destroyed, so the lambda, which captures this, cannot
// run against listeners that are already gone.
LevelDocument::~LevelDocument() { history_.onChange = nullptr; }

void LevelDocument::listen(const void* owner, Listener listener) { listeners_.emplace_back(owner, std::move(listener)); }

void LevelDocument::listenHistory(const void* owner, std::function<void()> listener)
{
    historyListeners_.emplace_back(owner, std::move(listener));
}

void LevelDocument::forget(const void* owner)
{
    // Removes every entry registered under owner from both lists, so an owner that registered
    // several times loses them all.
    std::erase_if(listeners_, [&](const auto& l) { return l.first == owner; });
    std::erase_if(historyListeners_, [&](const auto& l) { return l.first == owner; });
}

void LevelDocument::announce(LevelChange change)
{
    // A listener may edit in turn (the field grid toggles the cell its new size
    // moves it to): the list is walked by index, and it grows only at start-up.
    for (size_t i = 0; i < listeners_.size(); ++i)
        listeners_[i].second(change);
}

void LevelDocument::announceMarkup(MarkupMark mark, uint32_t parts)
{
    LevelChange change;
    // Every caller passes 0, so the notice carries only Markup, together with the mark that says
    // what to draw.
    change.parts = parts | LevelChange::Markup;
    change.mark = mark;
    announce(change);
}

// ---- The editing operations ----

void LevelDocument::setLabelFontSize(int32_t size) { model_->labelFontSize = size; }

int32_t LevelDocument::pickTile(int32_t column, int32_t row)
{
    // While a level loads, a pick is refused and reports the tile already selected, with no
    // notice.
    if (loading_)
        return model_->selectedTile;
    // The kestrom:: qualifier is needed because an unqualified call would resolve to this member
    // and recurse.
    const int32_t slot = kestrom::pickTile(*model_, column, row);
    // A pick makes no undo step; it only announces Picked.
    announce(LevelChange(LevelChange::Picked));
    return slot;
}

int32_t LevelDocument::selectTile(int32_t slot)
{
    if (loading_)
        return model_->selectedTile;
    kestrom::selectTile(*model_, slot);
    announce(LevelChange(LevelChange::Picked));
    return slot;
}

ToggleResult LevelDocument::toggleFieldCell(int32_t column, int32_t row)
{
    // A toggle fired while loading (the grid taking its new size) is refused and reported as
    // Placed without touching the level.
    if (loading_)
        return ToggleResult::Placed;
    // A stroke or a press whose end has not come is over once anything else is done to the level.
    finishOpenSteps();
    Scope step(*this, cellStepName(column, row));
    // The cell is noted before the toggle so the step can put its old value back.
    history_.noteFieldCell(*model_, column, row);
    // The old value is kept so that a notice goes out only when the cell really changed.
    const int32_t before = inTable(column, row) ? model_->fieldMap[column][row] : 0;
    const ToggleResult result = kestrom::toggleFieldCell(*model_, column, row);
    if (model_->fieldMap[column][row] != before) {
        LevelChange change(LevelChange::Cells);
        change.cells.add(column, row);
        announce(change);
    }
    return result;
}

void LevelDocument::clearField()
{
    if (loading_)
        return;
    finishOpenSteps();
    Scope step(*this, "очистка поля");
    // Notes the whole field area before clearing, so undo can restore every cell.
    history_.noteFieldArea(*model_, model_->fieldColumns, model_->fieldRows);
    kestrom::clearField(*model_);
    LevelChange change(LevelChange::Cells, ChangeCause::Clear);
    change.cells = {0, 0, model_->fieldColumns, model_->fieldRows};
    announce(change);
}

SizingResult LevelDocument::sizeField(int32_t tilesetWidth, int32_t tilesetHeight, int32_t tileColumns,
                                      int32_t tileRows, int32_t gridWidth, int32_t gridHeight,
                                      int32_t requestedWidth, int32_t requestedHeight)
{
    if (loading_)
        return {};
    finishOpenSteps();
    // The toggles that the grid's new counts fire as the notice goes out belong to this step.
    Scope step(*this, "размер поля");
    // The window's values are recorded before and after the sizing, so undo and redo restore the
    // boxes together with the level.
    history_.setControlsBefore(shown_);
    const SizingResult sized = kestrom::sizeField(*model_, tilesetWidth, tilesetHeight, tileColumns, tileRows,
                                                  gridWidth, gridHeight, requestedWidth, requestedHeight);
    shown_.hasSizing = true;
    shown_.maximumText = sized.maximumText;
    shown_.fieldText = sized.fieldText;
    shown_.markupWidth = sized.markupWidth;
    shown_.markupHeight = sized.markupHeight;
    history_.setControlsAfter(shown_);
    // Renamed from the model's counts after sizing, which can differ from the request. For
    // example, a field that ends at 20 by 15 gives "размер поля 20 × 15".
    step.name("размер поля " + pair(model_->fieldColumns, model_->fieldRows, " × "));
    // The split's boxes keep what the designer typed since the split.
    ControlValues sizing = shown_;
    sizing.hasSplitCounts = false;
    announce(LevelChange(LevelChange::Sizes, ChangeCause::Sizing, &sizing));
    return sized;
}

void LevelDocument::splitTileset(int32_t tilesetWidth, int32_t tilesetHeight, int32_t tileColumns, int32_t tileRows,
                                 int32_t paletteRows)
{
    if (loading_)
        return;
    finishOpenSteps();
    Scope step(*this, "разбиение " + pair(tileColumns, tileRows, " × "));
    history_.setControlsBefore(shown_);
    // The split clears the positions an earlier, larger split filled and lays out its own.
    const int64_t newCount = int64_t{tileColumns} * tileRows;
    // Notes positions for the larger of the old and new counts. For example, 25 old tiles and a
    // new 3 × 3 split note 25 positions, so undo restores the 16 that the split empties.
    notePalettePositions(history_, *model_, std::max<int64_t>(model_->tileCount, newCount), paletteRows);
    kestrom::splitTileset(*model_, tilesetWidth, tilesetHeight, tileColumns, tileRows, paletteRows);
    shown_.hasSplitCounts = true;
    shown_.tileColumns = tileColumns;
    shown_.tileRows = tileRows;
    history_.setControlsAfter(shown_);
    ControlValues split = shown_;
    // The sizing texts are kept out of the notice, so listeners do not overwrite them with a
    // split.
    split.hasSizing = false;
    announce(LevelChange(LevelChange::Tiles | LevelChange::Palette, ChangeCause::Edit, &split));
}

void LevelDocument::closeMarkupStep(const std::string& name)
{
    // Does nothing when no press is open, so finishOpenSteps can call it unconditionally.
    if (!markupStepOpen_)
        return;
    markupStepOpen_ = false;
    // An empty name falls back to the name the press chose; an empty name from both sides leaves
    // the step unnamed.
    history_.end(*model_, name.empty() ? markupStepName_ : name);
}

MarkupEffect LevelDocument::markupPress(MarkupTool tool, int32_t x, int32_t y)
{
    if (loading_)
        return {};
    // A press and its release make one step: the obstacle with its first corner.
    finishOpenSteps();
    // The step is opened directly instead of through a Scope because it must stay open past this
    // call, until the release.
    history_.begin(*model_);
    markupStepOpen_ = true;
    // Cleared so that a stale name from an earlier press never labels this step.
    markupStepName_.clear();
    const MarkupEffect did = markupPressed(*model_, tool, x, y);
    switch (did.kind) {
    case MarkupEffect::DragBegun:
        markupStepName_ = "начало рамки " + pair(x, y, ", ");
        announceMarkup(MarkupMark(MarkupMark::DragBegun, x, y), 0);
        break;
    case MarkupEffect::GuardPostAdded:
        markupStepName_ = "охрана " + num(did.number);
        announceMarkup(MarkupMark(MarkupMark::GuardPostAdded, x, y, {}, did.number), 0);
        break;
    case MarkupEffect::EntranceSet:
        markupStepName_ = "вход " + pair(x, y, ", ");
        announceMarkup(MarkupMark(MarkupMark::Redraw), 0);
        break;
    // These effects send no notice at the press; an obstacle and an exit zone are announced at the
    // release, once both corners exist.
    case MarkupEffect::Nothing:
    case MarkupEffect::ObstacleAdded:
    case MarkupEffect::ExitZoneSet:
        break;
    }
    return did;
}

MarkupEffect LevelDocument::markupRelease(MarkupTool tool, int32_t x, int32_t y)
{
    if (loading_)
        return {};
    // A release without its press (the pointer came back held) is a step of its own.
    if (!markupStepOpen_) {
        // Closes any stroke first, then opens a step of its own, so the release still ends a
        // balanced begin/end pair.
        finishOpenSteps();
        history_.begin(*model_);
        markupStepOpen_ = true;
        markupStepName_.clear();
    }
    // The drag's start is read before markupReleased, which may change it; it becomes the mark's
    // first corner.
    const TPoint from = model_->dragStart;
    const MarkupEffect did = markupReleased(*model_, tool, x, y);
    std::string name = markupStepName_;
    // An obstacle that came back as NotAdded sends no notice and keeps the press's name.
    if (did.kind == MarkupEffect::ObstacleAdded && did.number != NotAdded) {
        name = "преграда " + num(did.number);
        announceMarkup(MarkupMark(MarkupMark::ObstacleAdded, x, y, from, did.number), 0);
    } else if (did.kind == MarkupEffect::ExitZoneSet) {
        name = "область выхода";
        announceMarkup(MarkupMark(MarkupMark::ExitZoneSet, x, y, from), 0);
    }
    // The step closes whether or not the release added anything.
    closeMarkupStep(name);
    return did;
}

void LevelDocument::deleteLastObstacle()
{
    if (loading_)
        return;
    finishOpenSteps();
    // The count is read before the deletion, so the name carries the number of the obstacle that
    // goes.
    Scope step(*this, "удаление преграды " + num(model_->obstacleCount));
    kestrom::deleteLastObstacle(*model_);
    // Drawn anew also when there was nothing to delete.
    announceMarkup(MarkupMark(MarkupMark::Redraw), 0);
}

void LevelDocument::deleteLastGuardPost()
{
    if (loading_)
        return;
    finishOpenSteps();
    Scope step(*this, "удаление охраны " + num(model_->guardCount));
    kestrom::deleteLastGuardPost(*model_);
    announceMarkup(MarkupMark(MarkupMark::Redraw), 0);
}

// ---- The map editor's tools ----

int64_t LevelDocument::fillSpans(const std::vector<CellSpan>& spans, const TileBlock& brush, int32_t originColumn,
                                 int32_t originRow, const std::string& name)
{
    // Empty spans make no step and no notice and return 0.
    if (spans.empty())
        return 0;
    const SpanBounds b = boundsOf(spans);
    Scope step(*this, name);
    // Uses the same from-origin extent as clearField, reaching the spans' far ends so that every
    // span lies inside the noted area.
    history_.noteFieldArea(*model_, b.endColumn, b.endRow);
    const int64_t changed = kestrom::fillSpans(*model_, spans, brush, originColumn, originRow);
    if (changed > 0) {
        LevelChange change(LevelChange::Cells);
        // The ends are exclusive. For example, column 2, row 3, endColumn 6 and endRow 5 give the
        // rectangle {2, 3, 4, 2}.
        change.cells = {b.column, b.row, b.endColumn - b.column, b.endRow - b.row};
        announce(change);
    }
    return changed;
}

int64_t LevelDocument::fillRegion(int32_t column, int32_t row, const TileBlock& brush)
{
    if (loading_)
        return 0;
    finishOpenSteps();
    // The region is the set of cells reachable from the start cell that hold the same tile; its
    // cell total only names the step.
    const std::vector<CellSpan> region = sameTileRegion(*model_, column, row);
    int64_t cells = 0;
    for (const CellSpan& s : region)
        cells += s.count;
    // The three noun forms are passed so countText can match the count, as in "заливка: 5 …".
    return fillSpans(region, brush, column, row, "заливка: " + countText(cells, "клетка", "клетки", "клеток"));
}

int64_t LevelDocument::fillRectangle(int32_t column1, int32_t row1, int32_t column2, int32_t row2,
                                     const TileBlock& brush)
{
    if (loading_)
        return 0;
    finishOpenSteps();
    const std::vector<CellSpan> spans = rectangleSpans(*model_, column1, row1, column2, row2);
    // The bounds here only name the step, as width by height of the rectangle actually covered.
    const SpanBounds b = boundsOf(spans);
    return fillSpans(spans, brush, column1, row1,
                     "прямоугольник " + pair(b.endColumn - b.column, b.endRow - b.row, " × "));
}

int64_t LevelDocument::stampBlock(int32_t column, int32_t row, const TileBlock& block)
{
    if (loading_)
        return 0;
    // Inside a stroke the stamp joins the stroke's open step instead of closing it.
    if (!stroke_)
        finishOpenSteps();
    Scope step(*this, "блок в клетку " + pair(column, row, ", "));
    // Clamped to the field. For example, column 8, a block 4 columns wide and a field of 10
    // columns give right = 10, and column -2 with a 3-wide block gives 1.
    const int64_t right = std::clamp<int64_t>(int64_t{column} + block.columns, 0, model_->fieldColumns);
    const int64_t bottom = std::clamp<int64_t>(int64_t{row} + block.rows, 0, model_->fieldRows);
    history_.noteFieldArea(*model_, int32_t(right), int32_t(bottom));
    const int64_t changed = kestrom::stampBlock(*model_, column, row, block);
    if (changed > 0) {
        LevelChange change(LevelChange::Cells);
        // The left and top edges are clamped at 0 so the notice covers only cells on the field.
        const int32_t left = std::max(0, column), top = std::max(0, row);
        change.cells = {left, top, int32_t(right) - left, int32_t(bottom) - top};
        announce(change);
    }
    return changed;
}

int64_t LevelDocument::replaceTile(int32_t from, int32_t to)
{
    // A target tile outside the table is refused before any step opens; the source tile is not
    // checked.
    if (loading_ || !inTable(to))
        return 0;
    finishOpenSteps();
    Scope step(*this, "замена фрагмента " + num(from) + " на " + num(to));
    history_.noteFieldArea(*model_, model_->fieldColumns, model_->fieldRows);
    // Replacing a tile by itself changes nothing, so kestrom::replaceTile is skipped and the
    // result is 0.
    const int64_t replaced = from == to ? 0 : kestrom::replaceTile(*model_, from, to);
    if (replaced > 0) {
        LevelChange change(LevelChange::Cells);
        change.cells = {0, 0, model_->fieldColumns, model_->fieldRows};
        announce(change);
    }
    return replaced;
}

void LevelDocument::resizeField(int32_t columns, int32_t rows)
{
    if (loading_)
        return;
    finishOpenSteps();
    Scope step(*this, "размер поля " + pair(columns, rows, " × "));
    history_.setControlsBefore(shown_);
    kestrom::resizeField(*model_, columns, rows);
    // Pixel sizes are computed in 64 bits. For example, 40 columns of 32 pixels give 1280, which
    // is then clamped to LargestMarkupSide.
    const int64_t width = int64_t{model_->fieldColumns} * model_->tileWidth;
    const int64_t height = int64_t{model_->fieldRows} * model_->tileHeight;
    shown_.hasSizing = true;
    shown_.fieldText = sizeText(double(width), double(height));
    shown_.markupWidth = int32_t(std::clamp<int64_t>(width, 0, LargestMarkupSide));
    shown_.markupHeight = int32_t(std::clamp<int64_t>(height, 0, LargestMarkupSide));
    history_.setControlsAfter(shown_);
    ControlValues sizing = shown_;
    sizing.hasSplitCounts = false;
    // Resizing changes both the sizes and the cells, so both parts are announced over the whole
    // new field.
    LevelChange change(LevelChange::Sizes | LevelChange::Cells, ChangeCause::Edit, &sizing);
    change.cells = {0, 0, model_->fieldColumns, model_->fieldRows};
    announce(change);
}

bool LevelDocument::deleteObstacle(int32_t k)
{
    // Obstacle numbers run from 1 to obstacleCount, matching open's copy into obstacles + 1.
    if (loading_ || k < 1 || k > model_->obstacleCount)
        return false;
    finishOpenSteps();
    Scope step(*this, "удаление преграды " + num(k));
    kestrom::deleteObstacle(*model_, k);
    announceMarkup(MarkupMark(MarkupMark::Redraw), 0);
    return true;
}

bool LevelDocument::moveObstacle(int32_t k, int32_t dx, int32_t dy)
{
    if (loading_ || k < 1 || k > model_->obstacleCount)
        return false;
    finishOpenSteps();
    Scope step(*this, "сдвиг преграды " + num(k));
    kestrom::moveObstacle(*model_, k, dx, dy);
    announceMarkup(MarkupMark(MarkupMark::Redraw), 0);
    return true;
}

void LevelDocument::moveEntrance(int32_t dx, int32_t dy)
{
    if (loading_)
        return;
    finishOpenSteps();
    Scope step(*this, "сдвиг входа");
    kestrom::moveEntrance(*model_, dx, dy);
    announceMarkup(MarkupMark(MarkupMark::Redraw), 0);
}

// ---- Strokes ----

void LevelDocument::beginStroke()
{
    if (loading_)
        return;
    finishOpenSteps();
    // The stroke's step is opened directly; each setFieldCell's Scope then nests inside it until
    // endStroke closes it.
    history_.begin(*model_);
    stroke_ = true;
}

bool LevelDocument::setFieldCell(int32_t column, int32_t row, int32_t slot)
{
    // Setting a cell to the tile it already holds makes no step and returns false.
    if (loading_ || !inTable(column, row) || model_->fieldMap[column][row] == slot)
        return false;
    Scope step(*this, cellStepName(column, row));
    history_.noteFieldCell(*model_, column, row);
    kestrom::setFieldCell(*model_, column, row, slot);
    LevelChange change(LevelChange::Cells);
    change.cells.add(column, row);
    announce(change);
    return true;
}

void LevelDocument::endStroke(const std::string& name)
{
    // With no stroke open this does nothing, so it can be called at any time.
    if (!stroke_)
        return;
    stroke_ = false;
    history_.end(*model_, name);
}

void LevelDocument::finishOpenSteps()
{
    // Both are closed with an empty name: a stroke ends unnamed, and a markup press falls back to
    // the name chosen at its press.
    endStroke({});
    closeMarkupStep({});
}

// ---- Whole levels ----

void LevelDocument::resetLevel()
{
    LevelData& level = *model_;
    // Assigning through the LevelScalars base resets only those scalars; the tileset, the project
    // folder and the other LevelModel members stay as they are.
    static_cast<LevelScalars&>(level) = LevelScalars{};
    for (int t = 0; t < LevelData::TableCount; ++t)
        std::fill_n(level.table(t), TableSize, TRect{});
    for (int m = 0; m < LevelData::MapCount; ++m)
        std::memset(level.map(m), 0, sizeof(LevelMap));
}

void LevelDocument::importTileset(PixelImage tileset, std::string projectDir)
{
    finishOpenSteps();
    // Unlike the edits, an import is not refused while loading_ is set.
    model_->tileset = std::move(tileset);
    model_->projectDir = std::move(projectDir);
    // Steps made with the old tileset would put back tiles of a picture that is gone.
    history_.reset(false);
    announce(LevelChange(LevelChange::Project));
}

void LevelDocument::open(const LevelContent& content, PixelImage tileset, std::string projectDir,
                         int32_t splitColumns, int32_t splitRows, int32_t paletteRows, const ControlValues& shown,
                         const std::string& levelName, OpenedFrom from)
{
    // The content is checked first, before any open step closes or any state changes.
    checkContent(content);
    finishOpenSteps();
    // The flag refuses listeners' edits during the load; Done clears it on every exit, including
    // when an exception propagates.
    loading_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{loading_};

    LevelModel& m = *model_;
    // The reset is followed by the split, which sets the tile size and palette; the content's own
    // tile size then overrides it below.
    resetLevel();
    m.tileset = std::move(tileset);
    m.projectDir = std::move(projectDir);
    if (splitColumns > 0 && splitRows > 0)
        kestrom::splitTileset(m, m.tileset.width, m.tileset.height, splitColumns, splitRows, paletteRows);
    m.fieldColumns = content.fieldColumns;
    m.fieldRows = content.fieldRows;
    // The content's cells are in row-major order while fieldMap is indexed [column][row]. For
    // example, with 10 columns, cell (3, 2) comes from index 2 × 10 + 3 = 23.
    for (int32_t r = 0; r < m.fieldRows; ++r)
        for (int32_t c = 0; c < m.fieldColumns; ++c)
            m.fieldMap[c][r] = content.cells[size_t(r) * size_t(m.fieldColumns) + size_t(c)];
    m.tileWidth = content.tileWidth;
    m.tileHeight = content.tileHeight;
    m.obstacleCount = int32_t(content.obstacles.size());
    // Obstacles and guard posts are numbered from 1, so slot 0 of each array stays unused.
    std::copy(content.obstacles.begin(), content.obstacles.end(), m.obstacles + 1);
    m.guardCount = int32_t(content.guardPosts.size());
    std::copy(content.guardPosts.begin(), content.guardPosts.end(), m.guardPosts + 1);
    // Only the entrance's top-left point is kept; its size is 0.
    m.entrance = {content.entrance.Left, content.entrance.Top, 0, 0};
    m.exitZone = content.exitZone;
    shown_ = shown;
    levelName_ = levelName;
    // The history is clean only when the level came from its sources on disk.
    history_.reset(from == OpenedFrom::Sources);
    LevelChange change(LevelChange::Everything, ChangeCause::Load, &shown_);
    change.cells = {0, 0, m.fieldColumns, m.fieldRows};
    announce(change);
}

void LevelDocument::restore(const LevelValue& value, int32_t selectedTile, int32_t labelFontSize, PixelImage tileset,
                            std::string projectDir, const ControlValues& shown, const std::string& levelName)
{
    // All three checks run before loading_ is set or any state changes, so a bad snapshot leaves
    // the document as it was.
    if (!value.valid())
        throw EOutOfBounds("A level value without its level");
    checkLevel(*value);
    if (!inTable(selectedTile))
        throw EOutOfBounds("Picked tile " + num(selectedTile) + " lies outside the table");
    finishOpenSteps();
    loading_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{loading_};

    LevelModel& m = *model_;
    // The copy covers only the LevelData base, so the LevelModel members set below are what the
    // restore supplies.
    std::memcpy(static_cast<void*>(static_cast<LevelData*>(&m)), static_cast<const void*>(&*value), sizeof(LevelData));
    m.selectedTile = selectedTile;
    m.labelFontSize = labelFontSize;
    m.tileset = std::move(tileset);
    m.projectDir = std::move(projectDir);
    shown_ = shown;
    levelName_ = levelName;
    // Restored, never generated: a changed level with a history of its own.
    history_.reset(false);
    LevelChange change(LevelChange::Everything, ChangeCause::Load, &shown_);
    change.cells = {0, 0, m.fieldColumns, m.fieldRows};
    announce(change);
}

void LevelDocument::rename(std::string levelName)
{
    // Renaming to the same name sends no notice.
    if (levelName == levelName_)
        return;
    levelName_ = std::move(levelName);
    announce(LevelChange(LevelChange::Name));
}

const UndoStep* LevelDocument::undo() { return move(false); }

const UndoStep* LevelDocument::redo() { return move(true); }

const UndoStep* LevelDocument::move(bool forward)
{
    if (loading_)
        return nullptr;
    finishOpenSteps();
    // The history applies the step to the model itself; this method only builds the notice for it.
    const UndoStep* step = forward ? history_.redo(*model_) : history_.undo(*model_);
    if (!step)
        return nullptr;
    // Setting loading_ during the notice means a listener's reacting edit, such as a grid toggling
    // the cell its new size moves it to, is refused and adds no step to the history.
    loading_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{loading_};
    LevelChange change(partsOf(*step), forward ? ChangeCause::Redo : ChangeCause::Undo);
    change.cellList = &step->field;
    // The runs' ends span the same area as their cells, at a run's cost instead of a cell's.
    step->field.forEachRun([&](int32_t c, int32_t r, int32_t count) {
        // For example, a run at (4, 2) of 3 cells adds (4, 2) and (4, 4), since a run goes down a
        // column.
        change.cells.add(c, r);
        change.cells.add(c, r + count - 1);
    });
    // The window's values are replaced and announced only when the step recorded them.
    if (const auto& controls = forward ? step->controlsAfter : step->controlsBefore) {
        shown_ = *controls;
        change.controls = &shown_;
    }
    announce(change);
    return step;
}

// The history's current position becomes the clean point.
void LevelDocument::markClean() { history_.markClean(); }

} // namespace kestrom
