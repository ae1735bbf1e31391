// Showing the level's tileset in the tileset view.
#include "ui/tileset_view.h"

#include "model/level_document.h"
#include "widgets/image.h"

namespace kestrom {

TilesetView::TilesetView(const LevelDocument& document, Image* view) : document_(document), view_(view) {}

void TilesetView::changed(const LevelChange& change)
{
    // The view's own copy: the level keeps its picture for its sizes.
    if (change.has(LevelChange::Project))
        view_->setPicture(PixelImage(document_.level().tileset));
}

} // namespace kestrom
