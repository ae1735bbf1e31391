// The phone's screen around the hero: where the game puts its layer, and the picture painted from scratch.
#include <gtest/gtest.h>

#include "model/phone_screen.h"
#include "model/screen_picture.h"
#include "tests/model/model_fixture.h"
#include "tests/model/screen_painting.h"

namespace kestrom {
namespace {

struct FrameCase {
    int32_t width, height, bx, by;
    TPoint layer;
    FieldArea shown;
};

TEST(PhoneScreen, TheLayerGoesWhereInitPutsItAndTheScreenShowsTheRest)
{
    const FrameCase cases[] = {
        {176, 208, 100, 50, {-12, 54}, {12, -54, 188, 154}},
        {176, 208, 0, 0, {88, 104}, {-88, -104, 88, 104}},
        {128, 128, 319, 239, {-255, -175}, {255, 175, 383, 303}},
        // width/2 is Java's int division: 175/2 = 87, so one more column shows right of the hero.
        {175, 207, 100, 50, {-13, 53}, {13, -53, 188, 154}},
        {1, 1, 7, 9, {-7, -9}, {7, 9, 8, 10}},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(layerPosition(c.width, c.height, c.bx, c.by), c.layer);
        const FieldArea shown = phoneScreenInField(c.width, c.height, c.bx, c.by);
        EXPECT_EQ(shown, c.shown);
        // Screen pixel (0, 0) shows the layer's pixel (-layer.X, -layer.Y).
        EXPECT_EQ(shown.left, -int64_t{c.layer.X});
        EXPECT_EQ(shown.top, -int64_t{c.layer.Y});
        EXPECT_EQ(shown.width(), c.width);
        EXPECT_EQ(shown.height(), c.height);
    }
}

TEST(PhoneScreen, LayerPositionWrapsAsJavasIntDoes)
{
    EXPECT_EQ(layerPosition(176, 208, INT32_MIN, 0).X, int32_t(88u + 0x80000000u));
}

/// A 20 x 15 field of 16-pixel tiles cut from a 64 x 48 picture of 12 tiles
/// whose every pixel differs, cells holding every tile, empty ones and numbers
/// the picture lacks.
class ScreenPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        model->fieldColumns = 20;
        model->fieldRows = 15;
        model->tileWidth = 16;
        model->tileHeight = 16;
        for (int32_t c = 0; c < 20; ++c)
            for (int32_t r = 0; r < 15; ++r)
                model->fieldMap[c][r] = (c + 3 * r) % 15 - 1;  // -1 and 13 lack a tile, 0 is empty
    }

    std::unique_ptr<LevelModel> model = test::freshModel();
    PixelImage tiles = test::distinctPixels(64, 48);
};

struct ShotCase {
    const char* name;
    int32_t width, height, bx, by;
};

class ScreenShot : public ScreenPicture, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(ScreenShot, IsTheFieldPaintedCellByCellAroundTheHero)
{
    const ShotCase& shot = GetParam();
    const PixelImage picture = phoneScreenPicture(*model, tiles, shot.width, shot.height, shot.bx, shot.by);
    const PixelImage expected = test::paintScreen(*model, tiles, shot.width, shot.height, shot.bx, shot.by);
    ASSERT_EQ(picture.width, shot.width);
    ASSERT_EQ(picture.height, shot.height);
    EXPECT_EQ(test::firstDifference(picture, expected), "");
}

INSTANTIATE_TEST_SUITE_P(HeroAtCornersAndMiddle, ScreenShot,
                         ::testing::Values(ShotCase{"TopLeftOn128x128", 128, 128, 0, 0},
                                           ShotCase{"BottomRightOn128x128", 128, 128, 319, 239},
                                           ShotCase{"MiddleOn128x128", 128, 128, 160, 120},
                                           ShotCase{"TopLeftOn240x320", 240, 320, 0, 0},
                                           ShotCase{"BottomRightOn240x320", 240, 320, 319, 239},
                                           ShotCase{"MiddleOn240x320", 240, 320, 160, 120},
                                           ShotCase{"OddSizeOffTheTileGrid", 175, 207, 37, 101}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(ScreenPicture, SpotChecksByHand)
{
    // Hero at (0, 0) on 128 x 128: the field starts at the middle of the screen.
    const PixelImage corner = phoneScreenPicture(*model, tiles, 128, 128, 0, 0);
    EXPECT_EQ(corner.pixel(63, 63), EmptyScreenColour);
    EXPECT_EQ(corner.pixel(64, 0), EmptyScreenColour);
    // Cell (0, 0) holds -1 (no tile), cell (1, 0) holds 0 (empty), cell (2, 0) tile 1.
    EXPECT_EQ(corner.pixel(64, 64), EmptyScreenColour);
    EXPECT_EQ(corner.pixel(80, 64), EmptyScreenColour);
    EXPECT_EQ(corner.pixel(96, 64), tiles.pixel(0, 0));
    EXPECT_EQ(corner.pixel(111, 79), tiles.pixel(15, 15));
    // Cell (3, 0) holds tile 2, cell (0, 2) tile 5: the second row of the picture.
    EXPECT_EQ(corner.pixel(112, 64), tiles.pixel(16, 0));
    EXPECT_EQ(corner.pixel(64 + 5, 64 + 32 + 7), tiles.pixel(5, 16 + 7));
}

TEST_F(ScreenPicture, AllEmptyWithoutATileSize)
{
    model->tileWidth = 0;
    const PixelImage picture = phoneScreenPicture(*model, tiles, 16, 8, 5, 5);
    EXPECT_EQ(picture.pixels, std::vector<uint32_t>(16 * 8, EmptyScreenColour));
}

TEST_F(ScreenPicture, OnlyWholeTilesOfThePictureAreCut)
{
    // 70 x 50 holds 4 x 3 whole tiles, as 64 x 48 does: tile 5 is still the second row's first.
    const PixelImage wider = test::distinctPixels(70, 50);
    model->fieldMap[0][0] = 5;
    const PixelImage picture = phoneScreenPicture(*model, wider, 2, 2, 1, 1);
    EXPECT_EQ(picture.pixel(0, 0), wider.pixel(0, 16));
    EXPECT_EQ(picture.pixel(1, 1), wider.pixel(1, 17));
}

} // namespace
} // namespace kestrom
