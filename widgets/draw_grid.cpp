// A grid of cells that shows what handlers paint into them and reports its current cell.
#include "widgets/draw_grid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <qdrawutil.h>
#include <QShowEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

#include "widgets/accessibility.h"
#include "widgets/error_report.h"
#include "widgets/focus_origin.h"
#include "widgets/view_scroll_bars.h"

namespace kestrom {

namespace {
const QColor GridLine(192, 192, 192);
} // namespace

DrawGrid::DrawGrid(QWidget* parent) : QWidget(parent), canvas_(&backing_)
{
    setFocusPolicy(Qt::StrongFocus);
    // Border, cells and lines cover every pixel: the window need not paint beneath first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    canvas_.onChanged = [this](const QRect& area) {
        linesDue_ |= area;
        update(area.translated(clientOrigin()));
    };
    setMouseTracking(true);  // the pointer's cell is reported without a button held
    watchFocusInput();
}

void DrawGrid::erase()
{
    if (!backing_.isNull())
        backing_.fill(Background);
    linesDue_ = backing_.rect();
    update();
}

// Before OnViewChange: what its handler will not paint shows the background.
void DrawGrid::eraseForView()
{
    if (!viewPaintsCells_ || !OnViewChange) {
        erase();
        return;
    }
    eraseBeyond(colCount_, rowCount_);
}

void DrawGrid::EraseCell(int col, int row)
{
    const TRect r = CellRect(col, row);
    if (backing_.isNull() || r.Right <= r.Left || r.Bottom <= r.Top)
        return;
    const QRect cell(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    QPainter p(&backing_);
    p.fillRect(cell, Background);
    p.end();
    update(cell.translated(clientOrigin()));
}

// Everything right of `cols` columns and below `rows` rows shows the background.
void DrawGrid::eraseBeyond(int64_t cols, int64_t rows)
{
    if (backing_.isNull())
        return;
    const int64_t cellsRight = std::max<int64_t>(0, cols - leftCol_) * pitchX();
    const int64_t cellsBottom = std::max<int64_t>(0, rows - topRow_) * pitchY();
    QPainter p(&backing_);
    if (cellsRight < backing_.width())
        p.fillRect(QRect(int(cellsRight), 0, backing_.width(), backing_.height()), Background);
    if (cellsBottom < backing_.height())
        p.fillRect(QRect(0, int(cellsBottom), backing_.width(), backing_.height()), Background);
    p.end();
    linesDue_ = backing_.rect();  // lines also grow or shrink with the columns and rows
    update();
}

// Cells that go away and cells that come new both show the background.
void DrawGrid::setColCount(int count)
{
    const int old = colCount_;
    colCount_ = std::max(1, count);
    eraseBeyond(std::min(old, colCount_), rowCount_);
    if (layOutView() && OnViewChange)
        runHandler(OnViewChange);
    if (col_ >= colCount_)
        moveTo(colCount_ - 1, row_);
}

void DrawGrid::setCountsSilently(int cols, int rows)
{
    auto select = std::move(OnSelectCell);
    OnSelectCell = nullptr;
    setColCount(cols);
    setRowCount(rows);
    OnSelectCell = std::move(select);
}

void DrawGrid::setRowCount(int count)
{
    const int old = rowCount_;
    rowCount_ = std::max(1, count);
    eraseBeyond(colCount_, std::min(old, rowCount_));
    if (layOutView() && OnViewChange)
        runHandler(OnViewChange);
    if (row_ >= rowCount_)
        moveTo(col_, rowCount_ - 1);
}

// Every cell moves with a new cell size, so what was painted belongs to no cell:
// the grid starts empty. Setting the size it has changes nothing.
void DrawGrid::setDefaultColWidth(int width)
{
    width = std::max(0, width);
    if (width == colWidth_)
        return;
    colWidth_ = width;
    erase();
    if (layOutView() && OnViewChange)
        runHandler(OnViewChange);
}

void DrawGrid::setDefaultRowHeight(int height)
{
    height = std::max(0, height);
    if (height == rowHeight_)
        return;
    rowHeight_ = height;
    erase();
    if (layOutView() && OnViewChange)
        runHandler(OnViewChange);
}

void DrawGrid::moveTo(int col, int row)
{
    // The focus frame follows the current cell: only the two cells it leaves and enters repaint.
    if (focusFrameShown())
        update(focusFrameArea());
    col_ = col;
    row_ = row;
    scrollToCell(col, row);
    if (focusFrameShown())
        update(focusFrameArea());
    notifyCurrentCellMoved(this);
    if (OnSelectCell)
        runHandler([&] { OnSelectCell(col, row); });
}

void DrawGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (bars_) {
        if (layOutView() && OnViewChange)
            runHandler(OnViewChange);
        return;
    }
    fitBacking();
}

