// Drawing operations on a picture.
#include "widgets/canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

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

QRect areaOf(const Span& xs, const Span& ys)
{
    return QRect(QPoint(int(xs.low), int(ys.low)), QPoint(int(xs.high), int(ys.high)));
}

/// Rows of an RGB32 picture by index, from one detach for the whole operation.
struct Rows {
    explicit Rows(QImage& img) : bits(img.bits()), stride(img.bytesPerLine()) {}
    QRgb* operator[](int64_t y) const { return reinterpret_cast<QRgb*>(bits + y * stride); }
    uchar* bits;
    qsizetype stride;
};

// The pixels x in [low, high] of one row with (x + y) % 8 == 7, the hatch's lines.
void hatchSpan(QRgb* out, int64_t low, int64_t high, int64_t y, QRgb colour)
{
    for (int64_t x = low + ((7 - (low + y) % 8) + 8) % 8; x <= high; x += 8)
        out[x] = colour;
}

// A span of one colour. Long spans double a filled head with memcpy, which the C
// library does many pixels at a time, where a plain loop stores one.
void fillSpan(QRgb* to, int64_t count, QRgb colour)
{
    if (count <= 32) {
        for (int64_t i = 0; i < count; ++i)
            to[i] = colour;
        return;
    }
    for (int i = 0; i < 16; ++i)
        to[i] = colour;
    int64_t done = 16;
    while (done < count) {
        const int64_t n = std::min(done, count - done);
        std::memcpy(to + done, to, size_t(n) * sizeof(QRgb));
        done += n;
    }
}

// Runs of small tiles are a few pixels long, shorter than a library call is worth.
inline void copyRun(QRgb* to, const QRgb* from, size_t count)
{
    if (count <= 8) {
        for (size_t i = 0; i < count; ++i)
            to[i] = from[i];
    } else
        std::memcpy(to, from, count * sizeof(QRgb));
}

/// Walks the nearest-pixel mapping of one axis: destination index `offset` shows
/// source index start + floor((2 * offset + 1) * sourceLength / (2 * destLength)),
/// the source pixel under its centre. Stepping keeps a quotient and remainder, so
/// only the first index needs a division.
class NearestWalk {
public:
    NearestWalk(int64_t firstOffset, int64_t destLength, int64_t sourceStart, int64_t sourceLength)
        : den_(2 * destLength), stepQ_(2 * sourceLength / den_), stepR_(2 * sourceLength % den_)
    {
        const int64_t a = 2 * firstOffset + 1;
        int64_t product;
        if (!__builtin_mul_overflow(a, sourceLength, &product)) {
            q_ = product / den_;
            r_ = product % den_;
        } else {
            // Only rectangles with corners far outside 32 bits of pixels get here.
            __extension__ typedef __int128 Wide;
            const Wide wide = Wide(a) * sourceLength;
            q_ = static_cast<int64_t>(wide / den_);
            r_ = static_cast<int64_t>(wide % den_);
        }
        q_ += sourceStart;
    }
    int64_t current() const { return q_; }
    void next()
    {
        q_ += stepQ_;
        r_ += stepR_;
        if (r_ >= den_) {
            r_ -= den_;
            ++q_;
        }
    }

private:
    int64_t den_, stepQ_, stepR_;
    int64_t q_ = 0, r_ = 0;
};

} // namespace

void Canvas::changed(const QRect& area)
{
    const bool inside = area.left() >= unpainted_.left() && area.right() <= unpainted_.right() &&
                        area.top() >= unpainted_.top() && area.bottom() <= unpainted_.bottom();
    if (inside && !unpainted_.isNull())
        return;
    unpainted_ = unpainted_.isNull() ? area : unpainted_.united(area);
    if (onChanged)
        onChanged(unpainted_);
}

