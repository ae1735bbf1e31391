// The draw grid: cell rectangles, when a cell becomes current, and when the grid is erased.
#include <QApplication>
#include <QPaintEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <climits>
#include <functional>
#include <vector>

#include "widgets/draw_grid.h"
#include "widgets/error_report.h"
#include "tests/widgets/paint_log.h"

namespace kestrom {
namespace {

// A 5 x 4 grid of 10 x 10 cells whose client area is 36 x 100 pixels: columns
// 0..2 are whole, column 3 is cut at pixel 36, column 4 is past the edge.
class DrawGridTest : public ::testing::Test {
protected:
    // Each test starts from this fixture with the current cell at the grid's starting position.
    // Any selection fired while the grid is first shown is cleared, so tests count only the
    // selections they cause.
    void SetUp() override
    {
        grid.setColCount(5);
        grid.setRowCount(4);
        grid.setDefaultColWidth(10);
        grid.setDefaultRowHeight(10);
        // The border is added once on each side, so the client area is exactly 36 x 100 pixels.
        grid.resize(36 + 2 * DrawGrid::BorderWidth, 100 + 2 * DrawGrid::BorderWidth);
        // Records every OnSelectCell call in order, so tests can check both how many selections
        // fired and which cells they named.
        grid.OnSelectCell = [this](int c, int r) { selected.push_back({c, r}); };
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        // Showing the window may already report a selection; dropping it here keeps the expected
        // lists free of setup noise.
        selected.clear();
    }
    // Cells repeat every 11 pixels: a 10-pixel cell plus a 1-pixel grid line. Adding 5 lands in
    // the cell's middle, so centre(1, 2) is the client origin plus (16, 27), in widget
    // coordinates.
    QPoint centre(int c, int r) const { return grid.clientOrigin() + QPoint(c * 11 + 5, r * 11 + 5); }
    // The 30 ms margin keeps the next click from pairing with the previous one into a double
    // click.
    void waitPastDoubleClick() { QTest::qWait(QApplication::doubleClickInterval() + 30); }

