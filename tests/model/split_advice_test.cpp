// The split's warning: whole tiles or not, and the counts it suggests, with its text.
#include <gtest/gtest.h>

#include "model/split_advice.h"

namespace kestrom {
namespace {

TEST(SplitAdvice, SuggestsCountsThatCutWholeTiles)
{
    struct Case {
        const char* name;
        int32_t width, height, columns, rows;
        bool whole;
        int32_t suggestedColumns, suggestedRows;
        const char* text;
    };
    const Case cases[] = {
        {"WholeAlready", 160, 96, 5, 3, true, 5, 3, ""},
        {"RowsBrokenTilesTakeTheWholeWidthsSize", 160, 96, 5, 5, false, 5, 3,
         "Фрагменты 32 × 19,2 не целые: разбейте на 5 × 3, будет 32 × 32"},
        {"ColumnsBroken", 96, 160, 5, 5, false, 3, 5, "Фрагменты 19,2 × 32 не целые: разбейте на 3 × 5, будет 32 × 32"},
        // Tiles of 32 x 30 come nearer a square than 32 x 18 or 32 x 45.
        {"NearestTileNotNearestCount", 160, 90, 5, 4, false, 5, 3,
         "Фрагменты 32 × 22,5 не целые: разбейте на 5 × 3, будет 32 × 30"},
        {"AStripTakesOneRow", 160, 32, 5, 5, false, 5, 1, "Фрагменты 32 × 6,4 не целые: разбейте на 5 × 1, будет 32 × 32"},
        // Neither side whole: the square tiles nearest the counts asked for.
        {"NeitherWholeSquareTiles", 200, 150, 7, 7, false, 8, 6,
         "Фрагменты 28,57 × 21,43 не целые: разбейте на 8 × 6, будет 25 × 25"},
        // No square tiles at all: each side's nearest count, ties to the larger tile.
        // 100 has tiles of 100, 50, 25, 20, 10, 5; 98 of 98, 49, 14, 7: 2 and 4 columns tie.
        {"NeitherWholeNoSquare", 100, 98, 3, 3, false, 2, 2,
         "Фрагменты 33,33 × 32,67 не целые: разбейте на 2 × 2, будет 50 × 49"},
        {"PrimeSidesNothingToSuggest", 157, 97, 5, 5, false, 0, 0,
         "Фрагменты 31,4 × 19,4 не целые, а ни ширину 157, ни высоту 97 набора не делит нацело ни одно число от 2 до "
         "20: измените размер картинки, чтобы он делился на размер фрагмента"},
        {"PrimeHeightBesideAWholeWidth", 160, 97, 5, 5, false, 0, 0,
         "Фрагменты 32 × 19,4 не целые, а высоту набора 97 не делит нацело ни одно число от 2 до 20: измените размер "
         "картинки, чтобы он делился на размер фрагмента"},
        {"CountsAboveTheSide", 4, 4, 5, 5, false, 4, 4, "Фрагменты 0,8 × 0,8 не целые: разбейте на 4 × 4, будет 1 × 1"},
        {"NoTileset", 0, 0, 5, 5, false, 0, 0, "Набора фрагментов нет: загрузите PNG кнопкой «загрузить», потом разбейте его"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SplitAdvice a = adviseSplit(c.width, c.height, c.columns, c.rows);
        EXPECT_EQ(a.wholeTiles, c.whole);
        EXPECT_EQ(a.columns, c.suggestedColumns);
        EXPECT_EQ(a.rows, c.suggestedRows);
        EXPECT_EQ(a.text, c.text);
        if (a.columns > 0) {
            EXPECT_EQ(c.width % a.columns, 0);
            EXPECT_EQ(c.height % a.rows, 0);
        }
    }
}

} // namespace
} // namespace kestrom
