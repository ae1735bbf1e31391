// Painting the field grid from the level: a designer's edits as the window always painted them, whole levels as the refresh does.
#include "ui/field_view.h"

#include "model/level_document.h"
#include "model/tile_slicing.h"
#include "widgets/canvas.h"
#include "widgets/draw_grid.h"
#include "widgets/image.h"

namespace kestrom {

FieldView::FieldView(const LevelDocument& document, DrawGrid* grid, Image* emptyCell, Image* tileset)
    : document_(document), grid_(grid), emptyCell_(emptyCell), tileset_(tileset)
{
    // Cells that came into view are painted from the level, the empty ones too, so the grid need not clear them first.
    grid_->setViewPaintsCells(true);
    grid_->OnViewChange = [this] { repaintShown(); };
}

const Canvas& FieldView::tileSource()
{
    useZoomed_ = grid_->zoom() != 100 &&
                 zoomed_.prepare(document_.level(), tileset_->canvas(),
                                 QSize(grid_->shownColWidth(), grid_->shownRowHeight()));
    return useZoomed_ ? zoomed_.canvas() : tileset_->canvas();
}

TRect FieldView::sourceOf(int32_t slot) const
{
    return useZoomed_ ? zoomed_.rectOf(slot) : tileRectOf(document_.level(), slot);
}

// Slots of 100 and more could not be picked from the palettes once; beyond the split they keep what they show.
bool FieldView::refreshPaints(const LevelModel& level, int32_t slot) { return slot < 100 || slot <= level.tileCount; }

void FieldView::changed(const LevelChange& change)
{
    const LevelModel& level = document_.level();
    if (change.has(LevelChange::Tiles) || change.has(LevelChange::Project))
        zoomed_.invalidate();
    if (change.has(LevelChange::Tiles)) {
        // A new cell size moves every cell: the grid starts empty.
        grid_->setDefaultColWidth(level.tileWidth);
        grid_->setDefaultRowHeight(level.tileHeight);
    }
    if (change.has(LevelChange::Sizes)) {
        if (change.cause == ChangeCause::Sizing) {
            // Columns first, then rows: each may move the current cell, and the grid says so.
            grid_->setColCount(level.fieldColumns);
            grid_->setRowCount(level.fieldRows);
        } else {
            // The level is already as it should be: nothing may toggle a cell now.
            grid_->setCountsSilently(level.fieldColumns, level.fieldRows);
        }
    }
    switch (change.cause) {
    case ChangeCause::Edit:
        if (change.has(LevelChange::Cells))
            paintEdited(change.cells);
        break;
    case ChangeCause::Clear:
        // The empty tile paints nothing into a cell; the erase shows every cell empty.
        grid_->EraseCells();
        break;
    case ChangeCause::Sizing:
        // Only the grid's own reaction to its new counts changes what it shows.
        break;
    case ChangeCause::Undo:
    case ChangeCause::Redo:
    case ChangeCause::Load:
        paintPutBack(change);
        break;
    }
}

// Laid cells get their tile over what they show, emptied ones the empty-cell picture.
void FieldView::paintEdited(const CellArea& edited)
{
    // Cells out of view are painted when they come into view.
    const QRect shown = QRect(edited.column, edited.row, edited.columns, edited.rows) & grid_->visibleCells();
    if (shown.isEmpty())
        return;
    const CellArea area{shown.x(), shown.y(), shown.width(), shown.height()};
    const LevelModel& level = document_.level();
    Canvas& canvas = grid_->canvas();
    auto cellOf = [&](int c, int r) { return grid_->CellRect(area.column + c, area.row + r); };
    auto slotOf = [&](int c, int r) { return level.fieldMap[area.column + c][area.row + r]; };
    bool emptied = false;
    const Canvas& tiles = tileSource();
    canvas.CopyCells(area.columns, area.rows, cellOf, tiles, [&](int c, int r) {
        const int32_t slot = slotOf(c, r);
        emptied |= slot == 0;
        return slot == 0 ? TRect{} : sourceOf(slot);
    });
    if (!emptied)
        return;
    Canvas& empty = emptyCell_->canvas();
    const TRect whole = emptyCell_->ClientRect();
    canvas.CopyCells(area.columns, area.rows, cellOf, empty,
                     [&](int c, int r) { return slotOf(c, r) == 0 ? whole : TRect{}; });
}

void FieldView::paintPutBack(const LevelChange& change)
{
    const uint32_t shown = LevelChange::Cells | LevelChange::Tiles | LevelChange::Sizes;
    if ((change.parts & shown) == 0)
        return;
    // A few cells are repainted one by one; more, and the whole field repaints faster.
    constexpr size_t CellsRepaintedAlone = 256;
    const bool onlyCells = (change.parts & shown) == LevelChange::Cells;
    if (change.cause != ChangeCause::Load && onlyCells && change.cellList &&
        change.cellList->cellCount() <= CellsRepaintedAlone) {
        const LevelModel& level = document_.level();
        const Canvas& tiles = tileSource();
        change.cellList->forEachCell([&](int32_t c, int32_t r) {
            const int32_t slot = level.fieldMap[c][r];
            grid_->EraseCell(c, r);
            if (slot != 0 && refreshPaints(level, slot))
                grid_->canvas().CopyRect(grid_->CellRect(c, r), tiles, sourceOf(slot));
        });
        return;
    }
    grid_->EraseCells();
    refresh();
}

// Each cell in view copied from source, where sourceOfSlot gives its slot's rectangle.
template <class SourceOfSlot>
void FieldView::copyShown(const Canvas& source, SourceOfSlot&& sourceOfSlot)
{
    const LevelModel& level = document_.level();
    const QRect shown = QRect(0, 0, level.fieldColumns, level.fieldRows) & grid_->visibleCells();
    if (shown.isEmpty())
        return;
    grid_->canvas().CopyTiles(
        shown.width(), shown.height(), grid_->tileGrid(), source, TableSize,
        [&](int c, int r) { return level.fieldMap[shown.x() + c][shown.y() + r]; }, sourceOfSlot);
}

void FieldView::refresh()
{
    const LevelModel& level = document_.level();
    const Canvas& tiles = tileSource();
    copyShown(tiles, [&](int32_t slot) { return refreshPaints(level, slot) ? sourceOf(slot) : TRect{}; });
}

void FieldView::repaintShown()
{
    refresh();
    const QSize cell(grid_->shownColWidth(), grid_->shownRowHeight());
    if (background_.size() != cell) {
        background_ = QImage(cell, QImage::Format_RGB32);
        background_.fill(DrawGrid::Background);
    }
    const LevelModel& level = document_.level();
    const TRect whole{0, 0, cell.width(), cell.height()};
    copyShown(backgroundCanvas_, [&](int32_t slot) { return slot == 0 || !refreshPaints(level, slot) ? whole : TRect{}; });
}

} // namespace kestrom