    DrawGrid grid;
    std::vector<QPoint> selected;
};

// The expected rectangles use an exclusive right and bottom edge. Column 1 spans 11..21: 10 pixels
// wide, after column 0 and one line. Column 3 would end at 43 but is clipped to the client edge at
// 36. Column 4 starts at 44, so it is empty, and so are indices out of range or negative.
TEST_F(DrawGridTest, CellRectsLeaveOutGridLinesAndClipTheFirstPartlyVisibleCell)
{
    struct Case { int c, r; TRect rect; };
    const Case cases[] = {
        {0, 0, {0, 0, 10, 10}}, {1, 2, {11, 22, 21, 32}}, {3, 0, {33, 0, 36, 10}},
        {4, 0, {}},             {5, 0, {}},               {0, 4, {}},  {-1, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid.CellRect(c.c, c.r), c.rect) << c.c << "," << c.r;
}

// The grid CopyTiles paints by places every cell where CellRect does, for cells of a
// pixel, of none, and so wide that the second column lies past the client area; zoomed
// and scrolled, from the first cell shown.
TEST_F(DrawGridTest, TheTileGridPlacesEachCellAsCellRectDoes)
{
    // The sizes cover a 1-pixel-wide cell, a zero width, a second column starting beyond the
    // 36-pixel client area, and INT_MAX, which pushes the position arithmetic to the int limit.
    const QSize sizes[] = {{10, 10}, {1, 2}, {0, 3}, {40, 200}, {INT_MAX, INT_MAX}};
    // The scrolled pass uses a 60 x 40 grid so that scrollTo(3, 2) has cells to scroll past; the
    // unscrolled pass keeps a 5 x 5 grid at the origin.
    for (const bool scrolled : {false, true}) {
        grid.setScrollable(scrolled);
        grid.setColCount(scrolled ? 60 : 5);
        grid.setRowCount(scrolled ? 40 : 5);
        for (const int zoom : {100, 25, 200}) {
            for (const QSize& size : sizes) {
                grid.setDefaultColWidth(size.width());
                grid.setDefaultRowHeight(size.height());
                // Zoom is reapplied after each size change, so the tile grid and CellRect are
                // compared under each zoom value in percent.
                grid.setZoom(zoom, QPoint());
                grid.scrollTo(scrolled ? 3 : 0, scrolled ? 2 : 0);
                const TileGrid tiles = grid.tileGrid();
                // Tile indices count from the first shown cell, hence the LeftCol/TopRow offsets.
                // Cells past the client edge are included too, so the tile grid must also give
                // them CellRect's empty rectangle.
                for (int c = grid.LeftCol(); c < grid.ColCount(); ++c)
                    for (int r = grid.TopRow(); r < grid.RowCount(); ++r)
                        ASSERT_EQ(tiles.cell(c - grid.LeftCol(), r - grid.TopRow()), grid.CellRect(c, r))
                            << size.width() << "x" << size.height() << " at " << zoom << " %, scrolled " << scrolled
                            << ", cell " << c << "," << r;
            }
        }
    }
}

TEST_F(DrawGridTest, LeftPressesSelectButNotDoubleClicksShiftDragsOrLines)
{
    QTest::mouseClick(&grid, Qt::LeftButton, {}, centre(1, 1));
    waitPastDoubleClick();
    // Clicking the cell that is already current still fires, so (1, 1) appears twice in the
    // expected list.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, centre(1, 1));  // the current cell again
    waitPastDoubleClick();
    // Both presses of the double click land on (2, 3), but only one selection is expected from
    // them.
    QTest::mouseDClick(grid.windowHandle(), Qt::LeftButton, {}, centre(2, 3));  // one selection
    waitPastDoubleClick();
    // Neither a Shift click nor a right click selects, so neither adds to the list.
    QTest::mouseClick(&grid, Qt::LeftButton, Qt::ShiftModifier, centre(0, 0));
    QTest::mouseClick(&grid, Qt::RightButton, {}, centre(0, 0));
    // Client x = 10 is the vertical line right of column 0, which belongs to no cell.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.clientOrigin() + QPoint(10, 5));  // a grid line
    // Only the press selects: dragging to (2, 2) and releasing there adds nothing, and (0, 2)
    // stays current.
    QTest::mousePress(&grid, Qt::LeftButton, {}, centre(0, 2));
    QTest::mouseMove(&grid, centre(2, 2));
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, centre(2, 2));
    const std::vector<QPoint> expected{{1, 1}, {1, 1}, {2, 3}, {0, 2}};
    EXPECT_EQ(selected, expected);
    EXPECT_EQ(grid.Col(), 0);
    EXPECT_EQ(grid.Row(), 2);
}

TEST_F(DrawGridTest, KeysMoveTheCurrentCellAndFireOnlyWhenItMoves)
{
    // Each case gives a key, the current cell expected after it, and whether a selection should
    // fire. Keys that hit an edge leave the cell where it is and fire nothing.
    struct Case { Qt::Key key; QPoint after; bool fires; };
    const Case cases[] = {
        {Qt::Key_Left, {0, 0}, false}, {Qt::Key_Right, {1, 0}, true}, {Qt::Key_Down, {1, 1}, true},
        {Qt::Key_End, {4, 1}, true},   {Qt::Key_Right, {4, 1}, false}, {Qt::Key_PageDown, {4, 3}, true},
        {Qt::Key_Down, {4, 3}, false}, {Qt::Key_Home, {0, 3}, true},  {Qt::Key_PageUp, {0, 0}, true},
        {Qt::Key_Up, {0, 0}, false},
    };
    // Keyboard focus is needed for the key clicks to reach the grid.
    grid.setFocus();
    // Traced from (0, 0): Left does nothing, Right gives (1, 0), Down gives (1, 1), and End jumps
    // to the last column, 4. PageDown reaches the last row, 3, because all four rows fit in 100
    // pixels. Home returns to column 0, and PageUp to row 0.
    for (const Case& c : cases) {
        // Cleared per key so each case counts only its own selection.
        selected.clear();
        QTest::keyClick(&grid, c.key);
        EXPECT_EQ(QPoint(grid.Col(), grid.Row()), c.after) << c.key;
        EXPECT_EQ(selected.size(), c.fires ? 1u : 0u) << c.key;
        // The size check may already have failed; the guard keeps front() from being read on an
        // empty vector.
        if (c.fires && !selected.empty()) {
            EXPECT_EQ(selected.front(), c.after);
        }
    }
}

TEST_F(DrawGridTest, FewerColumnsOrRowsMoveTheCurrentCellInsideAndFire)
{
    // Client (34, 38) falls in column 3 (x 33..35, clipped) and row 3 (y 33..42), which shows that
    // a partly visible cell can be clicked.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.clientOrigin() + QPoint(34, 38));  // the cut cell (3, 3)
    ASSERT_EQ(selected, (std::vector<QPoint>{{3, 3}}));
    selected.clear();
    // Dropping to 2 columns moves the current column from 3 to the last one left, 1, and fires (1,
    // 3). Setting 0 rows is raised to 1, moves row 3 to 0, and fires (1, 0). Growing back to 4
    // columns leaves the cell inside, so nothing fires.
    grid.setColCount(2);
    grid.setRowCount(0);  // below 1 gives 1
    grid.setColCount(4);  // the current cell is inside: nothing
    EXPECT_EQ(grid.RowCount(), 1);
    const std::vector<QPoint> expected{{1, 3}, {1, 0}};
    EXPECT_EQ(selected, expected);
}

TEST_F(DrawGridTest, CountsSetSilentlyMoveTheCurrentCellWithoutFiringAndTheHandlerStays)
{
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.clientOrigin() + QPoint(34, 38));  // the cut cell (3, 3)
    selected.clear();
    // The cell moves from (3, 3) to (1, 0) as setColCount and setRowCount would move it, but no
    // selection is reported.
    grid.setCountsSilently(2, 1);
    EXPECT_TRUE(selected.empty());
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Row(), 0);
    // Shrinking to one column moves column 1 to 0 and fires. This proves setCountsSilently left
    // OnSelectCell in place afterwards.
    grid.setColCount(1);  // the handler is back
    EXPECT_EQ(selected, (std::vector<QPoint>{{0, 0}}));
}

