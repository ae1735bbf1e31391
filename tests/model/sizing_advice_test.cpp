// The sizing's warning for a request smaller than one tile: the request probably meant, and its text.
#include <gtest/gtest.h>

#include "model/sizing_advice.h"

namespace kestrom {
namespace {

TEST(SizingAdvice, ASideSmallerThanATileWasMeantInTiles)
{
    struct Case {
        int32_t width, height, tileWidth, tileHeight;
        bool small;
        int32_t meantWidth, meantHeight;
        const char* text;
    };
    const Case cases[] = {
        {15, 9, 32, 32, true, 480, 288,
         "Размеры поля задаются в пикселях, а 15 × 9 меньше плитки 32 × 32: для поля 15 × 9 плиток введите 480 × 288"},
        {500, 9, 32, 32, true, 500, 288,
         "Размеры поля задаются в пикселях, а высота 9 меньше плитки 32 × 32: для поля высотой 9 плиток введите 500 × 288"},
        {20, 300, 37, 16, true, 740, 300,
         "Размеры поля задаются в пикселях, а ширина 20 меньше плитки 37 × 16: для поля шириной 20 плиток введите 740 × 300"},
        {31, 31, 32, 32, true, 992, 992, nullptr},
        {32, 32, 32, 32, false, 0, 0, ""},   // one tile is a field
        {500, 300, 32, 32, false, 0, 0, ""},
        {0, 0, 32, 32, false, 0, 0, ""},     // nothing typed
        {-40, 5, 32, 32, true, -40, 160, nullptr},
        {15, 9, 0, 0, false, 0, 0, ""},      // no tile size to multiply by
    };
    for (const Case& c : cases) {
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
