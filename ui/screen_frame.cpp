// The frame's pixels worked out row by row over the exposed part only, the line drawn clipped to it.
#include "ui/screen_frame.h"

#include <QPainter>
#include <algorithm>

#include "model/screen_picture.h"
#include "ui/reach_overlay.h"

namespace kestrom {

namespace {

/// area's part of an area of 64-bit corners, which may lie anywhere.
QRect clippedTo(const FieldArea& a, const QRect& area)
{
    const int64_t left = std::max<int64_t>(a.left, area.left());
    const int64_t top = std::max<int64_t>(a.top, area.top());
    const int64_t right = std::min<int64_t>(a.right, int64_t{area.right()} + 1);
    const int64_t bottom = std::min<int64_t>(a.bottom, int64_t{area.bottom()} + 1);
    if (right <= left || bottom <= top)
        return {};
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

FieldArea grown(const FieldArea& a) { return {a.left - 1, a.top - 1, a.right + 1, a.bottom + 1}; }

} // namespace

QColor screenFrameColour() { return heroColour(); }

FieldArea fieldPixels(const LevelModel& level)
{
    if (level.tileWidth < 1 || level.tileHeight < 1 || level.fieldColumns < 1 || level.fieldRows < 1)
        return {};
    return {0, 0, int64_t{level.fieldColumns} * level.tileWidth, int64_t{level.fieldRows} * level.tileHeight};
}

QRect screenFrameBounds(const FieldArea& screen, const QRect& bounds) { return clippedTo(grown(screen), bounds); }

void paintScreenFrame(QPainter& painter, const QImage& picture, const QRect& area, const FieldArea& screen,
                      const FieldArea& field)
{
    const QRect part = area & picture.rect();
    if (part.isEmpty())
        return;
    const QImage source = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                              ? picture
                              : picture.convertToFormat(QImage::Format_RGB32);
    // Opaque where the frame changes a pixel, transparent where the picture shows through;
    // premultiplied, which the painter blends without converting (opaque pixels read the same).
    QImage over(part.size(), QImage::Format_ARGB32_Premultiplied);
    over.fill(Qt::transparent);
    const QRgb empty = EmptyScreenColour;
    for (int y = 0; y < part.height(); ++y) {
        const int64_t py = part.top() + y;
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(int(py))) + part.left();
        auto* out = reinterpret_cast<QRgb*>(over.scanLine(y));
        const bool rowOnScreen = py >= screen.top && py < screen.bottom;
        const bool rowInField = py >= field.top && py < field.bottom;
        for (int x = 0; x < part.width(); ++x) {
            const int64_t px = part.left() + x;
            if (!rowOnScreen || px < screen.left || px >= screen.right)
                out[x] = dimmedPixel(in[x]);
            else if (!rowInField || px < field.left || px >= field.right)
                out[x] = empty;
        }
    }
    painter.save();
    painter.setClipRect(part, Qt::IntersectClip);
    painter.drawImage(part.topLeft(), over);
    // The line's sides that lie far off are pulled to just outside the part, where the clip drops them.
    const QRect line = clippedTo(grown(screen), part.adjusted(-1, -1, 1, 1));
    if (!line.isEmpty()) {
        painter.setPen(QPen(screenFrameColour(), 0));
        painter.setBrush(Qt::NoBrush);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawRect(line.adjusted(0, 0, -1, -1));
    }
    painter.restore();
}

} // namespace kestrom
