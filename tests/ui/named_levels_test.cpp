// Named levels in the window: Ctrl+Shift+S and its name question, the level list of a project, a Tiled map opened with Ctrl+O and the level exported with Ctrl+E.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>

#include "codegen/generation_run.h"
#include "imageio/bmp_file.h"
#include "imageio/bmp_reader.h"
#include "levelfolder/tmx_export.h"
#include "levelfolder/tmx_import.h"
#include "model/level_content.h"
#include "tests/support/level_print.h"
#include "tests/ui/editor_fixture.h"
#include "ui/level_chooser.h"
#include "ui/level_name_dialog.h"
#include "widgets/error_report.h"
#include "widgets/folder_dialog.h"
#include "widgets/question_box.h"

namespace kestrom {
namespace {

namespace fs = std::filesystem;
using test::readAll;
using test::ScratchProject;

/// Types text where a designer would, one character at a time, whatever its alphabet.
void typeText(QWidget* box, const QString& text)
{
    // Each character is sent as a key event with Key_unknown and the character as its text, so
    // letters of any alphabet and spaces reach the box as typed.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

/// The names of a folder's files, sorted.
QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

/// A composed level of 32-pixel tiles on a 5 x 3 tileset, for a project's sources.
std::unique_ptr<LevelModel> composedLevel(const ScratchProject& project, int32_t columns, int32_t rows, int32_t seed)
{
    // Cells cycle through 0..15 as (c * 3 + r + seed) % 16; with seed 4, cell 1, 0 is 7. The seed
    // also shifts obstacle 1 and the entrance, so levels of different seeds differ.
    auto level = std::make_unique<LevelModel>();
    level->projectDir = project.dir().toStdString();
    level->tileWidth = 32;
    level->tileHeight = 32;
    level->fieldColumns = columns;
    level->fieldRows = rows;
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < rows; ++r)
            level->fieldMap[c][r] = (c * 3 + r + seed) % 16;
    level->obstacles[1] = {seed, 4, 40 + seed, 30};
    level->obstacles[2] = {90, 60, 70, 33};  // drawn right to left and upwards
    level->obstacleCount = 2;
    level->entrance = {50 + seed, 50, 0, 0};
    return level;
}

class NamedLevels : public test::EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        form->activateWindow();
        // Window shortcuts sent by pressKeys need the editor to be the active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    QString shownTitle() const { return form->windowHandle()->title(); }
    void chooseInDialog(const QString& path)
    {
        // Every folder dialog answers with this path until the runner is replaced.
        FolderDialog::setRunner([path](const FolderDialog&) -> std::optional<QString> { return path; });
    }
    /// The level on the sample's way: 8-pixel tiles of a 5 x 3 split, a few cells, an obstacle and the entrance.
    void composeInTheWindow(const ScratchProject& project)
    {
        // After this the level is named Etap0 and unsaved, which the tests rely on.
        importAndSplit(project.addPng(QStringLiteral("Etap0.png"), test::solidTileset(5, 3, 8)), 5, 3);
        setLevel([](LevelData& level) {
            level.fieldColumns = 6;
            level.fieldRows = 4;
            level.fieldMap[0][0] = 3;
            level.fieldMap[5][3] = 15;
            level.obstacles[1] = {10, 20, 30, 28};
            level.obstacleCount = 1;
            level.entrance = {40, 8, 0, 0};
        });
    }
    void cellTo(int32_t column, int32_t row, int32_t slot)
    {
        // Goes through the document, so the change counts as an edit that has not been generated.
        document->setFieldCell(column, row, slot);
    }

