// Undo and redo through the window's keys: what each step puts back and what the views then show.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "model/tile_block.h"
#include "tests/support/level_print.h"
#include "tests/ui/editor_fixture.h"
#include "widgets/draw_grid.h"
#include "widgets/image.h"
#include "widgets/number_box.h"
#include "widgets/speed_button.h"
#include "widgets/status_bar.h"

namespace kestrom {
namespace {

using test::tileColour;

const QRgb White = qRgb(255, 255, 255);

class UndoInTheWindow : public test::FieldWithTilesTest {
protected:
    void SetUp() override
    {
        FieldWithTilesTest::SetUp();
        sizeTo(80, 40);  // 10 x 5 cells of 8
        ASSERT_EQ(model->fieldColumns, 10);
    }
    // Its tests never click cells twice in a row close enough for a double-click.
    void undo() { pressKeys(Qt::Key_Z, Qt::ControlModifier); }
    void redo() { pressKeys(Qt::Key_Y, Qt::ControlModifier); }
    QString line() const { return form->StatusBar1->SimpleText(); }
};

TEST_F(UndoInTheWindow, AToggleGoesBackAndComesAgainWithItsPaint)
{
    clickCell(2, 1);
    ASSERT_EQ(cellCentre(form->DrawGrid2, 2, 1), tileColour(5));
    undo();
    EXPECT_EQ(model->fieldMap[2][1], 0);
    EXPECT_EQ(cellCentre(form->DrawGrid2, 2, 1), White);
    EXPECT_EQ(line(), QStringLiteral("Отменено: клетка 2, 1"));
    redo();
    EXPECT_EQ(model->fieldMap[2][1], 5);
    EXPECT_EQ(cellCentre(form->DrawGrid2, 2, 1), tileColour(5));
    EXPECT_EQ(line(), QStringLiteral("Повторено: клетка 2, 1"));
    pressKeys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(line(), QStringLiteral("Нечего повторять"));
}

TEST_F(UndoInTheWindow, ASizingGoesBackWithItsCountsTextsPictureAndTheTogglesItFired)
{
    clickCell(7, 3);
    const QString maximum = form->Label6->text(), field = form->Label8->text();
    sizeTo(40, 16);  // 5 x 2: the current cell moves to (4, 3), then (4, 1), toggling both
    ASSERT_EQ(model->fieldMap[4][3], 5);
    ASSERT_EQ(model->fieldMap[4][1], 5);

    undo();  // one step for all of it
    EXPECT_EQ(model->fieldColumns, 10);
    EXPECT_EQ(model->fieldRows, 5);
    EXPECT_EQ(form->DrawGrid2->ColCount(), 10);
    EXPECT_EQ(form->DrawGrid2->RowCount(), 5);
    EXPECT_EQ(form->Label6->text(), maximum);
    EXPECT_EQ(form->Label8->text(), field);
    EXPECT_EQ(form->Image3->width(), 80);
    EXPECT_EQ(form->Image3->height(), 40);
    EXPECT_EQ(model->fieldMap[4][3], 0);
    EXPECT_EQ(model->fieldMap[4][1], 0);
    EXPECT_EQ(model->fieldMap[7][3], 5);
    EXPECT_EQ(cellCentre(form->DrawGrid2, 7, 3), tileColour(5));
    EXPECT_EQ(line(), QStringLiteral("Отменено: размер поля 5 × 2"));

    // Putting the counts back fired no toggle of its own.
    EXPECT_EQ(model->fieldMap[form->DrawGrid2->Col()][form->DrawGrid2->Row()],
              form->DrawGrid2->Col() == 7 && form->DrawGrid2->Row() == 3 ? 5 : 0);

    redo();
    EXPECT_EQ(form->DrawGrid2->ColCount(), 5);
    EXPECT_EQ(form->Label8->text(), QStringLiteral("40x16"));
    EXPECT_EQ(model->fieldMap[4][1], 5);
    EXPECT_EQ(form->Image3->width(), 40);
}

TEST_F(UndoInTheWindow, ASplitGoesBackWithItsNumberBoxesAndPalettes)
{
    showPage(0);
    typeInto(form->SpinEdit1, QStringLiteral("2"));
    typeInto(form->SpinEdit2, QStringLiteral("1"));
    click(form->BitBtn1);
    ASSERT_EQ(model->tileCount, 2);
    ASSERT_EQ(form->DrawGrid2->DefaultColWidth(), 20);
    typeInto(form->SpinEdit1, QStringLiteral("7"));  // typed, not used by any split
    form->DrawGrid1->setFocus();  // in the box the keys would undo the typing

    undo();
    EXPECT_EQ(model->tileCount, 15);
    EXPECT_EQ(form->SpinEdit1->Value(), 5);
    EXPECT_EQ(form->SpinEdit2->Value(), 3);
    EXPECT_EQ(form->DrawGrid2->DefaultColWidth(), 8);
    for (int p = 0; p < 15; ++p)
        EXPECT_EQ(cellCentre(form->DrawGrid1, p / 15, p % 15), tileColour(p + 1)) << p;
    EXPECT_EQ(line(), QStringLiteral("Отменено: разбиение 2 × 1"));

    redo();
    EXPECT_EQ(form->SpinEdit1->Value(), 2);
    EXPECT_EQ(form->SpinEdit2->Value(), 1);
    EXPECT_EQ(cellCentre(form->DrawGrid1, 0, 2), White);  // tile 3 is gone from the palette
}

TEST_F(UndoInTheWindow, TheClearComesBackWholeAndPainted)
{
    for (int c = 0; c < 10; ++c)
        clickCell(c, c % 5);
    click(form->BitBtn2);
    undo();
    for (int c = 0; c < 10; ++c) {
        EXPECT_EQ(model->fieldMap[c][c % 5], 5);
        EXPECT_EQ(cellCentre(form->DrawGrid2, c, c % 5), tileColour(5)) << c;
    }
    EXPECT_EQ(line(), QStringLiteral("Отменено: очистка поля"));
}

// The window's own history, at its real 64 MB: fills of a 501 x 501 field cost
// about 2 MB a step, so the oldest go while the newest stay whole.
TEST_F(UndoInTheWindow, AtSixtyFourMegabytesTheOldestStepsGoAndTheKeptOnesUndoExactly)
{
    ASSERT_EQ(document->history().byteLimit(), size_t(64) << 20) << "the window's document keeps the default";
    setLevel([](LevelData& level) {
        level.fieldColumns = TableSize;
        level.fieldRows = TableSize;
    });
    ASSERT_EQ(form->DrawGrid2->ColCount(), TableSize);
    const auto print = [&] {
        const test::LevelPrint p = test::levelPrint(*model);
        return std::hash<std::string>()(p.levelClass + p.obstacleClass + p.snapshot);
    };
    // Fill k lays tiles k and k + 1 one above the other, so every cell changes at every
    // step and the step keeps the old and the new value of each.
    const auto brush = [](int k) { return TileBlock{1, 2, {k % 15 + 1, (k + 1) % 15 + 1}}; };
    constexpr int Fills = 45;
    std::vector<size_t> after{print()};  // the level after k fills
    for (int k = 1; k <= Fills; ++k) {
        ASSERT_EQ(document->fillRectangle(0, 0, TableSize - 1, TableSize - 1, brush(k)), int64_t{TableSize} * TableSize);
        after.push_back(print());
    }

    const UndoHistory& history = document->history();
    const size_t kept = history.size();
    const size_t stepBytes = history.nextUndo()->bytes();
    ASSERT_GT(stepBytes, size_t(1) << 20);
    EXPECT_LT(kept, size_t(Fills)) << "nothing was dropped";
    EXPECT_LE(history.bytes(), size_t(64) << 20);
    // As many steps as 64 MB hold, not fewer: the limit is the real one.
    EXPECT_GE(kept + 1, (size_t(64) << 20) / stepBytes);
    EXPECT_LE(kept, (size_t(64) << 20) / stepBytes);

    form->DrawGrid2->setFocus();  // in a number box the keys would undo the typing there
    for (size_t j = 1; j <= kept; ++j) {
        undo();
        ASSERT_EQ(line(), QStringLiteral("Отменено: прямоугольник 501 × 501")) << j;
        ASSERT_EQ(print(), after[Fills - j]) << "undo " << j << " of " << kept;
    }
    undo();
    EXPECT_EQ(line(), QStringLiteral("Нечего отменять"));
    EXPECT_EQ(print(), after[Fills - kept]) << "undo stops where the dropped steps began";
    EXPECT_NE(after[Fills - kept], after[0]);

    for (size_t j = 0; j < kept; ++j)
        redo();
    EXPECT_EQ(print(), after[Fills]);
    EXPECT_EQ(line(), QStringLiteral("Повторено: прямоугольник 501 × 501"));
    redo();
    EXPECT_EQ(line(), QStringLiteral("Нечего повторять"));
    // The views follow the level to the last step.
    EXPECT_EQ(cellCentre(form->DrawGrid2, 0, 0), tileColour(Fills % 15 + 1));
    EXPECT_EQ(cellCentre(form->DrawGrid2, 0, 1), tileColour((Fills + 1) % 15 + 1));
}

TEST_F(UndoInTheWindow, AnObstacleGoesAsOneStepAndThePictureIsTheRedrawOfTheLevel)
{
    showPage(2);
    form->SpeedButton1->click();
    QTest::mousePress(form->Image3, Qt::LeftButton, {}, {10, 20});
    QTest::mouseRelease(form->Image3, Qt::LeftButton, {}, {50, 30});
    form->SpeedButton4->click();
    QTest::mouseClick(form->Image3, Qt::LeftButton, {}, {60, 35});
    ASSERT_EQ(model->obstacleCount, 1);
    ASSERT_EQ(model->entrance.Left, 60);

    undo();
    EXPECT_EQ(model->entrance.Left, 0);
    EXPECT_EQ(line(), QStringLiteral("Отменено: вход 60, 35"));
    undo();
    EXPECT_EQ(model->obstacleCount, 0);  // the press went with its release: one step
    EXPECT_EQ(line(), QStringLiteral("Отменено: преграда 1"));
    const QImage afterUndo = form->Image3->picture();
    form->pereris();
    EXPECT_EQ(afterUndo, form->Image3->picture());

    redo();
    EXPECT_EQ(model->obstacleCount, 1);
    EXPECT_EQ(model->obstacles[1], (TRect{10, 20, 50, 30}));
    EXPECT_EQ(line(), QStringLiteral("Повторено: преграда 1"));
}

TEST_F(UndoInTheWindow, InANumberBoxTheKeysUndoTheTyping)
{
    clickCell(1, 1);
    form->SpinEdit3->setFocus();
    auto* edit = form->SpinEdit3->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    const QString typed = edit->text();
    QTest::keyClicks(form->SpinEdit3, QStringLiteral("9"));
    ASSERT_NE(edit->text(), typed);
    pressKeys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), typed);
    EXPECT_EQ(model->fieldMap[1][1], 5) << "the level's history was left alone";
}

TEST_F(UndoInTheWindow, AnEmptyHistorySaysSoAndAnImportStartsANewOne)
{
    clickCell(1, 1);
    importThroughButton(project.addPng("u.png", test::solidTileset(5, 3, 8)));
    EXPECT_TRUE(line().endsWith(QStringLiteral("История правок начата заново.")));
    undo();
    EXPECT_EQ(line(), QStringLiteral("Нечего отменять"));
    EXPECT_EQ(model->fieldMap[1][1], 5);
}

} // namespace
} // namespace kestrom
