// Scrolling and zoom of the draw grid and the picture control: bars only when needed, and every point still hitting what it shows.
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <vector>

#include "widgets/draw_grid.h"
#include "widgets/image.h"

namespace kestrom {
namespace {

// A bar counts as shown unless it was hidden itself, whatever the visibility of the widget around
// it.
QList<QScrollBar*> shownBars(const QWidget& w)
{
    QList<QScrollBar*> shown;
    for (QScrollBar* bar : w.findChildren<QScrollBar*>())
        if (!bar->isHidden())
            shown << bar;
    return shown;
}

// Sends a synthetic wheel event straight to w: 120 is one notch, positive is up, and only the
// vertical angle delta is set, so a move across has to come from Shift.
void wheel(QWidget* w, QPoint at, int delta, Qt::KeyboardModifiers modifiers = {})
{
    // The arguments are the local and global positions, no pixel delta, an angle delta of (0,
    // delta), no buttons, the modifiers, no scroll phase and no inversion.
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// A grid of 10 x 10 cells (pitch 11) whose client area would hold 9 x 9 cells.
class ScrollingGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.setDefaultColWidth(10);
        grid.setDefaultRowHeight(10);
        // A border is added on each side, so the client area is exactly 99 x 99: nine cells at a
        // pitch of 11.
        grid.resize(99 + 2 * DrawGrid::BorderWidth, 99 + 2 * DrawGrid::BorderWidth);
        // Without setScrollable the grid shows no bars and ignores wheel and keyboard scrolling,
        // as the last grid test checks.
        grid.setScrollable(true);
        // Counts view changes, so the tests can check that a scroll is reported exactly once.
        grid.OnViewChange = [this] { ++viewChanges; };
        grid.show();
        // Waits until the grid is exposed, so the bars are decided on a widget that is shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    // Bars are checked right after these calls with no event processing in between, so the grid
    // must settle them at once.
    void counts(int cols, int rows)
    {
        grid.setColCount(cols);
        grid.setRowCount(rows);
    }

    DrawGrid grid;
    int viewChanges = 0;
};

TEST_F(ScrollingGrid, CellsThatFitShowNoBarsAndCellsThatDoNotBringThem)
{
    // across is the horizontal bar and down the vertical one; a dimension that overflows on its
    // own brings only its own bar, as 10 x 1 and 1 x 10 show.
    const struct {
        int cols, rows;
        bool across, down;
    } cases[] = {
        {9, 9, false, false},  // the last line may fall outside: 9 cells fit in 99 pixels
        {10, 9, true, true},   // the bar across leaves too little for the 9 rows
        {10, 1, true, false},
        {1, 10, false, true},
        {40, 30, true, true},
    };
    for (const auto& c : cases) {
        counts(c.cols, c.rows);
        bool across = false, down = false;
        for (QScrollBar* bar : shownBars(grid))
            (bar->orientation() == Qt::Horizontal ? across : down) = true;
        EXPECT_EQ(across, c.across) << c.cols << " x " << c.rows;
        EXPECT_EQ(down, c.down) << c.cols << " x " << c.rows;
    }
    // Back at 9 x 9 and not scrolled, cell (8, 8) starts at 8 * 11 = 88 and is 10 wide, giving
    // 88..98, and point (95, 95) falls inside it.
    counts(9, 9);
    EXPECT_EQ(grid.CellRect(8, 8), (TRect{88, 88, 98, 98}));
    EXPECT_EQ(grid.MouseToCell(95, 95), QPoint(8, 8));
}

TEST_F(ScrollingGrid, AScrolledGridMapsPointsAndCellsFromItsFirstShownCell)
{
    counts(40, 30);
    // One scrollTo must raise OnViewChange once.
    grid.scrollTo(12, 7);
    EXPECT_EQ(grid.LeftCol(), 12);
    EXPECT_EQ(grid.TopRow(), 7);
    EXPECT_EQ(viewChanges, 1);
    // Rects are measured from the first shown cell: (14, 8) is 2 columns and 1 row past (12, 7),
    // so it starts at 22, 11.
    EXPECT_EQ(grid.CellRect(12, 7), (TRect{0, 0, 10, 10}));
    EXPECT_EQ(grid.CellRect(14, 8), (TRect{22, 11, 32, 21}));
    // A cell scrolled out to the left gives an empty TRect, not negative coordinates.
    EXPECT_EQ(grid.CellRect(11, 7), TRect{}) << "scrolled past";
    // (25, 15) is 2 * 11 + 3 across and 11 + 4 down, so column 12 + 2 and row 7 + 1.
    EXPECT_EQ(grid.MouseToCell(25, 15), QPoint(14, 8));
    EXPECT_EQ(grid.visibleCells().topLeft(), QPoint(12, 7));

    // A scroll past the end stops at the furthest position, where the shown range ends at column
    // 39 and row 29.
    grid.scrollTo(1000, 1000);  // as far as the bars go: the last cells end the view
    const QRect shown = grid.visibleCells();
    EXPECT_EQ(shown.right(), 39);
    EXPECT_EQ(shown.bottom(), 29);
    // A hidden cell's rect is empty with Right 0, so a nonzero right edge means the corner cell is
    // on screen.
    EXPECT_FALSE(grid.CellRect(39, 29).Right == 0) << "the far corner shows";
}

TEST_F(ScrollingGrid, PaintStaysWithItsCellUntilAScrollErasesAndTheOwnerPaintsAgain)
{
    counts(40, 30);
    grid.canvas().Brush.Color = Qt::red;
    grid.canvas().Pen.Color = Qt::red;
    const TRect cell = grid.CellRect(2, 2);
    grid.canvas().Rectangle(cell);
    grid.scrollTo(1, 0);
    // After a one-column scroll, the pixel where red was drawn must be white: the scroll clears
    // the canvas and leaves repainting to the owner. The OR with 0xFF000000 ignores alpha in the
    // comparison.
    EXPECT_EQ(grid.canvas().picture()->pixel(cell.Left + 1, cell.Top + 1) | 0xFF000000u, qRgb(255, 255, 255))
        << "what shows after a scroll is for the owner to paint";
    EXPECT_EQ(viewChanges, 1);
    // The lines follow the cells shown.
    EXPECT_EQ(grid.grab().toImage().pixel(grid.clientOrigin() + QPoint(10, 5)), qRgb(192, 192, 192));
}

TEST_F(ScrollingGrid, TheWheelScrollsDownOrWithShiftAcrossAndCtrlAsksForZoom)
{
    counts(40, 30);
    // One notch down (-120) scrolls by the platform's wheelScrollLines rows.
    wheel(&grid, QPoint(20, 20), -120);
    EXPECT_EQ(grid.TopRow(), QApplication::wheelScrollLines());
    wheel(&grid, QPoint(20, 20), -120, Qt::ShiftModifier);
    EXPECT_EQ(grid.LeftCol(), QApplication::wheelScrollLines());
    // The two half notches show that partial deltas add up and scroll only once a whole notch is
    // reached, which brings the view back to row 0.
    wheel(&grid, QPoint(20, 20), 60);  // half a notch moves nothing yet
    EXPECT_EQ(grid.TopRow(), QApplication::wheelScrollLines());
    wheel(&grid, QPoint(20, 20), 60);
    EXPECT_EQ(grid.TopRow(), 0);

    std::vector<std::pair<int, QPoint>> asked;
    // With Ctrl the grid does not scroll; it reports whole notches (240 gives 2) and the point in
    // client coordinates, hence clientOrigin is subtracted.
    grid.OnZoomWheel = [&](int notches, QPoint at) { asked.push_back({notches, at}); };
    wheel(&grid, QPoint(30, 40), 240, Qt::ControlModifier);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, 2);
    EXPECT_EQ(asked[0].second, QPoint(30, 40) - grid.clientOrigin());
    EXPECT_EQ(grid.TopRow(), 0) << "Ctrl + wheel does not scroll";
}

TEST_F(ScrollingGrid, AKeyboardMoveScrollsTheCurrentCellIntoView)
{
    counts(40, 30);
    grid.setFocus();
    // End moves to the last column, 39, and must scroll far enough that the whole cell, 10 wide,
    // shows.
    QTest::keyClick(&grid, Qt::Key_End);
    EXPECT_EQ(grid.Col(), 39);
    const TRect last = grid.CellRect(39, 0);
    EXPECT_EQ(last.Right - last.Left, 10) << "the cell shows whole";
    QTest::keyClick(&grid, Qt::Key_Home);
    EXPECT_EQ(grid.LeftCol(), 0);
    // Twelve rows down passes the nine that fit, so the top row has to move and row 12 must show
    // at its full height.
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_GT(grid.TopRow(), 0);
    const TRect down = grid.CellRect(0, 12);
    EXPECT_EQ(down.Bottom - down.Top, 10);
}

TEST_F(ScrollingGrid, ZoomScalesCellsKeepsTheCellUnderTheAnchorAndComesBackExactly)
{
    counts(40, 30);
    grid.scrollTo(5, 5);
    // Scrolled to (5, 5), x 50 is 4 * 11 + 6 and y 30 is 2 * 11 + 8, which puts the anchor in cell
    // (9, 7).
    const QPoint anchor(50, 30);  // in cell 5 + 4, 5 + 2
    ASSERT_EQ(grid.MouseToCell(anchor.x(), anchor.y()), QPoint(9, 7));
    const struct {
        int percent, cell;
    } steps[] = {{200, 20}, {400, 40}, {800, 80}, {50, 5}, {100, 10}};
    for (const auto& s : steps) {
        // Every step must keep cell (9, 7) under the anchor, so the round trip back to 100 % has
        // to restore the scroll exactly.
        grid.setZoom(s.percent, anchor);
        EXPECT_EQ(grid.shownColWidth(), s.cell) << s.percent;
        EXPECT_EQ(grid.MouseToCell(anchor.x(), anchor.y()), QPoint(9, 7)) << s.percent;
    }
    // At 100 %, cell (9, 7) is 4 and 2 pitches past the first shown cell (5, 5): 44, 22 to 54, 32.
    EXPECT_EQ(grid.CellRect(9, 7), (TRect{44, 22, 54, 32})) << "back at 100 %, where it was";
    // Near the start there are not enough cells left of the anchor: the view starts at the first.
    grid.setZoom(25, anchor);
    EXPECT_EQ(grid.LeftCol(), 0);
    // With a pitch of 3, point (48, 30) is 16 pitches across and 10 down.
    EXPECT_EQ(grid.MouseToCell(48, 30), QPoint(16, 10)) << "cells of 2 and lines of 1 from the first column";

    // A tiny cell at a quarter is a pixel, never nothing.
    grid.setDefaultColWidth(2);
    // 2 pixels at 25 % would be half a pixel; the shown width is raised to 1.
    grid.setZoom(25, QPoint());
    EXPECT_EQ(grid.shownColWidth(), 1);
}

// Without setScrollable, 40 x 30 cells in 60 x 60 show no bar, and neither the wheel nor End moves
// the view.
TEST(ScrollingGridOff, APlainGridNeverScrolls)
{
    DrawGrid grid;
    grid.setDefaultColWidth(10);
    grid.setDefaultRowHeight(10);
    grid.setColCount(40);
    grid.setRowCount(30);
    grid.resize(60, 60);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    EXPECT_TRUE(shownBars(grid).isEmpty());
    wheel(&grid, QPoint(20, 20), -120);
    EXPECT_EQ(grid.TopRow(), 0);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_End);
    EXPECT_EQ(grid.LeftCol(), 0);
}