    // The texts of questions asked, for runners that record them.
    QStringList asked;
};

// ---- Ctrl+Shift+S ----

/// A name typed into the question, and what the question must say of it.
struct NameCase {
    const char* name;
    QString typed;
    // A nullptr verdict marks a name the question accepts. Otherwise the text must appear in the
    // refusal.
    const char* verdict;  // a part of the refusal; nullptr for a name taken
};

// Makes gtest print the case's name instead of the struct's bytes.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class GenerateAs : public NamedLevels, public ::testing::WithParamInterface<NameCase> {};

TEST_P(GenerateAs, RefusesWhatCannotNameALevelInTheQuestionAndGeneratesUnderANameThatCan)
{
    const NameCase& c = GetParam();
    ScratchProject project;
    composeInTheWindow(project);
    // A plain Ctrl+S first writes Etap0's pair; their bytes are the baseline that must survive the
    // rename.
    pressKeys(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    const QByteArray etap0 = readAll(project.src(QStringLiteral("Etap0.java")));
    const QByteArray ogetap0 = readAll(project.src(QStringLiteral("Ogetap0.java")));
    // This change comes after Etap0's files were written, so only the new name's files can hold
    // it.
    cellTo(1, 1, 7);  // a change only the new name's files will hold

    QString offered, verdict;
    bool generateEnabled = true, closedByEnter = false;
    // The runner drives the dialog: it selects and deletes the offered name, types the case's text
    // character by character, reads the verdict and the button state, then presses Enter.
    LevelNameDialog::setRunner([&](LevelNameDialog& d) {
        offered = d.nameBox()->text();
        d.nameBox()->setFocus();
        QTest::keyClick(d.nameBox(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(d.nameBox(), Qt::Key_Delete);
        typeText(d.nameBox(), c.typed);
        verdict = d.verdict()->text();
        generateEnabled = d.generateButton()->isEnabled();
        QTest::keyClick(d.nameBox(), Qt::Key_Return);
        // An accepted name closes the dialog, so hidden after Enter means accepted.
        closedByEnter = !d.isVisible();
    });
    pressKeys(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    EXPECT_EQ(offered, QStringLiteral("Etap0")) << "the question starts from the level's name";
    EXPECT_EQ(readAll(project.src(QStringLiteral("Etap0.java"))), etap0) << "the old name's files stay as they were";
    EXPECT_EQ(readAll(project.src(QStringLiteral("Ogetap0.java"))), ogetap0);

    if (c.verdict) {
        EXPECT_TRUE(verdict.contains(QString::fromUtf8(c.verdict))) << verdict.toStdString();
        EXPECT_FALSE(generateEnabled);
        EXPECT_FALSE(closedByEnter) << "Enter must not take a name the question refuses";
        // A refused name leaves only Etap0's two files in src, and the level keeps its name and
        // stays unsaved.
        EXPECT_EQ(filesIn(project.dir() + QStringLiteral("src")),
                  (QStringList{QStringLiteral("Etap0.java"), QStringLiteral("Ogetap0.java")}))
            << "nothing is written";
        EXPECT_EQ(form->Edit1->text(), QStringLiteral("Etap0"));
        EXPECT_EQ(document->levelName(), "Etap0");
        EXPECT_FALSE(document->isClean());
        return;
    }
    const QString name = c.typed;
    const QString lower = name.toLower();
    EXPECT_TRUE(generateEnabled);
    EXPECT_TRUE(closedByEnter);
    // The obstacle file's name is Og plus the lower-cased name: "Forest2" gives
    // src/Ogforest2.java.
    EXPECT_EQ(verdict, QStringLiteral("Будут записаны src/%1.java и src/Og%2.java").arg(name, lower));
    EXPECT_EQ(form->Edit1->text(), name);
    EXPECT_EQ(document->levelName(), name.toStdString());
    EXPECT_TRUE(document->isClean());
    // The title loses its trailing "*" once the level is clean, as the map test shows with it.
    EXPECT_EQ(shownTitle(), QStringLiteral("Kestrom - Редактор карт"));
    EXPECT_TRUE(form->StatusBar1->SimpleText().startsWith(
        QStringLiteral("Уровень теперь называется %1. Записаны src/%1.java и src/Og%2.java в папке проекта ")
            .arg(name, lower)))
        << form->StatusBar1->SimpleText().toStdString();

    // The files are the generation's for that name, the change included.
    auto expected = std::make_unique<LevelModel>();
    // Casting to LevelData* selects the base part, so only the level data is copied byte for byte;
    // projectDir is then pointed at another scratch project.
    std::memcpy(static_cast<void*>(static_cast<LevelData*>(expected.get())),
                static_cast<const void*>(static_cast<const LevelData*>(model)), sizeof(LevelData));
    ScratchProject elsewhere;
    expected->projectDir = elsewhere.dir().toStdString();
    // Generating the copy elsewhere gives the reference bytes the project's files must match.
    generateLevelSources(*expected, name.toStdString());
    for (const QString& file : {name + QStringLiteral(".java"), QStringLiteral("Og") + lower + QStringLiteral(".java")})
        EXPECT_EQ(readAll(project.src(file)), readAll(elsewhere.src(file))) << file.toStdString();
    EXPECT_TRUE(readAll(project.src(name + QStringLiteral(".java"))).contains(("\"/" + name + ".png\"").toUtf8()));

    // From then on the level carries that name: "сгенерировать код" writes its files, not Etap0's.
    cellTo(2, 2, 9);
    showPage(3);
    click(form->BitBtn6);
    expected->fieldMap[2][2] = 9;
    generateLevelSources(*expected, name.toStdString());
    EXPECT_EQ(readAll(project.src(name + QStringLiteral(".java"))), readAll(elsewhere.src(name + QStringLiteral(".java"))));
    EXPECT_EQ(readAll(project.src(QStringLiteral("Etap0.java"))), etap0);
}

// "etap0" is refused because its obstacle file Ogetap0.java is the same as Etap0's. The TooLong
// case has 33 letters against a limit of 32.
INSTANTIATE_TEST_SUITE_P(
    Names, GenerateAs,
    ::testing::Values(NameCase{"Valid", QStringLiteral("Forest2"), nullptr},
                      NameCase{"SmallFirstLetter", QStringLiteral("cave_3"), nullptr},
                      NameCase{"JavaKeyword", QStringLiteral("class"), "«class» — слово языка Java"},
                      NameCase{"RestrictedWord", QStringLiteral("record"), "«record» — слово языка Java"},
                      NameCase{"DigitFirst", QStringLiteral("2etap"), "не может начинаться с цифры «2»"},
                      NameCase{"Cyrillic", QStringLiteral("Этап2"), "Буква «Э» не латинская"},
                      NameCase{"ASpace", QStringLiteral("Etap 2"), "Пробел не годится для имени уровня"},
                      NameCase{"TooLong", QStringLiteral("A").repeated(33), "длиннее 32 знаков (в нём 33)"},
                      NameCase{"Empty", QString(), "Имя уровня пусто"},
                      NameCase{"AClassTheLevelUses", QStringLiteral("Hero"), "занято классом"},
                      NameCase{"AnotherLevelsObstacleFile", QStringLiteral("etap0"),
                               "Файл преград src/Ogetap0.java уже принадлежит уровню Etap0"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(NamedLevels, AGenerationUnderANewNameThatFailsLeavesTheLevelItsName)
{
    ScratchProject project;
    composeInTheWindow(project);
    // With the src folder removed, generating under the new name fails, which is reported once;
    // the name and the unsaved state stay.
    QDir(project.dir()).rmdir(QStringLiteral("src"));
    LevelNameDialog::setRunner([](LevelNameDialog& d) {
        d.nameBox()->setText(QStringLiteral("Forest"));
        QTest::mouseClick(d.generateButton(), Qt::LeftButton);
    });
    pressKeys(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(document->levelName(), "Etap0");
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("Etap0"));
    EXPECT_FALSE(document->isClean());
}

TEST_F(NamedLevels, TheQuestionCancelledChangesNothing)
{
    ScratchProject project;
    composeInTheWindow(project);
    LevelNameDialog::setRunner([](LevelNameDialog& d) {
        // Escape cancels the question after a name was typed, so no files appear in src.
        d.nameBox()->setText(QStringLiteral("Forest"));
        QTest::keyClick(d.nameBox(), Qt::Key_Escape);
    });
    pressKeys(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(filesIn(project.dir() + QStringLiteral("src")).isEmpty());
    EXPECT_EQ(document->levelName(), "Etap0");
}

// ---- Opening a project of several levels ----

class LevelList : public NamedLevels {
protected:
    /// Three levels another session generated, Cave the oldest and Forest the newest, and the bitmap of their tileset.
    void SetUp() override
    {
        NamedLevels::SetUp();
        const struct {
            const char* name;
            int32_t columns, rows;
            int minutesAgo;
        } levels[] = {{"Cave", 4, 2, 30}, {"Etap0", 6, 4, 20}, {"Forest", 3, 5, 10}};
        for (const auto& l : levels) {
            const auto level = composedLevel(project, l.columns, l.rows, l.columns);
            generateLevelSources(*level, l.name);
            contents[l.name] = levelContentOf(*level);
            // Each pair's write times are set back by its age, and the list orders by them, newest
            // first.
            const auto when = fs::file_time_type::clock::now() - std::chrono::minutes(l.minutesAgo);
            fs::last_write_time(project.src(QString::fromLatin1(l.name) + ".java").toStdString(), when);
            fs::last_write_time(project.src("Og" + QString::fromLatin1(l.name).toLower() + ".java").toStdString(),
                                when);
        }
        // The project's bitmap of 32-pixel tiles, which opening a level reads with the sources.
        writeBmpFile(project.bmp().toStdString(), test::pixelsOf(test::solidTileset(5, 3, 32)));
    }
    /// Answers the level list with the row chosen, or cancels it with -1; what it listed lands in rows.
    void pickRow(int row)
    {
        // The runner records the listed rows and the first choice, then cancels on -1 or opens the
        // given row.
        LevelChooser::setRunner([this, row](LevelChooser& chooser) {
            rows.clear();
            for (int i = 0; i < chooser.list()->count(); ++i)
                rows << chooser.list()->item(i)->text();
            firstChosen = chooser.chosen().value_or("");
            if (row < 0) {
                QTest::keyClick(chooser.list(), Qt::Key_Escape);
                return;
            }
            chooser.list()->setCurrentRow(row);
            QTest::mouseClick(chooser.openButton(), Qt::LeftButton);
        });
    }

    ScratchProject project;
    std::map<std::string, LevelContent> contents;
    QStringList rows;
    std::string firstChosen;
};

TEST_F(LevelList, AFolderOfSeveralLevelsAsksWhichNewestFirstWithEachOnesSize)
{
    // Row 2 of the newest-first list is Cave, the oldest.
    pickRow(2);
    chooseInDialog(project.dir());
    pressKeys(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("Forest — 3 × 5 клеток, изменён "))) << rows[0].toStdString();
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("Etap0 — 6 × 4 клетки, изменён "))) << rows[1].toStdString();
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("Cave — 4 × 2 клетки, изменён "))) << rows[2].toStdString();
    EXPECT_EQ(firstChosen, "Forest") << "the newest is chosen at first";

    EXPECT_EQ(document->levelName(), "Cave");
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("Cave"));
    EXPECT_EQ(levelContentOf(*model), contents["Cave"]);
    EXPECT_EQ(form->StatusBar1->SimpleText(), QStringLiteral("Уровень Cave загружен из ") + project.dir());
    EXPECT_TRUE(document->isClean());

    // Generating at once rewrites that level's pair byte for byte.
    const QByteArray level = readAll(project.src(QStringLiteral("Cave.java")));
    const QByteArray obstacles = readAll(project.src(QStringLiteral("Ogcave.java")));
    QFile::remove(project.src(QStringLiteral("Cave.java")));
    QFile::remove(project.src(QStringLiteral("Ogcave.java")));
    pressKeys(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(readAll(project.src(QStringLiteral("Cave.java"))), level);
    EXPECT_EQ(readAll(project.src(QStringLiteral("Ogcave.java"))), obstacles);
}

TEST_F(LevelList, CancellingTheListKeepsTheLevelAndAsksNothingMore)
{
    // The window's level is changed first, from a throwaway project, so a question about changes
    // would be due if a level were opened.
    composeInTheWindow(ScratchProject());
    pickRow(-1);
    // Answers No if asked; the list being cancelled must mean no question is asked at all.
    QuestionBox::setRunner([this](const QString& text) {
        asked << text;
        return QuestionBox::Answer::No;
    });
    chooseInDialog(project.dir());
    pressKeys(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(rows.size(), 3);
    EXPECT_TRUE(asked.isEmpty()) << "no question about the changes when nothing is opened";
    EXPECT_EQ(model->fieldMap[5][3], 15) << "the level stays";
    EXPECT_FALSE(document->isClean());
}

TEST_F(LevelList, AFileOfALevelOpensThatLevelWithoutAsking)
{
    LevelChooser::setRunner([](LevelChooser&) { ADD_FAILURE() << "the level list was shown"; });
    // Either file of a pair opens its level; the obstacle file src/Ogforest.java leads to Forest.
    for (const char* file : {"src/Ogforest.java", "src/Etap0.java"}) {
        SCOPED_TRACE(file);
        const std::string name = std::string(file) == "src/Etap0.java" ? "Etap0" : "Forest";
        chooseInDialog(project.dir() + QString::fromLatin1(file));
        pressKeys(Qt::Key_O, Qt::ControlModifier);
        ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
        EXPECT_EQ(document->levelName(), name);
        EXPECT_EQ(levelContentOf(*model), contents[name]);
    }
}

TEST_F(LevelList, ALevelThatCannotBeReadIsAdvisedAboutByItsOwnFiles)
{
    // Forest.java is overwritten with an empty class that has no level in it.
    QFile broken(project.src(QStringLiteral("Forest.java")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("public class Forest {}\r\n");
    broken.close();
    chooseInDialog(project.src(QStringLiteral("Forest.java")));
    pressKeys(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(reported.size(), 1);
    // The error names the file and its line. The informed message names both files of the pair,
    // and the window's level stays.
    EXPECT_TRUE(reported[0].contains(QStringLiteral("Forest.java, строка 1"))) << reported[0].toStdString();
    EXPECT_TRUE(informed[0].startsWith(QStringLiteral("Открывается уровень, который «сгенерировать код» записал в "
                                                      "src/Forest.java и src/Ogforest.java")))
        << informed[0].toStdString();
    EXPECT_EQ(document->levelName(), "Etap0");
    EXPECT_EQ(model->projectDir, "") << "nothing of it was loaded";
}

TEST_F(NamedLevels, AProjectOfOneLevelOpensItWhateverItsName)
{
    ScratchProject project;
    // The only level is named Mine, and it opens without the list.
    generateLevelSources(*composedLevel(project, 5, 5, 1), "Mine");
    writeBmpFile(project.bmp().toStdString(), test::pixelsOf(test::solidTileset(5, 3, 32)));
    LevelChooser::setRunner([](LevelChooser&) { ADD_FAILURE() << "the level list was shown"; });
    chooseInDialog(project.dir());
    pressKeys(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("Mine"));
    EXPECT_EQ(model->fieldColumns, 5);
}

// ---- A Tiled map with Ctrl+O ----

class MapInTheWindow : public NamedLevels {
protected:
    /// A project whose level Forest was exported to tmx/Forest.tmx, its picture res/Forest.png,
    /// and then its sources and bitmap taken away: the map and the picture are all there is.
    void SetUp() override
    {
        NamedLevels::SetUp();
        // The picture res/Forest.png of 32-pixel tiles, 5 x 3 of them, is written before the level
        // of 7 x 4 cells is generated.
        project.addPng(QStringLiteral("Forest.png"), test::solidTileset(5, 3, 32));
        level = composedLevel(project, 7, 4, 2);
        generateLevelSources(*level, "Forest");
        writeBmpFile(project.bmp().toStdString(), test::pixelsOf(test::solidTileset(5, 3, 32)));
        QDir(project.dir()).mkdir(QStringLiteral("tmx"));
        // The map is exported from the sources just generated; then those sources and the bitmap
        // are deleted.
        exportTmxLevel(project.dir().toStdString(), "Forest", map().toStdString());
        levelSource = readAll(project.src(QStringLiteral("Forest.java")));
        obstacleSource = readAll(project.src(QStringLiteral("Ogforest.java")));
        for (const QString& file : {project.src(QStringLiteral("Forest.java")), project.src(QStringLiteral("Ogforest.java")),
                                    project.bmp()})
            QFile::remove(file);
    }
    QString map(const QString& name = QStringLiteral("Forest.tmx")) const
    {
        return project.dir() + QStringLiteral("tmx/") + name;
    }

    ScratchProject project;
    std::unique_ptr<LevelModel> level;
    QByteArray levelSource, obstacleSource;
};

TEST_F(MapInTheWindow, CtrlOOfAMapLoadsItAsAfterAnImportChangedAndCtrlSWritesItsSources)
{
    chooseInDialog(map());
    pressKeys(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    EXPECT_EQ(model->projectDir, project.dir().toStdString()) << "the parent of the folder that holds the picture";
    EXPECT_EQ(levelContentOf(*model), levelContentOf(*level));
    EXPECT_EQ(document->levelName(), "Forest");
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("Forest"));
    // The picture's 5 x 3 tiles give 15 tiles.
    EXPECT_EQ(model->tileCount, 15) << "split as the map's tiles cut the picture";
    EXPECT_EQ(form->SpinEdit1->Value(), 5);
    EXPECT_EQ(form->SpinEdit2->Value(), 3);
    EXPECT_FALSE(document->isClean()) << "a map is an import: nothing is generated yet";
    EXPECT_EQ(shownTitle(), QStringLiteral("Kestrom - Редактор карт*"));
    EXPECT_TRUE(form->StatusBar1->SimpleText().startsWith(
        QStringLiteral("Карта Forest.tmx загружена как уровень Forest, папка проекта ") + project.dir()))
        << form->StatusBar1->SimpleText().toStdString();
    // The bitmap as "загрузить" writes it, and the tileset view showing it.
    const PixelImage written = readBmpFile(project.bmp().toStdString());
    EXPECT_TRUE(written.pixels == test::pixelsOf(test::solidTileset(5, 3, 32)).pixels);
    EXPECT_EQ(form->Image1->picture().size(), QSize(160, 96));

    // Ctrl+S regenerates sources equal to the deleted originals.
    pressKeys(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    EXPECT_EQ(readAll(project.src(QStringLiteral("Forest.java"))), levelSource);
    EXPECT_EQ(readAll(project.src(QStringLiteral("Ogforest.java"))), obstacleSource);
    EXPECT_TRUE(document->isClean());
}

TEST_F(MapInTheWindow, CtrlOOfAMapOfSeveralLayersFlattensItAndTheStatusLineSaysSo)
{
    // A second layer over the first, tile 1 flipped in its first cell: the game's one layer needs them flattened.
    QFile file(map());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    // The first cell carries the flipped tile 1 named above, and the other cells of the layer are
    // 0, empty in Tiled's CSV; there are columns * rows values, 28 for 7 x 4.
    QByteArray cells = "2147483649";
    for (int32_t i = 1; i < level->fieldColumns * level->fieldRows; ++i)
        cells += ",0";
    // The new layer goes in just before the object group, after the exported layer, so it lies
    // over it.
    text.insert(text.indexOf(" <objectgroup"), " <layer id=\"9\" name=\"Flipped\" width=\"" +
                                                  QByteArray::number(level->fieldColumns) + "\" height=\"" +
                                                  QByteArray::number(level->fieldRows) + "\"><data encoding=\"csv\">" +
                                                  cells + "</data></layer>\n");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();

    chooseInDialog(map());
    pressKeys(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    const QString said = form->StatusBar1->SimpleText();
    EXPECT_TRUE(said.startsWith(QStringLiteral("Forest.tmx: 2 слоя и 1 набор сведены в один слой: "))) << said.toStdString();
    // res/Forest.png is the map's own picture, not the flattened one: it stays, and the line says so.
    EXPECT_TRUE(said.contains(QStringLiteral("; картинка игры res/Forest.png уже есть, и она не сведённая"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral(". Карта Forest.tmx загружена как уровень Forest, папка проекта "))) << said.toStdString();
    EXPECT_EQ(document->levelName(), "Forest");
    EXPECT_FALSE(document->isClean());
    EXPECT_EQ(model->fieldColumns, level->fieldColumns);
    // The flattened picture is split into whole 32-pixel tiles, so the tile count is the split's
    // columns times rows.
    EXPECT_EQ(model->tileCount, form->SpinEdit1->Value() * form->SpinEdit2->Value());
    // The tileset view shows the flattened picture, whole tiles of the map's cells.
    EXPECT_EQ(form->Image1->picture().size(), QSize(form->SpinEdit1->Value() * 32, form->SpinEdit2->Value() * 32));
}

TEST_F(MapInTheWindow, AMapOverAChangedLevelAsksFirst)
{
    composeInTheWindow(ScratchProject());
    QuestionBox::setRunner([this](const QString& text) {
        asked << text;
        // Cancel at the question about the changed level; the level stays and no bitmap is
        // written.
        return QuestionBox::Answer::Cancel;
    });
    chooseInDialog(map());
    pressKeys(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.front().startsWith(QStringLiteral("Уровень Etap0 проекта "))) << asked.front().toStdString();
    EXPECT_EQ(model->fieldMap[5][3], 15);
    EXPECT_FALSE(QFile::exists(project.bmp())) << "«Отмена» writes nothing";
}

TEST_F(MapInTheWindow, AMapWhoseFileNamesNoLevelComesAsTheFirstLevelAndSaysWhy)
{
    // A copy under a name with a "-", which cannot name a level, so the level comes as Etap0 and
    // the status says why.
    ASSERT_TRUE(QFile::copy(map(), map(QStringLiteral("level-1.tmx"))));
    chooseInDialog(map(QStringLiteral("level-1.tmx")));
    pressKeys(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    EXPECT_EQ(document->levelName(), "Etap0");
    EXPECT_TRUE(form->StatusBar1->SimpleText().contains(
        QStringLiteral("Имя файла не годится для уровня (Знак «-» не годится для имени уровня")))
        << form->StatusBar1->SimpleText().toStdString();
    EXPECT_TRUE(form->StatusBar1->SimpleText().endsWith(QStringLiteral("поэтому уровень назван Etap0; другое имя даст "
                                                                      "Ctrl+Shift+S")));
}

TEST_F(MapInTheWindow, ARefusedMapNamesItsElementAndWritesNothing)
{
    composeInTheWindow(ScratchProject());
    // Marked clean, so no question about changes stands between Ctrl+O and the map's refusal.
    document->markClean();
    const test::LevelPrint before = test::levelPrint(*model);
    QFile file(map());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    // A map that is not orthogonal is refused, with the element and the expected value named, and
    // nothing is loaded or written.
    text.replace("orthogonal", "isometric");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();

    chooseInDialog(map());
    pressKeys(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.front().contains(QStringLiteral("Forest.tmx, <map>"))) << reported.front().toStdString();
    EXPECT_TRUE(reported.front().contains(QStringLiteral("Orientation: Orthogonal"))) << reported.front().toStdString();
    EXPECT_FALSE(QFile::exists(project.bmp()));
    EXPECT_EQ(test::levelPrint(*model), before);
    EXPECT_EQ(document->levelName(), "Etap0");
}

// ---- Ctrl+E ----

TEST_F(NamedLevels, CtrlEWritesTheLevelAsItStandsAsTheMapItsGeneratedSourcesExportTo)
{
    ScratchProject project;
    composeInTheWindow(project);
    pressKeys(Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    // Ctrl+E writes tmx/Etap0.tmx, creating the tmx folder, and generates nothing.
    const QString map = project.dir() + QStringLiteral("tmx/Etap0.tmx");
    EXPECT_EQ(form->StatusBar1->SimpleText(),
              QStringLiteral("Уровень Etap0 записан картой Tiled в %1; набор фрагментов — ../res/Etap0.png; папка tmx "
                             "создана")
                  .arg(map));
    EXPECT_FALSE(document->isClean()) << "an export generates nothing";
    const QByteArray exported = readAll(map);

    // The same level generated and exported from its sources gives the same map.
    pressKeys(Qt::Key_S, Qt::ControlModifier);
    QFile::remove(map);
    exportTmxLevel(project.dir().toStdString(), "Etap0", map.toStdString());
    EXPECT_EQ(readAll(map), exported);

    // And read back, it is the window's level.
    const TmxLevel read = readTmxMap(map.toStdString());
    EXPECT_EQ(read.level, levelContentOf(*model));

    // A change not yet generated goes into the map too; the folder is there now.
    cellTo(3, 3, 12);
    pressKeys(Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(form->StatusBar1->SimpleText().endsWith(QStringLiteral("../res/Etap0.png")));
    EXPECT_EQ(readTmxMap(map.toStdString()).level.cells[3 * 6 + 3], 12);
}

TEST_F(NamedLevels, CtrlEWithoutTheGamesPictureWritesTheWindowsTilesetBesideTheMap)
{
    ScratchProject project;
    importAndSplit(project.addPng(QStringLiteral("tiles.png"), test::solidTileset(5, 3, 8)), 5, 3);
    // A level named Cave with no res/Cave.png, so the export writes the window's tileset beside
    // the map.
    document->rename("Cave");
    // From a number box too: the key is the window's, whatever has the focus.
    form->SpinEdit1->setFocus();
    pressKeys(Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    const QString picture = project.dir() + QStringLiteral("tmx/Cave_tileset.png");
    EXPECT_TRUE(form->StatusBar1->SimpleText().contains(
        QStringLiteral("набор фрагментов — Cave_tileset.png, записан рядом с картой из набора фрагментов окна")))
        << form->StatusBar1->SimpleText().toStdString();
    const QImage written(picture);
    ASSERT_FALSE(written.isNull());
    // The written picture matches the window's 8-pixel tileset pixel for pixel, and the map points
    // at it.
    EXPECT_TRUE(test::pixelsOf(written).pixels == test::pixelsOf(test::solidTileset(5, 3, 8)).pixels);
    EXPECT_EQ(readTmxMap((project.dir() + QStringLiteral("tmx/Cave.tmx")).toStdString()).picturePath,
              picture.toStdString());
}

TEST_F(NamedLevels, CtrlEWithoutAProjectSaysThereIsNowhereToWrite)
{
    // With no project folder, Ctrl+E only says so in the status and reports no error.
    pressKeys(Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    EXPECT_TRUE(form->StatusBar1->SimpleText().startsWith(QStringLiteral("Карту TMX некуда записать")));
}

} // namespace
} // namespace kestrom
