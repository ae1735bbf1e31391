// Canvas drawing, pixel by pixel: rectangles, ellipses, the hatch, stretching copies and text.
#include <gtest/gtest.h>

#include <climits>

#include <QImage>

#include "widgets/canvas.h"

namespace kestrom {
namespace {

const QRgb White = qRgb(255, 255, 255);
const QRgb Black = qRgb(0, 0, 0);
const QRgb Red = qRgb(255, 0, 0);

class CanvasTest : public ::testing::Test {
protected:
    // Each test starts from a 20 × 20 white picture that the canvas draws on directly.
    CanvasTest() : picture(20, 20, QImage::Format_RGB32), canvas(&picture) { picture.fill(White); }
    // The alpha byte is forced to 0xFF so pixels compare equal to qRgb colours whatever alpha the
    // picture holds.
    QRgb at(int x, int y) const { return picture.pixel(x, y) | 0xFF000000u; }
    int count(QRgb colour) const
    {
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                n += at(x, y) == colour;
        return n;
    }
    QImage picture;
    Canvas canvas;
};

TEST_F(CanvasTest, RectangleOutlinesAndFillsWithExclusiveFarEdgesInEitherCornerOrder)
{
    struct Case { int x1, y1, x2, y2; };
    // The three corner orders describe the same rectangle: columns 2..6 and rows 3..8.
    for (const Case c : {Case{2, 3, 7, 9}, Case{7, 9, 2, 3}, Case{7, 3, 2, 9}}) {
        picture.fill(White);
        canvas.Brush.Color = Red;
        canvas.Brush.Style = bsSolid;
        canvas.Rectangle(c.x1, c.y1, c.x2, c.y2);
        // The pen is never set here, so the black outline comes from the canvas's default pen.
        EXPECT_EQ(at(2, 3), Black);
        EXPECT_EQ(at(6, 8), Black);  // right and bottom edges are 7 and 9, exclusive
        EXPECT_EQ(at(7, 5), White);
        EXPECT_EQ(at(4, 9), White);
        EXPECT_EQ(at(3, 4), Red);
        EXPECT_EQ(at(5, 7), Red);
        // The outline of a 5 × 6 rectangle: two rows of 5 and two columns of 4 between them, 18
        // pixels.
        EXPECT_EQ(count(Black), 2 * 5 + 2 * 4);
        // The interior is columns 3..5 and rows 4..7: 3 × 4.
        EXPECT_EQ(count(Red), 3 * 4);
    }
}

TEST_F(CanvasTest, ZeroWidthOrHeightDrawsNothingAndHugeCoordinatesAreClipped)
{
    // All three calls have zero width or height, and none of them may paint anything.
    canvas.Rectangle(5, 5, 5, 15);
    canvas.Rectangle(5, 5, 15, 5);
    canvas.Ellipse(3, 3, 3, 9);
    EXPECT_EQ(count(White), 400);
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = Red;
    // The outline lies at INT_MIN and INT_MAX - 1, so only the fill reaches the picture.
    canvas.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(count(Red), 400);  // the outline lies outside the picture
    // The far corner 10 is exclusive, so the outline's right column and bottom row are 9. The top
    // and left edges lie outside.
    canvas.Rectangle(-5, -5, 10, 10);
    EXPECT_EQ(at(9, 0), Black);
    EXPECT_EQ(at(0, 9), Black);
    EXPECT_EQ(at(10, 5), Red);
}

TEST_F(CanvasTest, TheHatchPaintsRisingLinesAndLeavesThePixelsBetween)
{
    picture.fill(Red);
    canvas.Brush.Color = Black;
    canvas.Brush.Style = bsBDiagonal;
    canvas.Pen.Color = Black;
    // The outline falls at -1 and 20, just outside, so only the hatch touches the picture.
    canvas.Rectangle(-1, -1, 21, 21);  // the whole picture is inside
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(at(x, y), (x + y) % 8 == 7 ? Black : Red) << x << "," << y;
}

TEST_F(CanvasTest, TheSmallEllipseIsARingOfTheMiddlePixelsOfEachSide)
{
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = Red;
    canvas.Ellipse(8, 8, 12, 12);
    // The 4 × 4 ellipse is a ring: the corners stay white, the two middle pixels of each side take
    // the pen, and the inner 2 × 2 takes the brush.
    const char* expected[] = {".##.", "#RR#", "#RR#", ".##."};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const char e = expected[y][x];
            EXPECT_EQ(at(8 + x, 8 + y), e == '#' ? Black : e == 'R' ? Red : White) << x << "," << y;
        }
    EXPECT_EQ(count(Black), 8);
}

TEST_F(CanvasTest, CopyRectStretchesWithoutSmoothingAndSkipsEmptyOrMissingSource)
{
    // A 4 × 2 source with black on its diagonal of the left 2 × 2.
    QImage tiles(4, 2, QImage::Format_RGB32);
    tiles.fill(Red);
    tiles.setPixel(0, 0, Black);
    tiles.setPixel(1, 1, Black);
    Canvas source(&tiles);

    // Each source pixel becomes a 4 × 4 block. By the nearest-pixel rule, columns 0..3 take source
    // column 0 and columns 4..7 take column 1.
    canvas.CopyRect(TRect{0, 0, 8, 8}, source, TRect{0, 0, 2, 2});  // 2 x 2 up to 8 x 8
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(at(x, y), ((x < 4) == (y < 4)) ? Black : Red) << x << "," << y;

    picture.fill(White);
    // Shrunk to one pixel, the destination takes exactly one source pixel and no blend of them.
    canvas.CopyRect(TRect{10, 10, 11, 11}, source, TRect{0, 0, 2, 2});  // shrunk to one pixel
    EXPECT_NE(at(10, 10), White);
    EXPECT_EQ(count(White), 399);

    picture.fill(White);
    // An empty source, a source with no width and a destination with no width all copy nothing.
    canvas.CopyRect(TRect{0, 0, 10, 10}, source, TRect{});
    canvas.CopyRect(TRect{0, 0, 10, 10}, source, TRect{3, 0, 3, 2});
    canvas.CopyRect(TRect{5, 5, 5, 9}, source, TRect{0, 0, 2, 2});
    EXPECT_EQ(count(White), 400);

    // Half of this source lies past the tileset's right edge: those pixels stay.
    canvas.CopyRect(TRect{0, 0, 4, 1}, source, TRect{2, 0, 6, 1});
    EXPECT_EQ(at(0, 0), Red);
    EXPECT_EQ(at(1, 0), Red);
    EXPECT_EQ(at(2, 0), White);
    EXPECT_EQ(at(3, 0), White);
}

TEST_F(CanvasTest, CopyRectMapsHugeRectanglesExactlyAndCopiesWithinOnePicture)
{
    QImage strip(20, 1, QImage::Format_RGB32);
    for (int x = 0; x < 20; ++x)
        strip.setPixel(x, 0, qRgb(10 * x, 0, 0));
    Canvas source(&strip);

    // Equal sizes map every pixel onto itself, however far the corners lie.
    canvas.CopyRect(TRect{INT_MIN, 0, INT_MAX, 1}, source, TRect{INT_MIN, 0, INT_MAX, 1});
    for (int x = 0; x < 20; ++x)
        ASSERT_EQ(at(x, 0), qRgb(10 * x, 0, 0)) << x;
    // Two source pixels over the whole int range: the picture lies in the right half.
    canvas.CopyRect(TRect{INT_MIN, 1, INT_MAX, 2}, source, TRect{0, 0, 2, 1});
    for (int x = 0; x < 20; ++x)
        ASSERT_EQ(at(x, 1), qRgb(10, 0, 0)) << x;

    // Shifting a row right by one within the same picture reads the pixels as they were.
    canvas.CopyRect(TRect{1, 0, 20, 1}, canvas, TRect{0, 0, 19, 1});
    EXPECT_EQ(at(0, 0), qRgb(0, 0, 0));
    for (int x = 1; x < 20; ++x)
        ASSERT_EQ(at(x, 0), qRgb(10 * (x - 1), 0, 0)) << x;
}

TEST(CanvasText, ASolidBrushBoxesTheTextAndAHatchedOneLeavesTheBackground)
{
    QImage picture(60, 30, QImage::Format_RGB32);
    Canvas canvas(&picture);
    // The font size must be set before TextOut draws.
    canvas.Font.Size = 10;

    picture.fill(Red);
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = White;
    canvas.TextOut(5, 5, QStringLiteral("вх"));
    EXPECT_EQ(picture.pixel(5, 5) | 0xFF000000u, White);  // the box starts at the corner
    EXPECT_EQ(picture.pixel(4, 5) | 0xFF000000u, Red);
    int ink = 0, box = 0, other = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            const QRgb p = picture.pixel(x, y) | 0xFF000000u;
            ink += p == Black;
            box += p == White;
            // Any colour other than the ink, the box and the background would come from smoothing.
            other += p != Black && p != White && p != Red;
        }
    EXPECT_GT(ink, 5);
    EXPECT_GT(box, ink);
    EXPECT_EQ(other, 0);  // no smoothing

    picture.fill(Red);
    canvas.Brush.Style = bsBDiagonal;
    canvas.TextOut(5, 5, QStringLiteral("вх"));
    int blackNow = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            const QRgb p = picture.pixel(x, y) | 0xFF000000u;
            ASSERT_TRUE(p == Black || p == Red) << x << "," << y;
            blackNow += p == Black;
        }
    // The hatched brush draws the same ink pixels as the solid one, only without the box.
    EXPECT_EQ(blackNow, ink);
    EXPECT_EQ(picture.pixel(0, 0) | 0xFF000000u, Red);

    // Text far outside the picture draws nothing, with either brush.
    const QImage before = picture.copy();
    for (BrushStyle style : {bsSolid, bsBDiagonal}) {
        canvas.Brush.Style = style;
        // Positions at the ends of int must neither overflow nor draw, with either brush.
        canvas.TextOut(INT_MAX, INT_MAX, QStringLiteral("вх"));
        canvas.TextOut(INT_MIN, INT_MIN, QStringLiteral("вх"));
        canvas.TextOut(INT_MIN, 5, QStringLiteral("вх"));
    }
    EXPECT_EQ(picture, before);
}

} // namespace
} // namespace kestrom
