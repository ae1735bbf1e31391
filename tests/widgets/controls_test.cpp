// Number boxes, speed button groups and pages with a show handler.
#include <QApplication>
#include <QLineEdit>
#include <QPaintEvent>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

#include "widgets/bit_btn.h"
#include "widgets/draw_grid.h"
#include "widgets/error_report.h"
#include "widgets/image.h"
#include "widgets/number_box.h"
#include "widgets/open_dialog.h"
#include "widgets/status_bar.h"
#include "widgets/translation.h"
#include "widgets/page_control.h"
#include "widgets/speed_button.h"
#include "tests/widgets/paint_log.h"

namespace kestrom {
namespace {

TEST(NumberBox, AHandlerAlwaysReadsAValueWithinTheBounds)
{
    // Each case gives the range, the text and the value a handler reads. The rows with 0, 0 accept
    // any int.
    struct Case { int min, max; const char* text; int value; };
    // Values outside the range are clamped. Empty text, a sign alone, a fraction, a leading space
    // and a value too large for int all read as the minimum, and 0 in the rows with 0, 0. A
    // leading plus and leading zeros are accepted.
    const Case cases[] = {
        {1, 20, "5", 5},    {1, 20, "25", 20},  {1, 20, "0", 1},   {1, 20, "-7", 1},
        {1, 20, "", 1},     {1, 20, "-", 1},    {1, 20, "1.5", 1}, {1, 20, "99999999999", 1},
        {1, 20, " 7", 1},   {1, 20, "+", 1},    {1, 20, "+15", 15}, {1, 20, "007", 7},
        {0, 0, "-40", -40}, {0, 0, "2147483647", 2147483647}, {0, 0, "-2147483648", -2147483648},
        {0, 0, "2147483648", 0}, {0, 0, "+12", 12}, {0, 0, "", 0},
    };
    NumberBox box;
    for (const Case& c : cases) {
        box.setRange(c.min, c.max);
        // The text goes straight into the inner line edit, past any typing checks, so Value() must
        // bound it on its own.
        box.findChild<QLineEdit*>()->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(box.Value(), c.value) << c.min << ".." << c.max << " '" << c.text << "'";
    }
}

TEST(NumberBox, TypingStepsAndLeavingTheBoxKeepItsValueInRange)
{
    QWidget window;
    auto* box = new NumberBox(&window);
    auto* other = new BitBtn(&window);
    other->move(0, 40);
    box->setRange(1, 20);
    box->setValue(19);
    window.show();
    // The window must be exposed before focus and key clicks reach the box.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    box->setFocus();
    // Two steps up from 19 stop at the maximum, 20.
    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->Value(), 20);
    // Ctrl+A selects the whole text, so the keys typed next replace it.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    // The digits are accepted even though 45 is past the maximum. Only the letter is refused.
    QTest::keyClicks(box, QStringLiteral("4x5"));  // the letter cannot be typed
    EXPECT_EQ(box->findChild<QLineEdit*>()->text(), QStringLiteral("45"));
    // When the focus moves to the other control, the box rewrites its text to the clamped value.
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(box->findChild<QLineEdit*>()->text(), QStringLiteral("20"));
}

TEST(NumberBox, StepsStopAtTheBoundsOrAtTheIntLimits)
{
    struct Case { int min, max, start, steps, value; };
    // Steps stop at the bounds. With 0, 0 they stop at INT_MAX and INT_MIN instead of wrapping,
    // and -5 steps freely to -6.
    const Case cases[] = {
        {1, 20, 1, -1, 1},   {1, 20, 20, 1, 20},  {1, 20, 5, 3, 8},  {1, 20, 5, -100, 1},
        {0, 0, 2147483647, 1, 2147483647},        {0, 0, -2147483647 - 1, -1, -2147483647 - 1},
        {0, 0, -5, -1, -6},
    };
    NumberBox box;
    for (const Case& c : cases) {
        box.setRange(c.min, c.max);
        box.setValue(c.start);
        box.stepBy(c.steps);
        EXPECT_EQ(box.Value(), c.value) << c.min << ".." << c.max << " from " << c.start << " by " << c.steps;
        // The text always shows the value after a step.
        EXPECT_EQ(box.findChild<QLineEdit*>()->text(), QString::number(c.value));
    }
}

TEST(SpeedButton, OneGroupPerParentAndIndexWithNoneDownAtStart)
{
    QWidget parent, elsewhere;
    // a and b share parent and index 1. c has another index and d another parent, so each of those
    // is in a group of its own.
    SpeedButton a(1, &parent), b(1, &parent), c(2, &parent), d(1, &elsewhere);
    for (SpeedButton* s : {&a, &b, &c, &d})
        EXPECT_FALSE(s->Down());
    struct Step { SpeedButton* clicked; bool a, b, c, d; };
    // A click puts the clicked button down and raises the others in its group. Clicking the button
    // that is already down keeps it down.
    const Step steps[] = {
        {&a, true, false, false, false}, {&a, true, false, false, false},  // the one down stays down
        {&b, false, true, false, false}, {&c, false, true, true, false},
        {&d, false, true, true, true},
    };
    for (const Step& s : steps) {
        s.clicked->click();
        EXPECT_EQ(a.Down(), s.a);
        EXPECT_EQ(b.Down(), s.b);
        EXPECT_EQ(c.Down(), s.c);
        EXPECT_EQ(d.Down(), s.d);
    }
}

TEST(SpeedButton, SettingOneDownRaisesItsGroupAndGroupZeroNeverStaysDown)
{
    QWidget parent;
    SpeedButton a(3, &parent), b(3, &parent), plain(0, &parent);
    // Setting b down raises a, its group mate.
    a.setDown(true);
    b.setDown(true);
    EXPECT_FALSE(a.Down());
    EXPECT_TRUE(b.Down());
    b.setDown(false);
    EXPECT_FALSE(b.Down());
    // Index 0 forms no group, and the button pops back up after setDown or a click.
    plain.setDown(true);
    plain.click();
    EXPECT_FALSE(plain.Down());
    EXPECT_EQ(plain.focusPolicy(), Qt::TabFocus);
}

TEST(PageControl, EachPageRunsItsShowHandlerWhenItBecomesVisibleEvenAfterAnError)
{
    QStringList reported, shown;
    // The sink collects reported messages instead of showing them.
    ErrorReport::setSink([&](const QString&, const QString& m) { reported << m; });
    PageControl pages;
    auto* one = new TabSheet;
    auto* two = new TabSheet;
    pages.addSheet(one, QStringLiteral("1"));
    pages.addSheet(two, QStringLiteral("2"));
    one->OnShow = [&] { shown << "one"; };
    two->OnShow = [&] {
        shown << "two";
        // The exception leaves the handler and must reach the sink, not the event loop.
        throw std::runtime_error("Broken page");
    };
    // Showing the control shows the first page and so runs its handler.
    pages.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pages));
    pages.setActivePage(two);
    pages.setActivePage(one);
    // The sink is cleared before checking, so it cannot capture locals for later tests.
    ErrorReport::setSink({});
    // Page two's error does not stop the switch back to page one, whose handler runs again.
    EXPECT_EQ(shown, (QStringList{"one", "two", "one"}));
    // The report ends the message with a full stop.
    EXPECT_EQ(reported, QStringList{QStringLiteral("Broken page.")});
    EXPECT_EQ(pages.ActivePage(), one);
    EXPECT_TRUE(one->isVisible());
}

