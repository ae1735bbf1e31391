// The level's tiles at the field's zoomed cell size, side by side, for copying into cells of that size.
#pragma once

#include <QImage>
#include <QSize>

#include "model/level_model.h"
#include "widgets/canvas.h"

namespace kestrom {

/// Every slot's tile stretched (nearest pixel) to one cell size, so that a zoomed
/// field copies cells without stretching each one. Made when first asked for a
/// cell size and kept until the tiles or the size change. Tiles that would take
/// too much memory at that size are not made: cells then stretch from the tileset.
class ZoomedTiles {
public:
    /// The tiles of level for cells of this size; false when they would be too large.
    bool prepare(const LevelModel& level, const Canvas& tileset, QSize cell);
    /// The tiles are to be made again: a new tileset or split.
    void invalidate() { made_ = QSize(); }

    const Canvas& canvas() const { return canvas_; }
    /// Where the slot's tile lies in canvas(); empty for slot 0 and slots beyond the table.
    TRect rectOf(int32_t slot) const;

    /// At most so many pixels are kept.
    static constexpr int64_t PixelLimit = int64_t{16} << 20;

private:
    static constexpr int PerRow = 32;
    QImage picture_;
    Canvas canvas_{&picture_};
    QSize made_;  // the cell size the tiles were made for; empty when none
    int32_t slots_ = 0;
};

} // namespace kestrom