// The picture takes the client area's size, keeping what it shows.
void DrawGrid::fitBacking()
{
    const QSize client = clientSize();
    if (backing_.size() == client)
        return;
    QImage resized(client, QImage::Format_RGB32);
    if (!resized.isNull()) {
        resized.fill(Background);
        if (!backing_.isNull()) {
            QPainter p(&resized);
            p.drawImage(0, 0, backing_);
        }
    }
    backing_ = resized;
    linesDue_ = backing_.rect();
}

void DrawGrid::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        erase();
}

void DrawGrid::paintEvent(QPaintEvent* event)
{
    canvas_.painted();
    QPainter p(this);
    const QRect exposed = event->rect();
    const QRect client(clientOrigin(), clientSize());
    if (!client.contains(exposed))
        qDrawWinPanel(&p, rect(), palette(), /*sunken=*/true);
    paintCells(p, exposed & client);
    if (bars_ && !bars_->corner().isEmpty())
        p.fillRect(bars_->corner() & exposed, palette().color(QPalette::Window));
    p.setClipRect(exposed & client);
    paintFocusFrame(p);
    paintOutline(p);
}

// The backing picture inside `area`, in widget coordinates, its grid lines brought up to date first.
void DrawGrid::paintCells(QPainter& p, const QRect& area)
{
    if (area.isEmpty())
        return;
    stampLines(linesDue_);
    linesDue_ = QRect();
    const QRect inClient = area.translated(-clientOrigin());
    if (!backing_.rect().contains(inClient))
        p.fillRect(area, Background);
    if (!backing_.isNull())
        p.drawImage(area.topLeft(), backing_, inClient & backing_.rect());
}

// The lines go into the picture itself, over whatever was drawn where they run: one
// store per line per row, where a painter drawing hundreds of short lines on every
// repaint would cost more than the cells.
void DrawGrid::stampLines(const QRect& due)
{
    const QRect area = due & backing_.rect();
    if (area.isEmpty())
        return;
    const int64_t width = backing_.width(), height = backing_.height();
    // Taken once: the stores below could alias the members they are worked out from.
    const int64_t stepX = pitchX(), stepY = pitchY();
    const int64_t colWidth = shownColWidth(), rowHeight = shownRowHeight();
    // Columns and rows from the first shown.
    const int64_t cols = colCount_ - leftCol_, rows = rowCount_ - topRow_;
    const int64_t cellsRight = std::min<int64_t>(cols * stepX, width);
    const int64_t cellsBottom = std::min<int64_t>(rows * stepY, height);
    const QRgb line = GridLine.rgb();
    uchar* bits = backing_.bits();
    const qsizetype stride = backing_.bytesPerLine();
    auto row = [&](int64_t y) { return reinterpret_cast<QRgb*>(bits + y * stride); };
    // Columns' lines, from the column the area starts in.
    const int64_t firstColumn = area.left() / stepX;
    const int64_t lastX = std::min<int64_t>(area.right(), width - 1);
    const int64_t lastLineRow = std::min<int64_t>(area.bottom(), cellsBottom - 1);
    for (int64_t y = area.top(); y <= lastLineRow; ++y) {
        QRgb* out = row(y);
        int64_t x = firstColumn * stepX + colWidth;
        for (int64_t c = firstColumn; c < cols && x <= lastX; ++c, x += stepX)
            out[x] = line;
    }
    // Rows' lines.
    const int64_t lastLineColumn = std::min<int64_t>(area.right(), cellsRight - 1);
    if (area.left() > lastLineColumn)
        return;
    for (int64_t r = area.top() / stepY; r < rows; ++r) {
        const int64_t y = r * stepY + rowHeight;
        if (y >= height || y > area.bottom())
            break;
        std::fill(row(y) + area.left(), row(y) + lastLineColumn + 1, line);
    }
}

