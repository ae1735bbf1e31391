// prov's refusals over a lattice: each obstacle's refused rectangles solved in the game's int arithmetic, then swept into blocks.
#include "model/move_map.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kestrom {

namespace {

using Span = std::pair<int64_t, int64_t>;  // first and last, inclusive

constexpr int64_t HalfRange = int64_t{1} << 31;  // where a Java int changes sign

int64_t floorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

// The v in [lo, hi] for which the Java int value of v + c is below zero
// (below = true) or above it. The int value is v + c taken modulo 2^32, so the
// sign flips every 2^31 along v + c.
void solve(int64_t c, bool below, int64_t lo, int64_t hi, std::vector<Span>& out)
{
    out.clear();
    if (lo > hi)
        return;
    const int64_t first = lo + c;
    const int64_t last = hi + c;
    for (int64_t k = floorDiv(first, HalfRange); k <= floorDiv(last, HalfRange); ++k) {
        const bool negative = (k & 1) != 0;
        if (negative != below)
            continue;
        int64_t a = std::max(first, k * HalfRange);
        const int64_t b = std::min(last, (k + 1) * HalfRange - 1);
        if (!below && a == k * HalfRange)
            ++a;  // the int value 0 is not above zero
        if (a <= b)
            out.emplace_back(a - c, b - c);
    }
}

void intersect(const std::vector<Span>& a, const std::vector<Span>& b, std::vector<Span>& out)
{
    out.clear();
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const int64_t lo = std::max(a[i].first, b[j].first);
        const int64_t hi = std::min(a[i].second, b[j].second);
        if (lo <= hi)
            out.emplace_back(lo, hi);
        (a[i].second < b[j].second) ? ++i : ++j;
    }
}

// Pixel spans to the lattice indices whose coordinates fall in them.
void toIndices(std::vector<Span>& spans, int64_t origin, int32_t step, int64_t count)
{
    size_t kept = 0;
    for (const Span& s : spans) {
        const int64_t first = std::max<int64_t>(ceilDiv(s.first - origin, step), 0);
        const int64_t last = std::min<int64_t>(floorDiv(s.second - origin, step), count - 1);
        if (first <= last)
            spans[kept++] = {first, last};
    }
    spans.resize(kept);
}

// prov's four tests for one move, as offsets in obx1 + a < 0, obx2 + b > 0,
// oby1 + c > 0, oby2 + d < 0 (obx1 = x - Right, obx2 = x - Left, oby1 = y - Top,
// oby2 = y - Bottom).
struct Test {
    Move move;
    int32_t a, b, c, d;
};
constexpr std::array<Test, 4> provTests = {{
    {Move::Left, -3, 9, 33, 33},
    {Move::Right, 0, 12, 33, 33},
    {Move::Down, 0, 9, 33, 36},
    {Move::Up, 0, 9, 30, 33},
}};

// A rectangle of lattice indices, inclusive, on which prov refuses a move.
struct Refusal {
    Span columns, rows;
    Move move;
};

std::vector<int64_t> edgesOf(const std::vector<Refusal>& refusals, Span Refusal::* axis, int64_t count)
{
    std::vector<int64_t> edges{0, count};
    edges.reserve(2 * refusals.size() + 2);
    for (const Refusal& r : refusals) {
        edges.push_back((r.*axis).first);
        edges.push_back((r.*axis).second + 1);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    if (count == 0)
        edges.assign(1, 0);
    return edges;
}

int32_t blockOf(const std::vector<int64_t>& edges, int64_t index)
{
    return int32_t(std::upper_bound(edges.begin(), edges.end(), index) - edges.begin()) - 1;
}

} // namespace

