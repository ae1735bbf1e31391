// The reach: a span fill over the lattice, walking block by block through the move map, a machine word of points at a time.
#include "model/reach_area.h"

#include <algorithm>
#include <bit>

#include "model/hero_moves.h"

namespace kestrom {

namespace {

// Single-bit masks tested against MoveMap::refused for the block a move starts in.
constexpr MoveMask leftBit = maskOf(Move::Left);
constexpr MoveMask rightBit = maskOf(Move::Right);
constexpr MoveMask upBit = maskOf(Move::Up);
constexpr MoveMask downBit = maskOf(Move::Down);

// Bits lo..hi of one word, lo and hi within 0..63.
uint64_t wordMask(int64_t lo, int64_t hi) { return (~uint64_t{0} << lo) & (~uint64_t{0} >> (63 - hi)); }

// Sets bits lo..hi inclusive, a row being wordsPerRow words; only the first and last words take
// partial masks.
void setRange(uint64_t* row, int64_t lo, int64_t hi)
{
    for (int64_t w = lo >> 6; w <= hi >> 6; ++w)
        row[w] |= wordMask(w == lo >> 6 ? lo & 63 : 0, w == hi >> 6 ? hi & 63 : 63);
}

// The highest set bit in lo..hi, or -1.
int64_t lastSet(const uint64_t* row, int64_t lo, int64_t hi)
{
    // Scans words from the top down. The position is the word's base plus 63 minus the leading
    // zeros of the masked bits.
    for (int64_t w = hi >> 6; w >= lo >> 6; --w) {
        const uint64_t bits = row[w] & wordMask(w == lo >> 6 ? lo & 63 : 0, w == hi >> 6 ? hi & 63 : 63);
        if (bits != 0)
            return (w << 6) + 63 - std::countl_zero(bits);
    }
    return -1;
}

// The lowest set bit in lo..hi, or -1.
int64_t firstSet(const uint64_t* row, int64_t lo, int64_t hi)
{
    for (int64_t w = lo >> 6; w <= hi >> 6; ++w) {
        const uint64_t bits = row[w] & wordMask(w == lo >> 6 ? lo & 63 : 0, w == hi >> 6 ? hi & 63 : 63);
        if (bits != 0)
            return (w << 6) + std::countr_zero(bits);
    }
    return -1;
}

/// Points whose moves are still to be followed: a run of a row, all newly reached.
struct Run {
    int64_t row, first, last;
};

// Span flood fill with a stack of runs. claim marks points and queues only points not marked
// before. follow widens a run sideways by setting bits directly, then claims the rows above and
// below. A point is marked exactly when it joins a run, so no point's moves are followed twice.
class SpanFill {
public:
    SpanFill(const MoveMap& map, ReachArea& area) : map_(map), area_(area), lattice_(map.lattice()) {}

    bool run(int64_t column, int64_t row, const std::atomic<bool>* cancel)
    {
        claim(row, column, column);
        // The cancel flag is read with a relaxed load once every 1024 runs, keeping the check off
        // the hot path.
        for (uint32_t n = 0; !pending_.empty(); ++n) {
            if ((n & 1023) == 0 && cancel && cancel->load(std::memory_order_relaxed))
                return false;
            // Runs are taken last in, first out. The reached set does not depend on that order.
            const Run r = pending_.back();
            pending_.pop_back();
            follow(r);
        }
        return true;
    }

private:
    uint64_t* rowBits(int64_t row) { return area_.bits.data() + row * area_.wordsPerRow; }