QPoint DrawGrid::MouseToCell(int x, int y) const
{
    const QPoint none(-1, -1);
    if (x < 0 || y < 0 || x >= clientSize().width() || y >= clientSize().height())
        return none;
    const int64_t col = leftCol_ + x / pitchX(), row = topRow_ + y / pitchY();
    const bool onLine = x % pitchX() == shownColWidth() || y % pitchY() == shownRowHeight();
    if (onLine || col >= colCount_ || row >= rowCount_)
        return none;
    return {int(col), int(row)};
}

void DrawGrid::mousePressEvent(QMouseEvent* event)
{
    setFocusVisible(false);
    const QPoint p = event->position().toPoint() - clientOrigin();
    const bool dragsCells = (event->button() == Qt::RightButton && event->modifiers().testFlag(Qt::ControlModifier)) ||
                            event->button() == Qt::MiddleButton;
    if (dragsCells && !stroking_ && dragButton_ == Qt::NoButton) {
        const QPoint cell = MouseToCell(p.x(), p.y());
        if (cell.x() < 0)
            return;
        dragButton_ = event->button();
        dragCell_ = cell;
        if (OnCellDragBegin)
            runHandler([&] { OnCellDragBegin(event->button(), event->modifiers(), cell); });
        return;
    }
    if (event->button() == Qt::RightButton && !stroking_ && dragButton_ == Qt::NoButton) {
        stroking_ = true;
        strokeAt_ = p;
        strokeCell_ = QPoint(-1, -1);
        if (OnStrokeBegin)
            runHandler([&] { OnStrokeBegin(event->modifiers()); });
        strokeTo(p);
        return;
    }
    if (event->button() != Qt::LeftButton || (event->modifiers() & Qt::ShiftModifier))
        return;
    const QPoint cell = MouseToCell(p.x(), p.y());
    if (cell.x() >= 0)
        moveTo(cell.x(), cell.y());
}

void DrawGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint() - clientOrigin();
    if (stroking_ && (event->buttons() & Qt::RightButton))
        strokeTo(p);
    if (dragButton_ != Qt::NoButton && (event->buttons() & dragButton_)) {
        const QPoint cell = nearestCell(p);
        if (cell != dragCell_) {
            dragCell_ = cell;
            if (OnCellDragMove)
                runHandler([&] { OnCellDragMove(cell); });
        }
    }
    if (OnMouseMove)
        runHandler([&] { OnMouseMove(p.x(), p.y()); });
}

void DrawGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (dragButton_ != Qt::NoButton && event->button() == dragButton_) {
        dragButton_ = Qt::NoButton;
        const QPoint cell = nearestCell(event->position().toPoint() - clientOrigin());
        if (OnCellDragEnd)
            runHandler([&] { OnCellDragEnd(cell); });
        return;
    }
    if (event->button() != Qt::RightButton || !stroking_)
        return;
    strokeTo(event->position().toPoint() - clientOrigin());
    endStroke();
}

void DrawGrid::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A page switch in the middle of a stroke ends it: no release would reach a hidden grid.
    if (stroking_)
        endStroke();
    cancelCellDrag();
}

