// kestrom --open DIR through the program's own start-up: the level loaded, generation rewriting both files byte for byte,
// and a FIFO, device or folder at a file it reads reported at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <unistd.h>

#include "app/program_body.h"
#include "codegen/level_sources_reader.h"
#include "imageio/bmp_reader.h"
#include "imageio/png_writer.h"
#include "levelfolder/tmx_export.h"
#include "model/level_content.h"
#include "model/level_model.h"
#include "tests/levelfolder/level_folder_fixture.h"
#include "tests/fileio/non_regular_files.h"
#include "tests/support/level_print.h"
#include "ui/Unit1.h"
#include "ui/level_chooser.h"
#include "ui/level_name_dialog.h"
#include "ui/Unit2.h"
#include "widgets/bit_btn.h"
#include "widgets/page_control.h"
#include "widgets/error_report.h"
#include "widgets/status_bar.h"

namespace kestrom::test {
namespace {

/// Kills the test program when what it guards takes longer than seconds: a read
/// that waits for ever fails here instead of at ctest's timeout. The window
/// lives in this process, so there is no child to fork.
class HangGuard {
public:
    // When the time runs out, SIGALRM's default action ends the whole process; the destructor
    // cancels the alarm. A process has only one pending alarm, so a second guard would replace the
    // first.
    explicit HangGuard(unsigned seconds) { ::alarm(seconds); }
    ~HangGuard() { ::alarm(0); }
};

class OpenFromCommandLine : public LevelFolderTest {
protected:
    void SetUp() override
    {
        LevelFolderTest::SetUp();
        // Collects report messages; every test checks that the list is empty or holds exactly the
        // expected report.
        ErrorReport::setSink([this](const ErrorReport::Report& r) { reported << r.message; });
    }

    void TearDown() override
    {
        ErrorReport::setSink({});
        // Resets the dialog runners that individual tests install, so none leaks into the next
        // test.
        LevelNameDialog::setRunner({});
        LevelChooser::setRunner({});
        LevelFolderTest::TearDown();
    }

    /// What runProgram does for these arguments once the application exists.
    EditorWindows start(const QStringList& arguments)
    {
        // The program name is put first, as argv[0] would be, before the arguments are parsed.
        const CommandLine command = readCommandLine(QStringList{QStringLiteral("kestrom")} + arguments);
        // EXPECT rather than ASSERT, because ASSERT cannot return from a function that returns a
        // value.
        EXPECT_EQ(command.mode, CommandLine::Mode::Open);
        // The guard lives until start returns, so it covers the whole of startEditor with a
        // 10-second limit.
        HangGuard guard(10);
        return startEditor(*qobject_cast<QApplication*>(QCoreApplication::instance()), command);
    }

