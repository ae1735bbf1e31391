// The main window as a screen reader and a keyboard user meet it, and every caption in its box.
#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <string>

#include "tests/ui/editor_fixture.h"

namespace kestrom {
namespace {

using test::ScratchProject;
using WindowAccessibility = test::EditorTest;
using WindowCaptions = test::EditorTest;

// The role and accessible name found for one object.
struct Node {
    QAccessible::Role role;
    std::string name;
};

// Every node of the tree below `iface` that stands for a named object, by object name;
// the cells of tables are read through the table interface instead. Unnamed nodes
// other than Qt's own plumbing ("qt_" objects) are collected apart.
void walk(QAccessibleInterface* iface, std::map<std::string, Node>& nodes, QStringList& unnamed)
{
    // A child interface may come back null, so the walk stops there.
    if (!iface)
        return;
    QObject* o = iface->object();
    const QString objectName = o ? o->objectName() : QString();
    const QString name = iface->text(QAccessible::Name);
    // Nodes are keyed by object name, so a later node with the same name replaces an earlier one.
    if (!objectName.isEmpty())
        nodes[objectName.toStdString()] = {iface->role(), name.toStdString()};
    // A node with an empty object name is also collected here when it has no name, because the
    // "qt_" check fails for an empty string.
    if (name.isEmpty() && !objectName.startsWith(QLatin1String("qt_")))
        unnamed << (o ? objectName + QLatin1Char('/') + QLatin1String(o->metaObject()->className())
                      : QStringLiteral("(a node without object)"));
    // The walk does not go into the cells of a table; the grid test reads them through the table
    // interface.
    if (iface->role() == QAccessible::Table)
        return;
    for (int i = 0; i < iface->childCount(); ++i)
        walk(iface->child(i), nodes, unnamed);
}

TEST_F(WindowAccessibility, EveryControlHasARoleAndANameAndTheCoveredButtonsAreLeftOut)
{
    std::map<std::string, Node> nodes;
    QStringList unnamed;
    // The walk starts at the window itself.
    walk(QAccessible::queryAccessibleInterface(form.get()), nodes, unnamed);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral(", ")).toStdString();

