// Coming back to a generated level in the window, and the game check shown after each generation.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <sstream>
#include <unistd.h>

#include "codegen/generation_run.h"
#include "imageio/bmp_file.h"
#include "levelfolder/level_check.h"
#include "tests/fileio/non_regular_files.h"
#include "tests/ui/editor_fixture.h"
#include "widgets/error_report.h"

namespace kestrom {
namespace {

using test::ScratchProject;
using test::pixelsOf;
using test::readAll;
using OpenProject = test::EditorTest;

/// A level generated into a project whose last import wrote a tileset of
/// tilesetWidth x tilesetHeight, and the split the window must find for it.
struct SavedLevel {
    const char* name;
    int tilesetWidth, tilesetHeight;
    std::function<void(LevelModel&)> compose;
    int columns, rows;  // the split expected in SpinEdit1 and SpinEdit2, 5 and 5 when none fits
    const char* statusEnd;  // after "Уровень Etap0 загружен из <folder>"
};

void PrintTo(const SavedLevel& s, std::ostream* os) { *os << s.name; }

class OpenedLevel : public test::EditorTest, public ::testing::WithParamInterface<SavedLevel> {};

TEST_P(OpenedLevel, GeneratingAtOnceRewritesBothFilesByteForByte)
{
    const SavedLevel& saved = GetParam();
    ScratchProject project;
    auto composed = std::make_unique<LevelModel>();
    composed->projectDir = project.dir().toStdString();
    saved.compose(*composed);
    generateLevelSources(*composed, "Etap0");
    writeBmpFile(project.bmp().toStdString(), pixelsOf(test::solidTileset(1, 1, 1).scaled(saved.tilesetWidth,
                                                                                          saved.tilesetHeight)));
    const QByteArray level = readAll(project.src(QStringLiteral("Etap0.java")));
    const QByteArray obstacles = readAll(project.src(QStringLiteral("Ogetap0.java")));
    QFile::remove(project.src(QStringLiteral("Etap0.java")));
    QFile::remove(project.src(QStringLiteral("Ogetap0.java")));
    // What the window reads must come from the files, not from a model it shares.
    generateLevelSources(*composed, "Etap0");
    composed.reset();

    runHandler([&] { form->openProject(project.dir()); });
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    EXPECT_EQ(form->SpinEdit1->Value(), saved.columns);
    EXPECT_EQ(form->SpinEdit2->Value(), saved.rows);
    EXPECT_EQ(model->projectDir, project.dir().toStdString());
    EXPECT_EQ(model->tileset.width, saved.tilesetWidth);
    EXPECT_EQ(form->DrawGrid2->ColCount(), model->fieldColumns);
    EXPECT_EQ(form->DrawGrid2->RowCount(), model->fieldRows);
    // One text, readable, and the sizing's texts as "определить" would show them for this field.
    EXPECT_EQ(form->StatusBar1->shownText(),
              QStringLiteral("Уровень Etap0 загружен из ") + project.dir() + QString::fromUtf8(saved.statusEnd));
    EXPECT_TRUE(form->StatusBar1->currentMessage().isEmpty());
    if (saved.columns > 0 && saved.tilesetWidth % saved.columns == 0 && saved.tilesetHeight % saved.rows == 0) {
        EXPECT_FALSE(form->Label6->text().isEmpty());
        EXPECT_EQ(form->Label8->text(), QStringLiteral("%1x%2")
                                            .arg(model->fieldColumns * model->tileWidth)
                                            .arg(model->fieldRows * model->tileHeight));
    }

    QFile::remove(project.src(QStringLiteral("Etap0.java")));
    QFile::remove(project.src(QStringLiteral("Ogetap0.java")));
    showPage(3);
    click(form->BitBtn6);
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    EXPECT_TRUE(readAll(project.src(QStringLiteral("Etap0.java"))) == level);
    EXPECT_TRUE(readAll(project.src(QStringLiteral("Ogetap0.java"))) == obstacles);
}

std::vector<SavedLevel> savedLevels()
{
    return {
        {"ComposedOnTheSampleSplit", 160, 96,
         [](LevelModel& m) {
             m.tileWidth = 32;
             m.tileHeight = 32;
             m.fieldColumns = 15;
             m.fieldRows = 9;
             m.fieldMap[0][0] = 1;
             m.fieldMap[1][0] = 1;
             m.fieldMap[2][1] = 7;
             m.fieldMap[14][8] = 15;
             m.obstacles[1] = {10, 20, 50, 60};
             m.obstacles[2] = {100, 0, 130, 40};
             m.obstacleCount = 2;
             m.entrance = {200, 150, 0, 0};
         },
         5, 3, ""},
        {"TileSizeRoundedFromAnUnevenCut", 105, 50,
         [](LevelModel& m) {
             m.tileWidth = 52;  // 105 / 2, the tie going to the even neighbour
             m.tileHeight = 10;
             m.fieldColumns = 2;
             m.fieldRows = 7;
             m.fieldMap[1][6] = 10;
             m.entrance = {-4, 9, 0, 0};
         },
         2, 5, ""},
        {"ManyObstaclesOnATallField", 40, 200,
         [](LevelModel& m) {
             m.tileWidth = 20;
             m.tileHeight = 10;
             m.fieldColumns = 1;
             m.fieldRows = 40;
             for (int k = 1; k <= 21; ++k)
                 m.obstacles[k] = {k, 2 * k, 3 * k, -k};
             m.obstacleCount = 21;
         },
         2, 20, ""},
        {"TileSizeNoSplitGives", 160, 96,
         [](LevelModel& m) {
             m.tileWidth = 7;  // 160 / 7 would need 23 columns
             m.tileHeight = 32;
             m.fieldColumns = 3;
             m.fieldRows = 1;
             m.fieldMap[2][0] = 4;
         },
         5, 5, ", но набор фрагментов не разбить на фрагменты 7 × 32"},
    };
}

INSTANTIATE_TEST_SUITE_P(Projects, OpenedLevel, ::testing::ValuesIn(savedLevels()),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(OpenProject, UnreadableSourcesAreReportedAndNothingIsLoaded)
{
    ScratchProject project;
    QFile level(project.src(QStringLiteral("Etap0.java")));
    ASSERT_TRUE(level.open(QIODevice::WriteOnly));
    level.write("public class Etap0 {}\r\n");
    level.close();

    runHandler([&] { form->openProject(project.dir()); });
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].contains(QStringLiteral("Etap0.java, строка 1: ожидалось"))) << reported[0].toStdString();
    // What to do comes with it.
    EXPECT_TRUE(informed[0].startsWith(QStringLiteral("Открывается уровень, который «сгенерировать код» записал в "
                                                      "src/Etap0.java и src/Ogetap0.java")))
        << informed[0].toStdString();
    EXPECT_EQ(model->projectDir, "");
    EXPECT_EQ(form->SpinEdit1->Value(), 5);
}

/// The list's last line, after the findings: the phone they were judged against.
constexpr const char* CheckedOnTheDefault = "Проверено для телефона 176x208: экран 176 × 208, память 1 МБ";

/// A tileset imported from res/, a split, and what the generation page then lists.
struct CheckedGeneration {
    const char* name;
    const char* pngName;
    int columns;
    std::vector<const char*> items;  // a piece of each line of the list
    const char* status;
};

void PrintTo(const CheckedGeneration& c, std::ostream* os) { *os << c.name; }

class GenerationPage : public test::EditorTest, public ::testing::WithParamInterface<CheckedGeneration> {};

TEST_P(GenerationPage, ListsTheFindingsBelowTheButtonAndCountsThem)
{
    const CheckedGeneration& generation = GetParam();
    ScratchProject project;
    importAndSplit(project.addPng(QString::fromLatin1(generation.pngName), test::solidTileset(5, 3, 32)),
                   generation.columns, 3);
    setLevel([](LevelData& level) { level.entrance = {5, 5, 0, 0}; });  // one never set is a finding of its own
    showPage(3);
    click(form->BitBtn6);
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();

    ASSERT_EQ(form->ListBox1->count(), static_cast<int>(generation.items.size()));
    for (int i = 0; i < form->ListBox1->count(); ++i) {
        const QString item = form->ListBox1->item(i)->text();
        EXPECT_TRUE(item.contains(QString::fromUtf8(generation.items[static_cast<size_t>(i)]))) << item.toStdString();
    }
    EXPECT_TRUE(form->StatusBar1->shownText().endsWith(QString::fromUtf8(generation.status)))
        << form->StatusBar1->shownText().toStdString();
    EXPECT_TRUE(form->ListBox1->isVisible());
    EXPECT_GE(form->ListBox1->y(), form->BitBtn6->geometry().bottom());
    EXPECT_EQ(form->BitBtn6->geometry(), QRect(128, 104, 121, 49));
}

INSTANTIATE_TEST_SUITE_P(
    Projects, GenerationPage,
    ::testing::Values(
        CheckedGeneration{"Ready", "Etap0.png", 5, {"Уровень готов для игры", CheckedOnTheDefault},
                          ". Уровень готов для игры"},
        CheckedGeneration{"PictureUnderAnotherName", "tileset.png", 5, {"нет картинки res/Etap0.png", CheckedOnTheDefault},
                          ". Замечаний к уровню: 1"},
        CheckedGeneration{"NineColumnsOf18Pixels", "Etap0.png", 9,
                          {"Фрагменты 17,78 × 32 не целые: разбейте на 5 × 3, будет 32 × 32", CheckedOnTheDefault},
                          ". Замечаний к уровню: 1"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

/// A FIFO, device or folder at a file the generation reads: a source is refused
/// as a plain rewrite refuses it, the bitmap's backup copy is given up and the
/// generation goes on, an unreadable picture is listed as such. An alarm in the
/// test program turns a read that waits for ever into a failure.
class GenerationReads : public test::EditorTest, public ::testing::WithParamInterface<test::NonRegularCase> {};

TEST_P(GenerationReads, EndAtOnceWithTheirMessage)
{
    ScratchProject project;
    importAndSplit(project.addPng(QStringLiteral("Etap0.png"), test::solidTileset(5, 3, 32)), 5, 3);
    setLevel([](LevelData& level) { level.entrance = {5, 5, 0, 0}; });  // one never set is a finding of its own
    // Sources of another session, so the generation backs them up first.
    generateLevelSources(*model, "Etap0");
    const QString path = project.dir() + QString::fromLatin1(GetParam().file);
    test::putNonRegularFile(path.toStdString(), GetParam().kind);
    showPage(3);
    ::alarm(10);
    click(form->BitBtn6);
    ::alarm(0);

    const QString file = QString::fromLatin1(GetParam().file);
    if (file.startsWith(QStringLiteral("src/"))) {
        EXPECT_EQ(reported, QStringList{QStringLiteral("File access denied.")});
        // The name is taken by something that is no file: the advice says so, not that rights are missing.
        ASSERT_EQ(informed.size(), 1);
        EXPECT_TRUE(informed.front().startsWith(QStringLiteral("Под именем ") + path +
                                                QStringLiteral(" лежит не обычный файл, а канал, устройство или папка")))
            << informed.front().toStdString();
        return;
    }
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    if (file == QStringLiteral("bmp/qwer.bmp")) {
        EXPECT_TRUE(form->StatusBar1->SimpleText().contains(QStringLiteral("; прежние исходники сохранить не удалось: ") +
                                                            path))
            << form->StatusBar1->SimpleText().toStdString();
        return;
    }
    ASSERT_EQ(form->ListBox1->count(), 2);
    EXPECT_TRUE(form->ListBox1->item(0)->text().startsWith(
        QStringLiteral("Картинку res/Etap0.png не прочитать (Cannot open file \"") + path + QStringLiteral("\". ")))
        << form->ListBox1->item(0)->text().toStdString();
    EXPECT_TRUE(form->ListBox1->item(1)->text().startsWith(QString::fromUtf8(CheckedOnTheDefault)));
    EXPECT_TRUE(form->StatusBar1->shownText().endsWith(QStringLiteral(". Замечаний к уровню: 1")));
}

INSTANTIATE_TEST_SUITE_P(Files, GenerationReads, ::testing::ValuesIn(test::readSideNonRegularFiles()),
                         [](const auto& testCase) { return test::nonRegularCaseName(testCase.param); });

// What was found about the files before must not stand under the error box as if still true.
TEST_F(OpenProject, AFailedGenerationClearsAReadyListAndSaysTheFilesWereNotWritten)
{
    ScratchProject project;
    importAndSplit(project.addPng(QStringLiteral("Etap0.png"), test::solidTileset(5, 3, 32)), 5, 3);
    setLevel([](LevelData& level) { level.entrance = {5, 5, 0, 0}; });
    showPage(3);
    click(form->BitBtn6);
    ASSERT_EQ(form->ListBox1->count(), 2);  // ready, on the default phone
    QDir(project.dir()).rename(QStringLiteral("src"), QStringLiteral("src-gone"));
    click(form->BitBtn6);
    EXPECT_EQ(reported, QStringList{QStringLiteral("Invalid filename.")});
    ASSERT_EQ(form->ListBox1->count(), 1);
    EXPECT_EQ(form->ListBox1->item(0)->text(), QStringLiteral("Файлы не записаны: Invalid filename. Нет папки ") +
                                                  project.dir() + QStringLiteral("src/."));
    // The status line says it in the designer's words; the box keeps the system's too.
    EXPECT_EQ(form->StatusBar1->shownText(), QStringLiteral("Ошибка: Нет папки ") + project.dir() + QStringLiteral("src/."));
}

/// Where the entrance stands, what the window lists after a generation, and what
/// --check then prints and exits with: the same sentences, one a line.
struct EntranceCase {
    const char* name;
    TRect entrance;
    const char* listed;  // a piece of the lines listed
    int exitCode;
    int lines = 1;
};

void PrintTo(const EntranceCase& c, std::ostream* os) { *os << c.name; }

class EntranceCheck : public test::EditorTest, public ::testing::WithParamInterface<EntranceCase> {};

TEST_P(EntranceCheck, TheWindowListsWhatCheckPrintsAndCheckExitsByIt)
{
    const EntranceCase& c = GetParam();
    ScratchProject project;
    importAndSplit(project.addPng(QStringLiteral("Etap0.png"), test::solidTileset(5, 3, 32)), 5, 3);
    setLevel([&](LevelData& level) {
        level.fieldColumns = 10;  // 320 x 320 pixels: the marks lie inside
        level.fieldRows = 10;
        level.obstacles[1] = {100, 100, 200, 200};
        level.obstacleCount = 1;
        level.entrance = c.entrance;
    });
    showPage(3);
    click(form->BitBtn6);
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    // The findings, then the phone they were judged against, which --check does not print.
    ASSERT_EQ(form->ListBox1->count(), c.lines + 1);
    EXPECT_TRUE(form->ListBox1->item(c.lines)->text().startsWith(QString::fromUtf8(CheckedOnTheDefault)));
    QStringList lines;
    for (int i = 0; i < c.lines; ++i)
        lines << form->ListBox1->item(i)->text();
    const QString listed = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(listed.contains(QString::fromUtf8(c.listed))) << listed.toStdString();

    std::ostringstream out, err;
    EXPECT_EQ(checkLevelFolder(project.dir().toStdString(), out, err), c.exitCode) << err.str();
    const std::string printed = c.exitCode == 0 ? "Уровень готов для игры.\n" : listed.toStdString() + "\n";
    EXPECT_EQ(out.str(), printed);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, EntranceCheck,
    ::testing::Values(EntranceCase{"NeverSet", {0, 0, 0, 0}, "Вход не задан", 1},
                      // Deep inside the obstacle, where the game's margins refuse every move.
                      EntranceCase{"InsideAnObstacle", {150, 120, 0, 0}, "преграде 1", 1, 2},
                      // Inside its rectangle all the same where prov lets the hero walk.
                      EntranceCase{"InsideAnObstacleButFree", {150, 190, 0, 0}, "Вход внутри преграды 1: герой появится в стене", 1},
                      EntranceCase{"BesideAnObstacleButFree", {50, 150, 0, 0}, "Уровень готов для игры", 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace kestrom