void Canvas::CopyRect(const TRect& dest, const Canvas& source, const TRect& sourceRect)
{
    const int64_t sw = int64_t{sourceRect.Right} - sourceRect.Left;
    const int64_t sh = int64_t{sourceRect.Bottom} - sourceRect.Top;
    const int64_t dw = int64_t{dest.Right} - dest.Left;
    const int64_t dh = int64_t{dest.Bottom} - dest.Top;
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || !usable() || !source.usable())
        return;
    const Span xs = clip(dest.Left, dest.Right, picture_->width());
    const Span ys = clip(dest.Top, dest.Bottom, picture_->height());
    if (xs.low > xs.high || ys.low > ys.high)
        return;
    const QImage* src = source.picture_;
    // Reading and writing the same pixels needs the source as it was before the copy;
    // other formats are read as RGB32. Both are rare, so they take a copy.
    if (src->format() != QImage::Format_RGB32 || src->constBits() == picture_->constBits()) {
        QImage copy = src->convertToFormat(QImage::Format_RGB32);
        if (copy.constBits() == picture_->constBits())
            copy = copy.copy();
        CopyRect(dest, Canvas(&copy), sourceRect);
        return;
    }
    const int srcWidth = src->width(), srcHeight = src->height();

    // Source columns outside the source picture leave their pixels alone; the mapping
    // only grows, so the columns inside form one run.
    int64_t first = xs.low, last = xs.high;
    const bool sameColumns = sw == dw;  // the run is a plain copy of source pixels
    int64_t firstColumn = 0;
    if (sameColumns) {
        const int64_t shift = int64_t{sourceRect.Left} - dest.Left;
        first = std::max(first, -shift);
        last = std::min(last, srcWidth - 1 - shift);
        firstColumn = first + shift;
    } else {
        columns_.clear();
        NearestWalk walk(xs.low - dest.Left, dw, sourceRect.Left, sw);
        for (int64_t x = xs.low; x <= xs.high; ++x, walk.next()) {
            const int64_t sx = walk.current();
            if (sx < 0)
                first = x + 1;
            else if (sx >= srcWidth) {
                last = x - 1;
                break;
            } else
                columns_.push_back(int(sx));
        }
    }
    if (first > last)
        return;
    const size_t count = size_t(last - first + 1);

    const Rows out(*picture_);
    const uchar* in = src->constBits();
    const qsizetype inStride = src->bytesPerLine();
    auto sourceRow = [&](int64_t sy) { return reinterpret_cast<const QRgb*>(in + sy * inStride); };
    if (sh == dh) {
        // Equal heights: each row has its own source row, most often a plain copy.
        const int64_t shift = int64_t{sourceRect.Top} - dest.Top;
        const int64_t top = std::max(ys.low, -shift), bottom = std::min(ys.high, srcHeight - 1 - shift);
        for (int64_t y = top; y <= bottom; ++y) {
            QRgb* to = out[y] + first;
            const QRgb* from = sourceRow(y + shift);
            if (sameColumns)
                copyRun(to, from + firstColumn, count);
            else
                for (size_t i = 0; i < count; ++i)
                    to[i] = from[columns_[i]];
        }
        if (top <= bottom)
            changed(areaOf({first, last}, {top, bottom}));
        return;
    }
    const QRgb* previous = nullptr;
    int64_t previousSy = -1, top = -1, bottom = -1;
    NearestWalk walk(ys.low - dest.Top, dh, sourceRect.Top, sh);
    for (int64_t y = ys.low; y <= ys.high; ++y, walk.next()) {
        const int64_t sy = walk.current();
        if (sy < 0 || sy >= srcHeight)
            continue;
        QRgb* to = out[y] + first;
        if (sy == previousSy)
            copyRun(to, previous, count);
        else if (sameColumns)
            copyRun(to, sourceRow(sy) + firstColumn, count);
        else {
            const QRgb* from = sourceRow(sy);
            for (size_t i = 0; i < count; ++i)
                to[i] = from[columns_[i]];
        }
        previous = to;
        previousSy = sy;
        if (top < 0)
            top = y;
        bottom = y;
    }
    if (top >= 0)
        changed(areaOf({first, last}, {top, bottom}));
}

template <int Width>
void Canvas::copyTileLine(QRgb* row, const QRgb* line, const WholeTile* tiles, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        std::memcpy(row + tiles[i].left, line + tiles[i].sourcePixel, Width * sizeof(QRgb));
}

void Canvas::placeCell(RowOfCells& row, const TRect& d, const TRect& s, const Limits& limits)
{
    const int64_t dw = int64_t{d.Right} - d.Left, dh = int64_t{d.Bottom} - d.Top;
    const int64_t sw = int64_t{s.Right} - s.Left, sh = int64_t{s.Bottom} - s.Top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return;  // paints nothing
    if (d.Left < row.right) {
        row.inOrder = false;
        return;
    }
    row.right = d.Right;
    const bool whole = dw == sw && dh == sh && d.Left >= 0 && d.Right <= limits.width && d.Top >= 0 &&
                       d.Bottom <= limits.height && s.Left >= 0 && s.Right <= limits.sourceWidth && s.Top >= 0 &&
                       s.Bottom <= limits.sourceHeight;
    if (whole && row.count == 0) {
        row.top = d.Top;
        row.bottom = d.Bottom;
        row.width = int(dw);
        wholeTiles_[row.count++] = {d.Left, int32_t(s.Top * limits.sourcePitch + s.Left)};
        return;
    }
    otherCells_.push_back({d, s});
}

