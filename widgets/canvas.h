// Drawing operations on a picture, with the pixel rules the views rely on.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QRect>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "model/level_model.h"

namespace kestrom {

enum BrushStyle {
    bsSolid,      // fills every pixel
    bsBDiagonal,  // 45-degree lines rising to the right: pixels with (x + y) % 8 == 7
};

inline QColor RGB(int r, int g, int b) { return QColor(r, g, b); }

/// Where CopyTiles puts a field's cells: cell (c, r) at (c * pitchX, r * pitchY), of
/// cellWidth x cellHeight pixels cut at right and bottom, and empty when it would
/// start there or beyond. The composed picture lays its cells edge to edge; the field
/// grid leaves a line after each and cuts them at its client area.
struct TileGrid {
    int pitchX = 0, pitchY = 0, cellWidth = 0, cellHeight = 0;
    int right = INT_MAX, bottom = INT_MAX;

    TRect cell(int column, int row) const
    {
        const int64_t left = int64_t{column} * pitchX, top = int64_t{row} * pitchY;
        if (left >= right || top >= bottom)
            return {};
        auto edge = [](int64_t at) { return int(std::clamp<int64_t>(at, INT_MIN, INT_MAX)); };
        return TRect{edge(left), edge(top), edge(std::min<int64_t>(left + cellWidth, right)),
                     edge(std::min<int64_t>(top + cellHeight, bottom))};
    }
    /// Cells that never overlap, laid out from the origin.
    bool regular() const { return cellWidth > 0 && cellHeight > 0 && pitchX >= cellWidth && pitchY >= cellHeight; }

    /// Of count cells along one side of a picture of size pixels: how many are whole
    /// and uncut, and how many show at all.
    struct Reach {
        int whole, shown;
    };
    Reach reachAcross(int count, int size) const { return reach(count, std::min(size, right), pitchX, cellWidth); }
    Reach reachDown(int count, int size) const { return reach(count, std::min(size, bottom), pitchY, cellHeight); }

private:
    static Reach reach(int count, int limit, int pitch, int length)
    {
        if (count <= 0 || limit <= 0)
            return {0, 0};
        const int64_t whole = limit >= length ? (int64_t{limit} - length) / pitch + 1 : 0;
        const int64_t shown = (int64_t{limit} + pitch - 1) / pitch;
        return {int(std::min<int64_t>(whole, count)), int(std::min<int64_t>(shown, count))};
    }
};

/// Draws on a QImage the way the editor's views expect: rectangles and ellipses
/// with exclusive right and bottom edges, a hatch that leaves the pixels between
/// its lines alone, stretching copies without smoothing, and text at a top-left
/// corner. Everything is clipped to the picture; no coordinate can overflow.
class Canvas {
public:
    explicit Canvas(QImage* picture = nullptr) : picture_(picture) {}

    void setPicture(QImage* picture) { picture_ = picture; }
    QImage* picture() const { return picture_; }

    /// Called after a drawing operation with everything drawn since the widget last
    /// painted, so it can repaint just that. Operations inside what was already
    /// reported call nothing: thousands of small copies cost a few repaint requests.
    std::function<void(const QRect& unpainted)> onChanged;
    /// The widget has painted what was reported.
    void painted() { unpainted_ = QRect(); }

    struct {
        QColor Color = Qt::white;
        BrushStyle Style = bsSolid;
    } Brush;
    struct {
        QColor Color = Qt::black;
    } Pen;
    struct {
        int Size = 8;  // points, at 96 dots per inch
    } Font;

    /// Copies sourceRect of source onto dest, stretched or shrunk to fit (nearest
    /// pixel). An empty source or destination paints nothing; source pixels outside
    /// the source picture leave their destination pixels as they are.
    void CopyRect(const TRect& dest, const Canvas& source, const TRect& sourceRect);