void DrawGrid::cancelCellDrag()
{
    if (dragButton_ == Qt::NoButton)
        return;
    dragButton_ = Qt::NoButton;
    if (OnCellDragCancel)
        runHandler(OnCellDragCancel);
}

// The cell under the pointer, or, off the cells, the nearest one: a drag that leaves the field still has a corner.
QPoint DrawGrid::nearestCell(QPoint client) const
{
    const int64_t col = std::clamp<int64_t>(leftCol_ + (client.x() < 0 ? 0 : client.x() / pitchX()), 0, colCount_ - 1);
    const int64_t row = std::clamp<int64_t>(topRow_ + (client.y() < 0 ? 0 : client.y() / pitchY()), 0, rowCount_ - 1);
    return {int(col), int(row)};
}

void DrawGrid::setOutline(const QRect& area)
{
    if (area == outline_)
        return;
    if (!outline_.isEmpty())
        update(outlineArea(outline_));
    outline_ = area;
    if (!outline_.isEmpty())
        update(outlineArea(outline_));
}

// The outline's pixels in widget coordinates: the cells' own, one line's width round them.
QRect DrawGrid::outlineArea(const QRect& cells) const
{
    const int64_t left = (int64_t(cells.left()) - leftCol_) * pitchX() - 1;
    const int64_t top = (int64_t(cells.top()) - topRow_) * pitchY() - 1;
    const int64_t right = (int64_t(cells.right()) + 1 - leftCol_) * pitchX();
    const int64_t bottom = (int64_t(cells.bottom()) + 1 - topRow_) * pitchY();
    const auto clip = [](int64_t v) { return int(std::clamp<int64_t>(v, -2, 1 << 24)); };
    return QRect(QPoint(clip(left), clip(top)), QPoint(clip(right), clip(bottom))).translated(clientOrigin());
}

// Drawn on screen only, never into what the cells show: a rectangle or a block about to be laid.
void DrawGrid::paintOutline(QPainter& p) const
{
    if (outline_.isEmpty())
        return;
    const QRect r = outlineArea(outline_);
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(QPen(Qt::white, 1, Qt::DashLine));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.restore();
}

void DrawGrid::endStroke()
{
    stroking_ = false;
    if (OnStrokeEnd)
        runHandler(OnStrokeEnd);
}

// Grid lines belong to the cell left of or above them, so a stroke across them has no gaps.
bool DrawGrid::strokeCellAt(QPoint client, QPoint& cell) const
{
    const QSize area = clientSize();
    if (client.x() < 0 || client.y() < 0 || client.x() >= area.width() || client.y() >= area.height())
        return false;
    const int64_t col = leftCol_ + client.x() / pitchX(), row = topRow_ + client.y() / pitchY();
    if (col >= colCount_ || row >= rowCount_)
        return false;
    cell = QPoint(int(col), int(row));
    return true;
}

// Every pixel of the way from the last place to p, so a fast move skips no cell.
void DrawGrid::strokeTo(QPoint p)
{
    const QPoint from = strokeAt_;
    strokeAt_ = p;
    const int64_t dx = int64_t(p.x()) - from.x(), dy = int64_t(p.y()) - from.y();
    const int64_t steps = std::max<int64_t>({std::abs(dx), std::abs(dy), 1});
    for (int64_t i = 0; i <= steps; ++i) {
        const QPoint at(int(from.x() + (dx * i + (dx >= 0 ? steps / 2 : -steps / 2)) / steps),
                        int(from.y() + (dy * i + (dy >= 0 ? steps / 2 : -steps / 2)) / steps));
        QPoint cell;
        if (!strokeCellAt(at, cell) || cell == strokeCell_)
            continue;
        strokeCell_ = cell;
        if (OnStrokeCell)
            runHandler([&] { OnStrokeCell(cell.x(), cell.y()); });
        // The handler may have ended the stroke (an error report takes the mouse).
        if (!stroking_)
            return;
    }
}

