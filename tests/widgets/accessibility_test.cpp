// What screen readers see of the grid, the picture control, the number box and covered controls, and what they are told when the current cell moves.
#include <QAccessible>
#include <QLabel>
#include <QTest>
#include <limits>
#include <ostream>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

#include "widgets/accessibility.h"
#include "widgets/draw_grid.h"
#include "widgets/image.h"
#include "widgets/number_box.h"
#include "widgets/speed_button.h"

namespace kestrom {
namespace {

// With the borders added back the client area is 36 x 25. Cells have a pitch of 11 pixels, 10 plus
// a line, as cell (1, 2) at (22, 11) shows. So three columns take 33 pixels and two rows take 22.
// Each cell is named from c * 10 + r, so column 2, row 1 reads 21.
class AccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        installAccessibility();
        window.resize(300, 200);
        grid = new DrawGrid(&window);
        grid->setGeometry(10, 10, 36 + 2 * DrawGrid::BorderWidth, 25 + 2 * DrawGrid::BorderWidth);
        grid->setColCount(3);
        grid->setRowCount(2);
        grid->setDefaultColWidth(10);
        grid->setDefaultRowHeight(10);
        grid->setAccessibleName(QStringLiteral("поле"));
        grid->OnCellName = [](int c, int r) { return QStringLiteral("фрагмент %1").arg(c * 10 + r); };
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QAccessibleInterface* of(QObject* o) { return QAccessible::queryAccessibleInterface(o); }

    QWidget window;
    DrawGrid* grid = nullptr;
};

// Children are numbered row by row, index row * 3 + col, so (row 1, col 2) is child 5 of 6. Cells
// outside 2 x 3 give null.
TEST_F(AccessibilityTest, AGridIsATableOfCellsNamedByTheirTilesWithTheCurrentCellSelected)
{
    QAccessibleInterface* iface = of(grid);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Table);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("поле"));
    QAccessibleTableInterface* table = iface->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->columnCount(), 3);
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(iface->childCount(), 6);

    struct Case { int row, col; const char* name; };
    for (const Case& c : {Case{0, 0, "фрагмент 0"}, Case{1, 2, "фрагмент 21"}, Case{0, 2, "фрагмент 20"}}) {
        QAccessibleInterface* cell = table->cellAt(c.row, c.col);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->role(), QAccessible::Cell);
        EXPECT_EQ(cell->text(QAccessible::Name).toStdString(), c.name);
        EXPECT_EQ(cell->parent(), iface);
        EXPECT_EQ(iface->indexOfChild(cell), c.row * 3 + c.col);
        EXPECT_EQ(iface->child(c.row * 3 + c.col), cell);
        EXPECT_EQ(cell->tableCellInterface()->rowIndex(), c.row);
        EXPECT_EQ(cell->tableCellInterface()->columnIndex(), c.col);
    }
    EXPECT_EQ(table->cellAt(2, 0), nullptr);
    EXPECT_EQ(table->cellAt(0, 3), nullptr);

    // Right then Down moves the current cell from (0, 0) to (row 1, col 1). That cell is the
    // single selected cell and carries both selected and focused.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Down);
    const QList<QAccessibleInterface*> current = table->selectedCells();
    ASSERT_EQ(current.size(), 1);
    EXPECT_EQ(current.front(), table->cellAt(1, 1));
    EXPECT_TRUE(current.front()->state().selected);
    EXPECT_TRUE(current.front()->state().focused);
    EXPECT_FALSE(table->cellAt(0, 0)->state().selected);

    // A reader's point lands on the cell under it; a grid line holds none.
    const QPoint onCell = grid->mapToGlobal(grid->clientOrigin() + QPoint(25, 15));
    EXPECT_EQ(iface->childAt(onCell.x(), onCell.y()), table->cellAt(1, 2));
    const QPoint onLine = grid->mapToGlobal(grid->clientOrigin() + QPoint(10, 5));
    EXPECT_EQ(iface->childAt(onLine.x(), onLine.y()), nullptr);
    EXPECT_EQ(table->cellAt(1, 2)->rect(), QRect(grid->mapToGlobal(grid->clientOrigin() + QPoint(22, 11)), QSize(10, 10)));
}