int32_t Canvas::slotPixel(const TileGrid& grid, const Canvas& source, const TRect& s)
{
    const int64_t sw = int64_t{s.Right} - s.Left, sh = int64_t{s.Bottom} - s.Top;
    if (sw <= 0 || sh <= 0)
        return PaintsNothing;
    const QImage* src = source.picture_;
    if (sw != grid.cellWidth || sh != grid.cellHeight || s.Left < 0 || s.Top < 0 || s.Right > src->width() ||
        s.Bottom > src->height())
        return NotWhole;
    return int32_t(int64_t{s.Top} * (src->bytesPerLine() / qsizetype(sizeof(QRgb))) + s.Left);
}

void Canvas::copyWholeTiles(const Canvas& source, int top, int bottom, int width, size_t count)
{
    if (count == 0)
        return;
    const WholeTile* tiles = wholeTiles_.data();
    const Rows out(*picture_);
    const QRgb* in = reinterpret_cast<const QRgb*>(source.picture_->constBits());
    const qsizetype pitch = source.picture_->bytesPerLine() / qsizetype(sizeof(QRgb));
    for (int y = top; y < bottom; ++y) {
        QRgb* row = out[y];
        const QRgb* line = in + (y - top) * pitch;
        // A tile's width known at compile time makes each copy a few moves.
        switch (width) {
        case 1: copyTileLine<1>(row, line, tiles, count); continue;
        case 2: copyTileLine<2>(row, line, tiles, count); continue;
        case 4: copyTileLine<4>(row, line, tiles, count); continue;
        case 8: copyTileLine<8>(row, line, tiles, count); continue;
        case 16: copyTileLine<16>(row, line, tiles, count); continue;
        case 32: copyTileLine<32>(row, line, tiles, count); continue;
        default: break;
        }
        for (size_t i = 0; i < count; ++i)
            copyRun(row + tiles[i].left, line + tiles[i].sourcePixel, size_t(width));
    }
    // The tiles came left to right.
    changed(QRect(QPoint(tiles[0].left, top), QPoint(tiles[count - 1].left + width - 1, bottom - 1)));
}

template <int Width>
void Canvas::copyGridLine(QRgb* row, const QRgb* line, const int32_t* pixels, int count, int pitch)
{
    for (int c = 0; c < count; ++c, row += pitch)
        if (pixels[c] >= 0)
            std::memcpy(row, line + pixels[c], Width * sizeof(QRgb));
}

void Canvas::copyTileRow(const Canvas& source, const TileGrid& grid, int top, const int32_t* pixels, int count)
{
    int first = 0, last = count - 1;
    while (first < count && pixels[first] < 0)
        ++first;
    while (last > first && pixels[last] < 0)
        --last;
    if (first >= count)
        return;
    const Rows out(*picture_);
    const QRgb* in = reinterpret_cast<const QRgb*>(source.picture_->constBits());
    const qsizetype pitch = source.picture_->bytesPerLine() / qsizetype(sizeof(QRgb));
    const int width = grid.cellWidth, step = grid.pitchX;
    for (int y = top; y < top + grid.cellHeight; ++y) {
        QRgb* row = out[y];
        const QRgb* line = in + (y - top) * pitch;
        // A tile's width known at compile time makes each copy a few moves.
        switch (width) {
        case 1: copyGridLine<1>(row, line, pixels, count, step); continue;
        case 2: copyGridLine<2>(row, line, pixels, count, step); continue;
        case 4: copyGridLine<4>(row, line, pixels, count, step); continue;
        case 8: copyGridLine<8>(row, line, pixels, count, step); continue;
        case 16: copyGridLine<16>(row, line, pixels, count, step); continue;
        case 32: copyGridLine<32>(row, line, pixels, count, step); continue;
        default: break;
        }
        for (int c = 0; c < count; ++c)
            if (pixels[c] >= 0)
                copyRun(row + c * step, line + pixels[c], size_t(width));
    }
    changed(QRect(QPoint(first * step, top), QPoint(last * step + width - 1, top + grid.cellHeight - 1)));
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2)
{
    if (x1 == x2 || y1 == y2 || !usable())
        return;
    const int64_t left = std::min(x1, x2), right = int64_t{std::max(x1, x2)} - 1;
    const int64_t top = std::min(y1, y2), bottom = int64_t{std::max(y1, y2)} - 1;
    const Span xs = clip(x1, x2, picture_->width());
    const Span ys = clip(y1, y2, picture_->height());
    if (xs.low > xs.high || ys.low > ys.high)
        return;
    const QRgb pen = Pen.Color.rgb(), brush = Brush.Color.rgb();
    const bool hatched = Brush.Style == bsBDiagonal;
    // The brush fills between the outline's columns.
    const int64_t innerLow = std::max(xs.low, left + 1), innerHigh = std::min(xs.high, right - 1);
    const Rows out(*picture_);
    const QRgb* solidRow = nullptr;  // a finished solid row is the pattern for the rest
    for (int64_t y = ys.low; y <= ys.high; ++y) {
        QRgb* row = out[y];
        if (y == top || y == bottom) {
            fillSpan(row + xs.low, xs.high - xs.low + 1, pen);
            continue;
        }
        if (solidRow) {
            std::memcpy(row + xs.low, solidRow + xs.low, size_t(xs.high - xs.low + 1) * sizeof(QRgb));
            continue;
        }
        if (left >= xs.low)
            row[left] = pen;
        if (right <= xs.high)
            row[right] = pen;
        if (innerLow > innerHigh)
            continue;
        if (hatched)
            hatchSpan(row, innerLow, innerHigh, y, brush);
        else {
            fillSpan(row + innerLow, innerHigh - innerLow + 1, brush);
            solidRow = row;
        }
    }
    changed(areaOf(xs, ys));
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
    if (xs.low > xs.high || ys.low > ys.high)
        return;
    const QRgb pen = Pen.Color.rgb(), brush = Brush.Color.rgb();
    const bool hatched = Brush.Style == bsBDiagonal;
    const Rows out(*picture_);
    for (int64_t y = ys.low; y <= ys.high; ++y) {
        QRgb* row = out[y];
        for (int64_t x = xs.low; x <= xs.high; ++x) {
            if (!inside(x, y))
                continue;
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            if (edge)
                row[x] = pen;
            else if (!hatched || (x + y) % 8 == 7)
                row[x] = brush;
        }
    }
    changed(areaOf(xs, ys));
}

