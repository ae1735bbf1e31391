// Drawing operations on a picture, with the pixel rules the views rely on.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QRect>
#include <algorithm>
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
    /// of a columns x rows table, for tables laid out as grids: cells never overlap, and
    /// those of one row share their top and bottom edges. A row of cells is copied one
    /// line of pixels at a time, so a field of tiny tiles costs little more than its pixels.
    template <class CellOf, class SourceOf>
    void CopyCells(int columns, int rows, CellOf&& cellOf, const Canvas& source, SourceOf&& sourceOf)
    {
        if (readsOwnPicture(source)) {
            // Each copy may read what an earlier one wrote: keep the cell-by-cell order.
            for (int c = 0; c < columns; ++c)
                for (int r = 0; r < rows; ++r)
                    CopyRect(cellOf(c, r), source, sourceOf(c, r));
            return;
        }
        if (columns <= 0)
            return;
        // A few rows at a time, asked for column by column: tables stored by columns
        // are then read in order.
        constexpr int Chunk = 16;
        for (int r0 = 0; r0 < rows; r0 += Chunk) {
            const int n = std::min(Chunk, rows - r0);
            band_.resize(size_t(columns) * size_t(n));
            for (int c = 0; c < columns; ++c)
                for (int k = 0; k < n; ++k)
                    band_[size_t(k) * size_t(columns) + size_t(c)] = {cellOf(c, r0 + k), sourceOf(c, r0 + k)};
            for (int k = 0; k < n; ++k)
                copyBand(source, band_.data() + size_t(k) * size_t(columns), size_t(columns));
        }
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
    void copyBand(const Canvas& source, const CellCopy* cells, size_t count);
    void changed(const QRect& area);

    QImage* picture_;
    QRect unpainted_;
    std::unordered_map<QString, TextStamp> stamps_;  // for stampFontSize_
    int stampFontSize_ = 0;
    std::vector<int> columns_;  // CopyRect's source column per destination column, kept between calls
    std::vector<CellCopy> band_;  // CopyCells' rows of cells, a few at a time, kept between calls
    /// One cell of a band that is a plain copy: destination columns first..first+count-1
    /// of rows top..bottom, from the source bytes at sourceOffset past the row's own offset.
    struct Run {
        int first, count;
        qsizetype sourceOffset;
        int top, bottom;
    };
    std::vector<Run> runs_;
    std::vector<size_t> stretched_;
    template <int Count>
    static void copyRuns(QRgb* row, const uchar* line, const std::vector<Run>& runs);
};

} // namespace kestrom