TEST_F(AccessibilityTest, CellsBeyondTheVisiblePartAreMarkedInvisibleAndFewerColumnsDropThem)
{
    QAccessibleTableInterface* table = of(grid)->tableInterface();
    EXPECT_FALSE(table->cellAt(1, 2)->state().invisible);
    // Column 3 starts at pixel 33, so 3 of its pixels still show within 36 and it stays visible.
    // Column 4 starts at 44, past the edge, and is marked invisible.
    grid->setColCount(5);  // in 36 pixels column 3 is cut short and column 4 is off the grid
    EXPECT_FALSE(table->cellAt(0, 3)->state().invisible);
    EXPECT_TRUE(table->cellAt(0, 4)->state().invisible);
    grid->setColCount(2);
    EXPECT_EQ(table->cellAt(0, 2), nullptr);
    EXPECT_EQ(of(grid)->childCount(), 4);
}

/// One event a screen reader got: its kind and the grid cell it names.
struct Heard {
    QAccessible::Event type;
    int row, col;
    // The defaulted comparison lets the tests compare whole event lists with EXPECT_EQ.
    bool operator==(const Heard&) const = default;
};

// googletest picks up this PrintTo, so failed comparisons show an event kind and its cell instead
// of raw bytes.
void PrintTo(const Heard& h, std::ostream* os)
{
    *os << (h.type == QAccessible::Focus ? "focus" : h.type == QAccessible::Selection ? "selection" : "other")
        << " (" << h.row << ", " << h.col << ")";
}

// listen is handed over as a plain function, so it records into this file-level list.
std::vector<Heard> heard;

// Only events whose interface is a table cell are recorded; events from the grid itself or other
// widgets are dropped.
void listen(QAccessibleEvent* event)
{
    QAccessibleInterface* iface = event->accessibleInterface();
    QAccessibleTableCellInterface* cell = iface ? iface->tableCellInterface() : nullptr;
    if (cell)
        heard.push_back({event->type(), cell->rowIndex(), cell->columnIndex()});
}

/// The grid of AccessibilityTest with a screen reader listening.
class CurrentCellEvents : public AccessibilityTest {
protected:
    // The list is cleared after the listener is installed, so events raised during the grid's
    // setup are not heard by the test.
    void SetUp() override
    {
        AccessibilityTest::SetUp();
        setAccessibilityListener(listen);
        heard.clear();
    }
    void TearDown() override { setAccessibilityListener(nullptr); }
    // Returns everything heard since the last call and leaves the list empty, so each check sees
    // only the events of its own step.
    std::vector<Heard> take() { return std::exchange(heard, {}); }
};

TEST_F(CurrentCellEvents, AClickTellsTheReaderOfTheCellItMadeCurrent)
{
    grid->clearFocus();
    // The point 2 * 11 + 3, 1 * 11 + 3 = (25, 14) lies inside row 1, column 2. Focus is cleared
    // first so that the click itself gives the grid focus.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->clientOrigin() + QPoint(2 * 11 + 3, 1 * 11 + 3));
    ASSERT_TRUE(grid->hasFocus());
    const std::vector<Heard> got = take();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), (Heard{QAccessible::Focus, 1, 2}));

    // Clicking the current cell again still tells it, as the cell's handler runs again.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->clientOrigin() + QPoint(2 * 11 + 3, 1 * 11 + 3));
    EXPECT_EQ(take(), (std::vector<Heard>{{QAccessible::Focus, 1, 2}}));
}

TEST_F(CurrentCellEvents, EachKeyThatMovesTheCurrentCellTellsTheReaderOfTheNewCell)
{
    grid->setFocus();
    take();
    struct Case { Qt::Key key; std::vector<Heard> events; };
    // The walk starts at (0, 0). End stays in the row and goes to its last column, and Home goes
    // to column 0. PageUp over two rows reaches row 0, after which Up has nowhere to go.
    const Case cases[] = {
        {Qt::Key_Right, {{QAccessible::Focus, 0, 1}}},
        {Qt::Key_Down, {{QAccessible::Focus, 1, 1}}},
        {Qt::Key_End, {{QAccessible::Focus, 1, 2}}},
        {Qt::Key_Right, {}},  // already in the last column: nothing moved, nothing said
        {Qt::Key_Home, {{QAccessible::Focus, 1, 0}}},
        {Qt::Key_PageUp, {{QAccessible::Focus, 0, 0}}},
        {Qt::Key_Up, {}},
    };
    for (const Case& c : cases) {
        QTest::keyClick(grid, c.key);
        EXPECT_EQ(take(), c.events) << "key " << c.key;
    }
}

