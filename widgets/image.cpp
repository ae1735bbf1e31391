// A picture control with a drawing surface and press and release events.
#include "widgets/image.h"

#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QWheelEvent>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <memory>

#include "widgets/error_report.h"
#include "widgets/focus_origin.h"
#include "widgets/view_scroll_bars.h"

namespace kestrom {

Image::Image(QWidget* parent) : QWidget(parent), canvas_(&picture_)
{
    // Every canvas change repaints through updatePicture, which maps the changed picture pixels
    // onto the control. When zoomed or scrolled, a plain update(area) would repaint the wrong
    // part.
    canvas_.onChanged = [this](const QRect& area) { updatePicture(area); };
    setMouseTracking(true);  // the pointer's place is reported without a button held
}

void Image::setPicture(const QImage& picture)
{
    // One pixel format for every picture, the shared-buffer overload's included. noteCover runs
    // again because the new picture may cover the control's area differently.
    picture_ = picture.convertToFormat(QImage::Format_RGB32);
    noteCover();
    update();
}

void Image::setPicture(PixelImage&& picture)
{
    // The products are taken as size_t so that large sides cannot overflow int. An empty picture,
    // or a pixel count other than width times height, leaves the control with no picture.
    if (picture.isEmpty() || picture.pixels.size() != size_t(picture.width) * size_t(picture.height)) {
        setPicture(QImage());
        return;
    }
    // 0xFFRRGGBB words are Format_RGB32's own layout: the buffer is handed over whole.
    auto owned = std::make_unique<PixelImage>(std::move(picture));
    // The QImage calls this once no copy of it is left, and that deletes the PixelImage that owns
    // the words.
    const auto release = [](void* pixels) { delete static_cast<PixelImage*>(pixels); };
    const QImage shared(reinterpret_cast<uchar*>(owned->pixels.data()), owned->width, owned->height,
                        qsizetype(owned->width) * 4, QImage::Format_RGB32, release, owned.get());
    // Ownership passes to the QImage only once it was built; otherwise the unique_ptr still frees
    // the pixels here.
    if (!shared.isNull())
        owned.release();
    setPicture(shared);
}

// Where the picture covers the control the window need not paint beneath it first;
// elsewhere what lies under the control shows through.
void Image::noteCover()
{
    // The control is opaque only when the picture covers the whole area shown and the view is
    // plain. For example, a 100x80 picture in a 120x80 control is not, so Qt paints beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent,
                 !picture_.isNull() && picture_.rect().contains(QRect(QPoint(0, 0), pictureArea())) && viewIsPlain());
}

bool Image::loadFromFile(const QString& path, int allocationLimitMb)
{
    // Qt's limit is one setting for the whole program: raised for this load only.
    const int usualLimit = QImageReader::allocationLimit();
    // std::max keeps Qt's setting when allocationLimitMb is 0 or less, so the default argument
    // never lowers it.
    QImageReader::setAllocationLimit(std::max(usualLimit, allocationLimitMb));
    QImage loaded;
    const bool read = loaded.load(path);
    // Restored whether or not the read succeeded, before either return.
    QImageReader::setAllocationLimit(usualLimit);
    if (!read)
        return false;
    setPicture(loaded);
    return true;
}

Canvas& Image::canvas()
{
    // A resize of a hidden control reaches resizeEvent only when it is shown.
    followSize();
    const QSize area = pictureArea();
    // Only a control with a positive area gets the white picture. At zero width or height the
    // picture stays null.
    if (picture_.isNull() && area.width() > 0 && area.height() > 0) {
        picture_ = QImage(area, QImage::Format_RGB32);
        picture_.fill(Qt::white);
        noteCover();
    }
    return canvas_;
}

void Image::setSize(int width, int height)
{
    // While scrolling, the size given is the picture's. layOutView then fits the control to that
    // size at the current zoom.
    if (scrolls_) {
        area_ = QSize(std::max(width, 0), std::max(height, 0));
        layOutView();
        followSize();
        update();
        return;
    }
    resize(std::max(width, 0), std::max(height, 0));
    // A hidden control gets its resize event only when shown; the picture follows now.
    followSize();
}

