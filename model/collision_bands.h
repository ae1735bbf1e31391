// Where the game's prov stops the hero's point, obstacle by obstacle and move by move.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "model/field_area.h"
#include "model/hero_moves.h"
#include "model/level_model.h"

namespace kestrom {

/// For each move (indexed as Move) the hero points at which prov clears that
/// move's flag because of one obstacle. The point is the hero's bx, by, the
/// top left of its 9 x 33 box, so the bands lie about 33 pixels above the
/// obstacle and reach 8 to 11 pixels left of it and up to 2 right of it.
using CollisionBands = std::array<FieldArea, 4>;

/// The bands of one obstacle, read off prov's comparisons (with px, py the hero
/// point and L, T, R, B the corners as stored):
///   left   L - 9 < px < R + 3   and  T - 33 < py < B - 33
///   right  L - 12 < px < R      and  T - 33 < py < B - 33
///   down   L - 9 < px < R       and  T - 33 < py < B - 36
///   up     L - 9 < px < R       and  T - 30 < py < B - 33
/// A band is empty where the corners make a side's range empty (an obstacle
/// drawn upwards, or from right to left by more than 10 pixels). Exact while
/// prov's sums do not wrap, that is for points and corners within 2^30 of 0.
CollisionBands collisionBands(const TRect& obstacle);

/// collisionBands of each obstacle, obstacle 1 first.
std::vector<CollisionBands> collisionBands(std::span<const TRect> obstacles);

/// The band of one move.
inline const FieldArea& bandOf(const CollisionBands& bands, Move move) { return bands[static_cast<size_t>(move)]; }

} // namespace kestrom
