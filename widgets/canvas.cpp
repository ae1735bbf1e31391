// Drawing operations on a picture.
#include "widgets/canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace kestrom {

namespace {

struct Span {
    int64_t low, high;  // inclusive; empty when low > high
};

// Normalised corners, exclusive at the far end, clipped to [0, limit).
Span clip(int64_t a, int64_t b, int limit)
{
    const int64_t low = std::min(a, b), high = std::max(a, b) - 1;
    return {std::max<int64_t>(low, 0), std::min<int64_t>(high, limit - 1)};
}

inline QRgb* row(QImage& img, int64_t y) { return reinterpret_cast<QRgb*>(img.scanLine(static_cast<int>(y))); }

__extension__ typedef __int128 Wide;

// The source index under the centre of destination index `offset` when `destLength`
// pixels show `sourceLength` source pixels from `sourceStart`. Wide enough for any
// two int rectangles.
int64_t nearest(int64_t offset, int64_t destLength, int64_t sourceStart, int64_t sourceLength)
{
    return sourceStart + static_cast<int64_t>(Wide(2 * offset + 1) * sourceLength / (Wide(2) * destLength));
}

} // namespace

void Canvas::changed()
{
    if (onChanged)
        onChanged();
}

void Canvas::fillPixel(int x, int y)
{
    if (Brush.Style == bsBDiagonal && (x + y) % 8 != 7)
        return;
    row(*picture_, y)[x] = Brush.Color.rgb();
}

void Canvas::CopyRect(const TRect& dest, const Canvas& source, const TRect& sourceRect)
{
    const int64_t sw = int64_t{sourceRect.Right} - sourceRect.Left;
    const int64_t sh = int64_t{sourceRect.Bottom} - sourceRect.Top;
    const int64_t dw = int64_t{dest.Right} - dest.Left;
    const int64_t dh = int64_t{dest.Bottom} - dest.Top;
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || !usable() || !source.usable())
        return;
    // A shallow copy: when source and destination share a picture, the first write
    // detaches the destination and the copy keeps reading the untouched pixels.
    QImage src = *source.picture_;
    if (src.format() != QImage::Format_RGB32)
        src = src.convertToFormat(QImage::Format_RGB32);
    const Span xs = clip(dest.Left, dest.Right, picture_->width());
    const Span ys = clip(dest.Top, dest.Bottom, picture_->height());
    if (xs.low > xs.high || ys.low > ys.high)
        return;
    std::vector<int> columns;  // source column per destination column, -1 outside the source
    columns.reserve(static_cast<size_t>(xs.high - xs.low + 1));
    for (int64_t x = xs.low; x <= xs.high; ++x) {
        const int64_t sx = nearest(x - dest.Left, dw, sourceRect.Left, sw);
        columns.push_back(sx >= 0 && sx < src.width() ? static_cast<int>(sx) : -1);
    }
    for (int64_t y = ys.low; y <= ys.high; ++y) {
        const int64_t sy = nearest(y - dest.Top, dh, sourceRect.Top, sh);
        if (sy < 0 || sy >= src.height())
            continue;
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(static_cast<int>(sy)));
        QRgb* out = row(*picture_, y) + xs.low;
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i] >= 0)
                out[i] = in[columns[i]];
    }
    changed();
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2)
{
    if (x1 == x2 || y1 == y2 || !usable())
        return;
    const int64_t left = std::min(x1, x2), right = int64_t{std::max(x1, x2)} - 1;
    const int64_t top = std::min(y1, y2), bottom = int64_t{std::max(y1, y2)} - 1;
    const Span xs = clip(x1, x2, picture_->width());
    const Span ys = clip(y1, y2, picture_->height());
    const QRgb pen = Pen.Color.rgb();
    for (int64_t y = ys.low; y <= ys.high; ++y) {
        QRgb* out = row(*picture_, y);
        const bool edgeRow = y == top || y == bottom;
        for (int64_t x = xs.low; x <= xs.high; ++x) {
            if (edgeRow || x == left || x == right)
                out[x] = pen;
            else
                fillPixel(static_cast<int>(x), static_cast<int>(y));
        }
    }
    changed();
}

void Canvas::Ellipse(int x1, int y1, int x2, int y2)
{
    if (x1 == x2 || y1 == y2 || !usable())
        return;
    const double left = std::min(x1, x2), right = std::max(x1, x2);
    const double top = std::min(y1, y2), bottom = std::max(y1, y2);
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    const double rx = (right - left) / 2, ry = (bottom - top) / 2;
    // A pixel belongs to the ellipse when its centre does.
    auto inside = [&](int64_t x, int64_t y) {
        if (x < left || x >= right || y < top || y >= bottom)
            return false;
        const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    };
    const Span xs = clip(x1, x2, picture_->width());
    const Span ys = clip(y1, y2, picture_->height());
    const QRgb pen = Pen.Color.rgb();
    for (int64_t y = ys.low; y <= ys.high; ++y) {
        QRgb* out = row(*picture_, y);
        for (int64_t x = xs.low; x <= xs.high; ++x) {
            if (!inside(x, y))
                continue;
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            if (edge)
                out[x] = pen;
            else
                fillPixel(static_cast<int>(x), static_cast<int>(y));
        }
    }
    changed();
}

void Canvas::TextOut(int x, int y, const QString& text)
{
    if (!usable() || text.isEmpty())
        return;
    const QFont font = textFont();
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(text), height = metrics.height();
    // Text far outside the picture is left out here, so no coordinate below can overflow.
    if (x >= picture_->width() || y >= picture_->height() || int64_t{x} + width <= 0 || int64_t{y} + height <= 0)
        return;
    QPainter painter(picture_);
    painter.setFont(font);
    if (Brush.Style == bsSolid)
        painter.fillRect(QRect(x, y, width, height), Brush.Color);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
    painter.end();
    changed();
}

QFont Canvas::textFont() const
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    const int points = Font.Size > 0 ? Font.Size : 8;
    // Points at 96 dots per inch, whatever the screen says: 8 points are 11 pixels.
    font.setPixelSize(static_cast<int>(std::clamp(std::lround(points * 96.0 / 72.0), 1L, 100000L)));
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

} // namespace kestrom
