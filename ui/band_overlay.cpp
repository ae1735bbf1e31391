// Each band clipped to the exposed part before it becomes a QRect: its corners may lie anywhere.
#include "ui/band_overlay.h"

#include <QPainter>
#include <algorithm>

namespace kestrom {

QColor bandColour(Move move)
{
    switch (move) {
    case Move::Left: return QColor(40, 90, 255);
    case Move::Right: return QColor(240, 190, 0);
    case Move::Up: return QColor(0, 190, 230);
    case Move::Down: return QColor(230, 30, 30);
    }
    return Qt::black;
}

void paintCollisionBands(QPainter& painter, const QRect& area, std::span<const CollisionBands> bands,
                         std::span<const Move> moves)
{
    if (area.isEmpty())
        return;
    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    // A side beyond the area is pulled to just outside it, so the clip drops its edge line.
    const int64_t left = int64_t{area.left()} - 1, top = int64_t{area.top()} - 1;
    const int64_t right = int64_t{area.right()} + 2, bottom = int64_t{area.bottom()} + 2;
    for (const Move move : moves) {
        const QColor colour = bandColour(move);
        QColor tint = colour;
        tint.setAlpha(BandTint);
        painter.setPen(QPen(colour, 0));
        for (const CollisionBands& obstacle : bands) {
            const FieldArea& b = bandOf(obstacle, move);
            if (b.isEmpty() || b.right <= area.left() || b.left > area.right() || b.bottom <= area.top() ||
                b.top > area.bottom())
                continue;
            const int64_t l = std::max(b.left, left), t = std::max(b.top, top);
            const int64_t r = std::min(b.right, right), btm = std::min(b.bottom, bottom);
            const QRect shown(int(l), int(t), int(r - l), int(btm - t));
            painter.fillRect(shown, tint);
            painter.drawRect(shown.adjusted(0, 0, -1, -1));
        }
    }
    painter.restore();
}

} // namespace kestrom
