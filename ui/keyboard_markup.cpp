// The markup picture's crosshair and its keys.
#include "ui/keyboard_markup.h"

#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

#include "ui/Unit1.h"
#include "widgets/image.h"
#include "widgets/status_bar.h"

namespace kestrom {

namespace {
const QString PictureName = QStringLiteral("карта разметки");
} // namespace

KeyboardMarkup::KeyboardMarkup(TForm1& form) : form_(form)
{
    Image* picture = form.Image3;
    picture->setFocusPolicy(Qt::TabFocus);
    picture->OnKeyPress = [this](QKeyEvent* e) { return key(e); };
    picture->OnFocusChange = [this](bool focused) { focusChanged(focused); };
}

void KeyboardMarkup::focusChanged(bool focused)
{
    focused_ = focused;
    form_.Image3->update();
    if (focused) {
        moveBy(0, 0);
        return;
    }
    form_.Image3->setAccessibleName(PictureName);
    form_.StatusBar1->clearPointerHint();
}

bool KeyboardMarkup::key(QKeyEvent* event)
{
    const bool tile = event->modifiers().testFlag(Qt::ShiftModifier);
    const LevelModel& model = form_.model();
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
        // The same handlers as the mouse's: the tool in force decides what they do.
        if (!pressed_) {
            pressed_ = true;
            form_.Image3MouseDown(Qt::NoButton, event->modifiers(), point_.x(), point_.y());
        } else {
            pressed_ = false;
            form_.Image3MouseUp(Qt::NoButton, event->modifiers(), point_.x(), point_.y());
        }
        form_.Image3->update();
        announce();
        return true;
    default:
        return false;
    }
}

// Within the picture: a mark outside it could not be seen where it is made.
void KeyboardMarkup::moveBy(int dx, int dy)
{
    const QSize size = form_.Image3->size();
    const QPoint before = point_;
    point_.setX(std::clamp(point_.x() + dx, 0, std::max(0, size.width() - 1)));
    point_.setY(std::clamp(point_.y() + dy, 0, std::max(0, size.height() - 1)));
    const int w = form_.Image3->width(), h = form_.Image3->height();
    form_.Image3->update(QRect(0, before.y(), w, 1));
    form_.Image3->update(QRect(before.x(), 0, 1, h));
    form_.Image3->update(QRect(0, point_.y(), w, 1));
    form_.Image3->update(QRect(point_.x(), 0, 1, h));
    announce();
}

void KeyboardMarkup::announce()
{
    const QString where = QStringLiteral("перекрестие %1, %2").arg(point_.x()).arg(point_.y());
    form_.Image3->setAccessibleName(PictureName + QStringLiteral(", ") + where);
    form_.StatusBar1->showPointerHint(
        (pressed_ ? QStringLiteral("Нажато, ") : QString()) + where.left(1).toUpper() + where.mid(1) +
        QStringLiteral(": стрелки двигают (с Shift на фрагмент), пробел ") +
        (pressed_ ? QStringLiteral("отпускает") : QStringLiteral("нажимает")));
}

void KeyboardMarkup::paint(QPainter& painter) const
{
    if (!focused_)
        return;
    painter.setPen(QPen(form_.Image3->palette().color(QPalette::Highlight), 1));
    const int w = form_.Image3->width(), h = form_.Image3->height();
    painter.drawLine(0, point_.y(), w - 1, point_.y());
    painter.drawLine(point_.x(), 0, point_.x(), h - 1);
}

} // namespace kestrom