TEST(PageControl, AGridOnThePageIsErasedBeforeTheShowHandlerPaintsIt)
{
    PageControl pages;
    auto* one = new TabSheet;
    auto* two = new TabSheet;
    pages.addSheet(one, QStringLiteral("1"));
    pages.addSheet(two, QStringLiteral("2"));
    auto* grid = new DrawGrid(two);
    grid->setGeometry(0, 0, 40, 40);
    grid->setDefaultColWidth(10);
    grid->setDefaultRowHeight(10);
    int shows = 0;
    two->OnShow = [&] {
        // Only the first showing paints. If the grid kept its picture, the second showing would
        // still show red.
        if (++shows == 1) {  // only the first showing paints
            grid->canvas().Brush.Color = Qt::red;
            grid->canvas().Rectangle(grid->CellRect(0, 0));
        }
    };
    pages.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pages));
    pages.setActivePage(two);
    // Pixel 5,5 lies inside cell 0,0, which is 10 × 10.
    EXPECT_EQ(grid->canvas().picture()->pixel(5, 5), qRgb(255, 0, 0));
    pages.setActivePage(one);
    pages.setActivePage(two);
    EXPECT_EQ(shows, 2);
    EXPECT_EQ(grid->canvas().picture()->pixel(5, 5), qRgb(255, 255, 255));
}