    // Marks the points first..last of row as reached and queues each run of
    // those that were not reached before.
    void claim(int64_t row, int64_t first, int64_t last)
    {
        uint64_t* bits = rowBits(row);
        // runLast starts at -2, so a fresh bit at column 0 (a == 0) cannot look like a
        // continuation of a previous run.
        int64_t runFirst = -1, runLast = -2;
        for (int64_t w = first >> 6; w <= last >> 6; ++w) {
            const uint64_t mask = wordMask(w == first >> 6 ? first & 63 : 0, w == last >> 6 ? last & 63 : 63);
            uint64_t fresh = ~bits[w] & mask;
            bits[w] |= mask;
            while (fresh != 0) {
                const int start = std::countr_zero(fresh);
                // The length of the fresh stretch starting at start. A stretch reaching bit 63
                // makes the inverted value's low bits zero up to 64 - start, so the count stops
                // there.
                const int length = std::countr_zero(~(fresh >> start));
                const int64_t a = (w << 6) + start;
                // A stretch starting right after the previous one, such as one crossing a word
                // boundary, extends the same run.
                if (a == runLast + 1) {
                    runLast = a + length - 1;
                } else {
                    if (runFirst >= 0)
                        pending_.push_back({row, runFirst, runLast});
                    runFirst = a;
                    runLast = a + length - 1;
                }
                // Shifting a 64-bit value by 64 is undefined, so a stretch ending at bit 63 clears
                // fresh explicitly.
                fresh = start + length >= 64 ? 0 : fresh & (~uint64_t{0} << (start + length));
            }
        }
        if (runFirst >= 0)
            pending_.push_back({row, runFirst, runLast});
    }

    void follow(const Run& r)
    {
        uint64_t* bits = rowBits(r.row);
        const int32_t blockRow = map_.blockOfRow(r.row);

        // Leftwards: every point of a block that allows the move reaches the one
        // before it, down to the last point of the block to the left.
        int64_t first = r.first;
        // Block c is the one holding first. While it allows Left, its points reach down to the
        // last point of block c-1. A point already reached there stops the walk, because its own
        // run covers whatever lies beyond.
        for (int32_t c = map_.blockOfColumn(first); first > 0 && !(map_.refused(blockRow, c) & leftBit); --c) {
            const int64_t lowest = std::max<int64_t>(map_.columnStart(c) - 1, 0);
            const int64_t seen = lastSet(bits, lowest, first - 1);
            if (seen >= 0) {
                if (seen < first - 1)
                    setRange(bits, seen + 1, first - 1);
                first = seen + 1;
                break;
            }
            setRange(bits, lowest, first - 1);
            first = lowest;
        }
        int64_t last = r.last;
        for (int32_t c = map_.blockOfColumn(last); last < lattice_.columns - 1 && !(map_.refused(blockRow, c) & rightBit);
             ++c) {
            // The first point of the next block is the furthest a rightward step from block c can
            // get.
            const int64_t highest = std::min(map_.columnStart(c + 1), lattice_.columns - 1);
            const int64_t seen = firstSet(bits, last + 1, highest);
            if (seen >= 0) {
                if (seen > last + 1)
                    setRange(bits, last + 1, seen - 1);
                last = seen - 1;
                break;
            }
            setRange(bits, last + 1, highest);
            last = highest;
        }

        // Up and down from every point of the run whose block allows it.
        const bool hasAbove = r.row > 0;
        const bool hasBelow = r.row < lattice_.rows - 1;
        int64_t upFirst = -1, upLast = -1, downFirst = -1, downLast = -1;
        const int32_t lastBlock = map_.blockOfColumn(last);
        // Each block's part of the run is tested on its own. Neighbouring blocks that allow the
        // move join one range, which is claimed as a whole.
        for (int32_t c = map_.blockOfColumn(first); c <= lastBlock; ++c) {
            const int64_t lo = std::max(first, map_.columnStart(c));
            const int64_t hi = std::min(last, map_.columnStart(c + 1) - 1);
            const MoveMask refused = map_.refused(blockRow, c);
            gather(hasAbove && !(refused & upBit), r.row - 1, lo, hi, upFirst, upLast);
            gather(hasBelow && !(refused & downBit), r.row + 1, lo, hi, downFirst, downLast);
        }
        // Ranges still open after the last block are claimed here.
        if (upFirst >= 0)
            claim(r.row - 1, upFirst, upLast);
        if (downFirst >= 0)
            claim(r.row + 1, downFirst, downLast);
    }

    // Joins lo..hi to the range being gathered for row, or claims that range
    // and starts afresh when lo..hi is not allowed.
    void gather(bool allowed, int64_t row, int64_t lo, int64_t hi, int64_t& first, int64_t& last)
    {
        // An allowed part extends the open range. A refused part closes that range by claiming it.
        if (allowed) {
            if (first < 0)
                first = lo;
            last = hi;
            return;
        }
        if (first >= 0)
            claim(row, first, last);
        first = last = -1;
    }

