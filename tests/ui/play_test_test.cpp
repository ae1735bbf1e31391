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

// = and _ are + and - without Shift, where both share a key with them.
TEST_F(PlayTestWindow, EqualsAndUnderscoreChangeTheStepAsPlusAndMinusDo)
{
    key(Qt::Key_P);
    ASSERT_EQ(play().step(), 3);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int times;
        int step;
    } presses[] = {
        {Qt::Key_Equal, {}, 1, 4},
        {Qt::Key_Underscore, Qt::ShiftModifier, 2, 2},
        {Qt::Key_Underscore, Qt::ShiftModifier, 3, 1},  // not below 1
        {Qt::Key_Equal, {}, 40, 32},                     // nor above 32
        {Qt::Key_Underscore, Qt::ShiftModifier, 1, 31},
    };
    for (const auto& p : presses) {
        for (int i = 0; i < p.times; ++i)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), p.key, p.modifiers);
        EXPECT_EQ(play().step(), p.step) << p.key << " x " << p.times;
        EXPECT_EQ(line().toStdString(),
                  QStringLiteral("Проба: 100, 100; шаг %1; влево да, вправо да, вверх да, вниз да; экран 176x208").arg(p.step).toStdString());
    }
    key(Qt::Key_Right);
    EXPECT_EQ(play().hero(), QPoint(131, 100)) << "the hero walks the step the keys set";

    // With the area shown it is worked out again at the new step.
    key(Qt::Key_R);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), Qt::Key_Equal);
    ASSERT_TRUE(QTest::qWaitFor([&] { return play().area() && play().area()->lattice.step == 32; }, 10000));
    EXPECT_TRUE(line().contains(QStringLiteral("шаг 32; "))) << line().toStdString();
}

// 501 x 501 cells of 32 pixels: 257 million hero points at step 1, walked while the window goes on.
TEST_F(PlayTestWindow, TheAreaOfALargeFieldComesLaterAndTheWindowAnswersMeanwhile)
{
    setLevel([](LevelData& level) {
        level.fieldColumns = TableSize;
        level.fieldRows = TableSize;
    });
    key(Qt::Key_P);
    key(Qt::Key_Minus, 2);
    ASSERT_EQ(play().step(), 1);

    key(Qt::Key_R);
    EXPECT_EQ(play().area(), nullptr);
    EXPECT_TRUE(line().endsWith(QStringLiteral("; достижимое считается"))) << line().toStdString();
    // What the key left for the event loop is done; a walk on the window's thread would have come with it.
    QCoreApplication::processEvents();
    EXPECT_EQ(play().area(), nullptr) << "the area was worked out before the window could answer";
    key(Qt::Key_Right);
    EXPECT_EQ(play().hero(), QPoint(101, 100));
    EXPECT_EQ(line().toStdString(), "Проба: 101, 100; шаг 1; влево да, вправо да, вверх да, вниз да; экран 176x208; достижимое считается");

    ASSERT_TRUE(QTest::qWaitFor([&] { return play().area() != nullptr; }, 120000));
    EXPECT_EQ(play().area()->status, ReachArea::Status::Done);
    EXPECT_EQ(play().area()->lattice.step, 1);
    EXPECT_EQ(play().area()->reachedCount, int64_t{16032} * 16032) << "an open field is reached whole";
    EXPECT_TRUE(line().endsWith(QStringLiteral("; достижимо 100,0 %"))) << line().toStdString();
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
