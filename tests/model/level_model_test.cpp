// The model's fresh values, its limits, the number conversions and the texts of counts and sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/errors.h"
#include "model/number_text.h"
#include "tests/model/model_fixture.h"

namespace kestrom {
namespace {

// The model's text, counts and tile sizes start at zero, while field columns and rows start at 1.
// That 1 is the same lower bound FieldCountsStayWithinTheTable shows for values below 1.
TEST(LevelModel, FreshModelHoldsTheStartValues)
{
    auto m = test::freshModel();
    EXPECT_TRUE(m->tileset.isEmpty());
    EXPECT_EQ(m->projectDir, "");
    EXPECT_EQ(m->tileCount, 0);
    EXPECT_EQ(m->tileWidth, 0);
    EXPECT_EQ(m->tileHeight, 0);
    EXPECT_EQ(m->fieldColumns, 1);
    EXPECT_EQ(m->fieldRows, 1);
    EXPECT_EQ(m->selectedTile, 0);
    // The six floating sizes are compared exactly with 0.0, so any computed default other than
    // zero fails here, however small.
    for (double f : {m->sizingTileWidth, m->sizingTileHeight, m->maxFieldWidth, m->maxFieldHeight,
                     m->fieldWidth, m->fieldHeight})
        EXPECT_EQ(f, 0.0);
    // Every index from 0 below TableSize is checked, slot 0 of the mark tables included. The
    // markup tests show that slot 0 stays an empty rect while marks are added from slot 1.
    for (int c = 0; c < TableSize; ++c) {
        EXPECT_EQ(m->tileRects[c], TRect{});
        EXPECT_EQ(m->obstacles[c], TRect{});
        EXPECT_EQ(m->guardPosts[c], TRect{});
        for (int r = 0; r < TableSize; ++r) {
            // ASSERT stops the test at the first nonzero cell, so a wrong map gives one failure
            // instead of one for every cell.
            ASSERT_EQ(m->paletteMap[c][r], 0);
            ASSERT_EQ(m->fieldMap[c][r], 0);
        }
    }
    EXPECT_EQ(m->obstacleCount, 0);
    EXPECT_EQ(m->guardCount, 0);
    EXPECT_EQ(m->entrance, TRect{});
    EXPECT_EQ(m->exitZone, TRect{});
    EXPECT_EQ(m->dragStart, TPoint{});
    EXPECT_EQ(m->labelFontSize, 0);
}

// The maps are not written on construction; they must still start empty when the
// memory the model gets was a used model's before.
TEST(LevelModel, ModelMadeWhereAUsedOneWasFreedStartsWithEmptyMaps)
{
    // Three rounds of fill, free and remake give the heap several chances to hand the freed block
    // to the new model. If the maps were not zeroed, they would then show the 7 and -1 written
    // here.
    for (int round = 0; round < 3; ++round) {
        auto used = test::freshModel();
        for (int c = 0; c < TableSize; ++c) {
            for (int r = 0; r < TableSize; ++r) {
                used->paletteMap[c][r] = 7;
                used->fieldMap[c][r] = -1;
            }
        }
        // The used model is freed before the next one is made, so the new allocation can land on
        // the same memory.
        used.reset();
        auto m = test::freshModel();
        for (int c = 0; c < TableSize; ++c) {
            for (int r = 0; r < TableSize; ++r) {
                // The round and cell streamed into the message name the first stale cell found.
                ASSERT_EQ(m->paletteMap[c][r], 0) << "round " << round << " at " << c << "," << r;
                ASSERT_EQ(m->fieldMap[c][r], 0) << "round " << round << " at " << c << "," << r;
            }
        }
    }
}

// The fields take 64-bit values but read back within 1..TableSize. Values below 1 become 1 and
// values above TableSize become TableSize, so INT64_MAX and INT32_MIN are clamped instead of
// wrapping.
TEST(LevelModel, FieldCountsStayWithinTheTable)
{
    struct Case { int64_t set; int32_t stored; };
    const Case cases[] = {{0, 1},   {-1, 1},  {std::numeric_limits<int32_t>::min(), 1},
                          {1, 1},   {7, 7},   {TableSize, TableSize},
                          {TableSize + 1, TableSize}, {std::numeric_limits<int64_t>::max(), TableSize}};
    auto m = test::freshModel();
    // One model serves every case, so each stored value must depend only on the value just set,
    // not on the one before.
    for (const Case& c : cases) {
        m->fieldColumns = c.set;
        m->fieldRows = c.set;
        EXPECT_EQ(m->fieldColumns, c.stored) << c.set;
        EXPECT_EQ(m->fieldRows, c.stored) << c.set;
    }
}

// Integers print in plain decimal, and a whole double loses its fraction. Negative zero prints as
// "0" without a minus sign, and the int32 bounds survive the double path unchanged.
TEST(NumberText, PlainDecimalWithoutSignForZero)
{
    EXPECT_EQ(numberText(int64_t{-32}), "-32");
    EXPECT_EQ(numberText(int64_t{868}), "868");
    EXPECT_EQ(numberText(-0.0), "0");
    EXPECT_EQ(numberText(-32.0), "-32");
    EXPECT_EQ(numberText(2147483647.0), "2147483647");
    EXPECT_EQ(numberText(-2147483648.0), "-2147483648");
}

// The quotient is rounded to two decimals, dropping trailing zeros and the comma separator when no
// fraction is left. For example, 96/5 = 19.2 gives "19,2", 200/3 gives "66,67", and 1999/2000 =
// 0.9995 gives "1". 1/200 = 0.005 gives "0,01" but 1/201 gives "0". A result rounding to zero,
// such as -1/300, prints "0" without a sign, and a zero denominator also gives "0".
TEST(NumberText, QuotientsWithUpToTwoDecimalsAfterAComma)
{
    struct Case { int64_t numerator, denominator; const char* text; };
    const Case cases[] = {
        {160, 5, "32"},   {96, 5, "19,2"},  {100, 3, "33,33"}, {200, 3, "66,67"}, {99, 20, "4,95"},
        {1999, 2000, "1"}, {1, 200, "0,01"}, {1, 201, "0"},     {-96, 5, "-19,2"}, {-1, 300, "0"},
        {7, 0, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quotientText(c.numerator, c.denominator), c.text) << c.numerator << " / " << c.denominator;
}

TEST(NumberText, RoundingTiesGoToEvenAndEveryInputIsSafe)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { double in; int32_t round; int32_t trunc; };
    const Case cases[] = {
        {52.5, 52, 52},    {53.5, 54, 53},   {0.5, 0, 0},      {1.5, 2, 1},
        {-0.5, 0, 0},      {-1.5, -2, -1},   {-2.5, -2, -2},   {27.4, 27, 27},
        {-2147483648.0, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()},
        {2147483647.0, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()},
        {1e300, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()},
        {-inf, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()},
        {std::nan(""), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(roundToInt32(c.in), c.round) << c.in;
        EXPECT_EQ(truncToInt32(c.in), c.trunc) << c.in;
    }
}

// A nonzero divisor gives the double quotient, here 3.5. A zero divisor throws EZeroDivide for a
// nonzero numerator and EInvalidOp for 0/0. The try block catches the base Exception to check the
// message of -1/0.
TEST(NumberText, DivisionByZeroRaisesTheFloatingPointErrors)
{
    EXPECT_DOUBLE_EQ(checkedDivide(7, 2), 3.5);
    EXPECT_THROW(checkedDivide(914, 0), EZeroDivide);
    EXPECT_THROW(checkedDivide(0, 0), EInvalidOp);
    try {
        checkedDivide(-1, 0);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Floating point division by zero");
    }
}

// The noun form follows the last two digits. 1, 21 and 101 take the first form; 2, 4, 22 and 1004
// the second; 0, 5, 25 and anything ending in 11 to 14 the third. -1 takes the first form, as 1
// does.
TEST(NumberText, CountsAgreeWithTheirNoun)
{
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0 клеток"},   {1, "1 клетка"},     {2, "2 клетки"},     {4, "4 клетки"},   {5, "5 клеток"},
        {11, "11 клеток"}, {12, "12 клеток"},   {14, "14 клеток"},   {21, "21 клетка"}, {22, "22 клетки"},
        {25, "25 клеток"}, {101, "101 клетка"}, {111, "111 клеток"}, {1004, "1004 клетки"}, {-1, "-1 клетка"},
    };
    for (const auto& [count, text] : cases)
        EXPECT_EQ(countText(count, "клетка", "клетки", "клеток"), text);
}

// The other words the messages count, each with its own three forms.
TEST(NumberText, EveryCountedWordTakesTheFormOfItsCount)
{
    // The forms are held in the order countText takes them: one, few, many.
    struct Word {
        const char *one, *few, *many;
    };
    const Word tile{"фрагмент", "фрагмента", "фрагментов"}, pixel{"пиксель", "пикселя", "пикселей"},
        obstacle{"преграда", "преграды", "преград"}, line{"строка", "строки", "строк"};
    // The same rule runs over four nouns. 16031 ends in 31 and takes the first form, 112 ends in
    // 12 and takes the third, and 124 takes the second.
    const struct {
        Word word;
        int64_t count;
        const char* text;
    } cases[] = {
        {tile, 1, "1 фрагмент"},    {tile, 2, "2 фрагмента"},    {tile, 5, "5 фрагментов"},
        {tile, 11, "11 фрагментов"}, {tile, 12, "12 фрагментов"}, {tile, 14, "14 фрагментов"},
        {tile, 21, "21 фрагмент"},  {tile, 22, "22 фрагмента"},  {tile, 25, "25 фрагментов"},
        {tile, 101, "101 фрагмент"}, {tile, 111, "111 фрагментов"},
        {pixel, 1, "1 пиксель"},    {pixel, 3, "3 пикселя"},     {pixel, 12, "12 пикселей"},
        {pixel, 32, "32 пикселя"},  {pixel, 96, "96 пикселей"},  {pixel, 16031, "16031 пиксель"},
        {obstacle, 1, "1 преграда"}, {obstacle, 4, "4 преграды"}, {obstacle, 13, "13 преград"},
        {obstacle, 500, "500 преград"},
        {line, 21, "21 строка"},    {line, 112, "112 строк"},    {line, 124, "124 строки"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(countText(c.count, c.word.one, c.word.few, c.word.many), c.text);
}

// The two numbers are joined with " × ", and the noun agrees with the second one only: 160 × 21
// takes the first form, 64 × 32 the second, and 1 × 111 the third.
TEST(NumberText, ASizeAgreesWithItsNearerNumber)
{
    const std::pair<std::pair<int64_t, int64_t>, const char*> cases[] = {
        {{15, 9}, "15 × 9 пикселей"},   {{64, 32}, "64 × 32 пикселя"},   {{160, 21}, "160 × 21 пиксель"},
        {{21, 11}, "21 × 11 пикселей"}, {{1, 111}, "1 × 111 пикселей"}, {{0, 0}, "0 × 0 пикселей"},
    };
    for (const auto& [size, text] : cases)
        EXPECT_EQ(countedSize(size.first, size.second, "пиксель", "пикселя", "пикселей"), text);
}

// Sizes below 1024 use the counted byte noun. Larger sizes divide by 1024 per unit, round to one
// decimal and drop a zero tenth. Rounding comes before the unit is chosen, so 1048575 bytes, which
// is 1023.999 KB, becomes 1024 KB and shows as 1 MB.
TEST(NumberText, MemoryInBinaryUnitsWithOneDecimal)
{
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0 байт"},
        {1, "1 байт"},
        {3, "3 байта"},
        {1023, "1023 байта"},
        {1024, "1 КБ"},
        {1075, "1 КБ"},         // 1.0498: below the half tenth
        {1076, "1,1 КБ"},       // 1.0508
        {12800, "12,5 КБ"},
        {300 * 1024, "300 КБ"},
        {1048575, "1 МБ"},      // 1023.999 KB rounds to 1024: the next unit
        {1048524, "1023,9 КБ"},
        {1048576, "1 МБ"},
        {8601336, "8,2 МБ"},
        {2046920, "2 МБ"},      // 1.952
        {int64_t{128} << 20, "128 МБ"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(memoryText(bytes), text) << bytes;
}

} // namespace
} // namespace kestrom
