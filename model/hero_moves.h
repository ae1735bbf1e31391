// The game's movement test: which ways the hero may step from a point, and which obstacle refuses each.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "model/level_model.h"

namespace kestrom {

/// A step of the hero; up is towards smaller Y.
enum class Move { Left, Right, Up, Down };

inline constexpr std::array<Move, 4> AllMoves = {Move::Left, Move::Right, Move::Up, Move::Down};

/// What the generated prov leaves in its flags for one hero point: for each
/// move the number of the first obstacle (from 1) that cleared its flag, or 0
/// while the flag holds.
struct HeroMoves {
    std::array<int32_t, 4> stoppedBy{};

    bool allows(Move move) const { return stoppedBy[static_cast<size_t>(move)] == 0; }
    int32_t obstacleStopping(Move move) const { return stoppedBy[static_cast<size_t>(move)]; }
    /// prov's dvbond: no obstacle refused anything.
    bool free() const { return stoppedBy == std::array<int32_t, 4>{}; }
    /// Every flag cleared: the hero cannot leave the point.
    bool trapped() const;
};

/// prov(x, y, 0, 0) of the generated obstacle class, with obstacles[k - 1] as
/// its obstacle k, computed in the game's 32-bit int arithmetic (wrapping
/// around as Java does) for rectangles of any corner order and size.
HeroMoves heroMoves(std::span<const TRect> obstacles, int32_t x, int32_t y);

/// The obstacles the generated class holds: slots 1..obstacleCount, with the
/// count brought into the table as the writer brings it.
std::span<const TRect> gameObstacles(const LevelModel& model);

/// heroMoves against the model's obstacles.
HeroMoves heroMoves(const LevelModel& model, int32_t x, int32_t y);

/// Where one move of step pixels takes the hero point (x, y).
TPoint movedBy(Move move, int32_t step, int32_t x, int32_t y);

} // namespace kestrom