TEST_F(DrawGridTest, PaintedCellsStayUntilTheGridIsShownAgain)
{
    // The canvas is where handlers paint. Its picture() uses client coordinates, while grab() uses
    // widget coordinates, which is why clientOrigin is added only to the grabbed point.
    Canvas& cv = grid.canvas();
    cv.Brush.Color = Qt::red;
    cv.Pen.Color = Qt::red;
    cv.Rectangle(grid.CellRect(1, 1));
    const TRect r = grid.CellRect(1, 1);
    const QPoint inCell(r.Left + 4, r.Top + 4);
    EXPECT_EQ(cv.picture()->pixel(inCell), qRgb(255, 0, 0));
    // The painted red reaches the screen at the same cell, offset by the client origin.
    EXPECT_EQ(grid.grab().toImage().pixel(inCell + grid.clientOrigin()), qRgb(255, 0, 0));
    const QImage shown = grid.grab().toImage();
    // Grid lines are light grey (192, 192, 192); (10, 3) lies on the line right of column 0.
    EXPECT_EQ(shown.pixel(grid.clientOrigin() + QPoint(10, 3)), qRgb(192, 192, 192));  // a grid line

    // Hiding and showing the grid again resets the picture to the white background, wiping the
    // earlier red.
    grid.setVisible(false);
    grid.setVisible(true);
    EXPECT_EQ(cv.picture()->pixel(inCell), qRgb(255, 255, 255));
}

TEST_F(DrawGridTest, CellsThatGoAwayOrComeNewShowTheBackgroundAndTheOthersKeepTheirPaint)
{
    Canvas& cv = grid.canvas();
    cv.Brush.Color = Qt::red;
    cv.Pen.Color = Qt::red;
    cv.Rectangle(grid.CellRect(1, 1));
    cv.Rectangle(grid.CellRect(1, 3));
    const QRgb red = qRgb(255, 0, 0), white = qRgb(255, 255, 255);
    // Reads the middle of cell (c, r) from the picture, using the same 11-pixel pitch as the
    // fixture's centre().
    auto middle = [&](int c, int r) {
        return cv.picture()->pixel(c * 11 + 5, r * 11 + 5);
    };
    // Cutting to 2 rows keeps row 1's paint and erases row 3's area back to white.
    grid.setRowCount(2);
    EXPECT_EQ(middle(1, 1), red);
    EXPECT_EQ(middle(1, 3), white);
    // The rectangle (11, 33)..(21, 43) is exactly where cell (1, 3) sat. Once the row returns, the
    // cell starts white, so paint made in the gap is not kept.
    cv.Rectangle(11, 33, 21, 43);  // paint where row 3 was, then bring the row back
    grid.setRowCount(4);
    EXPECT_EQ(middle(1, 3), white);
    EXPECT_EQ(middle(1, 1), red);
    // Removing column 1 erases its cells, so (1, 1) turns white.
    grid.setColCount(1);
    EXPECT_EQ(middle(1, 1), white);
    // Setting the width to the value it already has moves no cell. The red painted right after
    // therefore survives the second call at 187.
    grid.setDefaultColWidth(10);  // the size it has: nothing is erased
    grid.setColCount(2);
    cv.Rectangle(grid.CellRect(1, 1));
    grid.setDefaultColWidth(10);
    EXPECT_EQ(middle(1, 1), red);
    // A new width shifts every column, so the whole picture is erased, not just one column.
    grid.setDefaultColWidth(12);  // every cell moves: the grid starts empty
    EXPECT_EQ(middle(1, 1), white);
}

