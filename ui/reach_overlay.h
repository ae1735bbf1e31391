// What the reach and the hero look like over the markup picture: the shaded area and the hero's box.
#pragma once

#include <QColor>
#include <QImage>

#include "model/reach_area.h"
#include "widgets/canvas.h"

namespace kestrom {

/// The hero's box: its hero point is the top-left corner.
constexpr int HeroWidth = 9;
constexpr int HeroHeight = 33;

/// Colours the markup never draws with, so the reach and the hero stand out.
inline QColor reachShade() { return QColor(0, 190, 90); }
inline QColor heroColour() { return QColor(235, 40, 160); }

/// Blends half of the reach's shade into the step x step square below and to
/// the right of each reached point, clipped to the picture, so the tiles and
/// marks stay visible under a solid area. A picture not in Format_RGB32 or
/// ARGB32 is left alone.
void shadeReach(QImage& picture, const ReachArea& area);

/// The hero's 9 x 33 box at hero point (x, y), filled with the hero's colour.
void drawHero(Canvas& canvas, int x, int y);

} // namespace kestrom
