// The two palettes and the previews of the picked tile, repainted from the document's notices.
#pragma once

#include "model/level_change.h"

namespace kestrom {

class DrawGrid;
class Image;
class LevelDocument;

/// DrawGrid1 and DrawGrid3 show the tiles of the split at their palette
/// positions; Image2 and Image4 the tile last picked, stretched to the whole
/// preview (a pick of the empty tile, or of a slot without a rectangle, keeps
/// what they showed). A split erases and repaints the development palette; the
/// composition palette is painted when its page shows.
class PaletteView {
public:
    PaletteView(const LevelDocument& document, DrawGrid* development, DrawGrid* composition, Image* preview,
                Image* composingPreview, Image* tileset);

    void changed(const LevelChange& change);

    /// Tiles 1 to tileCount, each stretched into its palette position's cell.
    void paintPalette(DrawGrid* grid);
    /// Both palettes, the development palette's copy of each tile first.
    void refresh();
    void showPicked();

private:
    const LevelDocument& document_;
    DrawGrid* development_;
    DrawGrid* composition_;
    Image* preview_;
    Image* composingPreview_;
    Image* tileset_;
};

} // namespace kestrom
