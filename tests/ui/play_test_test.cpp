// The play-test through the window's keys: the hero's moves by the game's rule, the reached area, and a picture left as the redraw makes it.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "model/level_delta.h"
#include "tests/support/level_print.h"
#include "tests/ui/editor_fixture.h"
#include "ui/play_test.h"
#include "ui/screen_frame.h"
#include "widgets/image.h"
#include "widgets/speed_button.h"
#include "widgets/status_bar.h"

namespace kestrom {
namespace {

class PlayTestWindow : public test::EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        importAndSplit(project.addPng("t.png", test::solidTileset(5, 3, 32)), 5, 3);
        showPage(1);
        typeInto(form->SpinEdit3, QStringLiteral("640"));
        typeInto(form->SpinEdit4, QStringLiteral("320"));
        click(form->BitBtn3);  // 20 x 10 cells of 32: 640 x 320 pixels
        ASSERT_EQ(model->fieldColumns, 20);
        setLevel([](LevelData& level) { level.entrance = {100, 100, 0, 0}; });
        showPage(2);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void key(Qt::Key k, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), k);
    }
    QString line() const { return form->StatusBar1->SimpleText(); }
    PlayTest& play() { return form->playTest(); }

    test::ScratchProject project;
};

TEST_F(PlayTestWindow, FivePressesOfTheRightArrowOnAnOpenFieldWalkFifteenPixels)
{
    // The keyboard's crosshair is on the picture; the play-test takes the arrows first.
    tabInto(form->Image3);
    ASSERT_EQ(form->Image3->accessibleName(), QStringLiteral("карта разметки, перекрестие 0, 0"));
    key(Qt::Key_P);
    ASSERT_TRUE(play().running());
    EXPECT_EQ(line(), QStringLiteral("Проба: 100, 100; шаг 3; влево да, вправо да, вверх да, вниз да; экран 176x208"));
    key(Qt::Key_Right, 5);
    EXPECT_EQ(line(), QStringLiteral("Проба: 115, 100; шаг 3; влево да, вправо да, вверх да, вниз да; экран 176x208"));
    EXPECT_EQ(form->Image3->accessibleName(), QStringLiteral("карта разметки, перекрестие 0, 0"));
    key(Qt::Key_Plus);
    key(Qt::Key_Up);
    EXPECT_EQ(line(), QStringLiteral("Проба: 115, 96; шаг 4; влево да, вправо да, вверх да, вниз да; экран 176x208"));
    // The hero's box is drawn on screen, its top-left corner the hero point.
    const QImage shown = form->Image3->grab().toImage();
    EXPECT_EQ(shown.pixel(115, 96), QColor(235, 40, 160).rgb());
    EXPECT_EQ(shown.pixel(115 + 8, 96 + 32), QColor(235, 40, 160).rgb());
    EXPECT_NE(shown.pixel(115 + 9, 96), QColor(235, 40, 160).rgb());
}

TEST_F(PlayTestWindow, AWallRefusesTheMoveAndNamesItsObstacle)
{
    setLevel([](LevelData& level) {
        level.obstacles[1] = {300, 0, 310, 320};  // far away
        level.obstacles[2] = {130, 0, 140, 320};  // the wall: right is refused from x = 119 on
        level.obstacleCount = 2;
    });
    key(Qt::Key_P);
    key(Qt::Key_Right, 7);
    EXPECT_EQ(play().hero(), QPoint(121, 100));
    key(Qt::Key_Right);
    EXPECT_EQ(play().hero(), QPoint(121, 100));
    EXPECT_EQ(line(), QStringLiteral("Проба: 121, 100; шаг 3; влево да, вправо нет, вверх да, вниз да; экран 176x208; "
                                     "ход вправо не дала преграда 2"));
}

TEST_F(PlayTestWindow, TheAreaIsShownWithItsShareAndTheLevelNeverChanges)
{
    // A room: four walls around the entrance, as the game's margins close it.
    setLevel([](LevelData& level) {
        level.obstacles[1] = {0, 0, 640, 40};
        level.obstacles[2] = {0, 280, 640, 320};
        level.obstacles[3] = {0, 0, 40, 320};
        level.obstacles[4] = {600, 0, 640, 320};
        level.obstacleCount = 4;
    });
    const test::LevelPrint before = test::levelPrint(*model);
    const TRect entrance = model->entrance;
    const size_t steps = document->history().size();

    key(Qt::Key_P);
    key(Qt::Key_R);
    ASSERT_TRUE(QTest::qWaitFor([&] { return play().area() != nullptr; }, 10000));
    EXPECT_TRUE(line().contains(QStringLiteral("; достижимо "))) << line().toStdString();
    EXPECT_FALSE(line().contains(QStringLiteral("достижимо 100,0 %"))) << "the walls close part of the field";
    const int64_t reached = play().area()->reachedCount;
    EXPECT_GT(reached, 0);
    // Shaded where the hero goes, not beyond the wall, where only the phone's screen dims it.
    const QImage shown = form->Image3->grab().toImage();
    EXPECT_NE(shown.pixel(200, 150), form->Image3->picture().pixel(200, 150));
    EXPECT_EQ(shown.pixel(620, 150), dimmedPixel(form->Image3->picture().pixel(620, 150)));

    key(Qt::Key_Minus);  // step 2: worked out again
    ASSERT_TRUE(QTest::qWaitFor([&] { return play().area() && play().area()->lattice.step == 2; }, 10000));
    EXPECT_GT(play().area()->reachedCount, reached);

    key(Qt::Key_Escape);
    EXPECT_FALSE(play().running());
    EXPECT_EQ(test::levelPrint(*model), before);
    EXPECT_EQ(model->entrance, entrance);
    EXPECT_EQ(document->history().size(), steps);
}

TEST_F(PlayTestWindow, EndingItLeavesThePictureAsTheRedrawMakesIt)
{
    setLevel([](LevelData& level) {
        level.obstacles[1] = {200, 40, 260, 120};
        level.obstacleCount = 1;
    });
    const QImage redrawn = form->Image3->picture();
    key(Qt::Key_P);
    key(Qt::Key_R);
    key(Qt::Key_Down, 4);
    // A press on the picture does what it always does meanwhile: the entrance moves, the area follows.
    click(form->SpeedButton4);
    QTest::mouseClick(form->Image3, Qt::LeftButton, {}, {50, 200});
    EXPECT_EQ(model->entrance, (TRect{50, 200, 0, 0}));
    EXPECT_TRUE(play().running());
    key(Qt::Key_P);
    EXPECT_FALSE(play().running());
    const QImage ended = form->Image3->picture();
    form->pereris();
    EXPECT_EQ(ended, form->Image3->picture());
    EXPECT_NE(ended, redrawn);  // the entrance moved
    EXPECT_EQ(line(), QStringLiteral("Проба окончена"));
}

} // namespace
} // namespace kestrom