void DrawGrid::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (OnMouseLeave)
        runHandler(OnMouseLeave);
}

void DrawGrid::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // As the web's :focus-visible: a frame for the Tab key, none for the mouse or
    // a page switch; a window coming back to the front keeps what it had.
    switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason: break;
    default: focusVisible_ = focusCameByTabKey(event); break;
    }
    update();
    notifyCurrentCellMoved(this);
}

void DrawGrid::setFocusVisible(bool visible)
{
    if (focusVisible_ == visible)
        return;
    focusVisible_ = visible;
    if (hasFocus())
        update(focusFrameArea());
}

void DrawGrid::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

// Drawn on screen only, over the current cell while the grid has the focus; what
// handlers painted into the cells is left as it is.
QRect DrawGrid::focusFrameArea() const
{
    const TRect cell = CellRect(col_, row_);
    if (cell.Right <= cell.Left || cell.Bottom <= cell.Top)
        return rect();  // the cell is off screen: the frame goes round the grid
    return QRect(cell.Left, cell.Top, cell.Right - cell.Left, cell.Bottom - cell.Top).translated(clientOrigin());
}

void DrawGrid::paintFocusFrame(QPainter& p) const
{
    if (!focusFrameShown())
        return;
    // A stroked rectangle covers one pixel more than its size: the frame stays on the cell's own pixels.
    const QRect frame = focusFrameArea().adjusted(0, 0, -1, -1);
    p.save();
    // Solid, so a part repainted alone shows the same frame pixels as a whole repaint.
    p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::SolidLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame);
    p.restore();
}

// The second press of a double-click selects nothing; for the other buttons it is a press like any other.
void DrawGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        mousePressEvent(event);
}

int DrawGrid::fullyVisibleRows() const
{
    return std::max<int>(1, int(std::max<int64_t>(1, (clientSize().height() + 1) / pitchY())));
}

