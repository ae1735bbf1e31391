// Right-button strokes on the field, the middle-button pick and picks in the tileset view, through the window.
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/ui/editor_fixture.h"
#include "widgets/draw_grid.h"
#include "widgets/image.h"
#include "widgets/status_bar.h"

namespace kestrom {
namespace {

using test::ScratchProject;
using test::tileColour;

// The centre colour the tests expect of an empty field cell, as an undone or erased cell is
// painted.
const QRgb White = qRgb(255, 255, 255);

// Each test calls split first; the tileset PNG lives in the fixture's scratch project, so the
// later generation in page 3 writes into the same folder.
class FieldEditing : public test::EditorTest {
protected:
    // Imports a solid tileset of columns × rows tiles of 8 pixels, splits it into that many tiles,
    // then sizes the field on page 1 to 96 × 48 pixels; the reported errors must stay empty or
    // later cell checks mean nothing.
    void split(int columns, int rows)
    {
        importAndSplit(project.addPng("t.png", test::solidTileset(columns, rows, 8)), columns, rows);
        ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
        showPage(1);
        typeInto(form->SpinEdit3, QStringLiteral("96"));
        typeInto(form->SpinEdit4, QStringLiteral("48"));
        click(form->BitBtn3);  // 12 x 6 cells of 8
        ASSERT_EQ(model->fieldColumns, 12);
    }
    // Cell column c, row r of the field grid DrawGrid2, as a widget point for the mouse calls.
    QPoint at(int c, int r) const { return cellPoint(form->DrawGrid2, c, r); }
    // One move of the pointer with the right button held, as fast as a flick: no events in between.
    void moveHeld(QPoint to, Qt::KeyboardModifiers modifiers = {})
    {
        // The event's own button is NoButton while the held buttons are RightButton, as a drag's
        // move reports; sendEvent delivers it directly, so the widget sees exactly this one move.
        QMouseEvent e(QEvent::MouseMove, to, form->DrawGrid2->mapToGlobal(to), Qt::NoButton, Qt::RightButton,
                      modifiers);
        QApplication::sendEvent(form->DrawGrid2, &e);
    }
    void pickTile(int slot)
    {
        // The palette DrawGrid3 holds 15 slots to a column: slot 11 is column (11 - 1) / 15 = 0,
        // row (11 - 1) % 15 = 10.
        QTest::mouseClick(form->DrawGrid3, Qt::LeftButton, {}, cellPoint(form->DrawGrid3, (slot - 1) / 15, (slot - 1) % 15));
        ASSERT_EQ(model->selectedTile, slot);
    }

    ScratchProject project;
};

// The stroke touches the 12 cells of row 0 and 5 more of column 11, 17 in all; cell (5, 0) already
// holds 7, so 16 are laid.
TEST_F(FieldEditing, AFastStrokeLeavesNoGapsAndOneUndoTakesItAllBack)
{
    split(5, 3);
    pickTile(7);
    // A left click lays the picked tile as its own history step, before the stroke.
    QTest::mouseClick(form->DrawGrid2, Qt::LeftButton, {}, at(5, 0));  // a cell laid before, crossed by the stroke
    ASSERT_EQ(model->fieldMap[5][0], 7);

    QTest::mousePress(form->DrawGrid2, Qt::RightButton, {}, at(0, 0));
    // With no move events between (0, 0) and (11, 0), every cell in between must come from the
    // stroke itself.
    moveHeld(at(11, 0));  // eleven cells in one move
    moveHeld(at(11, 5));
    QTest::mouseRelease(form->DrawGrid2, Qt::RightButton, {}, at(11, 5));

    for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(model->fieldMap[c][0], 7) << c;
        EXPECT_EQ(cellCentre(form->DrawGrid2, c, 0), tileColour(7)) << c;
    }
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(model->fieldMap[11][r], 7) << r;
    // The stroke turns only at (11, 0), so column 5 below row 0 stays empty.
    EXPECT_EQ(model->fieldMap[5][1], 0);
    EXPECT_EQ(form->DrawGrid2->Col(), 5) << "a stroke leaves the current cell where it was";
    EXPECT_EQ(form->StatusBar1->SimpleText(), QStringLiteral("Мазок: положено 16 клеток"));