// Lines show over whatever a handler drew where they run, stop where the cells stop,
// and follow the column and row counts.
TEST_F(DrawGridTest, GridLinesShowOverPaintAndFollowTheCells)
{
    Canvas& cv = grid.canvas();
    cv.Brush.Color = Qt::red;
    cv.Pen.Color = Qt::red;
    // The whole client area, 36 x 100, is painted red, so any pixel that is not red must be a line
    // or background drawn over it.
    cv.Rectangle(0, 0, 36, 100);
    const QRgb red = qRgb(255, 0, 0), white = qRgb(255, 255, 255), line = qRgb(192, 192, 192);
    auto shownAt = [&](int x, int y) { return grid.grab().toImage().pixel(grid.clientOrigin() + QPoint(x, y)); };
    struct Case { int x, y; QRgb colour; };
    // Line points include (32, 0) right of column 2, (3, 10) under row 0, and (35, 43) under row 3
    // inside the clipped column. Red points include (10, 44), just below the last row's line:
    // vertical lines stop where the cells stop.
    const Case painted[] = {
        {10, 3, line}, {21, 40, line}, {32, 0, line}, {3, 10, line}, {35, 43, line}, {10, 43, line},
        {5, 5, red},   {33, 5, red},   {10, 44, red}, {20, 60, red}, {35, 99, red},
    };
    for (const Case& c : painted)
        EXPECT_EQ(shownAt(c.x, c.y), c.colour) << c.x << "," << c.y;

    // With 2 columns, (21, 5), the line closing column 1, stays. The area of the removed columns
    // turns white over the red, including their horizontal line at (23, 10).
    grid.setColCount(2);  // the third column and its lines go
    const Case fewer[] = {{21, 5, line}, {32, 5, white}, {23, 10, white}, {20, 10, line}};
    for (const Case& c : fewer)
        EXPECT_EQ(shownAt(c.x, c.y), c.colour) << c.x << "," << c.y;
    grid.setColCount(5);
    // The new column 3 and row 4 start white, not red, and their lines return. Row 4 spans y
    // 44..53, so its bottom line is at y = 54, and (10, 50) is its vertical line.
    grid.setRowCount(5);  // lines come back with the cells, on the background
    const Case more[] = {{32, 5, line}, {33, 5, white}, {23, 10, line}, {5, 54, line}, {10, 50, line}, {5, 50, white}};
    for (const Case& c : more)
        EXPECT_EQ(shownAt(c.x, c.y), c.colour) << c.x << "," << c.y;
}

// Any part of the grid painted on its own looks as it does in a whole repaint. (The
// frame's bottom-right corner is left out: Qt rasterises a clipped frame line's end
// differently there, whatever the grid does.)
TEST_F(DrawGridTest, APartRepaintedAloneMatchesTheWholeGrid)
{
    Canvas& cv = grid.canvas();
    cv.Brush.Color = Qt::red;
    // Red fill with a blue outline gives each painted cell edges that differ from its inside, so
    // any misplacement in a partial repaint shows up.
    cv.Pen.Color = Qt::blue;
    cv.Rectangle(grid.CellRect(0, 0));
    cv.Rectangle(grid.CellRect(2, 1));
    cv.Rectangle(grid.CellRect(3, 3));
    const QImage whole = grid.grab().toImage();
    // Parts are in widget coordinates and include the frame. Some are thin strips lying on lines,
    // and some straddle cells, lines and the clipped column.
    const QRect parts[] = {
        {0, 0, 40, 104}, {0, 0, 3, 3},   {2, 2, 11, 11},  {12, 12, 1, 40}, {13, 2, 23, 1},
        {5, 30, 30, 9},  {30, 40, 9, 60}, {37, 90, 3, 11}, {1, 46, 38, 3},  {14, 14, 11, 11},
    };
    for (const QRect& part : parts) {
        // grab(part) repaints only that rectangle; it must match the same area cut from one whole
        // repaint, pixel for pixel.
        const QImage alone = grid.grab(part).toImage(), expected = whole.copy(part);
        // Checked first so the per-pixel loop never indexes past the smaller image.
        ASSERT_EQ(alone.size(), expected.size());
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x)
                ASSERT_EQ(alone.pixel(x, y), expected.pixel(x, y))
                    << "part " << part.x() << "," << part.y() << " " << part.width() << "x" << part.height()
                    << " pixel " << part.x() + x << "," << part.y() + y;
    }
}