TEST_F(CurrentCellEvents, FewerColumnsOrRowsTellTheReaderWhereTheCurrentCellWent)
{
    // With the grid focused the cell gets the focus; without, as after pressing the
    // sizing button, it is reported as the newly selected cell and the focus stays.
    for (const bool focused : {true, false}) {
        grid->setColCount(3);
        grid->setRowCount(2);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_End);
        QTest::keyClick(grid, Qt::Key_Down);
        if (!focused)
            grid->clearFocus();
        ASSERT_EQ(grid->hasFocus(), focused);
        take();
        const QAccessible::Event type = focused ? QAccessible::Focus : QAccessible::Selection;

        grid->setColCount(2);
        EXPECT_EQ(take(), (std::vector<Heard>{{type, 1, 1}})) << "focused " << focused;
        grid->setRowCount(1);
        EXPECT_EQ(take(), (std::vector<Heard>{{type, 0, 1}})) << "focused " << focused;
        grid->setColCount(4);  // more columns leave the current cell where it is
        EXPECT_EQ(take(), std::vector<Heard>{}) << "focused " << focused;
    }
}

TEST_F(AccessibilityTest, APictureIsANamedImageOfItsPicturesSize)
{
    auto* image = new Image(&window);
    image->setGeometry(100, 10, 49, 49);
    image->setAccessibleName(QStringLiteral("выбранный фрагмент"));
    QAccessibleInterface* iface = of(image);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Graphic);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("выбранный фрагмент"));
    QAccessibleImageInterface* picture = iface->imageInterface();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->imageDescription(), QStringLiteral("выбранный фрагмент"));
    // Until canvas() is called the control has no picture and reports an empty size. Afterwards
    // the picture matches the 49 x 49 geometry.
    EXPECT_EQ(picture->imageSize(), QSize());
    image->canvas();
    EXPECT_EQ(picture->imageSize(), QSize(49, 49));
}

TEST_F(AccessibilityTest, ANumberBoxReportsItsValueAndBoundsAndIsNamedByItsLabel)
{
    auto* label = new QLabel(QStringLiteral("кол-во в ширину"), &window);
    auto* box = new NumberBox(&window);
    label->setBuddy(box);
    struct Case { int min, max, value; int reportedMin, reportedMax, reportedValue; };
    // A value of 50 within 1..20 is reported as 20. A 0..0 range is reported as the full int
    // range, with -7 kept as given.
    const Case cases[] = {
        {1, 20, 5, 1, 20, 5},
        {1, 20, 50, 1, 20, 20},
        {0, 0, -7, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), -7},  // no bounds
    };
    for (const Case& c : cases) {
        box->setRange(c.min, c.max);
        box->setValue(c.value);
        QAccessibleInterface* iface = of(box);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::SpinBox);
        EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("кол-во в ширину"));
        QAccessibleValueInterface* value = iface->valueInterface();
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->currentValue().toInt(), c.reportedValue) << c.value;
        EXPECT_EQ(value->minimumValue().toInt(), c.reportedMin);
        EXPECT_EQ(value->maximumValue().toInt(), c.reportedMax);
    }
}

// under lies wholly inside cover, which is created after it and so sits above it in Qt's sibling
// order. beside, at x = 200, is outside the cover. The cover itself is not covered by what lies
// beneath it.
TEST(AccessibilityCovered, AControlUnderASiblingThatCoversItIsLeftOutOfTheWindowsChildren)
{
    installAccessibility();
    QWidget window;
    window.setWindowTitle(QStringLiteral("окно"));
    auto* under = new SpeedButton(5, &window);
    under->setGeometry(8, 16, 25, 17);
    auto* beside = new SpeedButton(5, &window);
    beside->setGeometry(200, 16, 25, 17);
    auto* cover = new QWidget(&window);
    cover->setGeometry(0, 0, 150, 100);
    struct Case { QWidget* w; bool covered; };
    for (const Case& c : {Case{under, true}, Case{beside, false}, Case{cover, false}})
        EXPECT_EQ(isCoveredBySibling(c.w), c.covered);
    cover->hide();
    EXPECT_FALSE(isCoveredBySibling(under));  // a hidden cover covers nothing
}

} // namespace
} // namespace kestrom
