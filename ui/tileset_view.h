// The tileset view: the picture every tile the window shows is copied from.
#pragma once

#include "model/level_change.h"

namespace kestrom {

class Image;
class LevelDocument;

/// Image1 shows the level's tileset whenever the project changes (an import,
/// an open, a restore); until then it keeps the white picture its first use
/// gives it.
class TilesetView {
public:
    TilesetView(const LevelDocument& document, Image* view);
    void changed(const LevelChange& change);

private:
    const LevelDocument& document_;
    Image* view_;
};

} // namespace kestrom
