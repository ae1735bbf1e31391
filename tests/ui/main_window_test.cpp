// The main window: its layout from the screen size, its controls and their event bindings.
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTabBar>
#include <QWindow>
#include <gtest/gtest.h>

#include "tests/ui/editor_fixture.h"
#include "ui/Unit2.h"
#include "widgets/bit_btn.h"
#include "widgets/draw_grid.h"
#include "widgets/image.h"
#include "widgets/number_box.h"
#include "widgets/page_control.h"
#include "widgets/speed_button.h"

namespace kestrom {
namespace {

using test::EditorTest;
using MainWindowLayout = EditorTest;
using MainWindowControls = EditorTest;

// Only the two listed screen sizes have expected geometry; any other screen fails the test at the
// ASSERT. In both cases the page control is 46 pixels lower than the screen, for example 768 - 46
// = 722. The field grid starts at x 110 and is 110 narrower than the page control, for example
// 1024 - 110 = 914. It is 34 lower than the page control, for example 722 - 34 = 688.
TEST_F(MainWindowLayout, PageControlAndFieldGridFollowTheScreen)
{
    struct Case { QSize screen; QSize pageControl; QRect fieldGrid; };
    const Case cases[] = {
        {{1024, 768}, {1024, 722}, {110, 0, 914, 688}},
        {{1280, 1024}, {1280, 978}, {110, 0, 1170, 944}},
    };
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const Case* c = nullptr;
    // Looks for the case whose screen matches exactly; c stays null if none does.
    for (const Case& candidate : cases)
        if (candidate.screen == screen)
            c = &candidate;
    ASSERT_NE(c, nullptr) << "unexpected screen " << screen.width() << "x" << screen.height();

    // The label font size is 10 on either screen.
    EXPECT_EQ(model->labelFontSize, 10);
    EXPECT_EQ(form->PageControl1->geometry(), QRect(QPoint(0, 0), c->pageControl));
    EXPECT_EQ(form->DrawGrid2->geometry(), c->fieldGrid);
    EXPECT_EQ(form->windowHandle()->title(), QStringLiteral("Kestrom - Редактор карт"));  // as the title bar shows it
    // The first page is the one shown at start.
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheet1);
    // A QRect's bottom is its top plus its height minus one, so this puts the status bar on the
    // window's last pixel row.
    EXPECT_EQ(form->StatusBar1->geometry().bottom(), form->height() - 1);
}

TEST_F(MainWindowControls, EveryControlHasItsNameCaptionBoundsAndState)
{
    // Labels size themselves to their text: only their corner is fixed (width -1).
    struct Case { const char* name; const char* parent; const char* caption; QRect bounds; bool enabled; };
    // Each row gives the object name, the direct parent's object name, the caption, the geometry
    // and whether the control is enabled. Four rows are disabled: SpeedButton11, SpeedButton17,
    // BitBtn7 and SpeedButton7.
    const Case cases[] = {
        {"Image1", "TabSheet1", "", {112, 0, 561, 481}, true},
        {"GroupBox1", "TabSheet1", "фрагменты", {0, 0, 105, 329}, true},
        {"DrawGrid1", "GroupBox1", "", {8, 16, 89, 249}, true},
        {"Image2", "GroupBox1", "", {8, 272, 49, 49}, true},
        {"Label1", "TabSheet1", "кол-во в ширину", {0, 344, -1, 0}, true},
        {"SpinEdit1", "TabSheet1", "5", {0, 360, 57, 22}, true},
        {"Label2", "TabSheet1", "кол-во в высоту", {0, 384, -1, 0}, true},
        {"SpinEdit2", "TabSheet1", "5", {0, 400, 57, 22}, true},
        {"BitBtn1", "TabSheet1", "разбить", {0, 424, 57, 25}, true},
        {"BitBtn4", "TabSheet1", "загрузить", {8, 456, 75, 25}, true},
        {"GroupBox2", "TabSheet2", "фрагменты", {0, 0, 105, 329}, true},
        {"DrawGrid3", "GroupBox2", "", {8, 16, 89, 249}, true},
        {"Image4", "GroupBox2", "", {8, 272, 49, 49}, true},
        {"Image5", "GroupBox2", "", {64, 280, 17, 17}, true},
        {"Label5", "TabSheet2", "макс.", {8, 328, -1, 0}, true},
        {"Label6", "TabSheet2", "", {48, 328, -1, 0}, true},
        {"Label7", "TabSheet2", "реал.", {8, 344, -1, 0}, true},
        {"Label8", "TabSheet2", "", {48, 344, -1, 0}, true},
        {"Label3", "TabSheet2", "ширина поля", {8, 360, -1, 0}, true},
        {"SpinEdit3", "TabSheet2", "0", {8, 376, 57, 22}, true},
        {"Label4", "TabSheet2", "высота поля", {8, 400, -1, 0}, true},
        {"SpinEdit4", "TabSheet2", "0", {8, 416, 57, 22}, true},
        {"BitBtn3", "TabSheet2", "определить", {8, 440, 75, 17}, true},
        {"BitBtn2", "TabSheet2", "очистить", {8, 464, 75, 17}, true},
        {"Image3", "TabSheet3", "", {112, 0, 617, 473}, true},
        {"GroupBox3", "TabSheet3", "", {0, 8, 97, 265}, true},
        {"Label9", "GroupBox3", "преграды", {16, 16, -1, 0}, true},
        {"SpeedButton1", "GroupBox3", "разметить", {8, 32, 65, 17}, true},
        {"BitBtn5", "GroupBox3", "удалить", {8, 48, 65, 17}, true},
        {"Label10", "GroupBox3", "охрана", {24, 80, -1, 0}, true},
        {"SpeedButton11", "GroupBox3", "разметить", {8, 96, 65, 17}, false},
        {"SpeedButton17", "GroupBox3", "насторойка", {8, 112, 65, 17}, false},
        {"BitBtn7", "GroupBox3", "удалить", {8, 128, 65, 17}, false},
        {"Label11", "GroupBox3", "область", {24, 168, -1, 0}, true},
        {"SpeedButton4", "GroupBox3", "входа", {8, 184, 65, 17}, true},
        {"SpeedButton7", "GroupBox3", "выхода", {8, 200, 65, 17}, false},
        {"Label12", "TabSheet4", "название уровня (латиницей)", {128, 16, -1, 0}, true},
        {"Edit1", "TabSheet4", "Etap0", {128, 40, 121, 21}, true},
        {"BitBtn6", "TabSheet4", "сгенерировать код", {128, 104, 121, 49}, true},
        {"SpeedButton19", "Form1", "вх", {8, 16, 25, 17}, true},
        {"SpeedButton20", "Form1", "вых", {32, 16, 25, 17}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lookup is by object name anywhere under the form. The parent check then pins the
        // widget to its direct parent.
        auto* w = form->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget()->objectName(), QString::fromLatin1(c.parent));
        // The caption is read according to the widget's type. A widget of none of these types
        // keeps an empty caption, which is why the images and grids expect "".
        QString caption;
        if (auto* l = qobject_cast<QLabel*>(w))
            caption = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            caption = b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            caption = g->title();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            caption = e->text();
        else if (auto* n = qobject_cast<NumberBox*>(w))
            caption = QString::number(n->Value());
        EXPECT_EQ(caption.toStdString(), c.caption);
        // QRect(x, y, -1, 0) has width -1, which marks a label. Only its corner is checked, and
        // its width must fit the caption text.
        if (c.bounds.width() == -1) {
            EXPECT_EQ(w->pos(), c.bounds.topLeft());
            EXPECT_GE(w->width(), w->fontMetrics().horizontalAdvance(caption));
        } else {
            EXPECT_EQ(w->geometry(), c.bounds);
        }
        EXPECT_EQ(w->isEnabled(), c.enabled);
    }

    // The four tabs must come in this order, and page i must be named TabSheet i + 1.
    const QStringList pages{"разработка", "составление", "разметка", "генерация"};
    ASSERT_EQ(form->PageControl1->count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(form->PageControl1->tabText(i), pages[i]);
        EXPECT_EQ(form->PageControl1->widget(i)->objectName(), QStringLiteral("TabSheet%1").arg(i + 1));
    }
    EXPECT_TRUE(form->Edit1->isReadOnly());

    struct Box { NumberBox* box; int min, max; };
    // The field size boxes start with the range 0 to 0, while the split boxes allow 1 to 20.
    for (const Box& b : {Box{form->SpinEdit1, 1, 20}, Box{form->SpinEdit2, 1, 20}, Box{form->SpinEdit3, 0, 0},
                         Box{form->SpinEdit4, 0, 0}}) {
        EXPECT_EQ(b.box->MinValue(), b.min);
        EXPECT_EQ(b.box->MaxValue(), b.max);
    }
    struct Grid { DrawGrid* grid; int cols, rows, w, h; };
    // The two palettes start with 5 x 15 cells of 15 pixels. The field starts as one cell of 10
    // pixels.
    for (const Grid& g : {Grid{form->DrawGrid1, 5, 15, 15, 15}, Grid{form->DrawGrid3, 5, 15, 15, 15},
                          Grid{form->DrawGrid2, 1, 1, 10, 10}}) {
        EXPECT_EQ(g.grid->ColCount(), g.cols);
        EXPECT_EQ(g.grid->RowCount(), g.rows);
        EXPECT_EQ(g.grid->DefaultColWidth(), g.w);
        EXPECT_EQ(g.grid->DefaultRowHeight(), g.h);
    }
    // These five buttons share group 1 and none starts pressed; SpeedButton19 and SpeedButton20
    // form group 5 of their own.
    for (SpeedButton* b : {form->SpeedButton1, form->SpeedButton11, form->SpeedButton17, form->SpeedButton4,
                           form->SpeedButton7}) {
        EXPECT_EQ(b->GroupIndex(), 1);
        EXPECT_FALSE(b->Down());
    }
    EXPECT_EQ(form->SpeedButton19->GroupIndex(), 5);
    EXPECT_EQ(form->SpeedButton20->GroupIndex(), 5);
}

TEST_F(MainWindowControls, OnlyTheDesignedEventsHaveHandlers)
{
    QStringList clicks, shows, selects, mice;
    // A handler counts as bound when its callable is set.
    for (auto* b : form->findChildren<BitBtn*>())
        if (b->OnClick)
            clicks << b->objectName();
    for (auto* t : form->findChildren<TabSheet*>())
        if (t->OnShow)
            shows << t->objectName();
    for (auto* g : form->findChildren<DrawGrid*>())
        if (g->OnSelectCell)
            selects << g->objectName();
    for (auto* i : form->findChildren<Image*>())
        if (i->OnMouseDown || i->OnMouseUp)
            mice << i->objectName();
    // Sorting makes the checks independent of the order findChildren returns.
    for (QStringList* l : {&clicks, &shows, &selects, &mice})
        l->sort();
    EXPECT_EQ(clicks, (QStringList{"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4", "BitBtn5", "BitBtn6", "BitBtn7"}));
    // TabSheet4 has no show handler.
    EXPECT_EQ(shows, (QStringList{"TabSheet1", "TabSheet2", "TabSheet3"}));
    EXPECT_EQ(selects, (QStringList{"DrawGrid1", "DrawGrid2", "DrawGrid3"}));
    // Besides the markup picture, only the tileset view's press, which picks a tile.
    EXPECT_EQ(mice, (QStringList{"Image1", "Image3"}));
    EXPECT_TRUE(form->Image3->OnMouseDown && form->Image3->OnMouseUp);
    // Image1 has a press handler but no release handler.
    EXPECT_TRUE(form->Image1->OnMouseDown && !form->Image1->OnMouseUp);

    // Both palettes run the one pick handler: the same cell picks the same slot.
    setLevel([](LevelData& level) { level.paletteMap[2][3] = 7; });
    form->DrawGrid3->OnSelectCell(2, 3);
    EXPECT_EQ(model->selectedTile, 7);
    setLevel([](LevelData& level) { level.paletteMap[2][3] = 9; });
    form->DrawGrid1->OnSelectCell(2, 3);
    EXPECT_EQ(model->selectedTile, 9);
}

// The settings window is built without being shown. It has six pages, and the third (index 2) is
// current.
TEST(SettingsWindow, IsBuiltHiddenWithItsPages)
{
    TForm2 form2;
    EXPECT_FALSE(form2.isVisible());
    EXPECT_EQ(form2.windowTitle(), QStringLiteral("настройка артеф"));
    ASSERT_EQ(form2.PageControl1->count(), 6);
    EXPECT_EQ(form2.PageControl1->currentIndex(), 2);
    EXPECT_EQ(form2.GroupBox1->title(), QStringLiteral("тип группы"));
    EXPECT_EQ(form2.RadioButton2->text(), QStringLiteral("ж"));
    // Its first number box starts at 1 and allows at most 40.
    EXPECT_EQ(form2.SpinEdit1->Value(), 1);
    EXPECT_EQ(form2.SpinEdit1->MaxValue(), 40);
}

} // namespace
} // namespace kestrom
