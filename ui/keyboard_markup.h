// Markup by keyboard: a crosshair on the markup picture, moved with the arrows, pressed and released with Space.
#pragma once

#include <QPoint>

class QKeyEvent;
class QPainter;

namespace kestrom {

class LevelDocument;
struct EditorPages;

/// The markup picture takes the focus with Tab (not with a click, so the mouse
/// works as it always did) and shows a one-pixel crosshair while the Tab key
/// brought it the focus (not when a page switch did). The
/// arrows move the crosshair by a pixel, with Shift by a tile; Space presses at
/// the crosshair and Space again releases there, the very press and release the
/// mouse gives, under the same tool. Screen readers hear the crosshair's point
/// in the picture's name.
class KeyboardMarkup {
public:
    KeyboardMarkup(const LevelDocument& document, const EditorPages& pages);

    QPoint point() const { return point_; }
    /// Whether the crosshair shows: the keyboard is on the picture.
    bool shown() const { return focused_; }
    bool pressed() const { return pressed_; }

    /// A key on the markup picture; false when it is not one of these.
    bool key(QKeyEvent* event);
    void paint(QPainter& painter) const;

private:
    void focusChanged(bool focused, bool byTabKey);
    void moveBy(int dx, int dy);
    void announce();

    const LevelDocument& document_;
    const EditorPages& pages_;
    QPoint point_;
    bool pressed_ = false;
    bool focused_ = false;
};

} // namespace kestrom