    using R = QAccessible::Role;
    // Each label and the control it captions share one accessible name. The pairs here are "кол-во
    // в ширину", "кол-во в высоту", "ширина поля", "высота поля" and "название уровня
    // (латиницей)".
    const std::map<std::string, Node> expected = {
        {"Form1", {R::Window, "Kestrom - Редактор карт"}},
        {"PageControl1", {R::Client, "страницы"}},
        {"TabSheet1", {R::PropertyPage, "разработка"}},
        {"TabSheet2", {R::PropertyPage, "составление"}},
        {"TabSheet3", {R::PropertyPage, "разметка"}},
        {"TabSheet4", {R::PropertyPage, "генерация"}},
        {"Image1", {R::Graphic, "набор фрагментов"}},
        {"GroupBox1", {R::Grouping, "фрагменты"}},
        {"DrawGrid1", {R::Table, "фрагменты"}},
        {"Image2", {R::Graphic, "выбранный фрагмент"}},
        {"Label1", {R::StaticText, "кол-во в ширину"}},
        {"SpinEdit1", {R::SpinBox, "кол-во в ширину"}},
        {"Label2", {R::StaticText, "кол-во в высоту"}},
        {"SpinEdit2", {R::SpinBox, "кол-во в высоту"}},
        {"BitBtn1", {R::PushButton, "разбить"}},
        {"BitBtn4", {R::PushButton, "загрузить"}},
        {"GroupBox2", {R::Grouping, "фрагменты"}},
        {"DrawGrid3", {R::Table, "фрагменты"}},
        {"Image4", {R::Graphic, "выбранный фрагмент"}},
        {"Image5", {R::Graphic, "пустая клетка"}},
        {"DrawGrid2", {R::Table, "поле"}},
        {"Label5", {R::StaticText, "макс."}},
        {"Label6", {R::StaticText, "макс."}},
        {"Label7", {R::StaticText, "реал."}},
        {"Label8", {R::StaticText, "реал."}},
        {"Label3", {R::StaticText, "ширина поля"}},
        {"SpinEdit3", {R::SpinBox, "ширина поля"}},
        {"Label4", {R::StaticText, "высота поля"}},
        {"SpinEdit4", {R::SpinBox, "высота поля"}},
        {"BitBtn3", {R::PushButton, "определить"}},
        {"BitBtn2", {R::PushButton, "очистить"}},
        {"Image3", {R::Graphic, "карта разметки"}},
        {"GroupBox3", {R::Grouping, "инструменты разметки"}},
        {"Label9", {R::StaticText, "преграды"}},
        {"SpeedButton1", {R::CheckBox, "разметить преграды"}},
        {"BitBtn5", {R::PushButton, "удалить преграду"}},
        {"Label10", {R::StaticText, "охрана"}},
        {"SpeedButton11", {R::CheckBox, "разметить охрану"}},
        {"SpeedButton17", {R::CheckBox, "насторойка охраны"}},
        {"BitBtn7", {R::PushButton, "удалить охрану"}},
        {"Label11", {R::StaticText, "область"}},
        {"SpeedButton4", {R::CheckBox, "область входа"}},
        {"SpeedButton7", {R::CheckBox, "область выхода"}},
        {"Label12", {R::StaticText, "название уровня (латиницей)"}},
        {"Edit1", {R::EditableText, "название уровня (латиницей)"}},
        {"BitBtn6", {R::PushButton, "сгенерировать код"}},
        {"StatusBar1", {R::StatusBar, "строка состояния"}},
    };
    // ASSERT_NE stops the test at the first object the tree lacks, so the later objects go
    // unchecked.
    for (const auto& [objectName, want] : expected) {
        SCOPED_TRACE(objectName);
        const auto found = nodes.find(objectName);
        ASSERT_NE(found, nodes.end());
        EXPECT_EQ(found->second.role, want.role);
        EXPECT_EQ(found->second.name, want.name);
    }
    // The page control covers them: nobody can see or press them.
    EXPECT_EQ(nodes.count("SpeedButton19"), 0u);
    EXPECT_EQ(nodes.count("SpeedButton20"), 0u);
}

// The sample 160 x 96 tileset split 5 x 3 gives 15 tiles of 32 x 32. A 96 x 64 field then has 3 x
// 2 cells.
TEST_F(WindowAccessibility, GridCellsAreNamedByTheirTilesAndTheSizeLabelsByTheirMeaning)
{
    ScratchProject project;
    importAndSplit(project.addSampleTileset(), 5, 3);
    showPage(1);
    typeInto(form->SpinEdit3, QStringLiteral("96"));
    typeInto(form->SpinEdit4, QStringLiteral("64"));
    click(form->BitBtn3);
    QTest::mouseClick(form->DrawGrid3, Qt::LeftButton, {}, cellPoint(form->DrawGrid3, 1, 0));  // tile 16: none
    QTest::mouseClick(form->DrawGrid3, Qt::LeftButton, {}, cellPoint(form->DrawGrid3, 0, 6));  // tile 7
    // Puts tile 7 into field cell column 2, row 1. cellPoint takes the column first.
    QTest::mouseClick(form->DrawGrid2, Qt::LeftButton, {}, cellPoint(form->DrawGrid2, 2, 1));

    // Takes the row first, the other way round from cellPoint. The tile grids list one tile per
    // row in column 0, so row 6 holds tile 7 and column 1 is empty.
    auto cellName = [](DrawGrid* grid, int row, int col) {
        QAccessibleTableInterface* t = QAccessible::queryAccessibleInterface(grid)->tableInterface();
        QAccessibleInterface* cell = t ? t->cellAt(row, col) : nullptr;
        return cell ? cell->text(QAccessible::Name).toStdString() : std::string("(no cell)");
    };
    struct Case { DrawGrid* grid; int row, col; const char* name; };
    const Case cases[] = {
        {form->DrawGrid3, 0, 0, "фрагмент 1"},  {form->DrawGrid3, 6, 0, "фрагмент 7"},
        {form->DrawGrid3, 14, 0, "фрагмент 15"}, {form->DrawGrid3, 0, 1, "пусто"},
        {form->DrawGrid1, 2, 0, "фрагмент 3"},   {form->DrawGrid2, 1, 2, "фрагмент 7"},
        {form->DrawGrid2, 0, 0, "пусто"},        {form->DrawGrid2, 2, 3, "(no cell)"},  // 3 x 2 cells
    };
    for (const Case& c : cases)
        EXPECT_EQ(cellName(c.grid, c.row, c.col), c.name) << c.grid->objectName().toStdString() << " " << c.row
                                                          << "," << c.col;

    QAccessibleTableInterface* field = QAccessible::queryAccessibleInterface(form->DrawGrid2)->tableInterface();
    // Only the field cell last clicked is reported as selected.
    ASSERT_EQ(field->selectedCells().size(), 1);
    EXPECT_EQ(field->selectedCells().front(), field->cellAt(1, 2));  // the cell last clicked is current
    EXPECT_EQ(field->columnCount(), 3);
    EXPECT_EQ(field->rowCount(), 2);

    // The accessible name joins the caption "реал." with the size the label shows.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form->Label8)->text(QAccessible::Name), QStringLiteral("реал. 96x64"));
    EXPECT_EQ(form->Label8->text(), QStringLiteral("96x64"));  // what the window shows stays as it was
}

// Twelve Tab presses from BitBtn5 on the markup page must reach the obstacle and entrance tools.
// They must not reach the guard tools, the exit tool or the two covered buttons.
TEST_F(WindowAccessibility, TabReachesTheEnabledMarkupToolsAndShowsWhereTheFocusIs)
{
    showPage(2);
    form->BitBtn5->setFocus();
    QStringList reached;
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget()->objectName();
    }
    EXPECT_TRUE(reached.contains(QStringLiteral("SpeedButton1"))) << reached.join(' ').toStdString();
    EXPECT_TRUE(reached.contains(QStringLiteral("SpeedButton4"))) << reached.join(' ').toStdString();
    for (const char* never : {"SpeedButton11", "SpeedButton17", "SpeedButton7", "SpeedButton19", "SpeedButton20"})
        EXPECT_FALSE(reached.contains(QLatin1String(never))) << never;

