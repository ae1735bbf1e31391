// The markup picture's crosshair and its keys.
#include "ui/keyboard_markup.h"

#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

#include "model/level_document.h"
#include "ui/editor_pages.h"
#include "widgets/image.h"
#include "widgets/status_bar.h"

namespace kestrom {

namespace {
const QString PictureName = QStringLiteral("карта разметки");
} // namespace

KeyboardMarkup::KeyboardMarkup(const LevelDocument& document, const EditorPages& pages)
    : document_(document), pages_(pages)
{
    Image* picture = pages.markup.Image3;
    picture->setFocusPolicy(Qt::TabFocus);
    picture->OnKeyPress = [this](QKeyEvent* e) { return key(e); };
    picture->OnFocusChange = [this](bool focused, bool byTabKey) { focusChanged(focused, byTabKey); };
}

void KeyboardMarkup::focusChanged(bool focused, bool byTabKey)
{
    // Only the Tab key shows the crosshair: a page switch by mouse leaves the picture as it was drawn.
    const bool shown = focused && byTabKey;
    if (shown == focused_)
        return;
    focused_ = shown;
    pages_.markup.Image3->update();
    if (shown) {
        moveBy(0, 0);
        return;
    }
    pages_.markup.Image3->setAccessibleName(PictureName);
    pages_.StatusBar1->clearPointerHint();
}

bool KeyboardMarkup::key(QKeyEvent* event)
{
    // Arrows or Space on a picture the mouse focused bring the crosshair up, as the
    // keyboard's own; any other key (Ctrl held for a zoom) leaves the picture alone.
    const int k = event->key();
    const bool crosshairKey = k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Up || k == Qt::Key_Down ||
                              k == Qt::Key_Space;
    if (!crosshairKey)
        return false;
    if (!focused_) {
        focused_ = true;
        pages_.markup.Image3->update();
    }
    const bool tile = event->modifiers().testFlag(Qt::ShiftModifier);
    const LevelModel& model = document_.level();
    const int dx = tile ? std::max(1, model.tileWidth) : 1;
    const int dy = tile ? std::max(1, model.tileHeight) : 1;
    switch (event->key()) {
    case Qt::Key_Left: moveBy(-dx, 0); return true;
    case Qt::Key_Right: moveBy(dx, 0); return true;
    case Qt::Key_Up: moveBy(0, -dy); return true;
    case Qt::Key_Down: moveBy(0, dy); return true;
    case Qt::Key_Space:
        if (event->isAutoRepeat())
            return true;
        // The picture's own press and release, as the mouse gives them: the tool in force decides what they do.
        if (Image* picture = pages_.markup.Image3; !pressed_) {
            pressed_ = true;
            if (picture->OnMouseDown)
                picture->OnMouseDown(Qt::NoButton, event->modifiers(), point_.x(), point_.y());
        } else {
            pressed_ = false;
            if (picture->OnMouseUp)
                picture->OnMouseUp(Qt::NoButton, event->modifiers(), point_.x(), point_.y());
        }
        pages_.markup.Image3->update();
        announce();
        return true;
    default:
        return false;
    }
}

// Within the picture: a mark outside it could not be seen where it is made.
void KeyboardMarkup::moveBy(int dx, int dy)
{
    Image* picture = pages_.markup.Image3;
    const QSize size = picture->pictureArea();
    const QPoint before = point_;
    point_.setX(std::clamp(point_.x() + dx, 0, std::max(0, size.width() - 1)));
    point_.setY(std::clamp(point_.y() + dy, 0, std::max(0, size.height() - 1)));
    const int w = size.width(), h = size.height();
    picture->updatePicture(QRect(0, before.y(), w, 1));
    picture->updatePicture(QRect(before.x(), 0, 1, h));
    picture->updatePicture(QRect(0, point_.y(), w, 1));
    picture->updatePicture(QRect(point_.x(), 0, 1, h));
    picture->scrollToPixel(point_);
    announce();
}

void KeyboardMarkup::announce()
{
    const QString where = QStringLiteral("перекрестие %1, %2").arg(point_.x()).arg(point_.y());
    pages_.markup.Image3->setAccessibleName(PictureName + QStringLiteral(", ") + where);
    pages_.StatusBar1->showPointerHint(
        (pressed_ ? QStringLiteral("Нажато, ") + where : where.left(1).toUpper() + where.mid(1)) +
        QStringLiteral(": стрелки двигают (с Shift на фрагмент), пробел ") +
        (pressed_ ? QStringLiteral("отпускает") : QStringLiteral("нажимает")));
}

void KeyboardMarkup::paint(QPainter& painter) const
{
    if (!focused_)
        return;
    QPen pen(pages_.markup.Image3->palette().color(QPalette::Highlight), 1);
    pen.setCosmetic(true);  // a screen pixel wide at any zoom
    painter.setPen(pen);
    const QSize size = pages_.markup.Image3->pictureArea();
    const int w = size.width(), h = size.height();
    painter.drawLine(0, point_.y(), w - 1, point_.y());
    painter.drawLine(point_.x(), 0, point_.x(), h - 1);
}

} // namespace kestrom