// A painted cell repaints just that cell, not the whole grid.
TEST_F(DrawGridTest, PaintingACellRepaintsOnlyThatCell)
{
    test::PaintLog log;
    // Pending paints from showing the window are flushed before the filter is installed, so they
    // are not logged.
    QApplication::processEvents();
    grid.installEventFilter(&log);
    struct Case { int c, r; };
    for (const Case c : {Case{1, 1}, Case{0, 3}, Case{3, 2}}) {
        // The log is reset per cell, so each case checks only the repaint its own painting caused.
        log.region = QRegion();
        grid.canvas().Rectangle(grid.CellRect(c.c, c.r));
        // Lets the update requested by the painting be delivered and logged.
        QApplication::processEvents();
        const TRect cell = grid.CellRect(c.c, c.r);
        // TRect's right and bottom are exclusive, so their differences are the width and height.
        // For cell (1, 1), 11,11,21,21 becomes QRect(11, 11, 10, 10), then moved to widget
        // coordinates.
        const QRect expected = QRect(cell.Left, cell.Top, cell.Right - cell.Left, cell.Bottom - cell.Top)
                                   .translated(grid.clientOrigin());
        EXPECT_EQ(log.region, QRegion(expected)) << c.c << "," << c.r;
    }
    grid.removeEventFilter(&log);
}