    form->SpeedButton4->setFocus(Qt::TabFocusReason);
    // The button is drawn differently while it has focus, so its image must change once focus
    // moves away.
    const QImage focused = form->SpeedButton4->grab().toImage();
    form->BitBtn5->setFocus(Qt::TabFocusReason);
    EXPECT_NE(form->SpeedButton4->grab().toImage(), focused);
    QTest::keyClick(form->SpeedButton4, Qt::Key_Space);  // unfocused: nothing
    form->SpeedButton4->setFocus(Qt::TabFocusReason);
    // Space on the focused speed button holds it down and chooses the entrance tool.
    QTest::keyClick(form->SpeedButton4, Qt::Key_Space);
    EXPECT_TRUE(form->SpeedButton4->Down());
    EXPECT_EQ(form->markupTool(), toolEntrance);
}

// Worked example for BitBtn1, 57 wide: its text may take at most 57 - 2 × 3 = 51 pixels.
// GroupBox1's title may take at most 105 - 16 = 89 pixels.
TEST_F(WindowCaptions, EveryCaptionFitsTheBoxItsControlWasLaidOutWith)
{
    // The boxes the form lays each control out in. A button's text needs 3 pixels a
    // side for its frame, a group box's title 8. Labels size themselves: their text
    // must fit their box.
    struct Case { const char* name; int width, height; };
    const Case cases[] = {
        {"GroupBox1", 105, 329}, {"Label1", 82, 13},     {"Label2", 81, 13},      {"BitBtn1", 57, 25},
        {"BitBtn4", 75, 25},     {"GroupBox2", 105, 329}, {"Label5", 29, 13},      {"Label7", 27, 13},
        {"Label3", 65, 13},      {"Label4", 64, 13},      {"BitBtn3", 75, 17},     {"BitBtn2", 75, 17},
        {"Label9", 49, 13},      {"SpeedButton1", 65, 17}, {"BitBtn5", 65, 17},    {"Label10", 35, 13},
        {"SpeedButton11", 65, 17}, {"SpeedButton17", 65, 17}, {"BitBtn7", 65, 17}, {"Label11", 41, 13},
        {"SpeedButton4", 65, 17}, {"SpeedButton7", 65, 17}, {"Label12", 148, 13}, {"Edit1", 121, 21},
        {"BitBtn6", 121, 49},    {"SpeedButton19", 25, 17}, {"SpeedButton20", 25, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* w = form->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(w, nullptr);
        const QFontMetrics fm = w->fontMetrics();
        QString text;
        int side = 0;
        // A widget of any other kind leaves the text empty and fails the ASSERT below.
        if (auto* l = qobject_cast<QLabel*>(w)) {
            text = l->text();
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            text = b->text();
            side = 3;
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            text = g->title();
            side = 8;
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            text = e->text();
            side = 3;
        }
        ASSERT_FALSE(text.isEmpty());
        EXPECT_LE(fm.horizontalAdvance(text) + 2 * side, c.width) << text.toStdString();
        // A framed control gives up one pixel top and bottom, so a 17-high speed button allows a
        // font 15 high. A label allows its full 13.
        EXPECT_LE(fm.height(), c.height - (side > 0 ? 2 : 0)) << text.toStdString();
        if (auto* l = qobject_cast<QLabel*>(w)) {
            // A label's own width must also stay within its box.
            EXPECT_LE(l->width(), c.width) << text.toStdString();
        }
    }
}

} // namespace
} // namespace kestrom