TEST(PageControl, ClickingATabRewritesAFocusedNumberBoxBeforeTheShowHandler)
{
    PageControl pages;
    auto* one = new TabSheet;
    auto* two = new TabSheet;
    pages.addSheet(one, QStringLiteral("1"));
    pages.addSheet(two, QStringLiteral("2"));
    auto* box = new NumberBox(one);
    box->setRange(1, 20);
    QString seen;
    two->OnShow = [&] { seen = box->findChild<QLineEdit*>()->text(); };
    pages.show();
    // The window must be active for the box to take the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pages));
    box->setFocus();
    // The text is past the maximum of 20 and is left as typed while the box keeps focus.
    box->findChild<QLineEdit*>()->setText(QStringLiteral("45"));
    // The click lands in the middle of the second tab.
    QTest::mouseClick(pages.tabBar(), Qt::LeftButton, {}, pages.tabBar()->tabRect(1).center());
    EXPECT_EQ(pages.ActivePage(), two);
    // The handler already sees the clamped text, so the box was rewritten before the page was
    // shown.
    EXPECT_EQ(seen, QStringLiteral("20"));
}

TEST(Image, TheCanvasGivesAWhitePictureOfTheControlsSizeAndFollowsItsSize)
{
    Image image;
    image.resize(30, 20);
    // Resizing alone makes no picture. The first call to canvas() creates it.
    EXPECT_FALSE(image.hasPicture());
    image.canvas();
    ASSERT_EQ(image.picture().size(), QSize(30, 20));
    EXPECT_EQ(image.picture().pixel(29, 19), qRgb(255, 255, 255));
    // With followsSize on, setSize resizes the picture as well as the control.
    image.setFollowsSize(true);
    image.canvas().Brush.Color = Qt::red;
    image.canvas().Rectangle(0, 0, 5, 5);
    image.setSize(40, -3);
    EXPECT_FALSE(image.hasPicture());  // a size below zero counts as zero: no pixels left
    image.setSize(50, 40);
    // Asking for the canvas again builds a picture of the new size.
    image.canvas();
    EXPECT_EQ(image.picture().size(), QSize(50, 40));
}

TEST(Image, LoadingReplacesThePictureSizeIncludedAndAFailureChangesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage small(3, 2, QImage::Format_ARGB32);
    small.fill(qRgb(0, 0, 255));
    small.setPixel(2, 1, qRgb(255, 0, 0));
    const QString path = dir.filePath(QStringLiteral("small.png"));
    ASSERT_TRUE(small.save(path));

    Image image;
    image.resize(10, 10);
    image.canvas();
    // A missing file fails and leaves the 10 × 10 picture as it was.
    EXPECT_FALSE(image.loadFromFile(dir.filePath(QStringLiteral("missing.bmp"))));
    EXPECT_EQ(image.picture().size(), QSize(10, 10));
    ASSERT_TRUE(image.loadFromFile(path));
    EXPECT_EQ(image.picture().size(), QSize(3, 2));
    // The ARGB32 file becomes an RGB32 picture, and its colours are kept.
    EXPECT_EQ(image.picture().format(), QImage::Format_RGB32);
    EXPECT_EQ(image.picture().pixel(2, 1), qRgb(255, 0, 0));
    EXPECT_EQ(image.picture().pixel(0, 0), qRgb(0, 0, 255));
}

