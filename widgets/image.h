// A picture control with a drawing surface and press and release events.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

class QKeyEvent;
class QPainter;
class QWheelEvent;

#include "model/level_model.h"
#include "model/pixel_image.h"
#include "widgets/canvas.h"

namespace kestrom {

class ViewScrollBars;

/// Shows its picture at its top-left corner, unscaled and clipped. Its canvas
/// draws on that picture; a control without a picture gets a white one of its
/// own size on the canvas's first use.
class Image : public QWidget {
    Q_OBJECT
public:
    explicit Image(QWidget* parent = nullptr);

    bool hasPicture() const { return !picture_.isNull(); }
    const QImage& picture() const { return picture_; }
    void setPicture(const QImage& picture);
    /// Takes the pixels as the picture without copying them; they stay alive
    /// as long as any copy of the picture does.
    void setPicture(PixelImage&& picture);
    /// Replaces the picture with the file's, size included; false (and nothing
    /// changed) when the file cannot be read as a picture. The picture may take
    /// up to allocationLimitMb megabytes as decoded, at least Qt's own default.
    bool loadFromFile(const QString& path, int allocationLimitMb = 0);

    Canvas& canvas();

    /// With this on, the picture takes the control's size whenever it changes.
    void setFollowsSize(bool follows) { followsSize_ = follows; }
    /// Resizes the control; a size below zero counts as zero. When the control
    /// scrolls, this is the size of its picture, shown at zoom().
    void setSize(int width, int height);

    TRect ClientRect() const { return TRect{0, 0, pictureArea().width(), pictureArea().height()}; }

    /// With this on, the control never reaches past its parent's right and bottom
    /// edges: a picture larger than the room left, at the zoom shown, scrolls,
    /// with scroll bars inside the control (only while they are needed) and the
    /// wheel (across with Shift). Mouse events, the canvas and OnPaintOver keep
    /// to picture pixels.
    void setScrollsInParent(bool scrolls);
    /// The size the picture is shown for, in its own pixels: the control's size
    /// unless it scrolls.
    QSize pictureArea() const { return scrolls_ ? area_ : size(); }
    /// The picture shown at percent of its size; anchor, a point of the control,
    /// keeps the picture's pixel under it in place as far as the bars allow.
    void setZoom(int percent, QPoint anchor);
    int zoom() const { return zoom_; }
    /// The part of the picture in view, in picture pixels.
    QRect shownPictureArea() const;
    /// Scrolls as little as brings the picture's pixel into view.
    void scrollToPixel(QPoint pixel);
    /// Repaints what shows this area of the picture (in picture pixels).
    void updatePicture(const QRect& area);
    /// Ctrl + wheel over the control: whole notches, up positive, at a point of the control.
    std::function<void(int notches, QPoint at)> OnZoomWheel;

    using MouseEvent = std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)>;
    MouseEvent OnMouseDown;
    MouseEvent OnMouseUp;
    /// The pointer moved over the picture, at (x, y) in picture pixels; and left it.
    std::function<void(int x, int y)> OnMouseMove;
    std::function<void()> OnMouseLeave;

    /// Paints on screen over the picture, which stays as it is: a crosshair, a
    /// play-test's hero. In picture pixels.
    std::function<void(QPainter& painter)> OnPaintOver;
    /// A key pressed while the control has the focus; true when it was used.
    std::function<bool(QKeyEvent* event)> OnKeyPress;
    /// The control took or lost the focus; byTabKey when the Tab key brought it.
    std::function<void(bool focused, bool byTabKey)> OnFocusChange;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fire(const MouseEvent& handler, QMouseEvent* event);
    void followSize();
    void noteCover();
    void layOutView();
    QPoint toPicture(QPointF at) const;
    QSize shownSize() const;
    bool viewIsPlain() const;
    void paintView(const QRect& exposed);

    QImage picture_;
    Canvas canvas_;
    bool followsSize_ = false;
    bool scrolls_ = false;
    bool layingOut_ = false;
    QSize area_;       // the picture's size, while the control scrolls
    int zoom_ = 100;
    QPoint scroll_;    // the first shown pixel of the zoomed picture
    QRect viewport_;   // the control's part beside the bars
    ViewScrollBars* bars_ = nullptr;
    int zoomRest_ = 0;
};

} // namespace kestrom