HeroLattice HeroLattice::through(TPoint point, int32_t step, int64_t fieldWidth, int64_t fieldHeight)
{
    HeroLattice l;
    l.step = std::max(step, 1);
    l.originX = int32_t(floorDiv(point.X, l.step) * -l.step + point.X);
    l.originY = int32_t(floorDiv(point.Y, l.step) * -l.step + point.Y);
    // prov takes the point as a Java int: nothing past INT32_MAX is a hero point.
    const int64_t width = std::min(fieldWidth, HalfRange);
    const int64_t height = std::min(fieldHeight, HalfRange);
    l.columns = width > l.originX ? (width - 1 - l.originX) / l.step + 1 : 0;
    l.rows = height > l.originY ? (height - 1 - l.originY) / l.step + 1 : 0;
    return l;
}

MoveMap::MoveMap(std::span<const TRect> obstacles, const HeroLattice& lattice) : lattice_(lattice)
{
    std::vector<Refusal> refusals;
    if (lattice.pointCount() > 0) {
        const int64_t lastX = lattice.xOf(lattice.columns - 1);
        const int64_t lastY = lattice.yOf(lattice.rows - 1);
        std::vector<Span> p, q, xs, ys;
        for (const TRect& o : obstacles) {
            for (const Test& t : provTests) {
                solve(int64_t{t.a} - o.Right, true, lattice.originX, lastX, p);
                solve(int64_t{t.b} - o.Left, false, lattice.originX, lastX, q);
                intersect(p, q, xs);
                toIndices(xs, lattice.originX, lattice.step, lattice.columns);
                if (xs.empty())
                    continue;
                solve(int64_t{t.c} - o.Top, false, lattice.originY, lastY, p);
                solve(int64_t{t.d} - o.Bottom, true, lattice.originY, lastY, q);
                intersect(p, q, ys);
                toIndices(ys, lattice.originY, lattice.step, lattice.rows);
                for (const Span& x : xs)
                    for (const Span& y : ys)
                        refusals.push_back({x, y, t.move});
            }
        }
    }
    xEdges_ = edgesOf(refusals, &Refusal::columns, lattice.columns);
    yEdges_ = edgesOf(refusals, &Refusal::rows, lattice.rows);
    const size_t width = size_t(blockColumns());
    const size_t height = size_t(blockRows());
    masks_.assign(width * height, 0);
    if (width == 0 || height == 0)
        return;

    // Sweep the block rows: a refusal enters the running cover of its move at its
    // first row and leaves after its last; each row's masks come from the cover.
    struct Event {
        int32_t row, first, end, move, delta;
    };
    std::vector<Event> events;
    events.reserve(2 * refusals.size());
    for (const Refusal& r : refusals) {
        const int32_t first = blockOf(xEdges_, r.columns.first);
        const int32_t end = blockOf(xEdges_, r.columns.second) + 1;
        const int move = int(r.move);
        events.push_back({blockOf(yEdges_, r.rows.first), first, end, move, +1});
        events.push_back({blockOf(yEdges_, r.rows.second) + 1, first, end, move, -1});
    }
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.row < b.row; });

    std::array<std::vector<int32_t>, 4> diff;  // per move, the cover's steps along the block columns
    for (auto& d : diff)
        d.assign(width + 1, 0);
    size_t next = 0;
    for (size_t row = 0; row < height; ++row) {
        for (; next < events.size() && size_t(events[next].row) == row; ++next) {
            const Event& e = events[next];
            diff[size_t(e.move)][size_t(e.first)] += e.delta;
            diff[size_t(e.move)][size_t(e.end)] -= e.delta;
        }
        MoveMask* masks = masks_.data() + row * width;
        for (size_t m = 0; m < 4; ++m) {
            const MoveMask bit = MoveMask(1u << m);
            int32_t cover = 0;
            for (size_t c = 0; c < width; ++c) {
                cover += diff[m][c];
                if (cover > 0)
                    masks[c] |= bit;
            }
        }
    }
}

int32_t MoveMap::blockOfColumn(int64_t column) const { return blockOf(xEdges_, column); }

int32_t MoveMap::blockOfRow(int64_t row) const { return blockOf(yEdges_, row); }

} // namespace kestrom
