// The markup picture's full redraw, shared by the markup page and the command line's picture of the reach.
#include "ui/markup_picture.h"

#include <QString>
#include <algorithm>

#include "model/tile_slicing.h"

namespace kestrom {

void setMarkupStyle(Canvas& canvas, int32_t labelFontSize)
{
    canvas.Pen.Color = RGB(0, 0, 0);
    canvas.Brush.Color = RGB(0, 0, 0);
    canvas.Brush.Style = bsBDiagonal;
    canvas.Font.Size = labelFontSize;
}

void markPoint(Canvas& canvas, int x, int y)
{
    canvas.Ellipse(x - MarkupMarkRadius, y - MarkupMarkRadius, x + MarkupMarkRadius, y + MarkupMarkRadius);
}

void drawMarkupPicture(Canvas& cv, const Canvas& tileset, const LevelModel& model, int32_t guardPosts)
{
    cv.Pen.Color = RGB(0, 0, 0);
    cv.Brush.Color = RGB(255, 245, 255);
    cv.Brush.Style = bsSolid;
    // Cover the whole picture however large; the right and bottom outline stay outside it.
    const QImage* picture = cv.picture();
    const int w = picture ? picture->width() : 0;
    const int h = picture ? picture->height() : 0;
    cv.Rectangle(0, 0, std::max(MarkupBackgroundSpan, w + 1), std::max(MarkupBackgroundSpan, h + 1));

    // The cells edge to edge from the origin, as gridCell lays them.
    const TileGrid cells{model.tileWidth, model.tileHeight, model.tileWidth, model.tileHeight};
    cv.CopyTiles(model.fieldColumns, model.fieldRows, cells, tileset, TableSize,
                 [&](int c, int r) { return model.fieldMap[c][r]; },
                 [&](int32_t slot) { return tileRectOf(model, slot); });

    setMarkupStyle(cv, model.labelFontSize);
    for (int32_t k = 1; k <= model.obstacleCount; ++k) {
        const TRect& o = model.obstacles[k];
        cv.Rectangle(o);
        cv.TextOut(o.Left + MarkupLabelOffset, o.Top + MarkupLabelOffset, QString::number(k));
    }
    const int32_t posts = guardPosts < 0 ? model.guardCount : std::min(guardPosts, model.guardCount);
    for (int32_t k = 1; k <= posts; ++k) {
        const TRect& g = model.guardPosts[k];
        markPoint(cv, g.Left, g.Top);
        cv.TextOut(g.Left + MarkupLabelOffset, g.Top + MarkupLabelOffset, QStringLiteral("ох") + QString::number(k));
    }
    markPoint(cv, model.entrance.Left, model.entrance.Top);
    cv.TextOut(model.entrance.Left + MarkupLabelOffset, model.entrance.Top + MarkupLabelOffset, QStringLiteral("вх"));
    cv.Rectangle(model.exitZone);
    cv.TextOut(model.exitZone.Left + MarkupLabelOffset, model.exitZone.Top + MarkupLabelOffset, QStringLiteral("вых"));
}

} // namespace kestrom
