// The sizing's warning for a request smaller than one tile: the request probably meant, and its text.
#include <gtest/gtest.h>

#include "model/sizing_advice.h"

namespace kestrom {
namespace {

// Each case types a field size in pixels against a tile size; a side below its tile's side is
// taken as a count of cells and multiplied, so 15 × 9 with 32 × 32 tiles means 480 × 288, while a
// side already a tile or more stays as typed, like the width 500 in the second case.
TEST(SizingAdvice, ASideSmallerThanATileWasMeantInTiles)
{
    struct Case {
        int32_t width, height, tileWidth, tileHeight;
        // The expected smallerThanATile flag; cases that are not small expect 0 for both meant
        // sides.
        bool small;
        int32_t meantWidth, meantHeight;
        // A null text checks only that some warning text exists, without fixing its wording; an
        // empty string expects no text at all.
        const char* text;
    };
    // Edge cases at the end: 31 × 31 is one short of the tile and still small, a negative width
    // counts as below the tile and stays -40 while height 5 becomes 160, and a zero tile size
    // gives no advice.
    const Case cases[] = {
        {15, 9, 32, 32, true, 480, 288,
         "Размеры поля задаются в пикселях, а 15 × 9 меньше фрагмента 32 × 32: для поля 15 × 9 клеток введите 480 × 288"},
        {500, 9, 32, 32, true, 500, 288,
         "Размеры поля задаются в пикселях, а высота 9 меньше фрагмента 32 × 32: для поля высотой 9 клеток введите 500 × "
         "288"},
        {20, 300, 37, 16, true, 740, 300,
         "Размеры поля задаются в пикселях, а ширина 20 меньше фрагмента 37 × 16: для поля шириной 20 клеток введите 740 "
         "× 300"},
        // The cells agree with their count.
        {21, 300, 32, 32, true, 672, 300,
         "Размеры поля задаются в пикселях, а ширина 21 меньше фрагмента 32 × 32: для поля шириной 21 клетка введите 672 "
         "× 300"},
        {500, 2, 32, 32, true, 500, 64,
         "Размеры поля задаются в пикселях, а высота 2 меньше фрагмента 32 × 32: для поля высотой 2 клетки введите 500 × "
         "64"},
        {12, 22, 32, 32, true, 384, 704,
         "Размеры поля задаются в пикселях, а 12 × 22 меньше фрагмента 32 × 32: для поля 12 × 22 клетки введите 384 × 704"},
        {25, 1, 32, 32, true, 800, 32,
         "Размеры поля задаются в пикселях, а 25 × 1 меньше фрагмента 32 × 32: для поля 25 × 1 клетка введите 800 × 32"},
        {31, 31, 32, 32, true, 992, 992, nullptr},
        {32, 32, 32, 32, false, 0, 0, ""},   // one tile is a field
        {500, 300, 32, 32, false, 0, 0, ""},
        {0, 0, 32, 32, false, 0, 0, ""},     // nothing typed
        {-40, 5, 32, 32, true, -40, 160, nullptr},
        {15, 9, 0, 0, false, 0, 0, ""},      // no tile size to multiply by
    };
    for (const Case& c : cases) {
        // Labels any failure inside the loop with the requested size, since the cases carry no
        // names.
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const SizingAdvice a = adviseSizing(c.width, c.height, c.tileWidth, c.tileHeight);
        EXPECT_EQ(a.smallerThanATile, c.small);
        EXPECT_EQ(a.width, c.meantWidth);
        EXPECT_EQ(a.height, c.meantHeight);
        if (c.text)
            EXPECT_EQ(a.text, c.text);
        else
            EXPECT_FALSE(a.text.empty());
    }
}

} // namespace
} // namespace kestrom