// A picture read into plain pixels is shown as it is, outlives the pixels' first owner,
// and takes drawing; pixels that do not fill the size are no picture.
TEST(Image, TakesPlainPixelsAsThePicture)
{
    PixelImage pixels;
    pixels.width = 3;
    pixels.height = 2;
    // Pixels go row by row in QImage's 0xAARRGGBB layout, so pixel x, y is at y * 3 + x.
    pixels.pixels = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u, 0xFFD0E0F0u, 0xFF000000u};
    const std::vector<uint32_t> expected = pixels.pixels;
    Image image;
    image.setPicture(std::move(pixels));
    // The copy must stay valid after the picture is replaced.
    const QImage kept = image.picture();
    image.setPicture(QImage());
    ASSERT_EQ(kept.size(), QSize(3, 2));
    EXPECT_EQ(kept.format(), QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(kept.pixel(x, y), expected[size_t(y) * 3 + size_t(x)]) << x << "," << y;

    PixelImage drawn;
    drawn.width = 4;
    drawn.height = 4;
    drawn.pixels.assign(16, 0xFFFFFFFFu);
    image.setPicture(std::move(drawn));
    image.canvas().Brush.Color = RGB(255, 0, 0);
    image.canvas().Pen.Color = RGB(255, 0, 0);
    // The picture made from pixels takes drawing: 1,1 is inside and 0,0 outside.
    image.canvas().Rectangle(1, 1, 3, 3);
    EXPECT_EQ(image.picture().pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(image.picture().pixel(0, 0), qRgb(255, 255, 255));

    PixelImage short_;
    short_.width = 4;
    short_.height = 4;
    // Fifteen pixels cannot fill 4 × 4, so the picture ends up null.
    short_.pixels.assign(15, 0xFF000000u);
    image.setPicture(std::move(short_));
    EXPECT_TRUE(image.picture().isNull());
}

// Drawing repaints what it changed, and a part painted alone shows the same pixels,
// including where the control reaches past its picture.
TEST(Image, APaintedPartShowsThePictureAndDrawingRepaintsWhatItChanged)
{
    Image image;
    image.resize(30, 20);
    QImage picture(24, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            picture.setPixel(x, y, qRgb(x * 10, y * 15, 90));
    image.setPicture(picture);
    image.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&image));
    const QImage whole = image.grab().toImage();
    // The parts include areas of the 30 × 20 control past the 24 × 16 picture.
    for (const QRect part : {QRect(0, 0, 5, 5), QRect(3, 4, 10, 9), QRect(20, 10, 10, 10), QRect(23, 0, 2, 20)}) {
        const QImage alone = image.grab(part).toImage();
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x)
                ASSERT_EQ(alone.pixel(x, y), whole.pixel(part.x() + x, part.y() + y)) << part.x() + x << "," << part.y() + y;
    }

    test::PaintLog log;
    // The first paint is handled before the log starts, so the log sees only the repaints caused
    // by drawing.
    QApplication::processEvents();
    image.installEventFilter(&log);
    struct Case { TRect rect; QRect repainted; };
    const Case cases[] = {
        {{2, 3, 6, 8}, {2, 3, 4, 5}},
        {{20, 12, 40, 40}, {20, 12, 4, 4}},  // clipped to the picture
    };
    for (const Case& c : cases) {
        log.region = QRegion();
        image.canvas().Rectangle(c.rect);
        QApplication::processEvents();
        EXPECT_EQ(log.region, QRegion(c.repainted)) << c.rect.Left << "," << c.rect.Top;
    }
    image.removeEventFilter(&log);
}

TEST(Image, EveryButtonPressesAndAReleaseOutsideArrivesWithItsCoordinates)
{
    Image image;
    image.resize(40, 40);
    QStringList events;
    image.OnMouseDown = [&](Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
        events << QStringLiteral("down %1 %2,%3").arg(int(b)).arg(x).arg(y);
    };
    image.OnMouseUp = [&](Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
        events << QStringLiteral("up %1 %2,%3").arg(int(b)).arg(x).arg(y);
    };
    image.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&image));
    // Through the window system, so the press grabs the mouse for the picture.
    QTest::mousePress(image.windowHandle(), Qt::LeftButton, {}, {10, 12});
    // The release lies outside the control and still arrives, with its coordinates as they are,
    // 70,-5.
    QTest::mouseRelease(image.windowHandle(), Qt::LeftButton, {}, {70, -5});
    QTest::mouseClick(&image, Qt::RightButton, {}, {3, 4});
    // Buttons are printed as Qt's enum values: left is 1, right 2.
    EXPECT_EQ(events, (QStringList{"down 1 10,12", "up 1 70,-5", "down 2 3,4", "up 2 3,4"}));
}

} // namespace
} // namespace kestrom

