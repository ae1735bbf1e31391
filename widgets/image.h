// A picture control with a drawing surface and press and release events.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

class QKeyEvent;
class QPainter;

#include "model/level_model.h"
#include "model/pixel_image.h"
#include "widgets/canvas.h"

namespace kestrom {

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
    /// Resizes the control; a size below zero counts as zero.
    void setSize(int width, int height);

    TRect ClientRect() const { return TRect{0, 0, width(), height()}; }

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

private:
    void fire(const MouseEvent& handler, QMouseEvent* event);
    void followSize();
    void noteCover();

    QImage picture_;
    Canvas canvas_;
    bool followsSize_ = false;
};

} // namespace kestrom