// Labels repeat (numbers, a few words), so each one's ink is drawn once per font
// size and stamped after that; a painter and a font per label cost far more than
// its pixels.
const Canvas::TextStamp& Canvas::stampOf(const QString& text)
{
    const int size = Font.Size;
    if (size != stampFontSize_ || stamps_.size() > 4096) {
        stamps_.clear();
        stampFontSize_ = size;
    }
    auto found = stamps_.find(text);
    if (found != stamps_.end())
        return found->second;
    const QFont font = textFont();
    const QFontMetrics metrics(font);
    TextStamp stamp;
    stamp.width = metrics.horizontalAdvance(text);
    stamp.height = metrics.height();
    // A margin all round catches glyphs reaching past their advance or below the line.
    const int margin = stamp.height + 2;
    QImage ink(stamp.width + 2 * margin, stamp.height + 2 * margin, QImage::Format_RGB32);
    ink.fill(Qt::white);
    QPainter painter(&ink);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(margin, margin + metrics.ascent()), text);
    painter.end();
    for (int y = 0; y < ink.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(ink.constScanLine(y));
        for (int x = 0; x < ink.width(); ++x)
            if ((row[x] & 0xFFFFFFu) != 0xFFFFFFu)
                stamp.ink.push_back({x - margin, y - margin});
    }
    for (const QPoint& p : stamp.ink)
        stamp.inkBounds |= QRect(p, QSize(1, 1));
    return stamps_.emplace(text, std::move(stamp)).first->second;
}

void Canvas::TextOut(int x, int y, const QString& text)
{
    if (!usable() || text.isEmpty())
        return;
    const TextStamp& stamp = stampOf(text);
    const int width = stamp.width, height = stamp.height;
    // Text far outside the picture is left out here, so no coordinate below can overflow.
    if (x >= picture_->width() || y >= picture_->height() || int64_t{x} + width <= 0 || int64_t{y} + height <= 0)
        return;
    const QRect box = QRect(x, y, width, height) & picture_->rect();
    const Rows out(*picture_);
    if (Brush.Style == bsSolid) {
        const QRgb brush = Brush.Color.rgb();
        for (int row = box.top(); row <= box.bottom(); ++row)
            fillSpan(out[row] + box.left(), box.width(), brush);
    }
    const int w = picture_->width(), h = picture_->height();
    const QRect ink = stamp.inkBounds.translated(x, y);
    if (picture_->rect().contains(ink)) {
        // Most labels lie wholly inside: no pixel needs its own check.
        QRgb* pixels = out[0];
        const qsizetype pitch = picture_->bytesPerLine() / qsizetype(sizeof(QRgb));
        const qsizetype at = qsizetype{y} * pitch + x;
        for (const QPoint& p : stamp.ink)
            pixels[at + p.y() * pitch + p.x()] = qRgb(0, 0, 0);
    } else {
        for (const QPoint& p : stamp.ink) {
            const int64_t px = int64_t{x} + p.x(), py = int64_t{y} + p.y();
            if (px >= 0 && py >= 0 && px < w && py < h)
                out[py][px] = qRgb(0, 0, 0);
        }
    }
    changed(box | (ink & picture_->rect()));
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