void Image::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // layOutView's own resize comes back through here; layingOut_ keeps it from laying out again
    // inside itself.
    if (scrolls_ && !layingOut_)
        layOutView();
    followSize();
}

void Image::followSize()
{
    const QSize area = pictureArea();
    // Without followsSize_ the picture keeps its own size. With it, the old pixels stay at the
    // top-left and any new part is white.
    if (followsSize_ && !picture_.isNull() && picture_.size() != area) {
        QImage resized(area, QImage::Format_RGB32);
        if (!resized.isNull()) {
            resized.fill(Qt::white);
            QPainter painter(&resized);
            painter.drawImage(0, 0, picture_);
        }
        picture_ = resized;
    }
    noteCover();
}

void Image::paintEvent(QPaintEvent* event)
{
    // Called on every paint, before any return.
    canvas_.painted();
    if (!viewIsPlain()) {
        paintView(event->rect());
        return;
    }
    if (picture_.isNull())
        return;
    const QRect area = event->rect() & picture_.rect();
    // OnPaintOver still runs when the exposed part lies wholly outside the picture.
    if (area.isEmpty() && !OnPaintOver)
        return;
    QPainter painter(this);
    painter.drawImage(area.topLeft(), picture_, area);
    if (OnPaintOver) {
        // The handler may draw anywhere, so it is held to the exposed part.
        painter.setClipRect(event->rect());
        OnPaintOver(painter);
    }
}

void Image::fire(const MouseEvent& handler, QMouseEvent* event)
{
    // A release reports the button released. Buttons still held are not passed on.
    const QPoint p = toPicture(event->position());
    const Qt::MouseButton button = event->button();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (handler)
        runHandler([&] { handler(button, modifiers, p.x(), p.y()); });
}

void Image::mousePressEvent(QMouseEvent* event) { fire(OnMouseDown, event); }

// The second press of a double-click is a press like any other.
void Image::mouseDoubleClickEvent(QMouseEvent* event) { fire(OnMouseDown, event); }

void Image::mouseReleaseEvent(QMouseEvent* event) { fire(OnMouseUp, event); }

void Image::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = toPicture(event->position());
    if (OnMouseMove)
        runHandler([&] { OnMouseMove(p.x(), p.y()); });
}

void Image::keyPressEvent(QKeyEvent* event)
{
    bool used = false;
    if (OnKeyPress)
        runHandler([&] { used = OnKeyPress(event); });
    // An unused key goes to QWidget's handler, so the parent still gets it.
    if (used)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void Image::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Only a focus gain asks where it came from; a loss always reports false for the Tab key.
    if (OnFocusChange)
        runHandler([&] { OnFocusChange(true, focusCameByTabKey(event)); });
}

void Image::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (OnFocusChange)
        runHandler([&] { OnFocusChange(false, false); });
}

void Image::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (OnMouseLeave)
        runHandler(OnMouseLeave);
}

// ---- Scrolling and zoom ----

// Whole picture pixels: a fractional position belongs to the pixel it lies in.
QPoint Image::toPicture(QPointF at) const
{
    if (viewIsPlain())
        return QPoint(qFloor(at.x()), qFloor(at.y()));
    const double scale = zoom_ / 100.0;
    // For example, at zoom 200 with scroll (10, 0), the point (5.5, 3) gives (15.5 / 2, 3 / 2),
    // which floors to pixel (7, 1).
    return QPoint(qFloor((at.x() + scroll_.x()) / scale), qFloor((at.y() + scroll_.y()) / scale));
}

// The view is the picture at its top-left corner, as a control without scrolling shows it.
bool Image::viewIsPlain() const
{
    // A scrolling control counts as plain at 100 percent, unscrolled, with neither bar shown.
    return !scrolls_ || (zoom_ == 100 && scroll_.isNull() && bars_ && !bars_->horizontalShown() && !bars_->verticalShown());
}

QSize Image::shownSize() const
{
    // Rounds up, so every picture pixel keeps at least part of a control pixel. For example, 3
    // pixels at 50 percent give (150 + 99) / 100 = 2. The 64-bit product cannot overflow, and the
    // result is capped at 2^30.
    const auto side = [this](int pixels) { return int(std::min<int64_t>((int64_t{pixels} * zoom_ + 99) / 100, 1 << 30)); };
    return QSize(side(area_.width()), side(area_.height()));
}