    /// The same pixels as CopyRect(cellOf(c, r), source, sourceOf(c, r)) for every cell
    /// of a columns x rows table, for tables laid out as grids: cells of different rows
    /// never overlap. cellOf and sourceOf may be asked about a cell more than once. The
    /// cells of a row that are whole tiles inside both pictures are copied a line of
    /// pixels at a time, so a field of tiny tiles costs little more than asking for its
    /// cells and copying their pixels.
    template <class CellOf, class SourceOf>
    void CopyCells(int columns, int rows, CellOf&& cellOf, const Canvas& source, SourceOf&& sourceOf)
    {
        if (!copiesByRows(source)) {
            // Each copy may read what an earlier one wrote, or the source is converted for
            // each copy: keep the cell-by-cell order.
            for (int c = 0; c < columns; ++c)
                for (int r = 0; r < rows; ++r)
                    CopyRect(cellOf(c, r), source, sourceOf(c, r));
            return;
        }
        if (columns <= 0 || rows <= 0)
            return;
        const Limits limits = limitsWith(source);
        wholeTiles_.resize(size_t(columns));
        for (int r = 0; r < rows; ++r) {
            RowOfCells row;
            WholeTile* tiles = wholeTiles_.data();
            otherCells_.clear();
            for (int c = 0; c < columns && row.inOrder; ++c) {
                const TRect d = cellOf(c, r), s = sourceOf(c, r);
                if (row.takes(d, s, limits)) {
                    tiles[row.count++] = {d.Left, int32_t(s.Top * limits.sourcePitch + s.Left)};
                    row.right = d.Right;
                } else {
                    placeCell(row, d, s, limits);
                }
            }
            if (!row.inOrder) {
                // Cells that overlap or come right to left: each in its turn.
                for (int c = 0; c < columns; ++c)
                    CopyRect(cellOf(c, r), source, sourceOf(c, r));
                continue;
            }
            // Cells side by side never overlap, so the order of the copies is free.
            for (const CellCopy& other : otherCells_)
                CopyRect(other.cell, source, other.source);
            copyWholeTiles(source, row.top, row.bottom, row.width, row.count);
        }
    }

    /// The same pixels as CopyCells with cellOf(c, r) = grid.cell(c, r) and sourceOf(c, r) =
    /// sourceOfSlot(slotOf(c, r)), for a field of tiles whose cells hold slots: each of the
    /// slots 0..slotCount-1 is asked for its source once, other slots as they come. Cells past
    /// the picture are not asked about.
    template <class SlotOf, class SourceOfSlot>
    void CopyTiles(int columns, int rows, const TileGrid& grid, const Canvas& source, int slotCount, SlotOf&& slotOf,
                   SourceOfSlot&& sourceOfSlot)
    {
        auto sourceOf = [&](int c, int r) { return sourceOfSlot(slotOf(c, r)); };
        if (!copiesByRows(source) || !grid.regular() || slotCount < 0) {
            CopyCells(columns, rows, [&](int c, int r) { return grid.cell(c, r); }, source, sourceOf);
            return;
        }
        if (columns <= 0 || rows <= 0)
            return;
        slotPixels_.resize(size_t(slotCount));
        for (int slot = 0; slot < slotCount; ++slot)
            slotPixels_[size_t(slot)] = slotPixel(grid, source, sourceOfSlot(slot));
        const Limits limits = limitsWith(source);
        const TileGrid::Reach across = grid.reachAcross(columns, limits.width);
        const TileGrid::Reach down = grid.reachDown(rows, limits.height);
        const size_t width = size_t(across.whole);
        // A few rows at a time, their slots asked for column by column: tables stored by
        // columns are then read in order.
        constexpr int Chunk = 16;
        cellPixels_.resize(width * Chunk);
        for (int r0 = 0; r0 < down.whole; r0 += Chunk) {
            const int rowsNow = std::min(Chunk, down.whole - r0);
            int32_t* pixels = cellPixels_.data();
            for (int c = 0; c < across.whole; ++c)
                for (int k = 0; k < rowsNow; ++k) {
                    const int slot = slotOf(c, r0 + k);
                    pixels[size_t(k) * width + size_t(c)] =
                        slot >= 0 && slot < slotCount ? slotPixels_[size_t(slot)] : NotWhole;
                }
            for (int k = 0; k < rowsNow; ++k) {
                const int r = r0 + k;
                const int32_t* row = pixels + size_t(k) * width;
                for (int c = 0; c < across.whole; ++c)
                    if (row[c] == NotWhole)
                        CopyRect(grid.cell(c, r), source, sourceOf(c, r));  // no overlaps: any order
                copyTileRow(source, grid, r * grid.pitchY, row, across.whole);
            }
        }
        // Cells cut by the grid's edge or the picture's.
        for (int c = 0; c < across.shown; ++c)
            for (int r = c < across.whole ? down.whole : 0; r < down.shown; ++r)
                CopyRect(grid.cell(c, r), source, sourceOf(c, r));
    }

    /// Outlines with the pen and fills with the brush the rectangle spanned by the
    /// two corners, in either order; columns left..right-1 and rows top..bottom-1.
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }

    /// The ellipse fitting the box spanned by the two corners: a pixel belongs to it
    /// when its centre lies inside or on the ellipse; those with a 4-neighbour
    /// outside are the pen outline, the rest brush. The 4 x 4 box (X-2, Y-2)-(X+2, Y+2)
    /// of a point mark gives, row by row from Y-2 ('#' pen, 'o' brush, '.' untouched):
    ///     .##.
    ///     #oo#
    ///     #oo#
    ///     .##.
    void Ellipse(int x1, int y1, int x2, int y2);

