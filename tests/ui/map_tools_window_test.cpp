// The field's map tools and the markup page's fixes through the window: each gesture once, checked by what it generates, undone and redone.
#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/level_print.h"
#include "codegen/obstacle_class_writer.h"
#include "tests/ui/editor_fixture.h"
#include "widgets/size_dialog.h"

namespace kestrom {
namespace {

using Rows = std::vector<std::string>;

/// The field page after a 5 x 3 split of 8-pixel tiles, tile 5 picked, the field 6 x 4 cells.
class MapTools : public test::FieldWithTilesTest {
public:
    using EditorTest::pressKeys;

protected:
    // Sizes the field to 48 x 32 pixels, which with 8-pixel tiles is 6 columns by 4 rows. The
    // asserts stop the test here if that arithmetic fails, before any gesture table row is checked
    // against a wrong field.
    void SetUp() override
    {
        FieldWithTilesTest::SetUp();
        sizeTo(48, 32);
        ASSERT_EQ(model->fieldColumns, 6);
        ASSERT_EQ(model->fieldRows, 4);
    }
    void TearDown() override
    {
        // Clears the size dialog runner that the Ctrl+R gesture installs, so a later test on the
        // same process gets no canned 3 x 5 answer.
        SizeDialog::setRunner({});
        FieldWithTilesTest::TearDown();
    }

