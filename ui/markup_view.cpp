// Drawing the markup picture from the level, and the marks a press or release adds over it.
#include "ui/markup_view.h"

#include <QString>

#include "model/level_document.h"
#include "ui/editor_pages.h"
#include "ui/markup_picture.h"
#include "widgets/canvas.h"
#include "widgets/image.h"

namespace kestrom {

MarkupView::MarkupView(const LevelDocument& document, const MarkupPage& page, Image* tileset)
    : document_(document), page_(page), tileset_(tileset)
{
}

void MarkupView::pereris() { drawMarkupPicture(page_.Image3->canvas(), tileset_->canvas(), document_.level()); }

void MarkupView::changed(const LevelChange& change)
{
    if (change.cause == ChangeCause::Edit && change.has(LevelChange::Markup)) {
        mark(change.mark);
        return;
    }
    // A pick, a new tileset or a new name leaves the picture as it is until it is drawn anew.
    const uint32_t drawn = LevelChange::Everything & ~(LevelChange::Picked | LevelChange::Project | LevelChange::Name);
    if ((change.parts & drawn) != 0 && page_.shown())
        pereris();
}

void MarkupView::mark(const MarkupMark& m)
{
    Canvas& cv = page_.Image3->canvas();
    const LevelModel& level = document_.level();
    switch (m.kind) {
    case MarkupMark::Redraw:
        pereris();
        break;
    case MarkupMark::DragBegun:
        pereris();
        markPoint(cv, m.x, m.y);
        break;
    case MarkupMark::GuardPostAdded:
        // The picture as it was before the post, the post on top of everything.
        drawMarkupPicture(cv, tileset_->canvas(), level, m.number == 0 ? level.guardCount : m.number - 1);
        markPoint(cv, m.x, m.y);
        if (m.number != 0)
            cv.TextOut(m.x + MarkupLabelOffset, m.y + MarkupLabelOffset, QStringLiteral("ох") + QString::number(m.number));
        break;
    case MarkupMark::ObstacleAdded:
        // Over the picture, not drawn anew: the press marker stays, the new obstacle lies over the other marks.
        setMarkupStyle(cv, level.labelFontSize);
        cv.Rectangle(m.from.X, m.from.Y, m.x, m.y);
        cv.TextOut(m.from.X + MarkupLabelOffset, m.from.Y + MarkupLabelOffset, QString::number(m.number));
        break;
    case MarkupMark::ExitZoneSet:
        setMarkupStyle(cv, level.labelFontSize);
        cv.Rectangle(m.from.X, m.from.Y, m.x, m.y);
        pereris();
        break;
    }
}

} // namespace kestrom