void DrawGrid::keyPressEvent(QKeyEvent* event)
{
    int64_t col = col_, row = row_;
    switch (event->key()) {
    case Qt::Key_Left: --col; break;
    case Qt::Key_Right: ++col; break;
    case Qt::Key_Up: --row; break;
    case Qt::Key_Down: ++row; break;
    case Qt::Key_PageUp: row -= fullyVisibleRows(); break;
    case Qt::Key_PageDown: row += fullyVisibleRows(); break;
    case Qt::Key_Home: col = 0; break;
    case Qt::Key_End: col = colCount_ - 1; break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    setFocusVisible(true);
    col = std::clamp<int64_t>(col, 0, colCount_ - 1);
    row = std::clamp<int64_t>(row, 0, rowCount_ - 1);
    if (col != col_ || row != row_)
        moveTo(int(col), int(row));
}

// ---- Scrolling and zoom ----

void DrawGrid::setScrollable(bool scrollable)
{
    if (scrollable == (bars_ != nullptr))
        return;
    if (scrollable) {
        bars_ = new ViewScrollBars(this);
        bars_->onScroll = [this](QPoint first) { showFrom(first); };
    } else {
        delete bars_;
        bars_ = nullptr;
        barsTake_ = QSize(0, 0);
    }
    if (layOutView() && OnViewChange)
        runHandler(OnViewChange);
}

namespace {
// Whole cells in so many pixels; the last cell's line may fall outside.
int cellsFitting(int pixels, int64_t pitch) { return int(std::max<int64_t>(0, (int64_t{pixels} + 1) / pitch)); }
} // namespace

// The bars for the cells as they are now, and the first cell kept within them;
// true when the first cell shown moved, which leaves the grid erased.
bool DrawGrid::layOutView(bool eraseOnMove)
{
    if (!bars_) {
        fitBacking();
        return false;
    }
    const QRect area(clientOrigin(), QSize(std::max(0, width() - 2 * BorderWidth), std::max(0, height() - 2 * BorderWidth)));
    const QRect viewport = bars_->layOut(area, QSize(colCount_, rowCount_), [this](QSize v) {
        return QSize(std::max(1, cellsFitting(v.width(), pitchX())), std::max(1, cellsFitting(v.height(), pitchY())));
    });
    const QSize take = area.size() - viewport.size();
    if (take != barsTake_) {
        barsTake_ = take;
        update();
    }
    fitBacking();
    const QPoint first = bars_->value();
    if (first == QPoint(leftCol_, topRow_))
        return false;
    leftCol_ = first.x();
    topRow_ = first.y();
    if (eraseOnMove)
        erase();
    return true;
}

void DrawGrid::showFrom(QPoint first)
{
    if (!bars_)
        return;
    bars_->setValue(first);
    first = bars_->value();  // within the bars' ranges
    if (first == QPoint(leftCol_, topRow_))
        return;
    leftCol_ = first.x();
    topRow_ = first.y();
    eraseForView();
    if (OnViewChange)
        runHandler(OnViewChange);
}

void DrawGrid::scrollTo(int leftCol, int topRow) { showFrom(QPoint(leftCol, topRow)); }

void DrawGrid::scrollToCell(int col, int row)
{
    if (!bars_)
        return;
    const QSize client = clientSize();
    const int cols = std::max(1, cellsFitting(client.width(), pitchX()));
    const int rows = std::max(1, cellsFitting(client.height(), pitchY()));
    int left = leftCol_, top = topRow_;
    if (col < left)
        left = col;
    else if (col >= left + cols)
        left = col - cols + 1;
    if (row < top)
        top = row;
    else if (row >= top + rows)
        top = row - rows + 1;
    showFrom(QPoint(left, top));
}

QRect DrawGrid::visibleCells() const
{
    const QSize client = clientSize();
    const int64_t cols = (int64_t{client.width()} + pitchX() - 1) / pitchX();
    const int64_t rows = (int64_t{client.height()} + pitchY() - 1) / pitchY();
    return QRect(leftCol_, topRow_, int(std::clamp<int64_t>(cols, 0, colCount_ - leftCol_)),
                 int(std::clamp<int64_t>(rows, 0, rowCount_ - topRow_)));
}

void DrawGrid::setZoom(int percent, QPoint anchor)
{
    percent = std::clamp(percent, 1, 6400);
    if (percent == zoom_)
        return;
    // The cell under the anchor before, then first shown so many cells before it as fit left of the anchor now.
    const int64_t atCol = leftCol_ + std::max(0, anchor.x()) / pitchX();
    const int64_t atRow = topRow_ + std::max(0, anchor.y()) / pitchY();
    zoom_ = percent;
    layOutView(/*eraseOnMove=*/false);
    if (bars_) {
        const int64_t left = atCol - std::max(0, anchor.x()) / pitchX();
        const int64_t top = atRow - std::max(0, anchor.y()) / pitchY();
        bars_->setValue(QPoint(int(std::clamp<int64_t>(left, 0, colCount_)), int(std::clamp<int64_t>(top, 0, rowCount_))));
        leftCol_ = bars_->value().x();
        topRow_ = bars_->value().y();
    }
    eraseForView();
    if (OnViewChange)
        runHandler(OnViewChange);
}

void DrawGrid::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers().testFlag(Qt::ControlModifier) && OnZoomWheel) {
        zoomRest_ += event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
        const int notches = zoomRest_ / 120;
        zoomRest_ -= notches * 120;
        const QPoint at = event->position().toPoint() - clientOrigin();
        if (notches != 0)
            runHandler([&] { OnZoomWheel(notches, at); });
        event->accept();
        return;
    }
    if (bars_ && bars_->wheel(event, QPoint(1, 1))) {
        event->accept();
        return;
    }
    event->ignore();
}

} // namespace kestrom