    // One Ctrl+Z takes back the whole stroke; (5, 0) keeps 7 because the earlier click laid it,
    // not the stroke.
    pressKeys(Qt::Key_Z, Qt::ControlModifier);
    for (int c = 0; c < 12; ++c)
        EXPECT_EQ(model->fieldMap[c][0], c == 5 ? 7 : 0) << c;
    for (int r = 1; r < 6; ++r)
        EXPECT_EQ(model->fieldMap[11][r], 0) << r;
    EXPECT_EQ(cellCentre(form->DrawGrid2, 0, 0), White);
    EXPECT_EQ(cellCentre(form->DrawGrid2, 5, 0), tileColour(7));
    EXPECT_EQ(form->StatusBar1->SimpleText(), QStringLiteral("Отменено: мазок (положено 16 клеток)"));
}

TEST_F(FieldEditing, AStrokeOverOtherTilesLaysThePickedOneAndShiftEmpties)
{
    split(5, 3);
    pickTile(3);
    QTest::mouseClick(form->DrawGrid2, Qt::LeftButton, {}, at(2, 2));
    pickTile(9);
    // Cells 0 to 4 of row 2 are laid with 9, including (2, 2), which held 3: the status counts all
    // 5.
    QTest::mousePress(form->DrawGrid2, Qt::RightButton, {}, at(0, 2));
    moveHeld(at(4, 2));
    QTest::mouseRelease(form->DrawGrid2, Qt::RightButton, {}, at(4, 2));
    EXPECT_EQ(model->fieldMap[2][2], 9) << "a cell holding another tile gets the picked one in one pass";
    EXPECT_EQ(form->StatusBar1->SimpleText(), QStringLiteral("Мазок: положено 5 клеток"));

    // With Shift held the stroke empties cells 1 to 3 and leaves 0 and 4 with 9.
    QTest::mousePress(form->DrawGrid2, Qt::RightButton, Qt::ShiftModifier, at(1, 2));
    moveHeld(at(3, 2), Qt::ShiftModifier);
    QTest::mouseRelease(form->DrawGrid2, Qt::RightButton, Qt::ShiftModifier, at(3, 2));
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(model->fieldMap[c][2], c == 0 || c == 4 ? 9 : 0) << c;
    EXPECT_EQ(cellCentre(form->DrawGrid2, 2, 2), White);  // the empty-cell picture, as a toggle paints it
    EXPECT_TRUE(form->Image5->hasPicture());
    EXPECT_EQ(form->StatusBar1->SimpleText(), QStringLiteral("Мазок: стёрто 3 клетки"));

    // The word agrees with one cell as with many.
    QTest::mouseClick(form->DrawGrid2, Qt::RightButton, Qt::ShiftModifier, at(4, 2));
    // One erased cell takes the singular form of the verb and noun.
    EXPECT_EQ(form->StatusBar1->SimpleText(), QStringLiteral("Мазок: стёрта 1 клетка"));
    QTest::mouseClick(form->DrawGrid2, Qt::RightButton, {}, at(1, 4));  // far enough for no double-click
    EXPECT_EQ(form->StatusBar1->SimpleText(), QStringLiteral("Мазок: положена 1 клетка"));
    // The undo message repeats the status of the stroke it takes back.
    pressKeys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form->StatusBar1->SimpleText(), QStringLiteral("Отменено: мазок (положена 1 клетка)"));
}

TEST_F(FieldEditing, TheMiddleButtonPicksACellsTile)
{
    split(5, 3);
    pickTile(11);
    QTest::mouseClick(form->DrawGrid2, Qt::LeftButton, {}, at(3, 1));
    pickTile(2);
    // The middle button on (3, 1), which holds 11, selects 11 although 2 was picked.
    QTest::mouseClick(form->DrawGrid2, Qt::MiddleButton, {}, at(3, 1));
    EXPECT_EQ(model->selectedTile, 11);
    EXPECT_EQ(model->fieldMap[3][1], 11) << "a pick changes no cell";
    // Both previews show the picked tile at their pixel 24, 24.
    EXPECT_EQ(form->Image2->picture().pixel(24, 24), tileColour(11));
    EXPECT_EQ(form->Image4->picture().pixel(24, 24), tileColour(11));
    EXPECT_EQ(form->StatusBar1->SimpleText(), QStringLiteral("Выбрано: фрагмент 11 (из клетки 3, 1)"));
    // The next left click lays the tile the pick selected.
    QTest::mouseClick(form->DrawGrid2, Qt::LeftButton, {}, at(0, 4));
    EXPECT_EQ(model->fieldMap[0][4], 11);
}

// Tile 200 of a 20 x 20 split has no palette cell; the tileset view picks it.
TEST_F(FieldEditing, ATileBeyondThePalettesIsPickedInTheTilesetViewShownAndGenerated)
{
    // 400 tiles of 8 pixels make a tileset view 160 × 160 pixels.
    split(20, 20);
    showPage(0);
    // Tile 200 is column 199 % 20 = 19, row 199 / 20 = 9, so the click lands at (155, 77), inside
    // that tile.
    const int c = (200 - 1) % 20, r = (200 - 1) / 20;
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(c * 8 + 3, r * 8 + 5));
    ASSERT_EQ(model->selectedTile, 200);
    EXPECT_EQ(form->Image2->picture().pixel(24, 24), tileColour(200));
    EXPECT_EQ(form->StatusBar1->SimpleText(), QStringLiteral("Выбрано: фрагмент 200 (из набора)"));

    showPage(1);
    QTest::mouseClick(form->DrawGrid2, Qt::LeftButton, {}, at(1, 1));
    ASSERT_EQ(model->fieldMap[1][1], 200);
    // After EraseCells the check below credits the switch to page 2 and back with painting cell
    // (1, 1).
    form->DrawGrid2->EraseCells();
    showPage(2);
    showPage(1);  // the page refresh paints it, though its slot is above 99
    EXPECT_EQ(cellCentre(form->DrawGrid2, 1, 1), tileColour(200));

    showPage(3);
    click(form->BitBtn6);
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    const QByteArray level = test::readAll(project.src(QStringLiteral("Etap0.java")));
    // With 12 columns stored row by row, cell (1, 1) is entry 1 × 12 + 1 = 13, after 13 zeros.
    EXPECT_TRUE(level.contains("int[]pole={0,0,0,0,0,0,0,0,0,0,0,0,0,200,0,")) << level.constData();

    // Outside the split's tiles a click picks nothing.
    showPage(0);
    // x 165 lies past the 160 pixels of the view, so the selection stays 200.
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(165, 5));
    EXPECT_EQ(model->selectedTile, 200);
}

} // namespace
} // namespace kestrom