void Image::setScrollsInParent(bool scrolls)
{
    if (scrolls == scrolls_)
        return;
    scrolls_ = scrolls;
    if (scrolls) {
        // The control's present size becomes the picture's size. Turning scrolling off resizes the
        // control back to it, with zoom and scroll reset.
        area_ = size();
        bars_ = new ViewScrollBars(this);
        bars_->onScroll = [this](QPoint value) {
            scroll_ = value;
            noteCover();
            update();
        };
        // The parent's resizes and shows reach eventFilter, which lays the view out again.
        if (parentWidget())
            parentWidget()->installEventFilter(this);
        layOutView();
    } else {
        if (parentWidget())
            parentWidget()->removeEventFilter(this);
        delete bars_;
        bars_ = nullptr;
        zoom_ = 100;
        scroll_ = QPoint();
        resize(area_);
    }
    noteCover();
}

bool Image::eventFilter(QObject* watched, QEvent* event)
{
    // Only watches: the parent's events always go on to the base filter.
    if (scrolls_ && watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        layOutView();
    return QWidget::eventFilter(watched, event);
}

// The control takes the picture's zoomed size, within the room its parent leaves, and bars where it does not fit.
void Image::layOutView()
{
    if (!scrolls_ || !bars_)
        return;
    // A hidden page has not been given its size yet: the room is known once it shows.
    const QWidget* parent = parentWidget();
    // The room runs from the control's corner to the parent's right and bottom edges.
    const QSize room = parent && parent->isVisible()
                           ? QSize(std::max(0, parent->width() - x()), std::max(0, parent->height() - y()))
                           : QSize(1 << 24, 1 << 24);
    const QSize shown = shownSize();
    const auto whole = [](QSize viewport) { return viewport; };
    // Which bars the room needs first; then the control shrinks to the picture and its bars.
    bars_->layOut(QRect(QPoint(0, 0), room), shown, whole);
    const int thickness = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // For example, in a 200x150 room, a picture shown at 300x100 with only the horizontal bar gets
    // 200 by min(150, 100 + thickness).
    const QSize size(std::min(room.width(), shown.width() + (bars_->verticalShown() ? thickness : 0)),
                     std::min(room.height(), shown.height() + (bars_->horizontalShown() ? thickness : 0)));
    viewport_ = bars_->layOut(QRect(QPoint(0, 0), size), shown, whole);
    // scroll_ is taken from the bars, so the two agree once the range has changed.
    scroll_ = bars_->value();
    if (this->size() != size) {
        layingOut_ = true;
        resize(size);
        layingOut_ = false;
    }
    noteCover();
    update();
}

void Image::setZoom(int percent, QPoint anchor)
{
    percent = std::clamp(percent, 1, 6400);
    if (percent == zoom_)
        return;
    const double before = zoom_ / 100.0, after = percent / 100.0;
    // The anchor's place in unzoomed picture pixels. From 100 to 200 percent, with anchor x 50 and
    // scroll 0, atX is 50 and the new scroll is 100 - 50 = 50, so that pixel stays under the
    // anchor.
    const double atX = (anchor.x() + scroll_.x()) / before, atY = (anchor.y() + scroll_.y()) / before;
    zoom_ = percent;
    layOutView();
    if (bars_) {
        bars_->setValue(QPoint(int(std::lround(atX * after - anchor.x())), int(std::lround(atY * after - anchor.y()))));
        scroll_ = bars_->value();
    }
    noteCover();
    update();
}

QRect Image::shownPictureArea() const
{
    if (viewIsPlain())
        return QRect(QPoint(0, 0), pictureArea()) & rect();
    const double scale = zoom_ / 100.0;
    const QPoint first = toPicture(viewport_.topLeft());
    // The right edge is exclusive, and 1e-9 keeps an exact boundary from counting the next pixel.
    // A viewport 100 wide at 200 percent ends at 100 / 2, which gives pixel 49, not 50.
    const QPoint last(qFloor((viewport_.right() + 1 + scroll_.x()) / scale - 1e-9),
                      qFloor((viewport_.bottom() + 1 + scroll_.y()) / scale - 1e-9));
    return QRect(first, last) & QRect(QPoint(0, 0), area_);
}

void Image::scrollToPixel(QPoint pixel)
{
    if (!scrolls_ || !bars_)
        return;
    const double scale = zoom_ / 100.0;
    // The pixel's span in zoomed pixels. Pixel 3 at 150 percent runs from floor(4.5) = 4 to
    // ceil(6) = 6.
    const int left = int(std::floor(pixel.x() * scale)), right = int(std::ceil((pixel.x() + 1) * scale));
    const int top = int(std::floor(pixel.y() * scale)), bottom = int(std::ceil((pixel.y() + 1) * scale));
    QPoint to = scroll_;
    // The view moves only as far as needed, to bring the left edge or else the right edge into
    // view; the same holds for top and bottom.
    if (left < to.x())
        to.setX(left);
    else if (right > to.x() + viewport_.width())
        to.setX(right - viewport_.width());
    if (top < to.y())
        to.setY(top);
    else if (bottom > to.y() + viewport_.height())
        to.setY(bottom - viewport_.height());
    if (to == scroll_)
        return;
    bars_->setValue(to);
    scroll_ = bars_->value();
    noteCover();
    update();
}

void Image::updatePicture(const QRect& area)
{
    if (viewIsPlain()) {
        update(area);
        return;
    }
    const double scale = zoom_ / 100.0;
    // The span is widened by one control pixel on each side, for rounding and for smoothing's
    // blend of neighbours. It is kept within the viewport, so the bars are left alone.
    const QRect shown(QPoint(qFloor(area.left() * scale) - scroll_.x() - 1, qFloor(area.top() * scale) - scroll_.y() - 1),
                      QPoint(qCeil((area.right() + 1) * scale) - scroll_.x() + 1,
                             qCeil((area.bottom() + 1) * scale) - scroll_.y() + 1));
    update(shown & viewport_);
}

// The zoomed or scrolled picture: only what the exposed area shows is scaled.
void Image::paintView(const QRect& exposed)
{
    QPainter painter(this);
    // The square where the two bars meet is filled with the window colour.
    if (bars_ && !bars_->corner().isEmpty())
        painter.fillRect(bars_->corner() & exposed, palette().color(QPalette::Window));
    const QRect due = exposed & viewport_;
    if (due.isEmpty())
        return;
    painter.setClipRect(due);
    // The background comes first, since a picture smaller than the viewport leaves room around it.
    painter.fillRect(due, palette().color(QPalette::Window));
    const double scale = zoom_ / 100.0;
    painter.translate(-scroll_);
    painter.scale(scale, scale);
    // Shrunk, thin lines would vanish between the pixels taken: they are blended instead.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, zoom_ < 100);
    if (!picture_.isNull()) {
        // The picture pixels behind the exposed part, grown by one to take in edge pixels cut in
        // part and the neighbours smoothing blends.
        const QRect source = QRect(toPicture(due.topLeft()), toPicture(due.bottomRight() + QPoint(1, 1)))
                                 .adjusted(-1, -1, 1, 1) &
                             picture_.rect();
        if (!source.isEmpty())
            painter.drawImage(QRectF(source), picture_, QRectF(source));
    }
    // The painter is already moved and scaled, so the handler draws in picture pixels.
    if (OnPaintOver)
        OnPaintOver(painter);
}

void Image::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers().testFlag(Qt::ControlModifier) && OnZoomWheel) {
        // Angle deltas add up to notches of 120, so fine-stepped wheels still zoom. Three turns of
        // 40 make one notch. -130 makes -1, with -10 kept. A sideways turn counts only when there
        // is no vertical one.
        zoomRest_ += event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
        const int notches = zoomRest_ / 120;
        zoomRest_ -= notches * 120;
        const QPoint at = event->position().toPoint();
        if (notches != 0)
            runHandler([&] { OnZoomWheel(notches, at); });
        event->accept();
        return;
    }
    if (bars_ && bars_->wheel(event, QPoint(20, 20))) {
        event->accept();
        return;
    }
    // Ignored, the turn goes on to the parent, which may scroll.
    event->ignore();
}

} // namespace kestrom
