// Map copies: deep, and a block kept from a freed copy never shows its old cells.
#include <gtest/gtest.h>

#include "recovery/map_copy.h"
#include "tests/recovery/recovery_fixture.h"

namespace kestrom::test {
namespace {

TEST(MapCopy, CopiesAreDeepAndKeptBlocksComeBackClean)
{
    MapCopy::keepBlocks(2);
    auto model = freshModel();
    for (int32_t c = 0; c < TableSize; ++c)
        for (int32_t r = 0; r < TableSize; ++r)
            model->fieldMap[c][r] = 7;
    {
        MapCopy full(model->fieldMap);
        MapCopy copy = full;
        copy.at(500, 500) = 1;
        EXPECT_EQ(full.at(500, 500), 7) << "a copy shares nothing";
        EXPECT_FALSE(copy == full);
        MapCopy moved = std::move(copy);
        EXPECT_FALSE(copy.valid());
        EXPECT_EQ(moved.at(500, 500), 1);
    }  // both blocks go back to be kept, full of sevens

    for (int i = 0; i < 3; ++i) {
        const MapCopy empty;
        ASSERT_TRUE(empty.valid());
        for (int32_t c = 0; c < TableSize; ++c)
            for (int32_t r = 0; r < TableSize; ++r)
                ASSERT_EQ(empty.at(c, r), 0) << "cell " << c << ", " << r << " of empty map " << i;
    }
    model->fieldMap[250][3] = 9;
    const MapCopy again(model->fieldMap);
    auto restored = freshModel();
    again.copyTo(restored->fieldMap);
    EXPECT_EQ(restored->fieldMap[250][3], 9);
    EXPECT_EQ(restored->fieldMap[0][0], 7);
}

} // namespace
} // namespace kestrom::test
