// A picture control with a drawing surface and press and release events.
#include "widgets/image.h"

#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <memory>

#include "widgets/error_report.h"
#include "widgets/focus_origin.h"

namespace kestrom {

Image::Image(QWidget* parent) : QWidget(parent), canvas_(&picture_)
{
    canvas_.onChanged = [this](const QRect& area) { update(area); };
    setMouseTracking(true);  // the pointer's place is reported without a button held
}

void Image::setPicture(const QImage& picture)
{
    picture_ = picture.convertToFormat(QImage::Format_RGB32);
    noteCover();
    update();
}

void Image::setPicture(PixelImage&& picture)
{
    if (picture.isEmpty() || picture.pixels.size() != size_t(picture.width) * size_t(picture.height)) {
        setPicture(QImage());
        return;
    }
    // 0xFFRRGGBB words are Format_RGB32's own layout: the buffer is handed over whole.
    auto owned = std::make_unique<PixelImage>(std::move(picture));
    const auto release = [](void* pixels) { delete static_cast<PixelImage*>(pixels); };
    const QImage shared(reinterpret_cast<uchar*>(owned->pixels.data()), owned->width, owned->height,
                        qsizetype(owned->width) * 4, QImage::Format_RGB32, release, owned.get());
    if (!shared.isNull())
        owned.release();
    setPicture(shared);
}

// Where the picture covers the control the window need not paint beneath it first;
// elsewhere what lies under the control shows through.
void Image::noteCover()
{
    setAttribute(Qt::WA_OpaquePaintEvent, !picture_.isNull() && picture_.rect().contains(rect()));
}

bool Image::loadFromFile(const QString& path, int allocationLimitMb)
{
    // Qt's limit is one setting for the whole program: raised for this load only.
    const int usualLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(std::max(usualLimit, allocationLimitMb));
    QImage loaded;
    const bool read = loaded.load(path);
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
    if (picture_.isNull() && width() > 0 && height() > 0) {
        picture_ = QImage(size(), QImage::Format_RGB32);
        picture_.fill(Qt::white);
        noteCover();
    }
    return canvas_;
}

void Image::setSize(int width, int height)
{
    resize(std::max(width, 0), std::max(height, 0));
    // A hidden control gets its resize event only when shown; the picture follows now.
    followSize();
}

void Image::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    followSize();
}

void Image::followSize()
{
    if (followsSize_ && !picture_.isNull() && picture_.size() != size()) {
        QImage resized(size(), QImage::Format_RGB32);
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
    canvas_.painted();
    if (picture_.isNull())
        return;
    const QRect area = event->rect() & picture_.rect();
    if (area.isEmpty() && !OnPaintOver)
        return;
    QPainter painter(this);
    painter.drawImage(area.topLeft(), picture_, area);
    if (OnPaintOver) {
        painter.setClipRect(event->rect());
        OnPaintOver(painter);
    }
}

void Image::fire(const MouseEvent& handler, QMouseEvent* event)
{
    // Whole picture pixels: a fractional position belongs to the pixel it lies in.
    const QPoint p(qFloor(event->position().x()), qFloor(event->position().y()));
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
    const QPoint p(qFloor(event->position().x()), qFloor(event->position().y()));
    if (OnMouseMove)
        runHandler([&] { OnMouseMove(p.x(), p.y()); });
}

void Image::keyPressEvent(QKeyEvent* event)
{
    bool used = false;
    if (OnKeyPress)
        runHandler([&] { used = OnKeyPress(event); });
    if (used)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void Image::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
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

} // namespace kestrom
