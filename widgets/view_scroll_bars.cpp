// The two scroll bars of a view that holds more than its room shows, and the wheel that moves them.
#include "widgets/view_scroll_bars.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>

#include "widgets/error_report.h"

namespace kestrom {

// The bars and this object are all children of host, so host owns them. Both bars start hidden
// until layOut decides.
ViewScrollBars::ViewScrollBars(QWidget* host)
    : QObject(host), across_(new QScrollBar(Qt::Horizontal, host)), down_(new QScrollBar(Qt::Vertical, host))
{
    across_->setAccessibleName(QStringLiteral("прокрутка по горизонтали"));
    down_->setAccessibleName(QStringLiteral("прокрутка по вертикали"));
    for (QScrollBar* bar : {across_, down_}) {
        bar->hide();
        // The view keeps the keyboard: a click on a bar must not take it.
        bar->setFocusPolicy(Qt::NoFocus);
        // Either bar's change reports both values through onScroll, inside runHandler, and only
        // when a handler is set.
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (onScroll)
                runHandler([&] { onScroll(value()); });
        });
    }
}

QRect ViewScrollBars::layOut(const QRect& area, QSize content, const std::function<QSize(QSize)>& page)
{
    const int thickness = across_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, across_);
    bool acrossShown = false, downShown = false;
    QSize viewport = area.size();
    // A bar takes room from the other direction: two rounds settle both.
    for (int round = 0; round < 3; ++round) {
        viewport = QSize(std::max(0, area.width() - (downShown ? thickness : 0)),
                         std::max(0, area.height() - (acrossShown ? thickness : 0)));
        const QSize shows = page(viewport);
        acrossShown = content.width() > shows.width();
        downShown = content.height() > shows.height();
    }
    // The viewport is recomputed from the last round's flags, so the geometry below matches what
    // is shown.
    viewport = QSize(std::max(0, area.width() - (downShown ? thickness : 0)),
                     std::max(0, area.height() - (acrossShown ? thickness : 0)));
    const QSize shows = page(viewport);

    // Changing a range can clamp a value. The blockers keep that from calling onScroll during
    // layout.
    const QSignalBlocker a(across_), d(down_);
    across_->setVisible(acrossShown);
    down_->setVisible(downShown);
    if (acrossShown) {
        across_->setGeometry(area.left(), area.top() + viewport.height(), viewport.width(), thickness);
        // For example, content 105 with 90 shown gives the range 0..15 and a page step of 90. The
        // step stays at least 1 even for an empty viewport.
        across_->setRange(0, std::max(0, content.width() - shows.width()));
        across_->setPageStep(std::max(1, shows.width()));
    } else {
        // A range of 0..0 puts the hidden bar's value at 0, so value() reports 0 in that
        // direction.
        across_->setRange(0, 0);
    }
    if (downShown) {
        down_->setGeometry(area.left() + viewport.width(), area.top(), thickness, viewport.height());
        down_->setRange(0, std::max(0, content.height() - shows.height()));
        down_->setPageStep(std::max(1, shows.height()));
    } else {
        down_->setRange(0, 0);
    }
    // The corner is set only when both bars show; otherwise it is an empty rectangle.
    corner_ = acrossShown && downShown
                  ? QRect(area.left() + viewport.width(), area.top() + viewport.height(), thickness, thickness)
                  : QRect();
    return QRect(area.topLeft(), viewport);
}

QPoint ViewScrollBars::value() const { return {across_->value(), down_->value()}; }

void ViewScrollBars::setValue(QPoint value)
{
    // The blockers stop onScroll here, while setValue still clamps each value to its bar's range.
    const QSignalBlocker a(across_), d(down_);
    across_->setValue(value.x());
    down_->setValue(value.y());
}

// isHidden follows the bar's own hide and show, so the answer holds even while host itself is not
// visible.
bool ViewScrollBars::horizontalShown() const { return !across_->isHidden(); }
bool ViewScrollBars::verticalShown() const { return !down_->isHidden(); }

bool ViewScrollBars::wheel(QWheelEvent* event, QPoint step)
{
    const QPoint delta = event->angleDelta();
    // Shift or a purely sideways delta scrolls across. The turn takes the vertical delta first and
    // falls back to the horizontal one.
    const bool sideways = event->modifiers().testFlag(Qt::ShiftModifier) || (delta.x() != 0 && delta.y() == 0);
    const int turn = delta.y() != 0 ? delta.y() : delta.x();
    QScrollBar* bar = sideways ? across_ : down_;
    // False lets the caller treat the event itself when the bar in that direction is hidden or the
    // wheel did not turn.
    if (bar->isHidden() || turn == 0)
        return false;
    // 120 eighths of a degree are one notch of an ordinary wheel; a fine wheel sends less at a time.
    int& rest = sideways ? wheelRest_.rx() : wheelRest_.ry();
    // For example, a fine wheel sending 40 three times gives 40, 80, then 120, which is one notch
    // with a rest of 0. Division truncates toward 0, so a part turn either way is kept for later.
    rest += turn;
    const int notches = rest / 120;
    rest -= notches * 120;
    const int unit = std::max(1, sideways ? step.x() : step.y());
    // A positive turn (away from the user) lowers the value. One notch with 3 wheel lines and a
    // step of 2 moves 6 units, clamped by setValue. A part turn moves nothing but still returns
    // true.
    bar->setValue(bar->value() - notches * QApplication::wheelScrollLines() * unit);
    return true;
}

} // namespace kestrom