    const MoveMap& map_;
    ReachArea& area_;
    const HeroLattice& lattice_;
    std::vector<Run> pending_;
};

} // namespace

// The product uses int64 because fieldColumns times tileWidth can exceed the int32 range.
ReachInput reachInputOf(const LevelModel& model, int32_t step)
{
    const std::span<const TRect> obstacles = gameObstacles(model);
    ReachInput input;
    input.obstacles.assign(obstacles.begin(), obstacles.end());
    input.fieldWidth = int64_t{model.fieldColumns} * model.tileWidth;
    input.fieldHeight = int64_t{model.fieldRows} * model.tileHeight;
    input.entrance = {model.entrance.Left, model.entrance.Top};
    input.step = std::clamp(step, MinReachStep, MaxReachStep);
    return input;
}

bool ReachArea::reachedPoint(int64_t x, int64_t y) const
{
    if (bits.empty())
        return false;
    // dx < 0 is tested first because % and / on negatives do not tell whether the point is on the
    // lattice.
    const int64_t dx = x - lattice.originX;
    const int64_t dy = y - lattice.originY;
    if (dx < 0 || dy < 0 || dx % lattice.step != 0 || dy % lattice.step != 0)
        return false;
    const int64_t column = dx / lattice.step;
    const int64_t row = dy / lattice.step;
    return column < lattice.columns && row < lattice.rows && reached(column, row);
}

int64_t ReachArea::shareTenths() const
{
    const int64_t all = lattice.pointCount();
    // (count*2000 + all) / (2*all) rounds count*1000/all half up. 425 of 1000 gives 851000 / 2000
    // = 425, that is 42,5 %; 1 of 3 gives 2003 / 6 = 333.
    return all > 0 ? (reachedCount * 2000 + all) / (2 * all) : 0;
}

ReachArea computeReach(const ReachInput& input, const std::atomic<bool>* cancel)
{
    ReachArea area;
    // The step is clamped again because a ReachInput may be filled in directly, not only through
    // reachInputOf.
    area.lattice = HeroLattice::through(input.entrance, std::clamp(input.step, MinReachStep, MaxReachStep),
                                        input.fieldWidth, input.fieldHeight);
    area.wordsPerRow = (area.lattice.columns + 63) / 64;
    // The limit counts whole words, row padding included, so the bitmap never exceeds
    // MaxReachPoints bits. TooLarge leaves bits empty.
    if (area.lattice.rows * area.wordsPerRow > MaxReachPoints / 64) {
        area.status = ReachArea::Status::TooLarge;
        return area;
    }
    area.bits.assign(size_t(area.lattice.rows * area.wordsPerRow), 0);

    const int64_t dx = int64_t{input.entrance.X} - area.lattice.originX;
    const int64_t dy = int64_t{input.entrance.Y} - area.lattice.originY;
    const int64_t column = dx / area.lattice.step;
    const int64_t row = dy / area.lattice.step;
    // dx and dy are tested as well as the quotients, because division truncates toward zero and
    // would map small negatives to column or row 0. Outside the field the result is Done with a
    // zeroed bitmap and a count of 0.
    if (dx < 0 || dy < 0 || column >= area.lattice.columns || row >= area.lattice.rows)
        return area;  // the entrance lies outside the field: nothing is reached

    const MoveMap map(input.obstacles, area.lattice);
    if (!SpanFill(map, area).run(column, row, cancel)) {
        area.status = ReachArea::Status::Cancelled;
        // Bits are dropped so a cancelled result reports nothing reached; reachedPoint returns
        // false on an empty bitmap.
        area.bits = {};
        return area;
    }
    // Padding bits past the last column are never set, so the popcount equals the reached points.
    for (uint64_t word : area.bits)
        area.reachedCount += std::popcount(word);
    return area;
}

std::string shareText(int64_t tenths)
{
    // Expects tenths of 0 or more: 425 gives "42,5" and 0 gives "0,0".
    return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10);
}

} // namespace kestrom
