// Zoom and scrolling of the field and the markup picture through the window: the design's pictures come back, every point hits what it shows, large levels scroll.
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <string>

#include "tests/support/level_print.h"
#include "tests/ui/editor_fixture.h"
#include "widgets/draw_grid.h"
#include "widgets/size_dialog.h"

namespace kestrom {
namespace {

// Returns true as soon as any scroll bar among the widget's descendants is not hidden.
// findChildren searches recursively by default, so bars of an inner viewport count too. A widget
// with no scroll bars gives false.
bool barsShown(const QWidget* w)
{
    for (const QScrollBar* bar : w->findChildren<QScrollBar*>())
        if (!bar->isHidden())
            return true;
    return false;
}

/// A 5 x 3 split of 8-pixel tiles, tile 5 picked, a 12 x 6 field with a few cells and obstacles.
class ViewZoomTest : public test::FieldWithTilesTest {
protected:
    // sizeTo(96, 48) must give 12 columns (96 / 8 with the 8-pixel tiles). The loop then puts tile
    // 1 + c in row c % 6 of each column c, so column 3 holds tile 4 at row 3 and column 11 holds
    // tile 12 at row 5. Every other cell stays empty.
    void SetUp() override
    {
        FieldWithTilesTest::SetUp();
        sizeTo(96, 48);
        ASSERT_EQ(model->fieldColumns, 12);
        setLevel([](LevelData& level) {
            for (int c = 0; c < 12; ++c)
                level.fieldMap[c][c % 6] = 1 + c;
            level.obstacles[1] = {4, 4, 30, 20};
            level.obstacleCount = 1;
            level.entrance = {50, 30, 0, 0};
        });
    }
    // The canned size runner is cleared before the base teardown so that no later test gets a
    // dialog answer it did not set.
    void TearDown() override
    {
        SizeDialog::setRunner({});
        FieldWithTilesTest::TearDown();
    }
    QString status() const { return form->StatusBar1->SimpleText(); }
    void zoomKey(Qt::Key key, Qt::KeyboardModifiers extra = {}) { pressKeys(key, Qt::ControlModifier | extra); }
    // Builds a vertical Ctrl+wheel event at a widget-local point, with the global position mapped
    // from it. 120 is one wheel notch in Qt's angle units. sendEvent delivers it synchronously, so
    // the zoom has happened when this returns.
    void ctrlWheel(QWidget* w, QPoint at, int delta)
    {
        QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    }
    /// The level grown to columns x rows through Ctrl+R.
    void resizeTo(int columns, int rows)
    {
        // The runner ignores the title and starting size and always answers with the captured
        // target, so Ctrl+R resizes without showing a dialog. Only the column count is checked
        // afterwards.
        SizeDialog::setRunner([=](const QString&, QSize) -> std::optional<QSize> { return QSize(columns, rows); });
        form->DrawGrid2->setFocus();
        pressKeys(Qt::Key_R, Qt::ControlModifier);
        ASSERT_EQ(model->fieldColumns, columns);
    }
};

// Snapshots the field's canvas and screen image and the markup picture, shown image and size at
// 100 % before any zoom. Everything is then compared after returning to 100 %.
TEST_F(ViewZoomTest, TheDesignsPicturesComeBackPixelForPixelAfterZoomingInAndOut)
{
    const QImage fieldCells = *form->DrawGrid2->canvas().picture();
    const QImage fieldShown = form->DrawGrid2->grab().toImage();
    showPage(2);
    const QImage markup = form->Image3->picture();
    const QImage markupShown = form->Image3->grab().toImage();
    const QSize markupSize = form->Image3->size();

    // Ctrl+= and Ctrl++ both step up, 100 to 200 to 400. The three Ctrl+- presses below halve that
    // back to 50.
    zoomKey(Qt::Key_Equal);
    EXPECT_EQ(status(), QStringLiteral("Масштаб 200 %"));
    EXPECT_EQ(form->Image3->zoom(), 200);
    EXPECT_NE(form->Image3->grab().toImage(), markupShown);
    zoomKey(Qt::Key_Plus);
    EXPECT_EQ(status(), QStringLiteral("Масштаб 400 %"));
    zoomKey(Qt::Key_Minus);
    zoomKey(Qt::Key_Minus);
    zoomKey(Qt::Key_Minus);
    EXPECT_EQ(status(), QStringLiteral("Масштаб 50 %"));
    zoomKey(Qt::Key_Minus);
    zoomKey(Qt::Key_Minus);  // no step below 25 %
    EXPECT_EQ(status(), QStringLiteral("Масштаб 25 %"));
    // Ctrl+0 jumps straight back to 100 % from any level, here from 25.
    zoomKey(Qt::Key_0);
    EXPECT_EQ(status(), QStringLiteral("Масштаб 100 %"));

    EXPECT_EQ(form->Image3->picture(), markup) << "the zoom never draws into the picture";
    EXPECT_EQ(form->Image3->size(), markupSize);
    const QImage shownAgain = form->Image3->grab().toImage();
    ASSERT_EQ(shownAgain.size(), markupShown.size());
    // Pixels are compared one by one so that a failure names the first differing point rather than
    // just two unequal images.
    for (int y = 0; y < shownAgain.height(); ++y)
        for (int x = 0; x < shownAgain.width(); ++x)
            ASSERT_EQ(shownAgain.pixel(x, y), markupShown.pixel(x, y)) << x << ", " << y;
    showPage(1);
    EXPECT_EQ(*form->DrawGrid2->canvas().picture(), fieldCells);
    EXPECT_EQ(form->DrawGrid2->grab().toImage(), fieldShown);
    // The 12 x 6 field fits the view at 100 %, so after the round trip no scroll bar may remain.
    EXPECT_FALSE(barsShown(form->DrawGrid2));
}

// At 200 % an 8-pixel column shows 16 pixels wide. Cell (3, 3) holds tile 4 from SetUp, and column
// 4 is filled only at row 4, so cell (4, 3) is white until the click lays tile 5 there.
TEST_F(ViewZoomTest, AtAnyZoomClicksStrokesAndMarkupPressesHitWhatIsUnderThePointer)
{
    const test::LevelPrint before = test::levelPrint(*model);
    zoomKey(Qt::Key_Equal);
    ASSERT_EQ(form->DrawGrid2->zoom(), 200);
    EXPECT_EQ(form->DrawGrid2->shownColWidth(), 16);
    EXPECT_EQ(cellCentre(form->DrawGrid2, 3, 3), test::tileColour(4)) << "the tile, stretched to the cell";
    EXPECT_EQ(cellCentre(form->DrawGrid2, 4, 3), qRgb(255, 255, 255));

    clickCell(4, 3);  // the design's left click lays the picked tile in the cell under the pointer
    EXPECT_EQ(model->fieldMap[4][3], 5);
    EXPECT_EQ(cellCentre(form->DrawGrid2, 4, 3), test::tileColour(5));
    QTest::mouseClick(form->DrawGrid2, Qt::RightButton, {}, cellPoint(form->DrawGrid2, 7, 2));
    EXPECT_EQ(model->fieldMap[7][2], 5);

    showPage(2);
    form->SpeedButton1->click();
    QTest::mousePress(form->Image3, Qt::LeftButton, {}, QPoint(20, 40));
    QTest::mouseRelease(form->Image3, Qt::LeftButton, {}, QPoint(61, 81));
    ASSERT_EQ(model->obstacleCount, 2);
    // The screen press at (20, 40) and release at (61, 81) are halved with integer division into
    // picture pixels: 10, 20 and 30, 40 (61 / 2 = 30).
    EXPECT_EQ(model->obstacles[2], (TRect{10, 20, 30, 40})) << "picture pixels, not the zoomed screen's";
    EXPECT_NE(test::levelPrint(*model), before);
}

// A scroll or a zoom paints the cells that come into view straight over what was
// shown: an empty cell must not keep a tile that stood there before.
TEST_F(ViewZoomTest, AfterEachZoomAndScrollEveryCellInViewShowsItsTileOrTheBackground)
{
    // Every cell where (c + 2r) % 3 == 0 stays empty and the rest get 1 + (7c + r) % 15. For
    // example, (0, 0) is empty and (1, 0) holds tile 8.
    resizeTo(60, 40);
    setLevel([](LevelData& level) {
        for (int c = 0; c < 60; ++c)
            for (int r = 0; r < 40; ++r)
                level.fieldMap[c][r] = (c + 2 * r) % 3 == 0 ? 0 : 1 + (c * 7 + r) % 15;
    });
    DrawGrid* grid = form->DrawGrid2;
    // Reads the canvas picture rather than grab(), so it sees what was painted into the buffer.
    // The check covers each pixel of each visible cell over the half-open range Left..Right-1,
    // Top..Bottom-1. OR-ing in 0xFF000000 makes the alpha opaque so only the colour is compared
    // with the opaque qRgb values.
    const auto expectCells = [&](const std::string& when) {
        const QImage shown = *grid->canvas().picture();
        const QRect cells = grid->visibleCells();
        ASSERT_FALSE(cells.isEmpty()) << when;
        for (int c = cells.left(); c <= cells.right(); ++c)
            for (int r = cells.top(); r <= cells.bottom(); ++r) {
                const int32_t slot = model->fieldMap[c][r];
                const QRgb want = slot == 0 ? qRgb(255, 255, 255) : test::tileColour(slot);
                const TRect cell = grid->CellRect(c, r);
                for (int y = cell.Top; y < cell.Bottom; ++y)
                    for (int x = cell.Left; x < cell.Right; ++x)
                        ASSERT_EQ(shown.pixel(x, y) | 0xFF000000u, want) << when << ": cell " << c << ", " << r;
            }
    };
    expectCells("at 100 %");
    // Starting from 100 %, the keys go to 200, 400, 200, 100, 50, 25, 50 and 100. Each step is
    // checked once after the zoom and once after scrolling. Targets such as (40, 30) lie near the
    // far corner of the 60 x 40 level.
    const struct {
        Qt::Key key;
        int left, top;
    } moves[] = {{Qt::Key_Equal, 0, 0}, {Qt::Key_Equal, 7, 5}, {Qt::Key_Minus, 13, 2}, {Qt::Key_Minus, 1, 9},
                 {Qt::Key_Minus, 0, 0}, {Qt::Key_Minus, 3, 1}, {Qt::Key_Equal, 40, 30}, {Qt::Key_Equal, 2, 3}};
    for (const auto& m : moves) {
        zoomKey(m.key);
        expectCells("zoomed to " + std::to_string(grid->zoom()) + " %");
        grid->scrollTo(m.left, m.top);
        // The message reports LeftCol and TopRow as they ended up, which need not equal the
        // requested left and top.
        expectCells("at " + std::to_string(grid->zoom()) + " % scrolled to " + std::to_string(grid->LeftCol()) + ", " +
                    std::to_string(grid->TopRow()));
    }
}

TEST_F(ViewZoomTest, CtrlWheelZoomsBothViewsAroundThePointerAndIsNoStep)
{
    // The history count is taken after the resize, so only the wheel zooms below are measured
    // against it.
    resizeTo(400, 300);
    const size_t steps = document->history().doneCount();
    DrawGrid* grid = form->DrawGrid2;
    grid->scrollTo(100, 80);
    // at is in widget coordinates (client origin plus offset) for the wheel event, while
    // MouseToCell takes the client offset alone. The assert confirms the earlier scroll really
    // moved the view.
    const QPoint at = grid->clientOrigin() + QPoint(200, 150);
    const QPoint cell = grid->MouseToCell(200, 150);
    ASSERT_GE(cell.x(), 100);
    ctrlWheel(grid, at, 120);
    EXPECT_EQ(grid->zoom(), 200);
    EXPECT_EQ(form->Image3->zoom(), 200);
    EXPECT_EQ(grid->MouseToCell(200, 150), cell);
    // -240 is two notches down, 200 to 100 to 50, with the same cell still under the pointer.
    ctrlWheel(grid, at, -240);
    EXPECT_EQ(grid->zoom(), 50);
    EXPECT_EQ(grid->MouseToCell(200, 150), cell);
    EXPECT_EQ(status(), QStringLiteral("Масштаб 50 %"));
    EXPECT_EQ(document->history().doneCount(), steps) << "a view is no part of the level";
}

TEST_F(ViewZoomTest, ALevelLargerThanTheViewScrollsToItsFarCornerByBarsAndKeys)
{
    EXPECT_FALSE(barsShown(form->DrawGrid2)) << "a level that fits shows no bars";
    resizeTo(300, 200);
    EXPECT_TRUE(barsShown(form->DrawGrid2));

    DrawGrid* grid = form->DrawGrid2;
    // The request lies beyond the level's 300 x 200 cells; the test only requires that the view
    // left column 0.
    grid->scrollTo(1000, 1000);
    ASSERT_GT(grid->LeftCol(), 0);
    // expected is the current level with just the far corner changed. It is restored into a
    // separate document so that both levels are printed the same way and compared.
    LevelValue expected(*model);
    expected.edit().fieldMap[299][199] = 5;
    clickCell(299, 199);
    EXPECT_EQ(cellCentre(grid, 299, 199), test::tileColour(5));
    LevelDocument other;
    other.restore(expected, model->selectedTile, model->labelFontSize, PixelImage(model->tileset), model->projectDir,
                  document->shownControls());
    EXPECT_EQ(test::levelPrint(*model), test::levelPrint(other.level())) << "the far corner's cell, and only it";

    // The keyboard's current cell comes into view.
    grid->setFocus();
    pressKeys(Qt::Key_Home);
    EXPECT_EQ(grid->LeftCol(), 0);
    for (int i = 0; i < 60; ++i)
        pressKeys(Qt::Key_Down);
    // A cell outside the view has a CellRect with no height, so a positive height shows that 60
    // Down presses scrolled the current row into view.
    const TRect current = grid->CellRect(grid->Col(), grid->Row());
    EXPECT_GT(current.Bottom, current.Top) << "row " << grid->Row() << " is in view";
    EXPECT_GT(grid->TopRow(), 0);

    showPage(2);
    EXPECT_TRUE(barsShown(form->Image3));
    EXPECT_LE(form->Image3->geometry().right(), form->Image3->parentWidget()->width() - 1);
    // 300 x 200 cells of 8 pixels make a 2400 x 1600 picture area.
    EXPECT_EQ(form->Image3->pictureArea(), QSize(300 * 8, 200 * 8));
}

TEST_F(ViewZoomTest, AnImportOrAnOpenComesBackTo100)
{
    zoomKey(Qt::Key_Equal);
    ASSERT_EQ(form->DrawGrid2->zoom(), 200);
    // The import happens while zoomed to 200 % and must bring both views back to 100 %.
    importThroughButton(project.addPng("other.png", test::solidTileset(4, 4, 8)));
    EXPECT_EQ(form->DrawGrid2->zoom(), 100);
    EXPECT_EQ(form->Image3->zoom(), 100);

    showPage(1);
    zoomKey(Qt::Key_Minus);
    ASSERT_EQ(form->DrawGrid2->zoom(), 50);
    // An empty edit still goes through setLevel's restore, which is enough to reset the zoom.
    setLevel([](LevelData&) {});  // a restore brings a level in whole, as an open does
    EXPECT_EQ(form->DrawGrid2->zoom(), 100);
}

} // namespace
} // namespace kestrom
