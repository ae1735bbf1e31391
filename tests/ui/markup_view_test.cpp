// The markup page: the full redraw, the press and release drawing, the delete button.
#include <QTest>
#include <gtest/gtest.h>

#include "tests/ui/editor_fixture.h"
#include "widgets/image.h"
#include "widgets/speed_button.h"

namespace kestrom {
namespace {

using test::ScratchProject;

// Black is the ink of outlines, hatch and labels, and Pink is the empty picture's colour.
const QRgb Black = qRgb(0, 0, 0);
const QRgb Pink = qRgb(255, 245, 255);

class MarkupView : public test::EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        showPage(2);
    }
    // Alpha is forced to opaque, so a pixel compares equal to the opaque qRgb constants whatever
    // alpha the picture stores.
    QRgb px(int x, int y) const { return form->Image3->picture().pixel(x, y) | 0xFF000000u; }
    // Black pixels that no hatch line explains: label text, outlines and rings.
    int inkOffHatch(int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if ((x + y) % 8 != 7 && px(x, y) == Black)
                    ++n;
        return n;
    }
    bool allPink(int x0, int y0, int x1, int y1) const
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (px(x, y) != Pink)
                    return false;
        return true;
    }
    void press(int x, int y, Qt::MouseButton b = Qt::LeftButton) { QTest::mousePress(form->Image3, b, {}, {x, y}); }
    void release(int x, int y, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseRelease(form->Image3, b, {}, {x, y}); }
    // Press then release with no move between, as the markup page is drawn from press and release
    // alone.
    void drag(QPoint from, QPoint to)
    {
        press(from.x(), from.y());
        release(to.x(), to.y());
    }
    // The outline of the rectangle (10, 20)-(50, 60), right and bottom exclusive.
    void expectObstacleOutline()
    {
        // The left and top edges are at 10 and 20. The right and bottom are drawn one pixel in, at
        // 49 and 59, while 50 and 60 stay pink.
        EXPECT_EQ(px(30, 20), Black);
        EXPECT_EQ(px(10, 40), Black);
        EXPECT_EQ(px(49, 40), Black);
        EXPECT_EQ(px(30, 59), Black);
        EXPECT_EQ(px(50, 40), Pink);
        EXPECT_EQ(px(30, 60), Pink);
        EXPECT_EQ(px(9, 40), Pink);
        EXPECT_EQ(px(31, 40), Black);  // on a hatch line, (x + y) % 8 == 7
        EXPECT_EQ(px(32, 40), Pink);   // between the lines the picture shows through
    }
};

TEST_F(MarkupView, BeforeAnyImportTheBackgroundEntranceAndExitLabelsShow)
{
    // The picture's size before any tileset is imported.
    ASSERT_EQ(form->Image3->picture().size(), QSize(617, 473));
    EXPECT_EQ(px(300, 0), Black);    // the background's outline along the top
    EXPECT_EQ(px(0, 300), Black);    // and the left edge
    EXPECT_EQ(px(616, 300), Pink);   // no outline at the right and bottom edges
    EXPECT_EQ(px(300, 472), Pink);
    // Apart from the outlines and the labels, the picture stays empty.
    EXPECT_TRUE(allPink(100, 100, 600, 460));
    EXPECT_GT(inkOffHatch(4, 4, 40, 24), 0);  // "вх" and "вых" at (4, 4)
}

TEST_F(MarkupView, WithNoToolPressAndReleaseChangeNothing)
{
    const QImage before = form->Image3->picture();
    drag({10, 20}, {50, 60});
    EXPECT_EQ(form->Image3->picture(), before);
    EXPECT_EQ(model->obstacleCount, 0);
    // A press with no tool chosen does not record a drag start.
    EXPECT_EQ(model->dragStart, TPoint{});
}

TEST_F(MarkupView, AnObstacleDragDrawsTheMarkerThenTheHatchedRectangleAndItsNumber)
{
    // SpeedButton1 is the obstacle tool, and it stays down after the click.
    click(form->SpeedButton1);
    ASSERT_TRUE(form->SpeedButton1->Down());
    // The press draws a ring in the 5 x 5 box around 10, 20, leaving its corners pink, and records
    // the drag start.
    press(10, 20);
    EXPECT_EQ(px(9, 18), Black);   // the press marker's ring in the box (8, 18)-(12, 22)
    EXPECT_EQ(px(8, 18), Pink);    // whose corners stay
    EXPECT_EQ(model->dragStart, (TPoint{10, 20}));
    release(50, 60);
    ASSERT_EQ(model->obstacleCount, 1);
    EXPECT_EQ(model->obstacles[1], (TRect{10, 20, 50, 60}));
    expectObstacleOutline();
    // The obstacle's number is drawn 4 pixels in from the press corner.
    EXPECT_GT(inkOffHatch(14, 24, 26, 42), 0);  // the number 1 at (14, 24)
    EXPECT_EQ(px(9, 18), Black);                // the marker stays until the next redraw
}

TEST_F(MarkupView, AReverseDragShowsTheSameRectangleWithItsNumberBeyondTheCorner)
{
    click(form->SpeedButton1);
    drag({50, 60}, {10, 20});
    // The obstacle is stored as dragged, 50, 60 to 10, 20, without being reordered, yet drawn as
    // the same outline.
    EXPECT_EQ(model->obstacles[1], (TRect{50, 60, 10, 20}));
    expectObstacleOutline();
    // The number goes 4 pixels past the press corner, at 54, 64, outside the rectangle, and none
    // appears at 14, 24.
    EXPECT_GT(inkOffHatch(54, 64, 66, 82), 0);  // the number 1 at (54, 64)
    EXPECT_EQ(inkOffHatch(14, 24, 26, 42), 0);
}

