// Painting the palettes and previews from the level.
#include "ui/palette_view.h"

#include "model/level_document.h"
#include "model/tile_slicing.h"
#include "widgets/canvas.h"
#include "widgets/draw_grid.h"
#include "widgets/image.h"

namespace kestrom {

PaletteView::PaletteView(const LevelDocument& document, DrawGrid* development, DrawGrid* composition, Image* preview,
                         Image* composingPreview, Image* tileset)
    : document_(document),
      development_(development),
      composition_(composition),
      preview_(preview),
      composingPreview_(composingPreview),
      tileset_(tileset)
{
}

// An edit repaints only the development palette, and only when tiles or the palette changed; the
// composition palette waits until its page shows.
void PaletteView::changed(const LevelChange& change)
{
    const bool tiles = change.has(LevelChange::Tiles) || change.has(LevelChange::Palette);
    if (change.cause == ChangeCause::Edit) {
        if (tiles) {
            development_->EraseCells();
            paintPalette(development_);
        }
        if (change.has(LevelChange::Picked))
            showPicked();
        return;
    }
    // A whole-level change that touches tiles erases both grids and repaints them.
    if (change.wholeLevel() && tiles) {
        development_->EraseCells();
        composition_->EraseCells();
        refresh();
    }
    // A load also refreshes both previews, whether or not its tiles changed.
    if (change.cause == ChangeCause::Load)
        showPicked();
}

// Tiles fill the grid column by column from tile 1: column (t-1)/rows, row (t-1)%rows. With 8
// rows, tile 10 goes to column 1, row 1. Slot 0 is never painted.
void PaletteView::paintPalette(DrawGrid* grid)
{
    const LevelModel& level = document_.level();
    const int32_t rows = grid->RowCount();
    for (int32_t t = 1; t <= level.tileCount; ++t)
        grid->canvas().CopyRect(grid->CellRect((t - 1) / rows, (t - 1) % rows), tileset_->canvas(),
                                tileRectOf(level, t));
}

// Nothing is erased here; the caller erases first.
void PaletteView::refresh()
{
    const LevelModel& level = document_.level();
    for (int32_t t = 1; t <= level.tileCount; ++t)
        for (DrawGrid* grid : {development_, composition_})
            grid->canvas().CopyRect(grid->CellRect((t - 1) / grid->RowCount(), (t - 1) % grid->RowCount()),
                                    tileset_->canvas(), tileRectOf(level, t));
}

void PaletteView::showPicked()
{
    // The picked tile's rectangle in the tileset is stretched into each preview's whole client
    // area.
    const TRect tile = tileRectOf(document_.level(), document_.level().selectedTile);
    preview_->canvas().CopyRect(preview_->ClientRect(), tileset_->canvas(), tile);
    composingPreview_->canvas().CopyRect(composingPreview_->ClientRect(), tileset_->canvas(), tile);
}

} // namespace kestrom
