// A level made in the window as a designer makes it, with mouse and keys only,
// from the sample tileset to both generated sources.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/ui/editor_fixture.h"
#include "widgets/draw_grid.h"
#include "widgets/image.h"
#include "widgets/status_bar.h"

namespace kestrom {
namespace {

using test::ScratchProject;
using test::readAll;
using EndToEnd = test::EditorTest;

// Encodes each line as Latin-1 and ends it with CR LF, as the generated sources are written; a
// final empty string in the list leaves the file ending in a blank line.
QByteArray crlfLines(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines)
        out += l.toLatin1() + "\r\n";
    return out;
}

// With the sample split 5 x 3 into 32-pixel tiles, a field of 480 x 288 pixels gives 480 / 32 = 15
// columns and 288 / 32 = 9 rows, which the label and grid counts confirm.
TEST_F(EndToEnd, ALevelFromTheSampleTilesetToBothSources)
{
    ScratchProject project;
    importAndSplit(project.addSampleTileset(), 5, 3);
    showPage(1);
    typeInto(form->SpinEdit3, QStringLiteral("480"));
    typeInto(form->SpinEdit4, QStringLiteral("288"));
    click(form->BitBtn3);
    ASSERT_EQ(form->Label8->text(), QStringLiteral("480x288"));
    ASSERT_EQ(form->DrawGrid2->ColCount(), 15);
    ASSERT_EQ(form->DrawGrid2->RowCount(), 9);

    // The palette is one column, so row n holds tile n + 1, as the calls below note.
    auto pick = [&](int paletteRow) {
        QTest::mouseClick(form->DrawGrid3, Qt::LeftButton, {}, cellPoint(form->DrawGrid3, 0, paletteRow));
    };
    // Waiting longer than the double-click interval makes two clicks on one cell count as two
    // single clicks, so the second one removes what the first laid.
    auto lay = [&](int c, int r) {
        QTest::mouseClick(form->DrawGrid2, Qt::LeftButton, {}, cellPoint(form->DrawGrid2, c, r));
        QTest::qWait(QApplication::doubleClickInterval() + 20);
    };
    pick(0);  // tile 1
    lay(0, 0);
    lay(1, 0);
    pick(6);  // tile 7
    lay(2, 1);
    lay(13, 8);
    lay(13, 8);  // laid and taken away again
    pick(14);    // tile 15
    lay(14, 8);

    // Two obstacles are dragged with the first tool, then the entrance is set by a press and
    // release at one point; these give ogr[1] = 10, 20, 50, 60, ogr[2] = 100, 0, 130, 40 and bx =
    // 200, by = 150 in the expected source.
    showPage(2);
    click(form->SpeedButton1);
    QTest::mousePress(form->Image3, Qt::LeftButton, {}, {10, 20});
    QTest::mouseRelease(form->Image3, Qt::LeftButton, {}, {50, 60});
    QTest::mousePress(form->Image3, Qt::LeftButton, {}, {100, 0});
    QTest::mouseRelease(form->Image3, Qt::LeftButton, {}, {130, 40});
    click(form->SpeedButton4);
    QTest::mousePress(form->Image3, Qt::LeftButton, {}, {200, 150});
    QTest::mouseRelease(form->Image3, Qt::LeftButton, {}, {200, 150});

    showPage(3);
    click(form->BitBtn6);
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();

    // Expected cells, row by row as pole[i + j * 15] reads them: tile 1 at columns 0 and 1 of row
    // 0, tile 7 at 2, 1, tile 15 at 14, 8, and 0 elsewhere, including 13, 8, which was cleared.
    QStringList cells;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 15; ++c)
            cells << QString::number(r == 0 && c < 2 ? 1 : r == 1 && c == 2 ? 7 : r == 8 && c == 14 ? 15 : 0);
    const QByteArray level = crlfLines({
        "import javax.microedition.lcdui.*;import javax.microedition.lcdui.game.*;import java.io.IOException;"
        "public class Etap0{int width,height,width1,height1;String adfon;String adprith;String adbond;"
        "String adohrana;String type;",
        "String[]adim=new String[20];int koloh,prx,pry,fonx,fony;Hero hero;boolean dvbond,dvleft,dvright,dvup,"
        "dvdown,dvfire;Sprite priz,bond;TiledLayer fonPole;LayerManager lm;void init(){type=\"karta\";"
        "adfon=\"/Etap0.png\";",
        "Image[]imet=new Image[20];try{imet[1]=Image.createImage(adfon);}catch (IOException ioe) {};"
        "fonPole=new TiledLayer(15,9,imet[1],32,32);",
        "int[]pole={" + cells.join(',') + ",};",
        "for (int j=0; j<9;j++){for (int i=0; i<15;i++){fonPole.setCell(i,j,pole[i+j*15]);}}",
        "lm = new LayerManager();lm.append(hero.priz);lm.append(hero.bond);lm.append(fonPole);"
        "fonPole.setPosition(width/2-hero.bx,height/2-hero.by);}void run1(){hero.fonx=fonPole.getX();",
        "hero.fony=fonPole.getY();hero.run1(fonPole.getX(),fonPole.getY());fonPole.move(hero.peremfonx,"
        "hero.peremfony);}void paint0(Graphics g,int width1,int height1){hero=new Hero();hero.paint0( g, "
        "width1, height1);width=width1;height=height1;hero.init();}",
        "void paint1(Graphics g){lm.paint(g, 0, 0);}void keyPressed(int keyCode){hero.keyPressed(keyCode);}"
        "void keyReleased(int keyCode){hero.keyReleased(keyCode);}}",
        "",
    });
    const QByteArray obstacles = crlfLines({
        "import javax.microedition.lcdui.*;import javax.microedition.lcdui.game.*;import java.io.IOException;"
        "public class Ogetap0 {int width,height,bx,by,ogrkol;String adprith,adbond,adohrana;boolean left,right,"
        "up,down,dvbond;",
        "int[][]ogr=new int[20][5];void init(){ogrkol=2;",
        "ogr[1][1]=10;ogr[1][2]=20;ogr[1][3]=50;ogr[1][4]=60;ogr[2][1]=100;ogr[2][2]=0;ogr[2][3]=130;"
        "ogr[2][4]=40;bx=200;by=150;",
        "}void prov(int bx,int by,int kx,int ky){left=true;right=true;up=true;down=true;dvbond=true;"
        "for (int i=1;i<=ogrkol;i++){int obx1=bx-kx-ogr[i][3];int obx2=bx-kx-ogr[i][1];int oby1=by-ky-ogr[i][2];"
        "int oby2=by-ky-ogr[i][4];",
        "if ((obx1-3<0)&(obx2+9>0)&(oby1+33>0)&(oby2+33<0)) {left=false;dvbond=false;}"
        "if ((obx1<0)&(obx2+3+9>0)&(oby1+33>0)&(oby2+33<0)) {right=false;dvbond=false;}",
        "if ((obx1<0)&(obx2+9>0)&(oby1+33>0)&(oby2+3+33<0)) {down=false;dvbond=false;}"
        "if ((obx1<0)&(obx2+9>0)&(oby1-3+33>0)&(oby2+33<0)) {up=false;dvbond=false;}}}}",
        "",
    });
    // The byte count is checked apart from the contents, so a length change shows even when the
    // long comparison below is hard to read.
    EXPECT_EQ(obstacles.size(), 926);
    EXPECT_EQ(readAll(project.src("Etap0.java")), level);
    EXPECT_EQ(readAll(project.src("Ogetap0.java")), obstacles);
    // The sample's picture is the one the level loads, the entrance is set and free: ready.
    ASSERT_EQ(form->ListBox1->count(), 2);
    EXPECT_EQ(form->ListBox1->item(0)->text(), QStringLiteral("Уровень готов для игры: проверка ничего не нашла."));
    EXPECT_EQ(form->ListBox1->item(1)->text(),
              QStringLiteral("Проверено для телефона 176x208: экран 176 × 208, память 1 МБ, JAR до 300 КБ; другой "
                             "телефон выбирает клавиша T в пробе на странице «разметка»."));
}

