// The level's tiles at the field's zoomed cell size, side by side, for copying into cells of that size.
#include "ui/zoomed_tiles.h"

#include <algorithm>

namespace kestrom {

namespace {
const QRgb Background = qRgb(255, 255, 255);
} // namespace

bool ZoomedTiles::prepare(const LevelModel& level, const Canvas& tileset, QSize cell)
{
    if (cell == made_ && !picture_.isNull())
        return true;
    made_ = QSize();
    picture_ = QImage();
    if (cell.isEmpty())
        return false;
    // Slots up to 99 paint even beyond the split, from what the tileset holds there.
    slots_ = std::min(TableSize - 1, std::max(level.tileCount, 99));
    const int rows = (slots_ + PerRow - 1) / PerRow;
    if (int64_t{PerRow} * cell.width() * rows * cell.height() > PixelLimit)
        return false;
    picture_ = QImage(PerRow * cell.width(), rows * cell.height(), QImage::Format_RGB32);
    if (picture_.isNull())
        return false;
    // Where the tileset has nothing, a cell shows the background, as an erased grid does.
    picture_.fill(Background);
    made_ = cell;
    for (int32_t k = 1; k <= slots_; ++k) {
        const TRect& source = level.tileRects[k];
        if (source.Right > source.Left && source.Bottom > source.Top)
            canvas_.CopyRect(rectOf(k), tileset, source);
    }
    return true;
}

TRect ZoomedTiles::rectOf(int32_t slot) const
{
    if (slot < 1 || slot > slots_ || made_.isEmpty())
        return {};
    const int left = (slot - 1) % PerRow * made_.width(), top = (slot - 1) / PerRow * made_.height();
    return TRect{left, top, left + made_.width(), top + made_.height()};
}

} // namespace kestrom
