// prov's strict comparisons turned into half-open ranges of hero points.
#include "model/collision_bands.h"

namespace kestrom {

namespace {

/// The points with low < p < high.
struct Between {
    int64_t low, high;
};

FieldArea band(Between x, Between y) { return {x.low + 1, y.low + 1, x.high, y.high}; }

} // namespace

CollisionBands collisionBands(const TRect& o)
{
    const int64_t L = o.Left, T = o.Top, R = o.Right, B = o.Bottom;
    CollisionBands bands;
    bands[size_t(Move::Left)] = band({L - 9, R + 3}, {T - 33, B - 33});
    bands[size_t(Move::Right)] = band({L - 12, R}, {T - 33, B - 33});
    bands[size_t(Move::Down)] = band({L - 9, R}, {T - 33, B - 36});
    bands[size_t(Move::Up)] = band({L - 9, R}, {T - 30, B - 33});
    return bands;
}

std::vector<CollisionBands> collisionBands(std::span<const TRect> obstacles)
{
    std::vector<CollisionBands> all;
    all.reserve(obstacles.size());
    for (const TRect& o : obstacles)
        all.push_back(collisionBands(o));
    return all;
}

} // namespace kestrom
