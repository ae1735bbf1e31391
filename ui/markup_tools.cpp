// Delete and Ctrl+arrows on the markup picture, handed to the document.
#include "ui/markup_tools.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>
#include <algorithm>

#include "model/level_document.h"
#include "ui/editor_pages.h"
#include "widgets/error_report.h"
#include "widgets/image.h"
#include "widgets/page_control.h"

namespace kestrom {

MarkupTools::MarkupTools(LevelDocument& document, const EditorPages& pages,
                         std::function<std::optional<QPoint>()> crosshair)
    : QObject(pages.window), document_(document), pages_(pages), crosshair_(std::move(crosshair))
{
    Image* picture = pages.markup.Image3;
    // The pointer's hint keeps its place: the point is noted after it.
    auto hint = picture->OnMouseMove;
    // The earlier handler runs first, then pointer_ records the last position over the picture,
    // which point() and the moves below read.
    picture->OnMouseMove = [this, hint](int x, int y) {
        if (hint)
            hint(x, y);
        pointer_ = QPoint(x, y);
    };
    auto left = picture->OnMouseLeave;
    // Leaving the picture clears pointer_, so point() falls back to the keyboard's crosshair.
    picture->OnMouseLeave = [this, left] {
        if (left)
            left();
        pointer_.reset();
    };

    // Each shortcut is a child of the markup tab sheet, and with WidgetWithChildrenShortcut it
    // fires only while the focus is inside that sheet; the command runs through runHandler.
    auto bind = [this, &pages](QKeySequence keys, std::function<void()> command) {
        auto* shortcut = new QShortcut(keys, pages.markup.TabSheet3);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [command] { runHandler(command); });
    };
    // Any level change drops the held target except the one this class makes itself, which runs
    // with moving_ set.
    document_.listen(this, [this](const LevelChange&) {
        if (!moving_)
            held_.reset();
    });
    bind(QKeySequence(Qt::Key_Delete), [this] { deleteUnderPointer(); });
    // Unit steps per arrow; y grows downward, so Up is -1.
    const struct {
        Qt::Key key;
        int dx, dy;
    } arrows[] = {{Qt::Key_Left, -1, 0}, {Qt::Key_Right, 1, 0}, {Qt::Key_Up, 0, -1}, {Qt::Key_Down, 0, 1}};
    for (const auto& a : arrows) {
        bind(QKeySequence(Qt::CTRL | a.key), [this, a] { moveUnderPointer(a.dx, a.dy, false); });
        bind(QKeySequence(Qt::CTRL | Qt::SHIFT | a.key), [this, a] { moveUnderPointer(a.dx, a.dy, true); });
    }
}

// The listener is removed so the document no longer calls into this object once it is gone.
MarkupTools::~MarkupTools()
{
    document_.forget(this);
}

// Where the mouse is over the picture; else where the keyboard's crosshair is.
std::optional<QPoint> MarkupTools::point() const
{
    // pointer_ is used only while the mouse is still over the picture, so a position left over
    // from earlier is ignored.
    if (pointer_ && pages_.markup.Image3->underMouse())
        return pointer_;
    return crosshair_ ? crosshair_() : std::nullopt;
}

void MarkupTools::deleteUnderPointer()
{
    const std::optional<QPoint> at = point();
    const LevelModel& level = document_.level();
    // A missing point and an empty spot both end up as NotAdded.
    const int32_t k = at ? obstacleAt(level, at->x(), at->y()) : NotAdded;
    if (k == NotAdded) {
        pages_.say(QStringLiteral("Под указателем нет преграды: наведите его на ту, что удалить"));
        return;
    }
    // The count is read before the delete, so the message reports k out of the count before it;
    // for example, it reads 3 of 5 even though 4 remain.
    const int32_t count = level.obstacleCount;
    document_.deleteObstacle(k);
    pages_.say(QStringLiteral("Удалена преграда %1 из %2").arg(k).arg(count));
}

void MarkupTools::moveUnderPointer(int dx, int dy, bool byTile)
{
    const std::optional<QPoint> at = point();
    const LevelModel& level = document_.level();
    // By tile, the offset is multiplied by the tile's size, at least 1; with tileWidth 16,
    // Ctrl+Shift+Right gives dx 16.
    if (byTile) {
        dx *= std::max(1, level.tileWidth);
        dy *= std::max(1, level.tileHeight);
    }
    // A target is looked up afresh only when none is held, there is no point, or the point has
    // moved; otherwise the held one is moved again even if it has left the point. The entrance is
    // checked before obstacles, so it wins where both lie.
    if (!held_ || !at || held_->at != *at) {
        held_.reset();
        if (at && onEntrance(level, at->x(), at->y()))
            held_ = Held{*at, true, 0};
        else if (const int32_t k = at ? obstacleAt(level, at->x(), at->y()) : NotAdded; k != NotAdded)
            held_ = Held{*at, false, k};
    }
    if (!held_) {
        pages_.say(QStringLiteral("Под указателем нет ни преграды, ни входа: наведите его на то, что сдвинуть"));
        return;
    }
    // The flag spans the document calls so their own change notice keeps held_.
    moving_ = true;
    if (held_->entrance)
        document_.moveEntrance(dx, dy);
    else
        document_.moveObstacle(held_->k, dx, dy);
    moving_ = false;
    // The status line reports the position read back after the move.
    if (held_->entrance) {
        pages_.say(QStringLiteral("Вход: %1, %2").arg(level.entrance.Left).arg(level.entrance.Top));
        return;
    }
    const TRect& o = level.obstacles[held_->k];
    pages_.say(QStringLiteral("Преграда %1: от %2, %3 до %4, %5").arg(held_->k).arg(o.Left).arg(o.Top).arg(o.Right).arg(o.Bottom));
}

} // namespace kestrom
