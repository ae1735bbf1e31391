// A grid of cells that shows what handlers paint into them and reports its current cell.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <functional>

#include "model/level_model.h"
#include "widgets/canvas.h"

class QPainter;

namespace kestrom {

class ViewScrollBars;

/// A grid that paints only its background and its silver grid lines. A cell shows
/// what a handler last drew into it through canvas() until the grid is erased,
/// which happens whenever the grid is shown. OnSelectCell fires each time a cell
/// becomes current: on a left press (not a double-click's second press, not with
/// Shift, not while dragging), on the navigation keys, and when fewer columns or
/// rows leave the current cell outside. The grid lines are kept in canvas()'s
/// picture: what a handler draws where one runs gives way to it at the next repaint.
/// The right button draws strokes, and with Ctrl, like the middle button, drags
/// over cells, for whoever listens; neither moves the current cell. The current cell is framed only while
/// the focus came by keyboard, never after a mouse press.
class DrawGrid : public QWidget {
    Q_OBJECT
public:
    explicit DrawGrid(QWidget* parent = nullptr);

    static constexpr int BorderWidth = 2;
    /// What the grid shows where no cell is painted.
    static constexpr QColor Background{255, 255, 255};

    int ColCount() const { return colCount_; }
    void setColCount(int count);
    int RowCount() const { return rowCount_; }
    void setRowCount(int count);
    /// Both counts, without OnSelectCell for a current cell they move: for a
    /// level that is already as it should be (an undo, a restore).
    void setCountsSilently(int cols, int rows);
    int DefaultColWidth() const { return colWidth_; }
    void setDefaultColWidth(int width);
    int DefaultRowHeight() const { return rowHeight_; }
    void setDefaultRowHeight(int height);

    int Col() const { return col_; }
    int Row() const { return row_; }

    /// With this on, cells that do not fit bring scroll bars (inside the border,
    /// taking room from the cells only while they show), the wheel scrolls (across
    /// with Shift) and a keyboard move scrolls the current cell into view. Off at
    /// first: a grid shows what fits, as it always did.
    void setScrollable(bool scrollable);
    /// The cell shown at client (0, 0).
    int LeftCol() const { return leftCol_; }
    int TopRow() const { return topRow_; }
    /// Scrolls so that this cell is first, as far as the bars go.
    void scrollTo(int leftCol, int topRow);
    /// Scrolls as little as makes the cell show whole, where the bars allow.
    void scrollToCell(int col, int row);
    /// The cells shown, whole or in part: columns and rows from the first shown.
    QRect visibleCells() const;

    /// Cells shown at percent of their size, a pixel at least; the grid lines stay
    /// one pixel. 100 shows them as they are. anchor, a client point, keeps the
    /// cell under it there as far as whole cells allow.
    void setZoom(int percent, QPoint anchor);
    int zoom() const { return zoom_; }
    /// A cell's size as shown.
    int shownColWidth() const;
    int shownRowHeight() const;

    /// Which cells show changed (a scroll, a zoom): the grid shows the background
    /// everywhere, and whoever paints cells paints those shown again.
    /// With setViewPaintsCells(true) that handler paints every cell shown, the empty
    /// ones with the background too, and the grid clears only around the cells: a
    /// view of a large field is then written once, not twice.
    std::function<void()> OnViewChange;
    void setViewPaintsCells(bool paints) { viewPaintsCells_ = paints; }
    /// Ctrl + wheel over the grid: whole notches, up positive, at a client point.
    std::function<void(int notches, QPoint client)> OnZoomWheel;

    /// The cell without its grid lines, in client coordinates; clipped to the client
    /// area for the first partly visible cell, empty for cells further out.
    TRect CellRect(int col, int row) const;

    /// The cells as CellRect gives them, for Canvas::CopyTiles on canvas(): cell (c, r)
    /// of the tile grid is the grid's cell (LeftCol() + c, TopRow() + r), at the zoom shown.
    TileGrid tileGrid() const;

    /// Where client (0, 0) lies in the widget, inside the border.
    QPoint clientOrigin() const { return {BorderWidth, BorderWidth}; }

    /// Draws on what the grid shows, in client coordinates.
    Canvas& canvas() { return canvas_; }

    /// Every cell shows the background again, as after the grid was shown; the
    /// focus stays where it is.
    void EraseCells() { erase(); }
    /// The one cell shows the background again.
    void EraseCell(int col, int row);

    /// The cell under the client point (x, y), or (-1, -1) off the cells and on grid lines.
    QPoint MouseToCell(int x, int y) const;

    std::function<void(int col, int row)> OnSelectCell;
    /// The pointer moved over the grid, at (x, y) in client coordinates; and left it.
    std::function<void(int x, int y)> OnMouseMove;
    std::function<void()> OnMouseLeave;
    /// What a cell shows, in words, for the accessibility tree ("фрагмент 7").
    std::function<QString(int col, int row)> OnCellName;

