// The area the hero can reach from the entrance by steps that prov allows, and its share of the field.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "model/level_model.h"
#include "model/move_map.h"

namespace kestrom {

/// The step the reach takes when none is chosen: the margin prov itself keeps.
constexpr int32_t DefaultReachStep = 3;
constexpr int32_t MinReachStep = 1;
constexpr int32_t MaxReachStep = 32;

/// More lattice points than this are not walked (a bitmap of 64 MB); the
/// largest field the window sizes, 16032 pixels a side, has 257 million at step 1.
constexpr int64_t MaxReachPoints = int64_t{1} << 29;

/// A copy of what the reach needs, so it can run away from the window's thread
/// while the level changes.
struct ReachInput {
    std::vector<TRect> obstacles;  // obstacle 1 first
    int64_t fieldWidth = 0;        // fieldColumns x tileWidth pixels
    int64_t fieldHeight = 0;
    TPoint entrance{};
    int32_t step = DefaultReachStep;
};

/// What the reach needs of the model, with the step brought into 1..32.
ReachInput reachInputOf(const LevelModel& model, int32_t step = DefaultReachStep);

/// The lattice points reached, row by row, a bit a point.
struct ReachArea {
    enum class Status { Done, Cancelled, TooLarge };
    Status status = Status::Done;
    HeroLattice lattice;
    int64_t reachedCount = 0;
    int64_t wordsPerRow = 0;
    std::vector<uint64_t> bits;  // lattice.rows x wordsPerRow; empty unless Done

    bool reached(int64_t column, int64_t row) const
    {
        return (bits[size_t(row * wordsPerRow + (column >> 6))] >> (column & 63)) & 1u;
    }
    /// Whether the hero point (x, y) in field pixels was reached; false off the lattice.
    bool reachedPoint(int64_t x, int64_t y) const;

    /// reachedCount over all lattice points, in tenths of a percent, rounded half
    /// up; 0 for a field without lattice points.
    int64_t shareTenths() const;
};

/// Every lattice point (through the entrance, with the input's step) inside the
/// field that the hero reaches from the entrance: a move goes one step in its
/// direction and is allowed when prov's flag for it holds where it starts. The
/// entrance counts when it lies inside the field. cancel, when given, is read
/// now and then; once it holds the result is Cancelled, without bits.
ReachArea computeReach(const ReachInput& input, const std::atomic<bool>* cancel = nullptr);

/// A share in tenths of a percent as the editor writes it: "42,5", "0,0", "100,0".
std::string shareText(int64_t tenths);

} // namespace kestrom
