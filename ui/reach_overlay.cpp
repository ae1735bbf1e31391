// Shading the reached points a row of squares at a time, and the hero's box.
#include "ui/reach_overlay.h"

#include <algorithm>

namespace kestrom {

namespace {

QRgb halfway(QRgb pixel, QRgb shade)
{
    // Each channel is the integer mean, e.g. red 201 with shade 0 gives 100; qRgb makes the result
    // opaque.
    const auto mix = [](int a, int b) { return (a + b) / 2; };
    return qRgb(mix(qRed(pixel), qRed(shade)), mix(qGreen(pixel), qGreen(shade)), mix(qBlue(pixel), qBlue(shade)));
}

} // namespace

void shadeReach(QImage& picture, const ReachArea& area)
{
    // scanLine is read as QRgb below, so only the two 32-bit formats are shaded; an empty reach or
    // null picture needs no work.
    if (area.bits.empty() || picture.isNull() ||
        (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32))
        return;
    const HeroLattice& l = area.lattice;
    const QRgb shade = reachShade().rgb();
    for (int64_t row = 0; row < l.rows; ++row) {
        const int64_t top = l.yOf(row);
        // Squares are clipped at the picture's bottom and right edges; a square starting past an
        // edge gets an empty loop.
        const int64_t bottom = std::min<int64_t>(top + l.step, picture.height());
        for (int64_t column = 0; column < l.columns; ++column) {
            if (!area.reached(column, row))
                continue;
            const int64_t left = l.xOf(column);
            const int64_t right = std::min<int64_t>(left + l.step, picture.width());
            for (int64_t y = top; y < bottom; ++y) {
                auto* line = reinterpret_cast<QRgb*>(picture.scanLine(int(y)));
                for (int64_t x = left; x < right; ++x)
                    line[x] = halfway(line[x], shade);
            }
        }
    }
}

void drawHero(Canvas& canvas, int x, int y)
{
    // The pen and brush share one colour, so the box is drawn solid with no outline of another
    // colour.
    canvas.Pen.Color = heroColour();
    canvas.Brush.Color = heroColour();
    canvas.Brush.Style = bsSolid;
    canvas.Rectangle(x, y, x + HeroWidth, y + HeroHeight);
}

} // namespace kestrom