// ---- The picture control ----

// A 300 x 200 parent with the picture at (20, 10): room for 280 x 190.
class ScrollingImage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The room to the right of and below the picture is 300 - 20 = 280 by 200 - 10 = 190.
        parent.resize(300, 200);
        image = new Image(&parent);
        image->setGeometry(20, 10, 100, 50);
        // As the tests show, the control follows its picture's size but stays within the parent's
        // room, with bars beyond it.
        image->setFollowsSize(true);
        image->setScrollsInParent(true);
        // Records the picture coordinates OnMouseDown reports, which the tests compare with clicks
        // given in widget pixels.
        image->OnMouseDown = [this](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) { pressed.push_back({x, y}); };
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }
    /// A picture whose pixel (x, y) has red x and green y.
    void picture(int w, int h)
    {
        image->setSize(w, h);
        QImage p(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                p.setPixel(x, y, qRgb(x % 256, y % 256, 0));
        image->setPicture(p);
    }

    QWidget parent;
    Image* image = nullptr;
    std::vector<QPoint> pressed;
};

TEST_F(ScrollingImage, APictureThatFitsIsTheControlAndALargerOneScrollsWithinTheRoom)
{
    // 200 x 150 fits in 280 x 190, so the control takes the picture's size, shows no bar and shows
    // pixel (150, 100) where it is.
    picture(200, 150);
    EXPECT_EQ(image->size(), QSize(200, 150));
    EXPECT_TRUE(shownBars(*image).isEmpty());
    EXPECT_EQ(image->grab().toImage().pixel(150, 100), qRgb(150, 100, 0));

    // 600 is wider than the 280 of room, so the width stops at 280 with one bar, while the picture
    // area and ClientRect stay 600 x 150.
    picture(600, 150);
    EXPECT_EQ(image->width(), 280) << "up to the parent's right edge";
    ASSERT_EQ(shownBars(*image).size(), 1);
    EXPECT_EQ(image->pictureArea(), QSize(600, 150));
    EXPECT_EQ(image->ClientRect(), (TRect{0, 0, 600, 150}));

    // An 800-wide parent leaves 780 of room, enough for 600, so the control takes the full width
    // again.
    parent.resize(800, 400);
    EXPECT_EQ(image->size(), QSize(600, 150)) << "more room: the bar goes";
    EXPECT_TRUE(shownBars(*image).isEmpty());
}