namespace kestrom {
namespace {

TEST(SpeedButton, TabReachesItAndShowsTheFocusButAClickLeavesTheFocusWhereItWas)
{
    QWidget window;
    auto* box = new NumberBox(&window);
    box->setGeometry(0, 0, 57, 22);
    auto* tool = new SpeedButton(1, &window);
    tool->setGeometry(0, 30, 65, 17);
    tool->setText(QStringLiteral("разметить"));
    window.resize(100, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    box->setFocus();
    // Clicking the speed button puts it down but leaves the focus in the box.
    QTest::mouseClick(tool, Qt::LeftButton);
    EXPECT_TRUE(tool->Down());
    EXPECT_TRUE(box->hasFocus());
    // What the button looks like without focus, for comparison after Tab.
    const QImage unfocused = tool->grab().toImage();

    // Tab from the box must reach the button, since its policy allows tab focus.
    QTest::keyClick(box, Qt::Key_Tab);
    ASSERT_TRUE(tool->hasFocus());
    EXPECT_NE(tool->grab().toImage(), unfocused);  // the focus shows
}

TEST(StatusBar, TheNewestTextIsShownAloneAndAnErrorStaysUntilTheNextStep)
{
    StatusBar bar;
    // Each step may set a simple text, an error, a pointer hint, a refreshed hint or a clear, in
    // that order, and then checks the shown text.
    struct Step { const char* simple; const char* error; const char* hint; const char* refresh; bool clear; const char* shown; };
    // A refresh changes the shown text only while a hint is on show. A clear brings back the last
    // simple text. An error outlasts hints and clears until the next simple text.
    const Step steps[] = {
        {"Фрагментов: 15", nullptr, nullptr, nullptr, false, "Фрагментов: 15"},
        {nullptr, nullptr, "Клетка 1, 2: пусто", nullptr, false, "Клетка 1, 2: пусто"},
        {"Клетка 1, 2: положен фрагмент 7", nullptr, nullptr, nullptr, false, "Клетка 1, 2: положен фрагмент 7"},
        // The cell under the pointer changed: the hint is kept true, the step's line stays shown.
        {nullptr, nullptr, nullptr, "Клетка 1, 2: фрагмент 7", false, "Клетка 1, 2: положен фрагмент 7"},
        {nullptr, nullptr, "Клетка 1, 3: пусто", nullptr, false, "Клетка 1, 3: пусто"},
        {nullptr, nullptr, nullptr, "Клетка 1, 3: фрагмент 7", false, "Клетка 1, 3: фрагмент 7"},
        {nullptr, nullptr, nullptr, nullptr, true, "Клетка 1, 2: положен фрагмент 7"},
        {nullptr, "Ошибка: Invalid filename.", nullptr, nullptr, false, "Ошибка: Invalid filename."},
        {nullptr, nullptr, "Клетка 0, 0: пусто", nullptr, false, "Ошибка: Invalid filename."},
        {nullptr, nullptr, nullptr, nullptr, true, "Ошибка: Invalid filename."},
        {"Поле: 3 × 2 клетки", nullptr, nullptr, nullptr, false, "Поле: 3 × 2 клетки"},
        {nullptr, nullptr, "Клетка 0, 0: пусто", nullptr, false, "Клетка 0, 0: пусто"},
    };
    for (const Step& s : steps) {
        if (s.simple)
            bar.setSimpleText(QString::fromUtf8(s.simple));
        if (s.error)
            bar.setErrorText(QString::fromUtf8(s.error));
        if (s.hint)
            bar.showPointerHint(QString::fromUtf8(s.hint));
        if (s.refresh)
            bar.refreshPointerHint(QString::fromUtf8(s.refresh));
        if (s.clear)
            bar.clearPointerHint();
        EXPECT_EQ(bar.shownText().toStdString(), s.shown);
        // One label shows it: no second text lies under or over it.
        const QList<QLabel*> labels = bar.findChildren<QLabel*>();
        int shown = 0;
        for (QLabel* l : labels)
            shown += l->isVisibleTo(&bar) && !l->text().isEmpty();
        // Whatever is shown, at most one label shows non-empty text.
        EXPECT_LE(shown, 1);
        // The bar's own temporary message is never used.
        EXPECT_TRUE(bar.currentMessage().isEmpty());
    }
}

TEST(OpenDialog, StartsInTheFirstFolderThatExistsAndElseAtHome)
{
    QTemporaryDir tmp;
    const QString present = tmp.path() + QStringLiteral("/sample/res");
    ASSERT_TRUE(QDir().mkpath(present));
    const QString missing = tmp.path() + QStringLiteral("/nowhere/res/");
    struct Case { QString initial; QStringList fallbacks; QString start; };
    // An existing InitialDir is used even with a trailing slash. Failing that, the first existing
    // fallback is used, and failing both, the home folder.
    const Case cases[] = {
        {tmp.path() + QStringLiteral("/sample/res/"), {}, present},
        {missing, {missing, present}, present},
        {missing, {missing}, QDir::homePath()},
        {QString(), {}, QDir::homePath()},
    };
    for (const Case& c : cases) {
        OpenDialog dialog;
        dialog.InitialDir = c.initial;
        OpenDialog::setFallbackFolders(c.fallbacks);
        EXPECT_EQ(dialog.startFolder(), c.start) << c.initial.toStdString();
    }
    // The fallbacks are shared by all dialogs, so they are reset for later tests.
    OpenDialog::setFallbackFolders({});
}

TEST(OpenDialog, TheRealDialogOpensInTheFallbackWithAnEmptyNameField)
{
    QTemporaryDir tmp;
    const QString present = tmp.path() + QStringLiteral("/res");
    ASSERT_TRUE(QDir().mkpath(present));
    OpenDialog::setFallbackFolders({present});
    OpenDialog dialog;
    dialog.InitialDir = tmp.path() + QStringLiteral("/project1/res/");
    dialog.Filter = graphicFilter(QStringLiteral("Portable Network Graphics"), QStringLiteral("PNG"));
    QString shownFolder, nameField = QStringLiteral("(not seen)");
    // The timer fires once Execute has opened the modal dialog. It reads the folder and the name
    // field, then rejects the dialog, so Execute returns false.
    QTimer::singleShot(50, [&] {
        auto* fd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!fd)
            return;
        shownFolder = fd->directory().absolutePath();
        // If no field has that object name, the text stays "(not seen)" and the check below fails.
        if (auto* name = fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            nameField = name->text();
        fd->reject();
    });
    EXPECT_FALSE(dialog.Execute(nullptr));
    OpenDialog::setFallbackFolders({});
    EXPECT_EQ(shownFolder, present);
    EXPECT_EQ(nameField, QString());
}

TEST(Translation, MessageBoxButtonsAndTheFileDialogSpeakRussian)
{
    ASSERT_TRUE(installRussianTranslation(*qApp));
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Kestrom"), QStringLiteral("Invalid filename."),
                    QMessageBox::Ok | QMessageBox::Cancel);  // Qt's Russian keeps "OK"
    // Both texts are read while the translation is installed.
    const QString cancel = box.button(QMessageBox::Cancel)->text();
    const QString open = QCoreApplication::translate("QFileDialog", "&Open");
    // Back to English for the other tests.
    for (QTranslator* t : qApp->findChildren<QTranslator*>())
        QCoreApplication::removeTranslator(t);
    EXPECT_EQ(cancel, QStringLiteral("Отмена"));
    EXPECT_EQ(open, QStringLiteral("&Открыть"));
}

} // namespace
} // namespace kestrom
