// The palettes, previews and field grid: what a split, a pick, a click, a key,
// a sizing and a clear paint.
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/ui/editor_fixture.h"
#include "widgets/draw_grid.h"
#include "widgets/image.h"
#include "widgets/number_box.h"

namespace kestrom {
namespace {

using test::EditorTest;
using test::ScratchProject;
using test::tileColour;
using PaletteView = EditorTest;
using FieldView = EditorTest;

// Expected colour of a palette position past the last tile and of an emptied field cell.
const QRgb White = qRgb(255, 255, 255);

TEST_F(PaletteView, ASplitPaintsEachTileAtItsPositionDownTheColumns)
{
    struct Case { int columns, rows; };
    for (const Case& c : {Case{5, 4}, Case{10, 10}}) {
        SCOPED_TRACE(c.columns * c.rows);
        ScratchProject project;
        importAndSplit(project.addPng("t.png", test::solidTileset(c.columns, c.rows, 8)), c.columns, c.rows);
        ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
        ASSERT_EQ(model->tileCount, c.columns * c.rows);
        // The palette grid checked is 15 columns by 5 rows, so 75 positions: a 5 x 4 split fills
        // positions 0 to 19 and leaves 20 to 74 white, while a 10 x 10 split fills all 75.
        const int shown = std::min(model->tileCount, 75);
        for (int p = 0; p < 75; ++p) {
            // Tile numbers start at 1, so position p shows tile p + 1.
            const QRgb expected = p < shown ? tileColour(p + 1) : White;
            // The first index is p / 15 and the second p % 15, so the palette fills down in runs
            // of 15: position 15 lands at (1, 0) and shows tile 16.
            EXPECT_EQ(cellCentre(form->DrawGrid1, p / 15, p % 15), expected) << "position " << p;
        }
        // The field grid's cells take the tile size.
        EXPECT_EQ(form->DrawGrid2->DefaultColWidth(), 8);
        EXPECT_EQ(form->DrawGrid2->DefaultRowHeight(), 8);
        // The composition palette is painted when its page shows.
        showPage(1);
        // Only the tiles shown on the first palette are compared on the composition palette.
        for (int p = 0; p < shown; ++p)
            EXPECT_EQ(cellCentre(form->DrawGrid3, p / 15, p % 15), tileColour(p + 1)) << "position " << p;
        // Going back to page 0 puts the next case where this one began.
        showPage(0);
    }
}

TEST_F(PaletteView, APickShowsTheTileInBothPreviewsAndTheEmptySlotChangesNothing)
{
    ScratchProject project;
    importAndSplit(project.addPng("t.png", test::solidTileset(5, 4, 8)), 5, 4);
    EXPECT_FALSE(form->Image2->hasPicture());
    QTest::mouseClick(form->DrawGrid1, Qt::LeftButton, {}, cellPoint(form->DrawGrid1, 1, 0));
    // Cell (1, 0) is position 15, which holds tile 16.
    EXPECT_EQ(model->selectedTile, 16);
    for (Image* preview : {form->Image2, form->Image4}) {
        // Both previews take the whole tile, so the corner pixels (0, 0) and (48, 48) carry its
        // colour.
        ASSERT_EQ(preview->picture().size(), QSize(49, 49));
        EXPECT_EQ(preview->picture().pixel(0, 0), tileColour(16));
        EXPECT_EQ(preview->picture().pixel(48, 48), tileColour(16));
    }
    // Column 1, row 5 holds no tile: slot 0 is picked and the previews stay.
    QTest::mouseClick(form->DrawGrid1, Qt::LeftButton, {}, cellPoint(form->DrawGrid1, 1, 5));
    EXPECT_EQ(model->selectedTile, 0);
    EXPECT_EQ(form->Image2->picture().pixel(24, 24), tileColour(16));
    EXPECT_EQ(form->Image4->picture().pixel(24, 24), tileColour(16));
}

using FieldViewWithTiles = test::FieldWithTilesTest;

TEST_F(FieldViewWithTiles, AClickPlacesTheTileAgainEmptiesItAndADoubleClickPlacesOnce)
{
    sizeTo(80, 40);  // 10 x 5 cells of 8
    ASSERT_EQ(model->fieldColumns, 10);
    // The fixture's tile is 5, as the map shows after the first click.
    clickCell(2, 1);
    EXPECT_EQ(model->fieldMap[2][1], 5);
    EXPECT_EQ(cellCentre(form->DrawGrid2, 2, 1), tileColour(5));
    // The wait is longer than the double-click interval, so the second click is a separate click
    // and toggles the cell back to empty.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    clickCell(2, 1);
    EXPECT_EQ(model->fieldMap[2][1], 0);
    EXPECT_EQ(cellCentre(form->DrawGrid2, 2, 1), White);  // Image5's white square
    EXPECT_TRUE(form->Image5->hasPicture());
    EXPECT_EQ(form->Image5->picture().size(), QSize(17, 17));

    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // Through the window, as the window system delivers a double-click.
    QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, {},
                       form->DrawGrid2->mapTo(form.get(), cellPoint(form->DrawGrid2, 4, 2)));
    // A double-click is two presses, yet the cell holds 5 and is not toggled back to 0.
    EXPECT_EQ(model->fieldMap[4][2], 5);
    EXPECT_EQ(cellCentre(form->DrawGrid2, 4, 2), tileColour(5));
}

TEST_F(FieldViewWithTiles, TheRightArrowTogglesEachCellItReachesAndStopsAtTheLastColumn)
{
    sizeTo(32, 8);  // 4 x 1 cells
    ASSERT_EQ(model->fieldColumns, 4);
    form->DrawGrid2->setFocus();
    // Starting at column 0, three presses reach columns 1 to 3 and toggle each one. The fourth
    // press, at the last column, neither moves nor toggles, because column 3 would otherwise be 0
    // again. Column 0 is never reached by a move, so it stays empty.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(form->DrawGrid2, Qt::Key_Right);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(model->fieldMap[c][0], c == 0 ? 0 : 5) << c;
    EXPECT_EQ(form->DrawGrid2->Col(), 3);
}

TEST_F(FieldViewWithTiles, ShrinkingMovesTheCurrentCellColumnFirstThenRow)
{
    sizeTo(80, 40);  // 10 x 5
    clickCell(7, 3);
    ASSERT_EQ(model->fieldMap[7][3], 5);
    // 40 / 8 gives 5 columns and 16 / 8 gives 2 rows. The current cell (7, 3) is moved into range
    // column first, then row.
    sizeTo(40, 16);  // 5 x 2
    EXPECT_EQ(form->Label8->text(), QStringLiteral("40x16"));
    EXPECT_EQ(model->fieldColumns, 5);
    EXPECT_EQ(model->fieldRows, 2);
    EXPECT_EQ(model->fieldMap[4][3], 5);  // toggled by the column change, now outside the field
    EXPECT_EQ(model->fieldMap[4][1], 5);  // toggled by the row change
    EXPECT_EQ(form->DrawGrid2->Col(), 4);
    EXPECT_EQ(form->DrawGrid2->Row(), 1);
    EXPECT_EQ(form->Image3->width(), 40);
    EXPECT_EQ(form->Image3->height(), 16);
}

TEST_F(FieldViewWithTiles, TheClearEmptiesAndErasesTheFieldAndKeepsTheCurrentCell)
{
    sizeTo(80, 40);
    clickCell(1, 1);
    clickCell(3, 2);
    click(form->BitBtn2);
    EXPECT_EQ(model->fieldMap[1][1], 0);
    EXPECT_EQ(model->fieldMap[3][2], 0);
    EXPECT_EQ(cellCentre(form->DrawGrid2, 1, 1), White);
    EXPECT_EQ(cellCentre(form->DrawGrid2, 3, 2), White);
    // The current cell stays where the last click put it.
    EXPECT_EQ(form->DrawGrid2->Col(), 3);
    EXPECT_EQ(form->DrawGrid2->Row(), 2);
}

TEST_F(FieldViewWithTiles, ShowingThePageRepaintsTheFieldSkippingSlotsOf100AndMore)
{
    sizeTo(80, 40);
    clickCell(1, 0);
    // Writing the map directly leaves the grid unpainted until it is repainted. A value of 120 is
    // 100 or more, so it is skipped and its cell stays white.
    setLevel([](LevelData& level) {
        level.fieldMap[2][0] = 120;
        level.fieldMap[3][0] = 4;
    });
    // Leaving the page and coming back repaints the field from the map.
    showPage(2);
    showPage(1);
    EXPECT_EQ(cellCentre(form->DrawGrid2, 1, 0), tileColour(5));
    EXPECT_EQ(cellCentre(form->DrawGrid2, 2, 0), White);
    EXPECT_EQ(cellCentre(form->DrawGrid2, 3, 0), tileColour(4));
}

TEST_F(FieldViewWithTiles, SizingShowsTheTextsAndAZeroTileSizeIsReportedWithNothingChanged)
{
    // Sizes round down to whole tiles: 48 / 8 gives 6 columns and 20 / 8 gives 2 rows, so the
    // field is 48x16.
    sizeTo(48, 20);
    EXPECT_EQ(form->Label6->text(), QStringLiteral("798x602"));  // 114 and 86 tiles of 8, less a pixel each
    EXPECT_EQ(form->Label8->text(), QStringLiteral("48x16"));
    // A tileset 4 pixels wide cut into 5 columns has tiles 0 pixels wide.
    ScratchProject narrow;
    QImage tiny(4, 4, QImage::Format_RGB32);
    tiny.fill(Qt::red);
    importThroughButton(narrow.addPng("n.png", tiny));
    reported.clear();
    // Sizing to a width of 100 divides by the zero tile width. The report is the only effect, and
    // the field keeps its 6 x 2 cells and the 48x16 text.
    typeInto(form->SpinEdit3, QStringLiteral("100"));
    click(form->BitBtn3);
    EXPECT_EQ(reported, QStringList{QStringLiteral("Floating point division by zero.")});
    EXPECT_EQ(form->Label8->text(), QStringLiteral("48x16"));
    EXPECT_EQ(model->fieldColumns, 6);
    EXPECT_EQ(model->fieldRows, 2);
}

} // namespace
} // namespace kestrom