    /// Text with its top-left corner at (x, y) in black, Font.Size points, without
    /// smoothing. A solid brush paints a box behind it; a hatched one does not.
    void TextOut(int x, int y, const QString& text);

    /// The font TextOut uses: the default sans-serif face at Font.Size points (8 when
    /// the size is not positive), in pixels for 96 dots per inch, not antialiased.
    QFont textFont() const;

private:
    /// A label's black pixels, relative to its top-left corner, and its box.
    struct TextStamp {
        int width = 0, height = 0;
        std::vector<QPoint> ink;
        QRect inkBounds;
    };
    const TextStamp& stampOf(const QString& text);

    bool usable() const { return picture_ && !picture_->isNull(); }
    bool readsOwnPicture(const Canvas& source) const
    {
        return usable() && source.usable() && source.picture_->constBits() == picture_->constBits();
    }
    struct CellCopy {
        TRect cell, source;
    };
    /// The sizes a whole tile must fit in.
    struct Limits {
        int width, height, sourceWidth, sourceHeight;
        int64_t sourcePitch;  // pixels from one source line to the next
    };
    Limits limitsWith(const Canvas& source) const
    {
        return {picture_->width(), picture_->height(), source.picture_->width(), source.picture_->height(),
                int64_t{source.picture_->bytesPerLine()} / int64_t{sizeof(QRgb)}};
    }
    bool copiesByRows(const Canvas& source) const
    {
        return usable() && source.usable() && !readsOwnPicture(source) &&
               source.picture_->format() == QImage::Format_RGB32;
    }
    /// A cell copied as a whole tile: its destination column and its source's top-left pixel.
    struct WholeTile {
        int32_t left;
        int32_t sourcePixel;
    };
    /// CopyCells' row of cells so far: the top, bottom and width its whole tiles share
    /// (the first one's), how many there are, where the last cell ended, and whether
    /// the cells came left to right without overlapping.
    struct RowOfCells {
        int top = 0, bottom = 0, width = 0;
        size_t count = 0;
        int right = INT_MIN;
        bool inOrder = true;

        /// Whether d is the next whole tile of the row, inside both pictures; none is
        /// before the first has set the row's width.
        bool takes(const TRect& d, const TRect& s, const Limits& l) const
        {
            // Corners may lie anywhere in the 32-bit range: their differences are taken in 64 bits.
            return width > 0 && d.Top == top && d.Bottom == bottom && d.Left >= right && d.Left >= 0 &&
                   d.Right <= l.width && int64_t{d.Right} - d.Left == width && s.Left >= 0 && s.Top >= 0 &&
                   s.Right <= l.sourceWidth && s.Bottom <= l.sourceHeight && int64_t{s.Right} - s.Left == width &&
                   int64_t{s.Bottom} - s.Top == bottom - top;
        }
    };
    /// A cell of the row that takes() refused: the row's first whole tile, a cell for
    /// CopyRect, nothing, or the end of the row's order.
    void placeCell(RowOfCells& row, const TRect& d, const TRect& s, const Limits& limits);
    /// Copies the count whole tiles gathered in wholeTiles_, left to right, of one row.
    void copyWholeTiles(const Canvas& source, int top, int bottom, int width, size_t count);
    template <int Width>
    static void copyTileLine(QRgb* row, const QRgb* line, const WholeTile* tiles, size_t count);
    /// Copies the whole tiles of one row of a regular grid at top: those of the count
    /// cells whose entry in pixels is a source pixel, not NotWhole or PaintsNothing.
    void copyTileRow(const Canvas& source, const TileGrid& grid, int top, const int32_t* pixels, int count);
    template <int Width>
    static void copyGridLine(QRgb* row, const QRgb* line, const int32_t* pixels, int count, int pitch);
    /// A slot's source as CopyTiles copies it: the top-left pixel of a whole tile, or one of these.
    static constexpr int32_t NotWhole = -1, PaintsNothing = -2;
    static int32_t slotPixel(const TileGrid& grid, const Canvas& source, const TRect& s);
    void changed(const QRect& area);

    QImage* picture_;
    QRect unpainted_;
    std::unordered_map<QString, TextStamp> stamps_;  // for stampFontSize_
    int stampFontSize_ = 0;
    std::vector<int> columns_;  // CopyRect's source column per destination column, kept between calls
    // CopyCells' and CopyTiles' row of whole tiles and other cells, and each slot's source, kept between calls.
    std::vector<WholeTile> wholeTiles_;
    std::vector<CellCopy> otherCells_;
    std::vector<int32_t> slotPixels_;
    std::vector<int32_t> cellPixels_;  // CopyTiles' slot pixels of a few rows
};

} // namespace kestrom
