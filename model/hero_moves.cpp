// The game's movement test, term by term as the generated prov writes it.
#include "model/hero_moves.h"

#include <algorithm>

namespace kestrom {

namespace {

// Java's int addition and subtraction: the low 32 bits, two's complement.
int32_t add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
// Wraps as Java does: sub(INT32_MIN, 1) gives INT32_MAX instead of overflowing.
int32_t sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

// Only the first obstacle that refuses a move is recorded; later ones leave the number as it is.
void clear(HeroMoves& moves, Move move, int32_t obstacle)
{
    int32_t& by = moves.stoppedBy[static_cast<size_t>(move)];
    if (by == 0)
        by = obstacle;
}

} // namespace

bool HeroMoves::trapped() const
{
    return std::all_of(stoppedBy.begin(), stoppedBy.end(), [](int32_t by) { return by != 0; });
}

HeroMoves heroMoves(std::span<const TRect> obstacles, int32_t x, int32_t y)
{
    HeroMoves moves;
    // Counting from 1 makes obstacles[k - 1] obstacle number k, and keeps 0 free to mean "not
    // refused".
    int32_t k = 0;
    for (const TRect& o : obstacles) {
        ++k;
        const int32_t obx1 = sub(x, o.Right);
        const int32_t obx2 = sub(x, o.Left);
        const int32_t oby1 = sub(y, o.Top);
        const int32_t oby2 = sub(y, o.Bottom);
        // Left is refused when the point lies within 3 pixels right of the obstacle's right edge
        // and between Top - 33 and Bottom - 33. For example, an obstacle from (100, 100) to (200,
        // 200) and the point (202, 150): obx1 = 2, and 2 - 3 < 0; obx2 + 9 = 111 > 0; oby1 + 33 =
        // 83 > 0; oby2 + 33 = -17 < 0.
        if (sub(obx1, 3) < 0 && add(obx2, 9) > 0 && add(oby1, 33) > 0 && add(oby2, 33) < 0)
            clear(moves, Move::Left, k);
        if (obx1 < 0 && add(add(obx2, 3), 9) > 0 && add(oby1, 33) > 0 && add(oby2, 33) < 0)
            clear(moves, Move::Right, k);
        if (obx1 < 0 && add(obx2, 9) > 0 && add(oby1, 33) > 0 && add(add(oby2, 3), 33) < 0)
            clear(moves, Move::Down, k);
        if (obx1 < 0 && add(obx2, 9) > 0 && add(sub(oby1, 3), 33) > 0 && add(oby2, 33) < 0)
            clear(moves, Move::Up, k);
    }
    return moves;
}

std::span<const TRect> gameObstacles(const LevelModel& model)
{
    // A negative count gives an empty span, and the upper bound keeps slot 1 + count within
    // 0..TableSize, since slot 0 is never an obstacle.
    const int32_t count = std::clamp(model.obstacleCount, 0, TableSize - 1);
    return {model.obstacles + 1, static_cast<size_t>(count)};
}

HeroMoves heroMoves(const LevelModel& model, int32_t x, int32_t y) { return heroMoves(gameObstacles(model), x, y); }

TPoint movedBy(Move move, int32_t step, int32_t x, int32_t y)
{
    switch (move) {
    case Move::Left:
        return {sub(x, step), y};
    case Move::Right:
        return {add(x, step), y};
    case Move::Up:
        return {x, sub(y, step)};
    case Move::Down:
        return {x, add(y, step)};
    }
    // Reached only for a Move outside the four named values; the point stays where it is.
    return {x, y};
}

} // namespace kestrom
