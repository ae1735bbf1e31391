// The field grid as the level shows it, repainted from the document's notices.
#pragma once

#include <QImage>
#include <cstdint>

#include "model/level_change.h"
#include "model/level_model.h"
#include "ui/zoomed_tiles.h"
#include "widgets/canvas.h"

namespace kestrom {

class DrawGrid;
class Image;
class LevelDocument;

/// DrawGrid2 with the field: its counts and cell size follow the level, and a
/// cell shows the tile it holds. A cell a designer's edit lays shows its tile
/// copied over what was there; one it empties shows the empty-cell picture
/// (Image5), so it turns white. "очистить" erases the grid. A sizing lets the
/// grid take its new counts as a grid does, its current cell following them
/// (and the cell it lands on being toggled, by whoever listens to the grid). A
/// level put back or brought in whole is painted as the page refresh paints it.
/// Only the cells in view are painted; a scroll or a zoom paints those that come
/// into view from the level, the tiles stretched to the cells' size.
class FieldView {
public:
    FieldView(const LevelDocument& document, DrawGrid* grid, Image* emptyCell, Image* tileset);

    void changed(const LevelChange& change);

    /// The page refresh: every cell of the field with its tile, except that
    /// cells holding slot 100 or more beyond the split keep what they show.
    void refresh();
    /// Whether the page refresh paints a cell holding slot.
    static bool refreshPaints(const LevelModel& level, int32_t slot);

private:
    void paintEdited(const CellArea& area);
    void paintPutBack(const LevelChange& change);
    /// What a cell's tile is copied from: the tileset at the design's size, the zoomed tiles otherwise.
    const Canvas& tileSource();
    TRect sourceOf(int32_t slot) const;
    /// After a scroll or a zoom: every cell in view, those the refresh skips with the background.
    void repaintShown();
    template <class SourceOfSlot>
    void copyShown(const Canvas& source, SourceOfSlot&& sourceOfSlot);

    const LevelDocument& document_;
    DrawGrid* grid_;
    Image* emptyCell_;
    Image* tileset_;
    ZoomedTiles zoomed_;
    bool useZoomed_ = false;
    QImage background_;  // one cell of the grid's background, at the cells' size
    Canvas backgroundCanvas_{&background_};
};

} // namespace kestrom
