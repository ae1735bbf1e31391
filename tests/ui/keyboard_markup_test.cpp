// Markup by keyboard: the crosshair, its keys, and that it marks exactly as the mouse does.
#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/ui/editor_fixture.h"
#include "widgets/image.h"
#include "widgets/speed_button.h"
#include "widgets/status_bar.h"

namespace kestrom {
namespace {

class KeyboardMarkupTest : public test::EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        showPage(2);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void focusByTab()
    {
        form->SpeedButton7->setFocus(Qt::OtherFocusReason);  // the control before it in the chain, wrapping round
        for (int i = 0; i < 40 && QApplication::focusWidget() != form->Image3; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), form->Image3);
    }
    void key(Qt::Key k, int times = 1, Qt::KeyboardModifiers m = {})
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(form->Image3, k, m);
    }
    QString accessibleName() const
    {
        return QAccessible::queryAccessibleInterface(form->Image3)->text(QAccessible::Name);
    }
};

TEST_F(KeyboardMarkupTest, TabBringsACrosshairThatTheArrowsMoveAndReadersHear)
{
    // A click leaves the focus where it was: the mouse works as it always did.
    QTest::mouseClick(form->Image3, Qt::LeftButton, {}, {30, 30});
    EXPECT_NE(QApplication::focusWidget(), form->Image3);

    focusByTab();
    const QImage picture = form->Image3->picture();
    key(Qt::Key_Right, 7);
    key(Qt::Key_Down, 5);
    key(Qt::Key_Left, 2);
    key(Qt::Key_Up, 9);  // stops at the top edge
    const QImage shown = form->Image3->grab().toImage();
    const QRgb crosshair = form->Image3->palette().color(QPalette::Highlight).rgb();
    EXPECT_EQ(shown.pixel(5, 300), crosshair);  // the vertical line at x = 5
    EXPECT_EQ(shown.pixel(400, 0), crosshair);  // the horizontal line at y = 0
    EXPECT_EQ(form->Image3->picture(), picture) << "the crosshair is drawn on screen only";
    EXPECT_EQ(accessibleName(), QStringLiteral("карта разметки, перекрестие 5, 0"));
    EXPECT_TRUE(form->StatusBar1->shownText().startsWith(QStringLiteral("Перекрестие 5, 0")));

    form->SpeedButton1->setFocus();
    EXPECT_EQ(accessibleName(), QStringLiteral("карта разметки"));
    EXPECT_NE(form->Image3->grab().toImage().pixel(5, 300), crosshair);
}

TEST_F(KeyboardMarkupTest, SpacePressesAndReleasesAsTheMouseDoesUnderTheSameTool)
{
    // Tiles of 8 pixels, so Shift moves by 8.
    test::ScratchProject project;
    importAndSplit(project.addPng("t.png", test::solidTileset(5, 3, 8)), 5, 3);
    showPage(2);
    click(form->SpeedButton1);

    QTest::mousePress(form->Image3, Qt::LeftButton, {}, {16, 24});
    QTest::mouseRelease(form->Image3, Qt::LeftButton, {}, {43, 61});
    const QImage byMouse = form->Image3->picture();
    const TRect obstacle = model->obstacles[1];
    pressKeys(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(model->obstacleCount, 0);
    form->pereris();

    focusByTab();
    key(Qt::Key_Right, 2, Qt::ShiftModifier);
    key(Qt::Key_Down, 3, Qt::ShiftModifier);
    key(Qt::Key_Space);
    EXPECT_EQ(model->dragStart, (TPoint{16, 24}));
    key(Qt::Key_Right, 3, Qt::ShiftModifier);
    key(Qt::Key_Right, 3);
    key(Qt::Key_Down, 4, Qt::ShiftModifier);
    key(Qt::Key_Down, 5);
    key(Qt::Key_Space);
    ASSERT_EQ(model->obstacleCount, 1);
    EXPECT_EQ(model->obstacles[1], obstacle);
    EXPECT_EQ(form->Image3->picture(), byMouse);

    // Under the entrance tool a press sets it; the release does nothing.
    click(form->SpeedButton4);
    focusByTab();
    key(Qt::Key_Space);
    key(Qt::Key_Space);
    EXPECT_EQ(model->entrance, (TRect{43, 61, 0, 0}));
    EXPECT_EQ(model->obstacleCount, 1);
}

} // namespace
} // namespace kestrom
