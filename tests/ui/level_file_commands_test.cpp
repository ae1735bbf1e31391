// Opening and saving in the window, drops, the changed mark in the title, and the question before a changed level is lost.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <gtest/gtest.h>

#include "codegen/generation_run.h"
#include "imageio/bmp_file.h"
#include "tests/ui/editor_fixture.h"
#include "ui/level_file_commands.h"
#include "widgets/error_report.h"
#include "widgets/folder_dialog.h"
#include "widgets/question_box.h"

namespace kestrom {
namespace {

using test::readAll;
using test::ScratchProject;

// Each test starts with the editor window active, so Ctrl shortcuts and drops reach it; the
// question box and the folder dialog are replaced by runners that record what they were given and
// answer at once.
class LevelFiles : public test::EditorTest {
protected:
    void SetUp() override
    {
        // The base fixture builds the form, the model and the document that the tests read back,
        // so it runs first.
        EditorTest::SetUp();
        form->activateWindow();
        // Without an active window the key presses sent by press() could miss the form's
        // shortcuts.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // A project whose level another session generated: a 5 x 3 split of 32-pixel tiles, a few cells, an obstacle.
    static void generateElsewhere(const ScratchProject& project)
    {
        // The tests below check these values: fieldMap[1][2] is 7 and fieldMap[5][3] is 15.
        // Obstacle slot 1 is filled, and obstacleCount 1 makes it the only one.
        test::generateElsewhere(project, [](LevelModel& other) {
            other.fieldMap[1][2] = 7;
            other.fieldMap[5][3] = 15;
            other.obstacles[1] = {10, 20, 50, 60};
            other.obstacleCount = 1;
        });
    }
    // The title is read through the native window, as the title bar shows it, so the trailing
    // asterisk of a changed level is seen here.
    QString shownTitle() const { return form->windowHandle()->title(); }
    // Clears asked, so a check on asked sees only the questions put after this call. The runner
    // returns the same answer whatever the text.
    void answer(QuestionBox::Answer a)
    {
        asked.clear();
        QuestionBox::setRunner([this, a](const QString& text) {
            asked << text;
            return a;
        });
    }
    // The runner keeps the folder the dialog would start in, then returns path as if the user had
    // chosen it.
    void chooseInDialog(const QString& path)
    {
        FolderDialog::setRunner([this, path](const FolderDialog& d) -> std::optional<QString> {
            dialogStart = d.InitialDir;
            return path;
        });
    }
    void press(Qt::Key key) { pressKeys(key, Qt::ControlModifier); }
    // Picks palette cell 0, 2 and lays it into field cell 0, 0 on page 1. That is one real change,
    // so the level becomes changed.
    void layACell()
    {
        showPage(1);
        QTest::mouseClick(form->DrawGrid3, Qt::LeftButton, {}, cellPoint(form->DrawGrid3, 0, 2));
        QTest::mouseClick(form->DrawGrid2, Qt::LeftButton, {}, cellPoint(form->DrawGrid2, 0, 0));
    }

    // Question texts in the order they were asked since the last answer().
    QStringList asked;
    // InitialDir of the most recent folder dialog.
    QString dialogStart;
};

TEST_F(LevelFiles, CtrlOOfAGeneratedProjectThenCtrlSRewritesBothFilesByteForByte)
{
    ScratchProject project;
    generateElsewhere(project);
    // The generated bytes are kept before the open, so the save can be compared byte for byte.
    const QByteArray level = readAll(project.src(QStringLiteral("Etap0.java")));
    const QByteArray obstacles = readAll(project.src(QStringLiteral("Ogetap0.java")));
    // A file inside the project opens it too.
    chooseInDialog(project.src(QStringLiteral("Ogetap0.java")));
    press(Qt::Key_O);
    // Joining reported puts every error message into the failure output.
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    EXPECT_EQ(model->projectDir, project.dir().toStdString());
    EXPECT_EQ(model->fieldMap[5][3], 15);
    EXPECT_EQ(form->StatusBar1->SimpleText(), QStringLiteral("Уровень Etap0 загружен из ") + project.dir());
    // A freshly opened level counts as unchanged: no asterisk.
    EXPECT_EQ(shownTitle(), QStringLiteral("Kestrom - Редактор карт"));

    // Both sources are deleted first, so the comparisons below can only pass if Ctrl+S writes them
    // anew.
    QFile::remove(project.src(QStringLiteral("Etap0.java")));
    QFile::remove(project.src(QStringLiteral("Ogetap0.java")));
    press(Qt::Key_S);
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    EXPECT_EQ(readAll(project.src(QStringLiteral("Etap0.java"))), level);
    EXPECT_EQ(readAll(project.src(QStringLiteral("Ogetap0.java"))), obstacles);

    // The next dialog starts at the project now open.
    chooseInDialog(project.dir());
    press(Qt::Key_O);
    // The start folder is compared in absolute form.
    EXPECT_EQ(dialogStart, QDir(project.dir()).absolutePath());
}

TEST_F(LevelFiles, AFolderDroppedOnTheWindowOpensIt)
{
    ScratchProject project;
    generateElsewhere(project);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(project.dir())});
    const QPoint at(form->width() / 2, form->height() / 2);
    // Qt sends a drop to the window only if it accepts the drag entering, so the enter is checked
    // first.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &dropped);
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    EXPECT_EQ(model->projectDir, project.dir().toStdString());
    EXPECT_EQ(model->fieldMap[1][2], 7);