    QStringList reported;
};

TEST_F(OpenFromCommandLine, OpensTheLevelAndGeneratingRewritesBothFilesByteForByte)
{
    // Cells in two corners of a 5 x 3 field and an obstacle, so the reread level differs from an
    // empty one.
    model->fieldColumns = 5;
    model->fieldRows = 3;
    model->fieldMap[4][2] = 15;
    model->fieldMap[0][1] = 7;
    model->obstacles[2] = {100, 0, 130, 40};
    model->obstacleCount = 2;
    writeProject();
    // These bytes are the reference that each generation below has to reproduce.
    const std::string level = readBytes(file("src/Etap0.java"));
    const std::string obstacles = readBytes(file("src/Ogetap0.java"));

    // --open, and the folder or a file inside it alone, as a shell or the desktop entry's %f gives it.
    const QString folder = QString::fromStdString(dir());
    // dir() ends in a separator, as folder + "src/Etap0.java" shows, so chopped(1) gives the same
    // folder without its trailing separator.
    const QStringList ways[] = {{QStringLiteral("--open"), folder},
                                {QStringLiteral("--open"), folder.chopped(1)},
                                {folder},
                                {folder + QStringLiteral("src/Etap0.java")},
                                {folder + QStringLiteral("res")}};
    // Each form starts a fresh editor on the same project.
    for (const QStringList& arguments : ways) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const EditorWindows editor = start(arguments);
        ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
        EXPECT_TRUE(editor.form1->isVisible());
        EXPECT_FALSE(editor.form2->isVisible());
        EXPECT_EQ(editor.document->level().projectDir, dir());
        EXPECT_EQ(editor.document->level().fieldColumns, 5);
        EXPECT_EQ(editor.document->level().fieldMap[4][2], 15);
        // 160 / 32 = 5 columns and 96 / 32 = 3 rows, so 5 x 3 = 15 tiles.
        EXPECT_EQ(editor.document->level().tileCount, 15) << "the split of the 160 x 96 tileset into 32-pixel tiles";

        // Removed first, so equal bytes afterwards prove the generation wrote them rather than
        // finding them left over.
        fs::remove(file("src/Etap0.java"));
        fs::remove(file("src/Ogetap0.java"));
        editor.form1->PageControl1->setActivePage(editor.form1->TabSheet4);
        QTest::mouseClick(editor.form1->BitBtn6, Qt::LeftButton);
        ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
        EXPECT_EQ(readBytes(file("src/Etap0.java")), level);
        EXPECT_EQ(readBytes(file("src/Ogetap0.java")), obstacles);
    }
}

TEST_F(OpenFromCommandLine, GeneratingOverTheOpenedPairBacksItUpAndSaysWhere)
{
    writeProject();
    const EditorWindows editor = start({QStringLiteral("--open"), QString::fromStdString(dir())});
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    editor.form1->PageControl1->setActivePage(editor.form1->TabSheet4);
    QTest::mouseClick(editor.form1->BitBtn6, Qt::LeftButton);
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    const QString said = editor.form1->StatusBar1->SimpleText();
    // Backups go under the state folder's kestrom/backups, and the status text must name that
    // path.
    const QString backups = QString::fromStdString((stateFolder.path() / "kestrom" / "backups").string());
    EXPECT_TRUE(said.contains(QStringLiteral("; прежние исходники сохранены в ") + backups)) << said.toStdString();

    // The second generation replaces the editor's own pair and keeps no copy.
    QTest::mouseClick(editor.form1->BitBtn6, Qt::LeftButton);
    // The pair written by the first generation is the editor's own, so the second generation's
    // status text has no backup part.
    EXPECT_FALSE(editor.form1->StatusBar1->SimpleText().contains(QStringLiteral("прежние")));
}

TEST_F(OpenFromCommandLine, TwoLevelsGeneratedThroughTheWindowEachReopenWithLevelByteForByte)
{
    writeProject();
    // One record per level name: both class files as generated, and a print of the level for
    // comparison after reopening.
    struct Generated {
        std::string levelClass, obstacleClass;
        test::LevelPrint print;
    };
    std::map<std::string, Generated> generated;
    {
        const EditorWindows editor = start({QStringLiteral("--open"), QString::fromStdString(dir())});
        ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
        // Each its own level: a cell of its own, then "Сгенерировать как…" under its name.
        for (const auto& [name, cell] : {std::pair{"Forest", 5}, std::pair{"Cave", 11}}) {
            // The shortcut below reaches form1 only if its window is active, so the test waits for
            // activation.
            editor.form1->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(editor.form1.get()));
            // A different tile at (2, 1) for each level (5 and 11), so their prints differ, as
            // checked after the loop.
            editor.document->setFieldCell(2, 1, cell);
            // The name is copied into the lambda as a QString, so the dialog gets the name of the
            // current round.
            LevelNameDialog::setRunner([name = QString::fromLatin1(name)](LevelNameDialog& d) {
                d.nameBox()->setText(name);
                QTest::mouseClick(d.generateButton(), Qt::LeftButton);
            });
            // Ctrl+Shift+S opens the name dialog, and the runner above generates under the new
            // name.
            QTest::keyClick(editor.form1.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
            ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
            ASSERT_EQ(editor.document->levelName(), name);
            // The obstacle class is "Og" plus the lower-cased name: Cave gives src/Ogcave.java, as
            // Etap0 gives src/Ogetap0.java.
            generated[name] = {readBytes(file(std::string("src/") + name + ".java")),
                               readBytes(file("src/Og" + lowerCaseAscii(name) + ".java")),
                               test::levelPrint(editor.document->level())};
        }
    }
    // Guards the test itself: with equal prints, the reopen checks could not tell the levels
    // apart.
    ASSERT_NE(generated["Forest"].print, generated["Cave"].print);

    // std::map iterates in key order, so Cave is reopened before Forest.
    for (const auto& [name, files] : generated) {
        SCOPED_TRACE(name);
        const EditorWindows editor = start({QStringLiteral("--open"), QString::fromStdString(dir()),
                                            QStringLiteral("--level"), QString::fromStdString(name)});
        ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
        EXPECT_EQ(editor.document->levelName(), name);
        EXPECT_EQ(editor.form1->Edit1->text().toStdString(), name);
        EXPECT_EQ(test::levelPrint(editor.document->level()), files.print);
        fs::remove(file("src/" + name + ".java"));
        fs::remove(file("src/Og" + lowerCaseAscii(name) + ".java"));
        editor.form1->PageControl1->setActivePage(editor.form1->TabSheet4);
        QTest::mouseClick(editor.form1->BitBtn6, Qt::LeftButton);
        ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
        EXPECT_EQ(readBytes(file("src/" + name + ".java")), files.levelClass);
        EXPECT_EQ(readBytes(file("src/Og" + lowerCaseAscii(name) + ".java")), files.obstacleClass);
    }

    // Without --level a project of three levels asks which one.
    QStringList listed;
    // Records each item's UserRole data, then selects the single item whose text starts with "Cave
    // —" and accepts it with Return.
    LevelChooser::setRunner([&](LevelChooser& chooser) {
        for (int i = 0; i < chooser.list()->count(); ++i)
            listed << chooser.list()->item(i)->data(Qt::UserRole).toString();
        const QList<QListWidgetItem*> cave = chooser.list()->findItems(QStringLiteral("Cave —"), Qt::MatchStartsWith);
        ASSERT_EQ(cave.size(), 1);
        chooser.list()->setCurrentItem(cave.front());
        QTest::keyClick(chooser.list(), Qt::Key_Return);
    });
    const EditorWindows editor = start({QString::fromStdString(dir())});
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    // Three levels: Etap0 from writeProject, then Forest and Cave from the loop above.
    EXPECT_EQ(listed.size(), 3);
    EXPECT_EQ(editor.document->levelName(), "Cave");
    EXPECT_EQ(test::levelPrint(editor.document->level()), generated["Cave"].print);
}

TEST_F(OpenFromCommandLine, AMapNamedOnTheCommandLineOpensAsCtrlOOpensIt)
{
    writeProject();
    // A single-colour picture; the same value is looked for at (3, 3) of the BMP at the end of the
    // test.
    writePngFile(file("res/Etap0.png").string(), solidPicture(160, 96, 0xFF204060u));
    fs::create_directory(file("tmx"));
    // The map is exported from Etap0 under the name Cave; bmp/qwer.bmp is removed next, so its
    // reappearance shows that opening wrote it.
    exportTmxLevel(dir(), "Etap0", file("tmx/Cave.tmx").string());
    fs::remove(file("bmp/qwer.bmp"));

    const EditorWindows editor = start({QString::fromStdString(file("tmx/Cave.tmx").string())});
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    EXPECT_EQ(editor.document->levelName(), "Cave");
    EXPECT_EQ(editor.document->level().projectDir, dir());
    // The opened content must equal Etap0's sources, the level the map was exported from.
    EXPECT_EQ(levelContentOf(editor.document->level()), readLevelSources(dir(), "Etap0"));
    // A level opened from a map has not been generated yet, so the document starts out changed.
    EXPECT_FALSE(editor.document->isClean());
    EXPECT_EQ(readBmpFile(file("bmp/qwer.bmp").string()).pixel(3, 3), 0xFF204060u) << "written as an import writes it";
}

class OpenNonRegularFile : public OpenFromCommandLine, public ::testing::WithParamInterface<NonRegularCase> {};

TEST_P(OpenNonRegularFile, IsReportedAtOnceNamingTheFileOrIgnoredWhenOpeningNeedsNoPicture)
{
    writeProject();
    // Replaces one file the editor reads with a FIFO, a device or a folder; HangGuard turns a read
    // that blocks for ever into a failure.
    putNonRegularFile(file(GetParam().file), GetParam().kind);
    const EditorWindows editor = start({QStringLiteral("--open"), QString::fromStdString(dir())});
    // Opening does not read the picture, so a non-regular one there goes unreported and the level
    // loads with the fixture project's 3 columns.
    if (std::string(GetParam().file) == "res/Etap0.png") {
        EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
        EXPECT_EQ(editor.document->level().fieldColumns, 3);
        return;
    }
    // Any other non-regular file gives exactly one report, and it names the full path.
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.front().contains(QString::fromStdString(file(GetParam().file).string())))
        << reported.front().toStdString();
    // An empty projectDir means the refused open left the model as it was.
    EXPECT_EQ(editor.document->level().projectDir, "") << "a refused level changed the model";
}

INSTANTIATE_TEST_SUITE_P(Files, OpenNonRegularFile, ::testing::ValuesIn(readSideNonRegularFiles()),
                         [](const auto& testCase) { return nonRegularCaseName(testCase.param); });

} // namespace
} // namespace kestrom::test
