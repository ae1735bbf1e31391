// prov's bands over the markup picture: where the game stops the hero's point, in one colour a move.
#pragma once

#include <QColor>
#include <QRect>
#include <span>

#include "model/collision_bands.h"

class QPainter;

namespace kestrom {

/// Each move's colour: left blue, right yellow, up light blue, down red; none
/// of them the reach's green or the hero's pink.
QColor bandColour(Move move);

/// How strongly a band's inside is tinted with its colour, of 255.
constexpr int BandTint = 80;

/// Paints, over the part area of the picture, the band of each of moves for
/// every obstacle's bands: tinted inside, its edge pixels in the move's colour.
/// Bands lie in hero points, the top left of the hero's box.
void paintCollisionBands(QPainter& painter, const QRect& area, std::span<const CollisionBands> bands,
                         std::span<const Move> moves);

} // namespace kestrom