TEST_F(DrawGridTest, MouseToCellFindsTheCellUnderAPointAndNoneOnLinesOrPastTheCells)
{
    struct Case { QPoint client; QPoint cell; };
    // Points are client coordinates, and (-1, -1) means no cell. (35, 5) is in the clipped column
    // 3. (5, 50) lies below row 3, which ends at 42 with its line at 43.
    const Case cases[] = {
        {{0, 0}, {0, 0}},    {{9, 9}, {0, 0}},     {{11, 22}, {1, 2}},  {{35, 5}, {3, 0}},
        {{10, 5}, {-1, -1}},  // the line right of column 0
        {{5, 10}, {-1, -1}},  // the line below row 0
        {{5, 50}, {-1, -1}},  // below the fourth and last row
        {{36, 5}, {-1, -1}},  // past the client area
        {{-1, 5}, {-1, -1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid.MouseToCell(c.client.x(), c.client.y()), c.cell) << c.client.x() << "," << c.client.y();
}

TEST_F(DrawGridTest, ThePointerIsReportedInClientCoordinatesWithoutAButtonAndWhenItLeaves)
{
    std::vector<QPoint> moves;
    int leaves = 0;
    // No button is held for this move, yet OnMouseMove must still fire.
    grid.OnMouseMove = [&](int x, int y) { moves.push_back({x, y}); };
    grid.OnMouseLeave = [&] { ++leaves; };
    QTest::mouseMove(&grid, centre(1, 2));
    // Gives the queued move event time to reach the grid before the check.
    QTest::qWait(20);
    ASSERT_FALSE(moves.empty());
    // centre(1, 2) is the client origin plus (16, 27), so the reported point has the origin
    // removed.
    EXPECT_EQ(moves.back(), QPoint(16, 27));
    // The Leave event is sent straight to the grid instead of moving the pointer out.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&grid, &leave);
    EXPECT_EQ(leaves, 1);
    EXPECT_TRUE(selected.empty());  // moving selects nothing
}

TEST_F(DrawGridTest, AFocusedGridFramesItsCurrentCellOnScreenOnly)
{
    Canvas& cv = grid.canvas();
    cv.Brush.Color = Qt::red;
    cv.Pen.Color = Qt::red;
    cv.Rectangle(grid.CellRect(1, 2));
    // From (0, 0), Right, Down and Down make (1, 2) current, the cell painted red above.
    QTest::keyClick(&grid, Qt::Key_Right);  // current cell (1, 0)
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Down);  // (1, 2)
    // The top-left pixel of cell (1, 2): column 1 starts at x 11, row 2 at y 22.
    const QPoint cellCorner = grid.clientOrigin() + QPoint(11, 22);
    const QPoint cellMiddle = centre(1, 2);

    grid.setFocus();
    ASSERT_TRUE(grid.hasFocus());
    const QImage focused = grid.grab().toImage();
    grid.clearFocus();
    ASSERT_FALSE(grid.hasFocus());
    const QImage unfocused = grid.grab().toImage();

    // The frame covers the cell's edge pixel only while the grid has focus. The cell's middle and
    // the nearby grid line are left unchanged.
    EXPECT_NE(focused.pixel(cellCorner), qRgb(255, 0, 0));  // the frame lies on the cell's edge
    EXPECT_EQ(unfocused.pixel(cellCorner), qRgb(255, 0, 0));
    EXPECT_EQ(focused.pixel(cellMiddle), qRgb(255, 0, 0));   // the tile inside stays visible
    EXPECT_EQ(focused.pixel(grid.clientOrigin() + QPoint(10, 3)), qRgb(192, 192, 192));  // lines untouched
    // The frame is drawn on screen only; the handler's picture keeps its red.
    EXPECT_EQ(cv.picture()->pixel(11, 22), qRgb(255, 0, 0));  // what handlers painted is kept
}

// The frame follows the keyboard, as the web's :focus-visible does: a press of
// any mouse button hides it, Tab or a navigation key shows it.
TEST(DrawGridFocusFrame, ShowsAfterTheKeyboardAndNotAfterTheMouse)
{
    QWidget window;
    QWidget before(&window);
    before.setFocusPolicy(Qt::StrongFocus);
    DrawGrid g(&window);
    g.setColCount(3);
    g.setRowCount(3);
    g.setDefaultColWidth(10);
    g.setDefaultRowHeight(10);
    // The grid sits to the right of the focusable widget, inside a 40 x 40 area that holds all
    // three cells.
    g.setGeometry(20, 0, 40, 40);
    window.resize(80, 50);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The window must be active for setFocus and Tab to move focus.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QPoint cell = g.clientOrigin() + QPoint(5, 5);
    // The frame lies on the current cell's own edge pixels, which are white here.
    auto framed = [&] {
        const TRect r = g.CellRect(g.Col(), g.Row());
        return g.grab().toImage().pixel(g.clientOrigin() + QPoint(r.Left, r.Top)) != qRgb(255, 255, 255);
    };

    before.setFocus(Qt::OtherFocusReason);
    // Reaching the grid by Tab counts as keyboard use, so the frame must show.
    QTest::keyClick(&before, Qt::Key_Tab);
    ASSERT_TRUE(g.hasFocus());
    EXPECT_TRUE(g.focusFrameShown() && framed()) << "after Tab";

    struct Step { const char* what; std::function<void()> act; bool framed; };
    // Every mouse button hides the frame and every navigation key shows it, even a second End that
    // cannot move the cell.
    const Step steps[] = {
        {"left press", [&] { QTest::mouseClick(&g, Qt::LeftButton, {}, cell); }, false},
        {"arrow", [&] { QTest::keyClick(&g, Qt::Key_Right); }, true},
        {"right press", [&] { QTest::mouseClick(&g, Qt::RightButton, {}, cell); }, false},
        {"Page Down", [&] { QTest::keyClick(&g, Qt::Key_PageDown); }, true},
        {"middle press", [&] { QTest::mouseClick(&g, Qt::MiddleButton, {}, cell); }, false},
        {"End", [&] { QTest::keyClick(&g, Qt::Key_End); }, true},
        {"a key that moves nothing", [&] { QTest::keyClick(&g, Qt::Key_End); }, true},
    };
    for (const Step& s : steps) {
        s.act();
        // Checks both the reported state and the drawn pixels, so the flag and the screen must
        // agree.
        EXPECT_EQ(g.focusFrameShown(), s.framed) << s.what;
        EXPECT_EQ(framed(), s.framed) << s.what;
    }
}

TEST(DrawGridStroke, ARightDragReportsEveryCellItCrossesEvenInOneMove)
{
    DrawGrid g;
    g.setColCount(10);
    g.setRowCount(10);
    g.setDefaultColWidth(10);
    g.setDefaultRowHeight(10);
    g.resize(110 + 2 * DrawGrid::BorderWidth, 110 + 2 * DrawGrid::BorderWidth);
    std::vector<QPoint> cells, selects;
    int begins = 0, ends = 0;
    Qt::KeyboardModifiers held;
    g.OnStrokeBegin = [&](Qt::KeyboardModifiers m) { ++begins; held = m; };
    g.OnStrokeCell = [&](int c, int r) { cells.push_back({c, r}); };
    g.OnStrokeEnd = [&] { ++ends; };
    g.OnSelectCell = [&](int c, int r) { selects.push_back({c, r}); };
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    auto at = [&](int c, int r) { return g.clientOrigin() + QPoint(c * 11 + 5, r * 11 + 5); };
    auto move = [&](QPoint p, Qt::MouseButtons buttons) {
        // Sending the event directly lets one move jump many cells at once. It also reports the
        // button held and Shift, as a real drag would.
        QMouseEvent e(QEvent::MouseMove, p, g.mapToGlobal(p), Qt::NoButton, buttons, Qt::ShiftModifier);
        QApplication::sendEvent(&g, &e);
    };

    // A right press with Shift begins the stroke; Shift should reach OnStrokeBegin.
    QTest::mousePress(&g, Qt::RightButton, Qt::ShiftModifier, at(0, 0));
    // A single move from (0, 0) to (9, 4) must still report each cell in between.
    move(at(9, 4), Qt::RightButton);  // nine columns in one move
    move(at(9, 9), Qt::RightButton);
    // Staying on (9, 9) reports nothing new. A move after the release, with no button held,
    // reports no cell.
    move(at(9, 9), Qt::RightButton);  // no new cell
    QTest::mouseRelease(&g, Qt::RightButton, Qt::ShiftModifier, at(9, 9));
    move(at(0, 9), Qt::NoButton);     // after the release: no stroke

    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(held.testFlag(Qt::ShiftModifier));
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front(), QPoint(0, 0));
    EXPECT_EQ(cells.back(), QPoint(9, 9));
    // Consecutive cells differ by at most one column and one row and are never equal, so the path
    // has no gaps or repeats.
    for (size_t i = 1; i < cells.size(); ++i) {
        const QPoint d = cells[i] - cells[i - 1];
        EXPECT_TRUE(std::abs(d.x()) <= 1 && std::abs(d.y()) <= 1 && d != QPoint()) << "gap or repeat at " << i;
    }
    // Every column of the first move was crossed.
    for (int c = 0; c <= 9; ++c)
        EXPECT_NE(std::find_if(cells.begin(), cells.end(), [&](QPoint p) { return p.x() == c; }), cells.end()) << c;

    // A stroke neither fires OnSelectCell nor moves the current cell, so column 0 stays current.
    EXPECT_TRUE(selects.empty()) << "strokes leave the current cell alone";
    EXPECT_EQ(g.Col(), 0);
}

