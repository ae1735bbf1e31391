// The split's whole-tile check and the counts it suggests.
#include "model/split_advice.h"

#include <cstdlib>
#include <vector>

#include "model/number_text.h"
#include "model/tile_slicing.h"

namespace kestrom {

namespace {

// count > 0 guards the modulo against division by zero.
bool divides(int32_t side, int32_t count) { return count > 0 && side % count == 0; }

// Counts come out in ascending order, which the tie rules below rely on.
std::vector<int32_t> wholeCounts(int32_t side, int32_t limit)
{
    std::vector<int32_t> counts;
    for (int32_t n = 1; n <= limit; ++n)
        if (divides(side, n))
            counts.push_back(n);
    return counts;
}

// The count for a side whose tile should come near target pixels; ties go to
// the count nearer the one asked for. 0 when none fits.
int32_t countNearTile(int32_t side, int32_t asked, int32_t target, int32_t limit)
{
    int32_t best = 0;
    int64_t bestMiss = 0, bestShift = 0;
    for (int32_t n : wholeCounts(side, limit)) {
        // A count of 1 is taken only when the whole side already equals the target tile side.
        if (n == 1 && side != target)
            continue;
        // miss is the pixel gap between this tile side and the target. shift, the distance from
        // the requested count, breaks ties. For a 96-pixel side, 5 requested and a target of 32, n
        // = 3 gives a miss of 0, provided the limit allows 3.
        const int64_t miss = std::llabs(int64_t{side / n} - target);
        const int64_t shift = std::llabs(int64_t{n} - asked);
        if (best == 0 || miss < bestMiss || (miss == bestMiss && shift < bestShift)) {
            best = n;
            bestMiss = miss;
            bestShift = shift;
        }
    }
    return best;
}

// The count from 2 up nearest the one asked for; ties go to the larger tile.
int32_t nearestCount(int32_t side, int32_t asked, int32_t limit)
{
    // Only a strictly nearer count replaces best. On a tie the smaller count, met first, stays,
    // which means the larger tile.
    int32_t best = 0;
    for (int32_t n : wholeCounts(side, limit))
        if (n > 1 && (best == 0 || std::abs(n - asked) < std::abs(best - asked)))
            best = n;
    return best;
}

} // namespace

SplitAdvice adviseSplit(int32_t tilesetWidth, int32_t tilesetHeight, int32_t columns, int32_t rows)
{
    SplitAdvice advice;
    // Any non-positive side or count means there is nothing to split.
    if (tilesetWidth <= 0 || tilesetHeight <= 0 || columns <= 0 || rows <= 0) {
        advice.text = "Набора фрагментов нет: загрузите PNG кнопкой «загрузить», потом разбейте его";
        return advice;
    }
    const bool wholeColumns = divides(tilesetWidth, columns);
    const bool wholeRows = divides(tilesetHeight, rows);
    if (wholeColumns && wholeRows) {
        advice.wholeTiles = true;
        advice.columns = columns;
        advice.rows = rows;
        return advice;
    }

    int32_t c = 0, r = 0;
    // The side that already divides keeps its count; the other side is matched to that side's tile
    // size.
    if (wholeColumns) {
        c = columns;
        r = countNearTile(tilesetHeight, rows, tilesetWidth / columns, MaxTileRows);
    } else if (wholeRows) {
        c = countNearTile(tilesetWidth, columns, tilesetHeight / rows, MaxTileColumns);
        r = rows;
    } else {
        int64_t bestShift = -1;
        for (int32_t sc : wholeCounts(tilesetWidth, MaxTileColumns)) {
            for (int32_t sr : wholeCounts(tilesetHeight, MaxTileRows)) {
                const int64_t shift = std::abs(sc - columns) + std::abs(sr - rows);
                // Neither side divides, so the search looks for square tiles: the pair whose tile
                // width equals its tile height, with the least total change from the requested
                // counts. On equal change the first pair found, with the smallest counts, stays.
                if (tilesetWidth / sc == tilesetHeight / sr && (bestShift < 0 || shift < bestShift)) {
                    c = sc;
                    r = sr;
                    bestShift = shift;
                }
            }
        }
        // With no square pair, each side takes its nearest count from 2 on its own. A side with no
        // such divisor within its limit gets 0.
        if (bestShift < 0) {
            c = nearestCount(tilesetWidth, columns, MaxTileColumns);
            r = nearestCount(tilesetHeight, rows, MaxTileRows);
        }
    }

    // The current tile sizes are written with decimals, such as 100 / 3 shown as "33,33".
    const std::string tiles = "Фрагменты " + sizeText(quotientText(tilesetWidth, columns), quotientText(tilesetHeight, rows)) + " не целые";
    if (c > 0 && r > 0) {
        advice.columns = c;
        advice.rows = r;
        advice.text = tiles + ": разбейте на " + sizeText(numberText(int64_t{c}), numberText(int64_t{r})) + ", будет " +
                      sizeText(numberText(int64_t{tilesetWidth / c}), numberText(int64_t{tilesetHeight / r}));
        return advice;
    }
    // At least one count is 0 here, and the text names that side or both.
    const bool noWidth = c == 0;
    const bool noHeight = r == 0;
    const std::string sides = noWidth && noHeight ? "ни ширину " + numberText(int64_t{tilesetWidth}) + ", ни высоту " +
                                                        numberText(int64_t{tilesetHeight}) + " набора"
                              : noWidth ? "ширину набора " + numberText(int64_t{tilesetWidth})
                                        : "высоту набора " + numberText(int64_t{tilesetHeight});
    advice.text = tiles + ", а " + sides +
                  " не делит нацело ни одно число от 2 до 20: измените размер картинки, чтобы он делился на "
                  "размер фрагмента";
    return advice;
}

} // namespace kestrom