    /// The level as the window holds it, with the field's rows given as tile numbers.
    static void layRows(LevelData& level, const Rows& rows)
    {
        // The row count is the number of strings. The column count is how many numbers a row
        // parses, written again for every row, so the last row decides the width. fieldMap is
        // indexed column first, then row.
        level.fieldRows = int32_t(rows.size());
        for (size_t r = 0; r < rows.size(); ++r) {
            std::istringstream in(rows[r]);
            int32_t c = 0;
            // Extracts whitespace-separated numbers until extraction fails, so c ends as the count
            // read, for example 6 for "1 1 2 0 0 0".
            for (int32_t slot; in >> slot; ++c)
                level.fieldMap[c][r] = slot;
            level.fieldColumns = c;
        }
    }
    void lay(const Rows& rows)
    {
        // Goes through the fixture's setLevel so the window starts each case from exactly these
        // rows.
        setLevel([&](LevelData& level) { layRows(level, rows); });
    }
    /// What the level before would generate with these rows in its field: the
    /// generated classes are the check, and cells a smaller field leaves out stay.
    test::LevelPrint printWith(LevelValue value, const Rows& rows) const
    {
        // Edits the LevelValue taken before the gesture, passed by value here. Only the rows given
        // are written, so cells outside a smaller field keep their old numbers in the expectation.
        layRows(value.edit(), rows);
        // A separate document restored with the window's picked tile, label font size, tileset,
        // project folder and shown controls, so its level differs from the window's only where the
        // rows were laid.
        LevelDocument expected;
        expected.restore(value, model->selectedTile, model->labelFontSize, PixelImage(model->tileset),
                         model->projectDir, document->shownControls());
        return test::levelPrint(expected.level());
    }
    // Builds each row as the same space-separated text the Gestures table uses, reading fieldMap
    // column first, so rowsNow() compares directly with before and after.
    Rows rowsNow() const
    {
        Rows rows;
        for (int r = 0; r < model->fieldRows; ++r) {
            std::string row;
            for (int c = 0; c < model->fieldColumns; ++c)
                row += (c ? " " : "") + std::to_string(model->fieldMap[c][r]);
            rows.push_back(row);
        }
        return rows;
    }
    QString status() const { return form->StatusBar1->SimpleText(); }

public:
    QPoint at(int c, int r) const { return cellPoint(form->DrawGrid2, c, r); }
    // Qt reports a drag as a move with no button of its own and the held button in the buttons
    // mask. The event is sent straight to the grid, with its global position from mapToGlobal.
    void moveHeld(QPoint to, Qt::MouseButton held, Qt::KeyboardModifiers modifiers)
    {
        QMouseEvent e(QEvent::MouseMove, to, form->DrawGrid2->mapToGlobal(to), Qt::NoButton, held, modifiers);
        QApplication::sendEvent(form->DrawGrid2, &e);
    }
    // from and to are cells, not pixels. Press, one held move, release: when from equals to, this
    // is a click on one cell that still carries a move event.
    void drag(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint from, QPoint to)
    {
        QTest::mousePress(form->DrawGrid2, button, modifiers, at(from.x(), from.y()));
        moveHeld(at(to.x(), to.y()), button, modifiers);
        QTest::mouseRelease(form->DrawGrid2, button, modifiers, at(to.x(), to.y()));
    }
    // Ctrl with a right drag lays the picked tile, and adding Shift empties instead. As the table
    // shows, a drag that ends on its own cell fills a region, and a drag over several cells lays a
    // rectangle.
    void ctrlRight(QPoint from, QPoint to, bool emptying = false)
    {
        drag(Qt::RightButton, emptying ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier, from, to);
    }
    // A middle drag picks the cells between the two corners as a block brush, in either direction.
    void middle(QPoint from, QPoint to) { drag(Qt::MiddleButton, {}, from, to); }
    // A right click lays the brush, a single tile or a block. A block's top-left lands on the
    // clicked cell, and cells past the field's edge are dropped.
    void rightClick(int c, int r) { QTest::mouseClick(form->DrawGrid2, Qt::RightButton, {}, at(c, r)); }
    void hoverCell(int c, int r) { QTest::mouseMove(form->DrawGrid2, at(c, r)); }
    // Gives the grid focus so the field's Ctrl shortcuts reach it rather than another control.
    void onField() { form->DrawGrid2->setFocus(); }
    /// The grid as the screen shows it, outlines included.
    QImage onScreen() const { return form->DrawGrid2->grab().toImage(); }
    /// A point on the left edge of an outline that starts at the cell, in the grid's own pixels.
    QPoint outlineEdge(int c, int r) const
    {
        // Left - 1 is one pixel left of the cell, where an outline around it is drawn, and the
        // point is taken halfway down. clientOrigin shifts cell coordinates into the image that
        // grab() returns.
        const TRect cell = form->DrawGrid2->CellRect(c, r);
        return form->DrawGrid2->clientOrigin() + QPoint(cell.Left - 1, (cell.Top + cell.Bottom) / 2);
    }
};

// One case of the parameterised test: the field laid first, the action on the fixture, the rows it
// must leave and the exact status line it must show.
struct Gesture {
    const char* name;
    Rows before;
    std::function<void(MapTools&)> act;
    Rows after;
    QString status;
};

// Each count in a status is the number of cells changed. In the first case, the 1s reachable from
// 0, 0 across sides are 2 in row 0, 1 in row 1, 4 in row 2 and 1 in row 3, which makes 8. The
// rectangle from 4, 3 to 1, 1 spans columns 1 to 4 and rows 1 to 3, so 4 x 3. The emptying one
// from 5, 0 to 3, 1 spans 3 x 2.
const Gesture Gestures[] = {
    {"fill bounded by other tiles and the field's edge",
     {"1 1 2 0 0 0", "1 2 2 0 0 0", "1 1 1 1 3 3", "2 2 2 1 3 3"},
     [](MapTools& t) { t.ctrlRight({0, 0}, {0, 0}); },
     {"5 5 2 0 0 0", "5 2 2 0 0 0", "5 5 5 5 3 3", "2 2 2 5 3 3"},
     QStringLiteral("Заливка: 8 клеток")},
    {"fill of empty cells, which do not leak diagonally",
     {"0 0 1 0 0 0", "0 0 1 0 0 0", "1 1 0 0 0 0", "0 0 0 0 0 0"},
     [](MapTools& t) { t.ctrlRight({1, 1}, {1, 1}); },
     {"5 5 1 0 0 0", "5 5 1 0 0 0", "1 1 0 0 0 0", "0 0 0 0 0 0"},
     QStringLiteral("Заливка: 4 клетки")},
    {"Ctrl + Shift + right click empties the region",
     {"3 3 3 0 0 0", "3 1 3 0 0 0", "3 3 3 0 0 0", "0 0 0 0 0 3"},
     [](MapTools& t) { t.ctrlRight({2, 2}, {2, 2}, true); },
     {"0 0 0 0 0 0", "0 1 0 0 0 0", "0 0 0 0 0 0", "0 0 0 0 0 3"},
     QStringLiteral("Заливка: 8 клеток")},
    {"a rectangle dragged up and to the left",
     {"1 1 1 1 1 1", "1 1 1 1 1 1", "1 1 1 1 1 1", "1 1 1 1 1 1"},
     [](MapTools& t) { t.ctrlRight({4, 3}, {1, 1}); },
     {"1 1 1 1 1 1", "1 5 5 5 5 1", "1 5 5 5 5 1", "1 5 5 5 5 1"},
     QStringLiteral("Прямоугольник 4 × 3")},
    {"an emptying rectangle dragged down and to the left",
     {"1 1 1 1 1 1", "1 1 1 1 1 1", "1 1 1 1 1 1", "1 1 1 1 1 1"},
     [](MapTools& t) { t.ctrlRight({5, 0}, {3, 1}, true); },
     {"1 1 1 0 0 0", "1 1 1 0 0 0", "1 1 1 1 1 1", "1 1 1 1 1 1"},
     QStringLiteral("Прямоугольник 3 × 2")},
    {"a block picked with the middle button and laid partly outside the field",
     {"1 2 0 0 0 0", "3 0 0 0 0 0", "0 0 0 0 0 0", "0 0 0 0 0 9"},
     [](MapTools& t) {
         // The block 1 2 / 3 0 laid at 5, 2 only fits its left column inside the field. So 1 goes
         // to 5, 2 and 3 replaces the 9 at 5, 3, which makes 2 cells laid.
         t.middle({0, 0}, {1, 1});
         t.rightClick(5, 2);
     },
     {"1 2 0 0 0 0", "3 0 0 0 0 0", "0 0 0 0 0 1", "0 0 0 0 0 3"},
     QStringLiteral("Мазок: положено 2 клетки")},
    {"a fill with a block repeated from the clicked cell",
     {"7 8 4 4 4 4", "0 0 0 0 0 0", "4 4 4 4 4 4", "0 0 0 0 0 0"},
     [](MapTools& t) {
         // Dragged from right to left, the block is still 7 8 in field order. The fill of the six
         // empty cells of row 1 repeats it with 7 on the clicked cell 1, 1, so column 0 gets 8.
         t.middle({1, 0}, {0, 0});
         t.ctrlRight({1, 1}, {1, 1});
     },
     {"7 8 4 4 4 4", "8 7 8 7 8 7", "4 4 4 4 4 4", "0 0 0 0 0 0"},
     QStringLiteral("Заливка: 6 клеток")},
    {"Ctrl+X empties the block picked up",
     {"1 2 3 0 0 0", "4 5 6 0 0 0", "0 0 0 0 0 0", "0 0 0 0 0 0"},
     [](MapTools& t) {
         // Picks 2 3 / 5 6, columns 1 to 2 and rows 0 to 1. Ctrl+X empties those 4 cells.
         t.middle({1, 0}, {2, 1});
         t.onField();
         t.pressKeys(Qt::Key_X, Qt::ControlModifier);
     },
     {"1 0 0 0 0 0", "4 0 0 0 0 0", "0 0 0 0 0 0", "0 0 0 0 0 0"},
     QStringLiteral("Вырезано: блок 2 × 2, очищено 4 клетки")},
    {"Ctrl+H replaces the current cell's tile everywhere",
     {"4 1 4 0 0 0", "4 4 1 0 0 0", "0 0 0 0 0 4", "0 0 0 0 0 0"},
     [](MapTools& t) {
         t.onField();  // the grid's current cell is 0, 0
         // The current cell holds 4, and every 4 in the field becomes the picked 5: 0,0, 2,0, 0,1,
         // 1,1 and 5,2 are 5 cells.
         t.pressKeys(Qt::Key_H, Qt::ControlModifier);
     },
     {"5 1 5 0 0 0", "5 5 1 0 0 0", "0 0 0 0 0 5", "0 0 0 0 0 0"},
     QStringLiteral("Замена: фрагмент 4 на 5, 5 клеток")},
    {"Ctrl+R resizes the field and keeps the cells inside",
     {"1 2 3 4 5 6", "7 8 9 1 2 3", "0 0 0 0 0 0", "0 0 0 0 0 0"},
     [](MapTools& t) {
         // The runner stands in for the dialog. It checks the title and the current 6 x 4 size,
         // then answers 3 x 5, so columns 3 to 5 are cut and a fifth empty row is added.
         SizeDialog::setRunner([](const QString& title, QSize current) -> std::optional<QSize> {
             EXPECT_EQ(title, QStringLiteral("Размер поля в клетках…"));
             EXPECT_EQ(current, QSize(6, 4));
             return QSize(3, 5);
         });
         t.onField();
         t.pressKeys(Qt::Key_R, Qt::ControlModifier);
     },
     {"1 2 3", "7 8 9", "0 0 0", "0 0 0", "0 0 0"},
     QStringLiteral("Размер поля в клетках: 3 × 5")},
};

// Each Gestures entry runs on a fresh MapTools fixture of its own.
class EachGesture : public MapTools, public ::testing::WithParamInterface<Gesture> {};

TEST_P(EachGesture, GeneratesTheFieldAfterAndUndoesToTheFieldBefore)
{
    const Gesture& g = GetParam();
    lay(g.before);
    // Checks the laying itself first, so a mismatch after the action is the gesture's fault.
    ASSERT_EQ(rowsNow(), g.before);
    // Both are taken before the gesture: the print is the target for undo, and the value is the
    // base printWith edits.
    const test::LevelPrint before = test::levelPrint(*model);
    const LevelValue levelBefore(*model);

    g.act(*this);
    // reported collects the errors the window reports. Any error means the gesture failed
    // outright, and the output lists them.
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    EXPECT_EQ(rowsNow(), g.after);
    // The expectation is the before-value with only the rows replaced, so any other change the
    // gesture made to the level shows up as a difference in the generated print.
    EXPECT_EQ(test::levelPrint(*model), printWith(levelBefore, g.after));
    EXPECT_EQ(status(), g.status);
    // The grid must also repaint: each cell's centre shows its tile's test colour, or white where
    // the cell is 0.
    for (int r = 0; r < model->fieldRows; ++r)
        for (int c = 0; c < model->fieldColumns; ++c)
            ASSERT_EQ(cellCentre(form->DrawGrid2, c, r),
                      model->fieldMap[c][r] ? test::tileColour(model->fieldMap[c][r]) : qRgb(255, 255, 255))
                << c << ", " << r;

    // Undo and redo are field shortcuts, so the grid takes focus again before the keys.
    onField();
    pressKeys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(test::levelPrint(*model), before) << "one undo takes the whole gesture back";
    // Redo must give back exactly the generated result of the gesture, not just its rows.
    pressKeys(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(test::levelPrint(*model), printWith(levelBefore, g.after));
}

// gtest names allow only letters, digits and underscores, so each case name keeps just its letters
// and digits. "fill bounded by other tiles…" becomes "fillboundedbyothertiles…".
INSTANTIATE_TEST_SUITE_P(Field, EachGesture, ::testing::ValuesIn(Gestures), [](const auto& param) {
    std::string name;
    for (const char* p = param.param.name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            name += *p;
    return name;
});

TEST_F(MapTools, AGestureThatChangesNothingSaysSoAndMakesNoStep)
{
    lay({"5 5 0 0 0 0", "5 5 0 0 0 0", "0 0 0 0 0 0", "0 0 0 0 0 0"});
    // The count of done steps before the three gestures. The last check proves none of them added
    // one.
    const size_t steps = document->history().doneCount();
    // The field's top-left 2 x 2 already holds 5, the picked tile, so both the fill here and the
    // rectangle over it change nothing.
    ctrlRight({0, 0}, {0, 0});
    EXPECT_EQ(status(), QStringLiteral("Заливка ничего не меняет: эти клетки уже такие"));
    ctrlRight({0, 0}, {1, 1});
    EXPECT_EQ(status(), QStringLiteral("Прямоугольник 2 × 2 ничего не меняет: эти клетки уже такие"));
    onField();  // the current cell 0, 0 holds tile 5, which is the one picked
    pressKeys(Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(status(), QStringLiteral("Замена: в клетке уже фрагмент 5, менять нечего"));
    EXPECT_EQ(document->history().doneCount(), steps);
}

TEST_F(MapTools, EscapeCancelsADragWithTheOutlineShownAndTheFieldUntouched)
{
    lay({"1 1 1 1 1 1", "1 1 1 1 1 1", "1 1 1 1 1 1", "1 1 1 1 1 1"});
    const test::LevelPrint before = test::levelPrint(*model);
    // A screenshot before the press, to compare the outline against and to check that nothing is
    // left behind after Escape.
    const QImage plain = onScreen();
    const QPoint edge = outlineEdge(1, 1);
    QTest::mousePress(form->DrawGrid2, Qt::RightButton, Qt::ControlModifier, at(1, 1));
    // The held move from 1, 1 to 3, 2 gives a rectangle of 3 columns by 2 rows, shown only as a
    // status and an outline.
    moveHeld(at(3, 2), Qt::RightButton, Qt::ControlModifier);
    EXPECT_EQ(status(), QStringLiteral("Прямоугольник 3 × 2: отпустите, чтобы залить; Esc — отмена"));
    // The outline is drawn on screen only, along the rectangle's edge.
    EXPECT_NE(onScreen().pixel(edge), plain.pixel(edge));
    // Escape arrives while the button is still down.
    pressKeys(Qt::Key_Escape);
    EXPECT_EQ(status(), QStringLiteral("Отменено, поле не изменилось"));
    // The release after Escape must lay nothing, and the screen must return to the plain picture.
    QTest::mouseRelease(form->DrawGrid2, Qt::RightButton, Qt::ControlModifier, at(3, 2));
    EXPECT_EQ(test::levelPrint(*model), before);
    EXPECT_EQ(onScreen(), plain);
}

TEST_F(MapTools, TheBlockShowsWhereItWillLandAndEscapeOrAPickGoesBackToOneTile)
{
    lay({"1 2 0 0 0 0", "3 4 0 0 0 0", "0 0 0 0 0 0", "0 0 0 0 0 0"});
    // Picks the 2 x 2 block 1 2 / 3 4 as the brush.
    middle({0, 0}, {1, 1});
    EXPECT_EQ(status(), QStringLiteral("Кисть: блок 2 × 2 из клеток 0, 0 – 1, 1; правая кнопка кладёт его, Esc — один фрагмент"));
    const QImage plain = onScreen();
    hoverCell(3, 2);
    // The block's top-left follows the hovered cell, so its outline's left edge sits just left of
    // 3, 2.
    EXPECT_NE(onScreen().pixel(outlineEdge(3, 2)), plain.pixel(outlineEdge(3, 2))) << "the block's outline under the pointer";
    // Hovering at 4, 2 moves the outline one cell right, so the pixel left of 3, 2 is plain again.
    hoverCell(4, 2);
    EXPECT_EQ(onScreen().pixel(outlineEdge(3, 2)), plain.pixel(outlineEdge(3, 2))) << "it follows the pointer";

    onField();
    // With the focus on the grid, Escape drops the block and the brush is the picked tile 5 again.
    pressKeys(Qt::Key_Escape);
    EXPECT_EQ(status(), QStringLiteral("Кисть: фрагмент 5"));
    rightClick(4, 3);
    EXPECT_EQ(rowsNow()[3], "0 0 0 0 5 0") << "one tile again, not the block";

    // A block once more, then a palette pick replaces it with tile 7, as the one-cell result at 2,
    // 2 shows.
    middle({0, 0}, {1, 0});
    QTest::mouseClick(form->DrawGrid3, Qt::LeftButton, {}, cellPoint(form->DrawGrid3, 0, 6));  // tile 7 in a palette
    rightClick(2, 2);
    EXPECT_EQ(rowsNow()[2], "0 0 7 0 0 0");

    // A middle click without a drag picks the cell's tile, which is 4 at 1, 1, and makes it the
    // picked tile.
    QTest::mouseClick(form->DrawGrid2, Qt::MiddleButton, {}, at(1, 1));  // a middle click takes the cell's tile
    EXPECT_EQ(model->selectedTile, 4);
    EXPECT_EQ(status(), QStringLiteral("Выбрано: фрагмент 4 (из клетки 1, 1)"));
}

TEST_F(MapTools, APasteOfTextThatIsNoBlockIsRefusedAndTheBrushStays)
{
    lay({"1 2 0 0 0 0", "0 0 0 0 0 0", "0 0 0 0 0 0", "0 0 0 0 0 0"});
    // The brush is the block 1 2 picked from row 0.
    middle({0, 0}, {1, 0});
    // Each refused text and the prefix its status must start with: a non-number or 16 at row 2,
    // column 2; a short second row; and empty text at row 1.
    const struct {
        const char* text;
        const char* status;
    } refused[] = {
        {"1,2\n3,x\n", "Вставка отклонена, кисть прежняя: строка 2, столбец 2: "},
        {"1,2\n3,16\n", "Вставка отклонена, кисть прежняя: строка 2, столбец 2: "},
        {"1,2\n3\n", "Вставка отклонена, кисть прежняя: строка 2"},
        {"", "Вставка отклонена, кисть прежняя: строка 1"},
    };
    onField();
    for (const auto& r : refused) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(r.text));
        pressKeys(Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(status().startsWith(QString::fromUtf8(r.status))) << r.text << " -> " << status().toStdString();
    }
    // The brush survived all four refusals, so the right click at 3, 2 lays 1 2 in columns 3 and
    // 4.
    rightClick(3, 2);
    EXPECT_EQ(rowsNow()[2], "0 0 0 1 2 0") << "the block picked before";
}

TEST_F(MapTools, ABlockTravelsByClipboardToAnotherWindowAndFromASpreadsheet)
{
    lay({"1 2 3 0 0 0", "4 5 6 0 0 0", "0 0 0 0 0 0", "0 0 0 0 0 0"});
    middle({0, 0}, {2, 1});
    onField();
    // Ctrl+C writes the block as comma-separated rows, each ended by a newline.
    pressKeys(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1,2,3\n4,5,6\n"));
    EXPECT_EQ(status(), QStringLiteral("Скопировано: блок 3 × 2"));

    // A second editor window with its own level, split the same way.
    LevelDocument otherDocument;
    // A second TForm1 over a document of its own, so the clipboard is the only thing shared
    // between the windows.
    TForm1 other(otherDocument);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    // Copies the window's level, empties its 6 x 4 field, and restores it into the other document
    // with tile 5 picked.
    LevelValue value(*model);
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 4; ++r)
            value.edit().fieldMap[c][r] = 0;
    otherDocument.restore(value, 5, model->labelFontSize, PixelImage(model->tileset), model->projectDir,
                          document->shownControls());
    // The other window is switched to page 1 and made active before its DrawGrid2 gets the keys.
    other.PageControl1->setCurrentIndex(1);
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.DrawGrid2->setFocus();
    // Ctrl+V in the other grid makes the clipboard block its brush, and the right click lays it
    // with its top-left at 3, 2.
    QTest::keyClick(other.DrawGrid2, Qt::Key_V, Qt::ControlModifier);
    QTest::mouseClick(other.DrawGrid2, Qt::RightButton, {}, cellPoint(other.DrawGrid2, 3, 2));
    const LevelModel& there = otherDocument.level();
    // The 3 x 2 block lands whole: 1 at 3,2, 3 at 5,2 and 5 at 4,3.
    EXPECT_EQ(there.fieldMap[3][2], 1);
    EXPECT_EQ(there.fieldMap[5][2], 3);
    EXPECT_EQ(there.fieldMap[4][3], 5);
    EXPECT_EQ(other.StatusBar1->SimpleText(), QStringLiteral("Мазок: положено 6 клеток"));

    // What a spreadsheet puts there: tabs, Windows line ends; semicolons too.
    QGuiApplication::clipboard()->setText(QStringLiteral("9\t0\r\n0\t9\r\n"));
    // The first window is activated again before its own paste, so the shortcut reaches it.
    form->activateWindow();
    onField();
    pressKeys(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(status(), QStringLiteral("Вставлено кистью: блок 2 × 2; правая кнопка кладёт"));
    // The 2 x 2 block 9 0 / 0 9 laid at 4, 2 puts a 9 at 4, 2 and another at 5, 3.
    rightClick(4, 2);
    EXPECT_EQ(rowsNow()[2], "0 0 0 0 9 0");
    EXPECT_EQ(rowsNow()[3], "0 0 0 0 0 9");
}

TEST_F(MapTools, InANumberBoxTheKeysKeepTheirOwnMeaning)
{
    lay({"1 2 0 0 0 0", "0 0 0 0 0 0", "0 0 0 0 0 0", "0 0 0 0 0 0"});
    QGuiApplication::clipboard()->setText(QStringLiteral("72"));
    // Puts the focus in SpinEdit3, so the following keys go to the box and not to the field.
    typeInto(form->SpinEdit3, QString());
    pressKeys(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->SpinEdit3->text(), QStringLiteral("72")) << "the box took the text";
    EXPECT_EQ(model->selectedTile, 5) << "and the brush did not";
    const size_t steps = document->history().doneCount();
    // Ctrl+H and Ctrl+X in the box must add no step to the document's history.
    pressKeys(Qt::Key_H, Qt::ControlModifier);
    pressKeys(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(document->history().doneCount(), steps);
}

// ---- The markup page ----

class MarkupFixes : public test::EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // A 5 x 3 split of 8-pixel tiles, a field of 160 x 96 applied with BitBtn3, then nine
        // obstacles and the entrance laid before the markup page is shown.
        importAndSplit(project.addPng("t.png", test::solidTileset(5, 3, 8)), 5, 3);
        showPage(1);
        typeInto(form->SpinEdit3, QStringLiteral("160"));
        typeInto(form->SpinEdit4, QStringLiteral("96"));
        click(form->BitBtn3);
        setLevel([](LevelData& level) {
            // Obstacle k spans x from 10k to 10k + 8 and y from 10 to 30, so 5 is 50–58 and 6 is
            // 60–68, side by side without overlap.
            for (int k = 1; k <= 8; ++k)
                level.obstacles[k] = {10 * k, 10, 10 * k + 8, 30};
            level.obstacles[9] = {60, 20, 100, 40};  // over 6 and 7 and newer than both
            level.obstacleCount = 9;
            level.entrance = {140, 70, 0, 0};
        });
        showPage(2);
    }
    // The pointer's position over Image3 decides which obstacle or entrance the keys act on.
    void point(int x, int y) { QTest::mouseMove(form->Image3, {x, y}); }
    QString status() const { return form->StatusBar1->SimpleText(); }
    test::ScratchProject project;
};

TEST_F(MarkupFixes, DeleteRemovesTheNewestObstacleUnderThePointerAndTheLaterOnesMoveDown)
{
    point(52, 15);  // inside 5 only
    pressKeys(Qt::Key_Delete);
    EXPECT_EQ(status(), QStringLiteral("Удалена преграда 5 из 9"));
    ASSERT_EQ(model->obstacleCount, 8);
    // The obstacle that was 6 moved down to slot 5, and the one that was 9 moved to slot 8.
    EXPECT_EQ(model->obstacles[5], (TRect{60, 10, 68, 30}));
    EXPECT_EQ(model->obstacles[8], (TRect{60, 20, 100, 40}));
    // The generated obstacle class uses the new numbering: slot 8 holds the old 9's 60 and 40, and
    // no slot 9 is written.
    const std::string generated(obstacleClassText(*model).view());
    EXPECT_NE(generated.find("[8][1]=60;"), std::string::npos) << generated;
    EXPECT_NE(generated.find("[8][4]=40;"), std::string::npos) << generated;
    EXPECT_EQ(generated.find("[9][1]="), std::string::npos) << generated;

    // 62, 25 lies inside the old 6 (60–68, 10–30) and the old 9 (60–100, 20–40). The newest of the
    // two goes, and 5 is untouched.
    point(62, 25);  // inside the old 6 (now 5) and the newest, now 8
    pressKeys(Qt::Key_Delete);
    EXPECT_EQ(status(), QStringLiteral("Удалена преграда 8 из 8"));
    EXPECT_EQ(model->obstacles[5], (TRect{60, 10, 68, 30}));

    // 130, 60 is outside every obstacle left, so nothing is removed and the count stays 7.
    point(130, 60);
    pressKeys(Qt::Key_Delete);
    EXPECT_EQ(status(), QStringLiteral("Под указателем нет преграды: наведите его на ту, что удалить"));
    EXPECT_EQ(model->obstacleCount, 7);

    // Two undos restore both deletions, with the original obstacle 5 back in slot 5.
    pressKeys(Qt::Key_Z, Qt::ControlModifier);
    pressKeys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model->obstacleCount, 9);
    EXPECT_EQ(model->obstacles[5], (TRect{50, 10, 58, 30}));
}

TEST_F(MarkupFixes, CtrlArrowsMoveTheObstacleOrTheEntranceByAPixelOrATile)
{
    point(12, 15);  // obstacle 1
    // Ctrl with an arrow moves the obstacle one pixel, both its left and its right edge.
    pressKeys(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(model->obstacles[1], (TRect{11, 10, 19, 30}));
    EXPECT_EQ(status(), QStringLiteral("Преграда 1: от 11, 10 до 19, 30"));
    // A tile's move carries it from under the pointer; the next keys still move it.
    pressKeys(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    pressKeys(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    pressKeys(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(model->obstacles[1], (TRect{11, 34, 19, 54}));
    EXPECT_EQ(model->obstacles[2], (TRect{20, 10, 28, 30})) << "nothing else moved";

    point(141, 71);  // on the entrance
    // One tile left takes the entrance from 140 to 132.
    pressKeys(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(model->entrance.Left, 132);
    EXPECT_EQ(model->entrance.Top, 70);
    EXPECT_EQ(status(), QStringLiteral("Вход: 132, 70"));

    // At 150, 90 there is neither an obstacle nor the entrance, so nothing moves and no step is
    // added.
    const size_t steps = document->history().doneCount();
    point(150, 90);
    pressKeys(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(status(), QStringLiteral("Под указателем нет ни преграды, ни входа: наведите его на то, что сдвинуть"));
    EXPECT_EQ(document->history().doneCount(), steps);
    // The undo takes back the last step, the entrance's move, restoring 140.
    pressKeys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model->entrance.Left, 140);
}

TEST_F(MarkupFixes, TheKeyboardCrosshairPointsTooWhereTheMouseIsAway)
{
    tabInto(form->Image3);
    // Each arrow moves the crosshair one pixel here, so it ends at 42, 15, inside obstacle 4
    // (40–48, 10–30) and no other.
    for (int i = 0; i < 42; ++i)
        pressKeys(Qt::Key_Right);  // the crosshair starts at 0, 0
    for (int i = 0; i < 15; ++i)
        pressKeys(Qt::Key_Down);
    pressKeys(Qt::Key_Delete);
    EXPECT_EQ(status(), QStringLiteral("Удалена преграда 4 из 9"));
}

TEST_F(MarkupFixes, AnObstacleDrawnTheWrongWayIsNamedAsSoonAsItIsDrawn)
{
    click(form->SpeedButton1);
    // Pressed at 120, 80 and released at 110, 60, the obstacle runs right to left and upwards. It
    // is number 10, after the nine from SetUp.
    QTest::mousePress(form->Image3, Qt::LeftButton, {}, {120, 80});
    QTest::mouseRelease(form->Image3, Qt::LeftButton, {}, {110, 60});
    ASSERT_EQ(model->obstacleCount, 10);
    EXPECT_TRUE(status().startsWith(QStringLiteral("Преграда 10: "))) << status().toStdString();
    // After the obstacle's number, the status must carry more text past a ". ".
    EXPECT_GT(status().indexOf(QStringLiteral(". ")), 0) << "what the game makes of it follows: "
                                                         << status().toStdString();
}

} // namespace
} // namespace kestrom