// The middle button, and the right one with Ctrl, drag over cells: press, each new cell, release or cancel.
TEST(DrawGridCellDrag, ReportsItsCellsAndEndsByReleaseOrCancel)
{
    DrawGrid g;
    g.setColCount(10);
    g.setRowCount(10);
    g.setDefaultColWidth(10);
    g.setDefaultRowHeight(10);
    g.resize(110 + 2 * DrawGrid::BorderWidth, 110 + 2 * DrawGrid::BorderWidth);
    std::vector<std::string> said;
    auto name = [](QPoint p) { return std::to_string(p.x()) + "," + std::to_string(p.y()); };
    g.OnCellDragBegin = [&](Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint c) {
        said.push_back(std::string(b == Qt::MiddleButton ? "middle" : "right") +
                       (m.testFlag(Qt::ShiftModifier) ? "+shift " : " ") + name(c));
    };
    g.OnCellDragMove = [&](QPoint c) { said.push_back("to " + name(c)); };
    g.OnCellDragEnd = [&](QPoint c) { said.push_back("end " + name(c)); };
    g.OnCellDragCancel = [&] { said.push_back("cancel"); };
    int strokes = 0, selects = 0;
    g.OnStrokeBegin = [&](Qt::KeyboardModifiers) { ++strokes; };
    g.OnSelectCell = [&](int, int) { ++selects; };
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    auto at = [&](int c, int r) { return g.clientOrigin() + QPoint(c * 11 + 5, r * 11 + 5); };
    auto move = [&](QPoint p, Qt::MouseButtons buttons) {
        QMouseEvent e(QEvent::MouseMove, p, g.mapToGlobal(p), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&g, &e);
    };

    // A middle click with no move begins and ends on the same cell, (3, 7).
    QTest::mouseClick(&g, Qt::MiddleButton, {}, at(3, 7));
    // Ctrl turns the right button into a cell drag instead of a stroke; Shift is passed to
    // OnCellDragBegin.
    QTest::mousePress(&g, Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier, at(1, 1));
    move(at(2, 1), Qt::RightButton);
    move(at(2, 1), Qt::RightButton);  // no new cell
    // x = 500 is far past column 9, and y = 20 is in row 1 (11..20), so the drag clamps to (9, 1).
    move(g.clientOrigin() + QPoint(500, 20), Qt::RightButton);  // off the grid: the nearest cell
    QTest::mouseRelease(&g, Qt::RightButton, Qt::ControlModifier, g.clientOrigin() + QPoint(500, 20));
    QTest::mousePress(&g, Qt::MiddleButton, {}, at(4, 4));
    // The cancel fires OnCellDragCancel. The release that follows reports no end.
    g.cancelCellDrag();
    QTest::mouseRelease(&g, Qt::MiddleButton, {}, at(4, 4));  // after the cancel: nothing more
    // A press on the line right of column 0 starts no drag, so nothing after "cancel" is expected.
    QTest::mouseClick(&g, Qt::MiddleButton, {}, g.clientOrigin() + QPoint(10, 5));  // a grid line starts none

    EXPECT_EQ(said, (std::vector<std::string>{"middle 3,7", "end 3,7", "right+shift 1,1", "to 2,1", "to 9,1",
                                               "end 9,1", "middle 4,4", "cancel"}));
    EXPECT_EQ(strokes, 0) << "with Ctrl the right button drags, it does not stroke";
    EXPECT_EQ(selects, 0);
}