// The mistakes a first level makes on the sample, said when they are made.
TEST_F(EndToEnd, TheDefaultSplitAndAFieldAskedInTilesAreCaughtAtOnce)
{
    // The boxes start at 5 x 5, which would cut the 160 x 96 sample into tiles that are not
    // square; the status bar advises 5 x 3 at once, before any field is made.
    ScratchProject project;
    importThroughButton(project.addSampleTileset());
    click(form->BitBtn1);  // the boxes' 5 x 5
    EXPECT_TRUE(form->StatusBar1->shownText().contains(QStringLiteral("разбейте на 5 × 3, будет 32 × 32")))
        << form->StatusBar1->shownText().toStdString();
    typeInto(form->SpinEdit2, QStringLiteral("3"));
    click(form->BitBtn1);
    EXPECT_EQ(form->StatusBar1->shownText(), QStringLiteral("Фрагментов: 15, размер 32 × 32 пикс."));

    showPage(1);
    // Typing the cell counts 15 x 9 where pixels are expected still sizes the field to one
    // 32-pixel cell, since 15 and 9 are each under 32; only the status line adds that 480 × 288
    // was probably meant.
    typeInto(form->SpinEdit3, QStringLiteral("15"));
    typeInto(form->SpinEdit4, QStringLiteral("9"));
    click(form->BitBtn3);
    EXPECT_EQ(model->fieldColumns, 1);  // the sizing itself is as it always was
    EXPECT_TRUE(form->StatusBar1->shownText().contains(QStringLiteral("480 × 288")))
        << form->StatusBar1->shownText().toStdString();
}

// With src/ removed, generation cannot write its sources, and the failure's message must reach the
// error report as one entry, unchanged.
TEST_F(EndToEnd, AGenerationErrorReachesTheReport)
{
    ScratchProject project;
    importThroughButton(project.addSampleTileset());
    QDir(project.dir()).rmdir(QStringLiteral("src"));
    showPage(3);
    click(form->BitBtn6);
    EXPECT_EQ(reported, QStringList{QStringLiteral("Invalid filename.")});
}

} // namespace
} // namespace kestrom