    /// A right-button stroke: its press (with the keys held), every cell the
    /// pointer passes while the button is held, those between two moves included,
    /// each once in a row, and its release.
    std::function<void(Qt::KeyboardModifiers modifiers)> OnStrokeBegin;
    std::function<void(int col, int row)> OnStrokeCell;
    std::function<void()> OnStrokeEnd;
    /// A drag over cells, with the right button and Ctrl held or with the middle
    /// button: its press on a cell, each new cell under the pointer while the
    /// button is held (the nearest cell of the field when the pointer leaves it),
    /// the release; or its cancel (cancelCellDrag(), the grid hidden), which
    /// ends it without a release. A press and release on one cell is a click.
    std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint cell)> OnCellDragBegin;
    std::function<void(QPoint cell)> OnCellDragMove;
    std::function<void(QPoint cell)> OnCellDragEnd;
    std::function<void()> OnCellDragCancel;

    /// An outline drawn on screen round the cells of area (columns and rows),
    /// over whatever the cells show; an empty area draws none.
    void setOutline(const QRect& area);
    /// Ends a cell drag without its release, as Escape does.
    void cancelCellDrag();
    QRect outline() const { return outline_; }

    bool stroking() const { return stroking_; }
    bool cellDragging() const { return dragButton_ != Qt::NoButton; }
    /// True while the current cell's frame shows: the grid has the focus and got
    /// it, or last moved, by keyboard.
    bool focusFrameShown() const { return hasFocus() && focusVisible_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QSize clientSize() const;
    void paintCells(QPainter& p, const QRect& area);
    void stampLines(const QRect& due);
    void erase();
    void eraseForView();
    void eraseBeyond(int64_t cols, int64_t rows);
    void moveTo(int col, int row);
    void paintFocusFrame(QPainter& p) const;
    QRect focusFrameArea() const;
    int64_t pitchX() const { return int64_t{shownColWidth()} + 1; }
    int64_t pitchY() const { return int64_t{shownRowHeight()} + 1; }
    int fullyVisibleRows() const;
    void setFocusVisible(bool visible);
    bool strokeCellAt(QPoint client, QPoint& cell) const;
    void strokeTo(QPoint client);
    void endStroke();
    QPoint nearestCell(QPoint client) const;
    QRect outlineArea(const QRect& cells) const;
    void paintOutline(QPainter& p) const;
    bool layOutView(bool eraseOnMove = true);
    void fitBacking();
    void showFrom(QPoint first);

    int colCount_ = 5;
    int rowCount_ = 5;
    int colWidth_ = 64;
    int rowHeight_ = 24;
    int col_ = 0;
    int row_ = 0;
    QImage backing_;
    QRect linesDue_;  // where the picture may lack its grid lines, in client coordinates
    bool focusVisible_ = true;
    bool viewPaintsCells_ = false;
    bool stroking_ = false;
    QPoint strokeAt_;    // the pointer's last place in the stroke, client coordinates
    QPoint strokeCell_;  // the last cell reported, or (-1, -1)
    Qt::MouseButton dragButton_ = Qt::NoButton;
    QPoint dragCell_;    // the last cell a cell drag reported
    QRect outline_;
    ViewScrollBars* bars_ = nullptr;
    QSize barsTake_{0, 0};  // what shown scroll bars take from the client area
    int zoom_ = 100;
    int leftCol_ = 0;
    int topRow_ = 0;
    int zoomRest_ = 0;  // eighths of a degree of Ctrl + wheel not yet a notch
    Canvas canvas_;
};

// Inline: a field repaint asks for every cell.
inline QSize DrawGrid::clientSize() const
{
    return {std::max(0, width() - 2 * BorderWidth - barsTake_.width()),
            std::max(0, height() - 2 * BorderWidth - barsTake_.height())};
}

inline int DrawGrid::shownColWidth() const
{
    return zoom_ == 100 ? colWidth_ : std::max(colWidth_ > 0 ? 1 : 0, int(int64_t{colWidth_} * zoom_ / 100));
}

inline int DrawGrid::shownRowHeight() const
{
    return zoom_ == 100 ? rowHeight_ : std::max(rowHeight_ > 0 ? 1 : 0, int(int64_t{rowHeight_} * zoom_ / 100));
}

inline TRect DrawGrid::CellRect(int col, int row) const
{
    if (col < leftCol_ || row < topRow_ || col >= colCount_ || row >= rowCount_)
        return {};
    const QSize client = clientSize();
    const int64_t left = (col - leftCol_) * pitchX();
    const int64_t top = (row - topRow_) * pitchY();
    if (left >= client.width() || top >= client.height())
        return {};
    return TRect{int(left), int(top), int(std::min<int64_t>(left + shownColWidth(), client.width())),
                 int(std::min<int64_t>(top + shownRowHeight(), client.height()))};
}

inline TileGrid DrawGrid::tileGrid() const
{
    const QSize client = clientSize();
    // A pitch past the client area places the same single cell.
    auto pitch = [](int64_t p) { return int(std::min<int64_t>(p, INT_MAX)); };
    return {pitch(pitchX()), pitch(pitchY()), shownColWidth(), shownRowHeight(), client.width(), client.height()};
}

} // namespace kestrom