TEST(DrawGridCellDrag, TheOutlineIsDrawnOnScreenOnly)
{
    DrawGrid g;
    g.setColCount(6);
    g.setRowCount(6);
    g.setDefaultColWidth(10);
    g.setDefaultRowHeight(10);
    g.resize(66 + 2 * DrawGrid::BorderWidth, 66 + 2 * DrawGrid::BorderWidth);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    // A copy of the cell picture, taken before the outline exists.
    const QImage cells = *g.canvas().picture();
    const QImage before = g.grab().toImage();
    // The rectangle is in cell units: columns 1..2 and rows 1..3.
    g.setOutline(QRect(1, 1, 2, 3));
    const QImage outlined = g.grab().toImage();
    EXPECT_NE(outlined, before);
    EXPECT_EQ(*g.canvas().picture(), cells) << "the outline is no part of what the cells show";
    // Round cells 1..2 and rows 1..3: inside the cells it leaves their pixels alone.
    EXPECT_EQ(outlined.pixel(g.clientOrigin() + QPoint(16, 16)), before.pixel(g.clientOrigin() + QPoint(16, 16)));
    // (10, 20) is the grid line left of column 1 in row 1, where the outline runs, so it changes.
    EXPECT_NE(outlined.pixel(g.clientOrigin() + QPoint(10, 20)), before.pixel(g.clientOrigin() + QPoint(10, 20)));
    g.setOutline(QRect());
    // Clearing the outline must restore the screen exactly as it was.
    EXPECT_EQ(g.grab().toImage(), before);
}

TEST(DrawGridErrors, AnErrorInTheHandlerIsReportedAndTheCellStillBecomesCurrent)
{
    QStringList reported;
    // The sink captures the local list by reference; it is reset at 500 so no later report writes
    // into a list that no longer exists.
    ErrorReport::setSink([&](const QString&, const QString& m) { reported << m; });
    DrawGrid grid;
    grid.resize(100, 100);
    grid.setDefaultColWidth(10);
    grid.setDefaultRowHeight(10);
    // The handler throws on every selection.
    grid.OnSelectCell = [](int, int) { throw std::runtime_error("Boom"); };
    grid.show();
    // Client (16, 5) is column 1, row 0.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.clientOrigin() + QPoint(16, 5));
    ErrorReport::setSink({});
    // The exception text "Boom" is reported once, with a period added. The click still makes
    // column 1 current despite the throw.
    EXPECT_EQ(reported, QStringList{QStringLiteral("Boom.")});
    EXPECT_EQ(grid.Col(), 1);
}

} // namespace
} // namespace kestrom
