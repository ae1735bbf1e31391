// The window on a real X server without a window manager: after a question it raised, its keys work at once.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>


#include "codegen/generation_run.h"
#include "imageio/bmp_file.h"
#include "recovery/level_snapshot.h"
#include "tests/ui/editor_fixture.h"
#include "ui/crash_recovery.h"
#include "ui/level_name_dialog.h"
#include "widgets/number_box.h"
#include "widgets/question_box.h"

namespace kestrom {
namespace {

using test::readAll;
using test::ScratchProject;

/// Clicks the button captioned caption of the first message box that opens, as a designer would.
void answerTheBox(const QString& caption)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, caption] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton* b : box->buttons())
            if (b->text() == caption) {
                poll->stop();
                poll->deleteLater();
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
    });
    poll->start(20);
}


class RealWindow : public test::EditorTest {};

TEST_F(RealWindow, AfterTheStartQuestionCtrlSGeneratesWithoutAClickFirst)
{
    ScratchProject project;
    test::generateElsewhere(project, [](LevelModel& other) { other.fieldMap[2][1] = 9; });
    auto left = std::make_unique<LevelModel>();
    left->projectDir = project.dir().toStdString();
    left->tileWidth = 32;
    left->tileHeight = 32;
    left->fieldColumns = 6;
    left->fieldRows = 4;
    left->fieldMap[4][3] = 12;
    left->entrance = {100, 80, 0, 0};
    test::leaveSnapshot(*left);
    test::ageSources(project);
    generateLevelSources(*left, "Etap0");
    const QByteArray restored = readAll(project.src(QStringLiteral("Etap0.java")));
    test::generateElsewhere(project, [](LevelModel& other) { other.fieldMap[2][1] = 9; });
    test::ageSources(project);

    // The real box, answered with a click, as at a start after a crash.
    QuestionBox::setRunner({});
    answerTheBox(QStringLiteral("Да"));
    form->crashRecovery().offerAtStart();
    ASSERT_EQ(model->fieldMap[4][3], 12) << "the level was not restored";

    // No click on the window first: the key goes where the keyboard is.
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get(), 2000)) << "the window did not take the keyboard back";
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
    QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(readAll(project.src(QStringLiteral("Etap0.java"))), restored) << "Ctrl+S reached nothing";
}

TEST_F(RealWindow, TheNameQuestionTypedAndConfirmedHandsTheKeysBackAndCtrlEReachesTheWindowFromATextBox)
{
    ScratchProject project;
    importAndSplit(project.addPng(QStringLiteral("Etap0.png"), test::solidTileset(5, 3, 8)), 5, 3);

    // The real question, typed into as a designer types.
    LevelNameDialog::setRunner({});
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll] {
        auto* question = qobject_cast<LevelNameDialog*>(QApplication::activeModalWidget());
        if (!question || !question->nameBox()->hasFocus())
            return;
        poll->stop();
        poll->deleteLater();
        QTest::keyClick(question->nameBox(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(question->nameBox(), QStringLiteral("Forest"));
        QTest::keyClick(question->nameBox(), Qt::Key_Return);
    });
    poll->start(20);
    pressKeys(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    ASSERT_EQ(form->Edit1->text(), QStringLiteral("Forest"));
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get(), 2000)) << "the window did not take the keyboard back";

    // On X11 a text box takes Ctrl+E for the end of its line: the window's key must win.
    const QString map = project.dir() + QStringLiteral("tmx/Forest.tmx");
    for (QWidget* box : std::initializer_list<QWidget*>{form->Edit1, form->SpinEdit3}) {
        SCOPED_TRACE(box->objectName().toStdString());
        QFile::remove(map);
        showPage(box == form->Edit1 ? 3 : 1);
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget()->window(), form.get());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
        EXPECT_TRUE(QFile::exists(map)) << "Ctrl+E reached nothing";
    }
}

} // namespace
} // namespace kestrom