    // Text that names no file is no drop for the window.
    QMimeData text;
    text.setText(QStringLiteral("Etap0"));
    QDragEnterEvent textEnter(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &textEnter);
    EXPECT_FALSE(textEnter.isAccepted());
}

TEST_F(LevelFiles, AnUnchangedLevelClosesWithoutAQuestion)
{
    // Cancel would keep the window if a question came, so a successful close with asked empty
    // shows that none came.
    answer(QuestionBox::Answer::Cancel);
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(asked.isEmpty());
}

// "Отмена" keeps the window, "Нет" closes it, "Да" generates and then closes it.
TEST_F(LevelFiles, ClosingAChangedLevelAsksFirst)
{
    ScratchProject project;
    // A new tileset split 5 x 3. The laid cell then makes the level changed, and the title gains
    // its asterisk.
    importAndSplit(project.addSampleTileset(), 5, 3);
    layACell();
    EXPECT_EQ(shownTitle(), QStringLiteral("Kestrom - Редактор карт*"));
    // It names the level and its project: closing may lose that very level.
    const QString question = QStringLiteral("Уровень Etap0 проекта %1 изменён после последней генерации кода. "
                                            "Сгенерировать код перед выходом?")
                                 .arg(project.dir().chopped(1));

    // The question names the folder without the trailing slash that project.dir() ends with.
    answer(QuestionBox::Answer::Cancel);
    EXPECT_FALSE(form->close());
    EXPECT_EQ(asked, QStringList{question});
    EXPECT_TRUE(form->isVisible());

    answer(QuestionBox::Answer::Yes);
    // rmdir removes only an empty folder, so its success also shows that nothing was generated
    // yet. Generation into the missing src then fails.
    ASSERT_TRUE(QDir(project.dir()).rmdir(QStringLiteral("src")));
    EXPECT_FALSE(form->close()) << "a failed generation keeps the window and the level";
    EXPECT_EQ(reported, QStringList{QStringLiteral("Invalid filename.")});
    // With src back, the same Yes generates Etap0.java and closes. Generating clears the changed
    // mark.
    ASSERT_TRUE(QDir(project.dir()).mkdir(QStringLiteral("src")));
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(QFile::exists(project.src(QStringLiteral("Etap0.java"))));
    EXPECT_EQ(shownTitle(), QStringLiteral("Kestrom - Редактор карт"));

    // The window was only closed, so it can be shown again and changed anew.
    form->show();
    layACell();
    answer(QuestionBox::Answer::No);
    // The source is read before the close, so any write by «Нет» would show as a difference.
    const QByteArray written = readAll(project.src(QStringLiteral("Etap0.java")));
    EXPECT_TRUE(form->close());
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(readAll(project.src(QStringLiteral("Etap0.java"))), written) << "«Нет» writes nothing";
}

TEST_F(LevelFiles, OpeningOverAChangedLevelAsksAndUndoBackToTheSavedLevelCountsAsUnchanged)
{
    ScratchProject project;
    generateElsewhere(project);
    // The project is opened directly through openProject rather than by keys, so no dialog runs
    // for this first open.
    runHandler([&] { form->openProject(project.dir()); });
    layACell();
    answer(QuestionBox::Answer::Cancel);
    chooseInDialog(project.dir());
    press(Qt::Key_O);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Уровень Etap0 проекта %1 изменён после последней генерации кода. "
                                                "Сгенерировать код перед открытием другого уровня?")
                                     .arg(project.dir().chopped(1))});
    EXPECT_EQ(model->fieldMap[0][0], 3) << "«Отмена» keeps the level as it was";

    // Undoing the one laid cell brings back the level as opened. It counts as unchanged again, so
    // the close with Cancel set asks nothing.
    press(Qt::Key_Z);
    EXPECT_EQ(shownTitle(), QStringLiteral("Kestrom - Редактор карт"));
    answer(QuestionBox::Answer::Cancel);
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(asked.isEmpty());
}

} // namespace
} // namespace kestrom
