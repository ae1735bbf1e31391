// Walks the editor through a level on the sample project and saves a picture of each page.
#include <QApplication>
#include <QDir>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>

#include "model/level_document.h"
#include "ui/Unit1.h"
#include "widgets/bit_btn.h"
#include "widgets/draw_grid.h"
#include "widgets/image.h"
#include "widgets/number_box.h"
#include "widgets/open_dialog.h"
#include "widgets/page_control.h"
#include "widgets/speed_button.h"

using namespace kestrom;

namespace {

void type(QWidget* box, const QString& text)
{
    // Replaces the box's whole content instead of appending to it: Ctrl+A selects what is there,
    // Delete removes it, then the text is typed key by key. So typing "5" into a box that shows
    // "12" leaves "5", not "125".
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

void clickCell(DrawGrid* grid, int col, int row)
{
    // Clicks the middle of the cell. For a rect from 10 to 30 across, the click lands at 20,
    // shifted by the grid's client origin.
    const TRect r = grid->CellRect(col, row);
    QTest::mouseClick(grid, Qt::LeftButton, {},
                      grid->clientOrigin() + QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    // Waiting longer than the double-click interval makes the next click, even on the same cell,
    // arrive as a separate single click.
    QTest::qWait(QApplication::doubleClickInterval() + 10);
}

void drag(QWidget* w, QPoint from, QPoint to)
{
    // Press and release with no move between them. With equal points this is a plain click, which
    // the entrance click below relies on.
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

void showPage(TForm1& form, int index)
{
    // The tab is clicked at its centre, as a user would click it, instead of the page being
    // switched by code. The wait lets the page show.
    auto* bar = form.PageControl1->findChild<QTabBar*>();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QTest::qWait(100);
}

bool save(TForm1& form, const QString& dir, const QString& name)
{
    // The wait lets pending paints land before the window is grabbed.
    QTest::qWait(200);
    const QString path = dir + QLatin1Char('/') + name;
    if (!form.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    // Each written path goes to standard output; failures go to standard error.
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    // The tour's backups and snapshots go to a folder of its own, not the user's.
    QTemporaryDir state;
    qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrom"));
    // A fixed application font keeps the pictures independent of the desktop's font settings.
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 8));
    // The first argument, when given, is the output folder. mkpath creates any missing parent
    // folders.
    const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots");
    QDir().mkpath(outDir);

    LevelDocument document;
    TForm1 form(document);
    form.showMaximized();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;

    // No dialog is ever shown. Every run returns InitialDir with the file name appended directly,
    // with no separator added.
    OpenDialog::setRunner([](const OpenDialog& d) -> std::optional<QString> {
        return d.InitialDir + QStringLiteral("Etap0.png");
    });
    QTest::mouseClick(form.BitBtn4, Qt::LeftButton);
    type(form.SpinEdit1, QStringLiteral("5"));
    type(form.SpinEdit2, QStringLiteral("3"));
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    clickCell(form.DrawGrid1, 0, 6);
    bool ok = save(form, outDir, QStringLiteral("1-development.png"));

    showPage(form, 1);
    type(form.SpinEdit3, QStringLiteral("480"));
    type(form.SpinEdit4, QStringLiteral("288"));
    QTest::mouseClick(form.BitBtn3, Qt::LeftButton);
    const int grass = 0, wall = 5, water = 10, tree = 3;
    clickCell(form.DrawGrid3, 0, grass);
    // Only the edge cells of the 15 by 9 field are clicked: 15 in each of rows 0 and 8, plus 7 in
    // each of columns 0 and 14, for 44 cells.
    for (int c = 0; c < 15; ++c)
        for (int r = 0; r < 9; ++r)
            if (c == 0 || r == 0 || c == 14 || r == 8)
                clickCell(form.DrawGrid2, c, r);
    // The wall row, the water block and the two trees touch no border cell, so each field cell in
    // the tour is clicked exactly once.
    clickCell(form.DrawGrid3, 0, wall);
    for (int c = 3; c < 8; ++c)
        clickCell(form.DrawGrid2, c, 3);
    clickCell(form.DrawGrid3, 0, water);
    for (int c = 9; c < 12; ++c)
        for (int r = 5; r < 7; ++r)
            clickCell(form.DrawGrid2, c, r);
    clickCell(form.DrawGrid3, 0, tree);
    clickCell(form.DrawGrid2, 2, 6);
    clickCell(form.DrawGrid2, 12, 2);
    // save is called before "&& ok", so one failed picture never skips the ones after it, and the
    // tour still ends with 1.
    ok = save(form, outDir, QStringLiteral("2-composition.png")) && ok;

    showPage(form, 2);
    QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
    // Two drags with the obstacle tool picked, giving one obstacle each.
    drag(form.Image3, {96, 96}, {256, 128});
    drag(form.Image3, {288, 160}, {384, 224});
    QTest::mouseClick(form.SpeedButton4, Qt::LeftButton);
    drag(form.Image3, {64, 224}, {64, 224});
    ok = save(form, outDir, QStringLiteral("3-markup.png")) && ok;

    // The play-test from the keyboard: the phone's screen around the hero, prov's bands of its last move.
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        return 1;
    const auto press = [&form](Qt::Key key) {
        // Each key goes to whichever widget has focus at that moment, or to the form when none
        // has.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &form, key);
    };
    press(Qt::Key_P);
    for (int i = 0; i < 12; ++i)
        press(Qt::Key_Right);
    press(Qt::Key_B);
    // The play-test picture is saved before Escape, while the play-test still shows. Its name
    // keeps the 5 even though it is taken before the generation picture.
    ok = save(form, outDir, QStringLiteral("5-play-test.png")) && ok;
    press(Qt::Key_Escape);

    showPage(form, 3);
    QTest::mouseClick(form.BitBtn6, Qt::LeftButton);
    ok = save(form, outDir, QStringLiteral("4-generation.png")) && ok;
    // The exit code is 0 only when every picture was written.
    return ok ? 0 : 1;
}