TEST_F(ScrollingImage, PressesDrawingAndTheWheelKeepToPicturePixelsAtAnyZoom)
{
    picture(600, 400);
    // At 200 % each picture pixel is 2 x 2 on screen, so widget point (41, 21) is picture pixel
    // (20, 10), whose colour is (20, 10, 0).
    image->setZoom(200, QPoint());
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(41, 21));
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed.back(), QPoint(20, 10));
    EXPECT_EQ(image->grab().toImage().pixel(41, 21), qRgb(20, 10, 0));

    wheel(image, QPoint(10, 10), -120);  // down, in pixels of the zoomed picture
    // One notch scrolls wheelScrollLines steps of 20 screen pixels, so a click at screen y 21 then
    // lands on picture row (21 + down) / 2.
    const int down = 20 * QApplication::wheelScrollLines();
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(41, 21));
    EXPECT_EQ(pressed.back(), QPoint(20, (21 + down) / 2));

    // What the canvas draws shows where its pixels are shown.
    image->canvas().Brush.Color = Qt::blue;
    image->canvas().Pen.Color = Qt::blue;
    // The rectangle is in picture pixels; pixel (31, 41) lies inside it and is shown at twice its
    // coordinates, less the vertical scroll.
    image->canvas().Rectangle(30, 40, 34, 44);
    // Pending events run before the grab.
    QApplication::processEvents();
    const QImage shown = image->grab().toImage();
    EXPECT_EQ(shown.pixel(2 * 31, 2 * 41 - down), qRgb(0, 0, 255));

    // At 25 % each screen pixel covers four picture pixels, so screen (10, 10) must report picture
    // (40, 40).
    image->setZoom(25, QPoint(0, 0));
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(pressed.back(), QPoint(40, 40));
}

TEST_F(ScrollingImage, ZoomKeepsThePixelUnderTheAnchorAndScrollToPixelBringsOneIntoView)
{
    picture(2000, 1500);
    // Zooming to 400 % about (100, 80) keeps the picture pixel under that point, which at no
    // scroll is pixel (100, 80).
    image->setZoom(400, QPoint(100, 80));
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(100, 80));
    EXPECT_EQ(pressed.back(), QPoint(100, 80));
    // scrollToPixel scrolls until the pixel is in shownPictureArea, and it must stay there after
    // zooming back to 100 % about (0, 0).
    image->scrollToPixel(QPoint(1900, 1400));
    EXPECT_TRUE(image->shownPictureArea().contains(QPoint(1900, 1400)));
    image->setZoom(100, QPoint());
    EXPECT_TRUE(image->shownPictureArea().contains(QPoint(1900, 1400)));
}

} // namespace
} // namespace kestrom