TEST_F(MarkupView, AClickWithoutMovementAddsAnObstacleThatOnlyShowsItsNumber)
{
    click(form->SpeedButton1);
    drag({100, 100}, {100, 100});
    ASSERT_EQ(model->obstacleCount, 1);
    EXPECT_EQ(model->obstacles[1], (TRect{100, 100, 100, 100}));
    // A zero-size obstacle draws its number at 104, 104 but no outline pixel at 100, 100, and
    // nothing above and to its right.
    EXPECT_GT(inkOffHatch(104, 104, 116, 122), 0);
    EXPECT_EQ(px(100, 100), Pink);
    EXPECT_TRUE(allPink(120, 60, 200, 98));
}

TEST_F(MarkupView, ADragEndingOutsideThePictureStillAddsTheObstacleCutAtTheEdge)
{
    click(form->SpeedButton1);
    drag({580, 20}, {700, 60});
    EXPECT_EQ(model->obstacles[1], (TRect{580, 20, 700, 60}));
    // At the right edge, x = 616, the top edge shows at y = 20 and a hatch pixel at 23, since 616
    // + 23 = 639 and 639 % 8 = 7; at 24 the sum is 640, so the pixel is pink.
    EXPECT_EQ(px(616, 20), Black);
    EXPECT_EQ(px(616, 23), Black);  // hatch up to the edge
    EXPECT_EQ(px(616, 24), Pink);
}

TEST_F(MarkupView, TheEntranceMovesAtOnceWithEveryPressAndAnyButton)
{
    // SpeedButton4 is the entrance tool. The press alone places the entrance, as a rectangle of
    // size zero.
    click(form->SpeedButton4);
    press(200, 150);
    EXPECT_EQ(model->entrance, (TRect{200, 150, 0, 0}));
    EXPECT_EQ(px(199, 148), Black);
    EXPECT_GT(inkOffHatch(204, 154, 230, 172), 0);
    release(200, 150);
    // A right press moves it too, and the redraw removes the old marker and label at 200, 150.
    press(300, 200, Qt::RightButton);
    EXPECT_EQ(model->entrance, (TRect{300, 200, 0, 0}));
    EXPECT_EQ(px(199, 148), Pink);
    EXPECT_EQ(inkOffHatch(204, 154, 230, 172), 0);
    EXPECT_EQ(px(299, 198), Black);
}

TEST_F(MarkupView, DeleteRedrawsWithNothingToDeleteAndRemovesTheNewestObstacle)
{
    const QImage start = form->Image3->picture();
    // With no obstacles, BitBtn5 redraws a picture identical to the start.
    click(form->BitBtn5);
    EXPECT_EQ(form->Image3->picture(), start);
    EXPECT_EQ(model->obstacleCount, 0);

    click(form->SpeedButton1);
    drag({10, 20}, {50, 60});
    drag({100, 20}, {140, 60});
    drag({200, 20}, {240, 60});
    // The newest obstacle, 200–240, is removed; the one at 100–140 keeps its outline and its
    // number.
    click(form->BitBtn5);
    EXPECT_EQ(model->obstacleCount, 2);
    EXPECT_EQ(px(120, 20), Black);
    EXPECT_EQ(px(220, 20), Pink);
    EXPECT_EQ(inkOffHatch(204, 24, 216, 42), 0);
    EXPECT_GT(inkOffHatch(104, 24, 116, 42), 0);
    // The delete redraws everything, so the press marker at 10, 20 is gone as well.
    EXPECT_EQ(px(9, 18), Pink);  // the redraw took the press marker away
}

TEST_F(MarkupView, TheRedrawPaintsTheFieldAndCoversLargePicturesWhole)
{
    ScratchProject project;
    showPage(0);
    importAndSplit(project.addPng("t.png", test::solidTileset(5, 3, 8)), 5, 3);
    showPage(1);
    // A palette pick; the painted cell 5, 3 later shows tileColour(5).
    QTest::mouseClick(form->DrawGrid3, Qt::LeftButton, {}, cellPoint(form->DrawGrid3, 0, 4));
    // A field of 80 x 40 pixels, which is 10 x 5 cells of 8 pixels.
    typeInto(form->SpinEdit3, QStringLiteral("80"));
    typeInto(form->SpinEdit4, QStringLiteral("40"));
    click(form->BitBtn3);
    QTest::mouseClick(form->DrawGrid2, Qt::LeftButton, {}, cellPoint(form->DrawGrid2, 5, 3));
    showPage(2);
    ASSERT_EQ(form->Image3->picture().size(), QSize(80, 40));
    // The centre of cell 5, 3 is 44, 28. Cell 7, 4 was never painted and stays pink.
    EXPECT_EQ(px(5 * 8 + 4, 3 * 8 + 4), test::tileColour(5));
    EXPECT_EQ(px(7 * 8 + 4, 4 * 8 + 4), Pink);

    // Enlarged to 1600 x 60 with a stray black pixel, the picture is filled pink as a whole by the
    // redraw, well beyond the 80-pixel field.
    form->Image3->setSize(1600, 60);
    form->Image3->canvas().picture()->setPixel(1550, 30, Black);
    click(form->BitBtn5);
    EXPECT_EQ(px(1550, 30), Pink);
    EXPECT_EQ(px(1599, 30), Pink);
}

} // namespace
} // namespace kestrom
