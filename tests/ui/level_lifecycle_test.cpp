// A level's way through the window: opens that keep the level they open, page switches that keep the pictures, the snapshot on "Нет", and the steps that are no steps.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTabBar>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstring>

#include "codegen/generation_run.h"
#include "imageio/bmp_file.h"
#include "levelfolder/level_opening.h"
#include "recovery/level_snapshot.h"
#include "recovery/snapshot_store.h"
#include "tests/fileio/non_regular_files.h"
#include "tests/support/level_print.h"
#include "tests/ui/editor_fixture.h"
#include "ui/crash_recovery.h"
#include "ui/level_file_commands.h"
#include "ui/play_test.h"
#include "widgets/error_report.h"
#include "widgets/folder_dialog.h"
#include "widgets/open_dialog.h"
#include "widgets/question_box.h"

namespace kestrom {
namespace {

using test::readAll;
using test::ScratchProject;

/// A level another session generated: columns x rows cells of 32-pixel tiles of
/// a 5 x 3 split, every cell laid, an obstacle and the entrance inside.
void generateLevel(const ScratchProject& project, int columns, int rows)
{
    auto level = std::make_unique<LevelModel>();
    level->projectDir = project.dir().toStdString();
    level->tileWidth = 32;
    level->tileHeight = 32;
    level->fieldColumns = columns;
    level->fieldRows = rows;
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            level->fieldMap[c][r] = 1 + (c * 3 + r) % 15;
    level->obstacles[1] = {5, 6, 30, 40};
    level->obstacleCount = 1;
    level->entrance = {16, 16, 0, 0};
    generateLevelSources(*level, "Etap0");
    writeBmpFile(project.bmp().toStdString(), test::pixelsOf(test::solidTileset(5, 3, 32)));
}

class Lifecycle : public test::EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void answer(QuestionBox::Answer a)
    {
        QuestionBox::setRunner([this, a](const QString& text) {
            asked << text;
            return a;
        });
    }
    void open(const ScratchProject& project)
    {
        runHandler([&] { form->openProject(project.dir()); });
        ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    }
    /// As the designer opens a level: Ctrl+O, the question if the level changed, the folder chosen.
    void openByKeys(const ScratchProject& project)
    {
        FolderDialog::setRunner([&](const FolderDialog&) -> std::optional<QString> { return project.dir(); });
        pressKeys(Qt::Key_O, Qt::ControlModifier);
        ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    }
    QString snapshotOf(const ScratchProject& project) const
    {
        return QString::fromStdString(snapshotsFolder() + "/" + snapshotKey(project.dir().toStdString()) + ".json");
    }
    QString title() const { return form->windowHandle()->title(); }
    void clickField(int c, int r)
    {
        QTest::mouseClick(form->DrawGrid2, Qt::LeftButton, {}, cellPoint(form->DrawGrid2, c, r));
    }

    QStringList asked;
};

/// Where the field grid's current cell stands in a 12 x 8 level before another level is opened.
struct OpenCase {
    const char* name;
    int col, row;          // the cell clicked in the 12 x 8 level
    int columns, rows;     // the level opened
};

void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class OpeningOver : public Lifecycle, public ::testing::WithParamInterface<OpenCase> {};

// The grid's current cell, left outside a smaller level, must not lay or empty a cell of it.
TEST_P(OpeningOver, TheOpenedLevelGeneratesItsOwnSourcesAndIsUnchanged)
{
    const OpenCase& c = GetParam();
    ScratchProject first, second;
    generateLevel(first, 12, 8);
    generateLevel(second, c.columns, c.rows);
    const QByteArray level = readAll(second.src(QStringLiteral("Etap0.java")));
    const QByteArray obstacles = readAll(second.src(QStringLiteral("Ogetap0.java")));
    open(first);
    showPage(1);
    clickField(c.col, c.row);
    ASSERT_EQ(form->DrawGrid2->Col(), c.col);
    ASSERT_EQ(form->DrawGrid2->Row(), c.row);

    answer(QuestionBox::Answer::No);
    openByKeys(second);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(model->projectDir, second.dir().toStdString());
    EXPECT_TRUE(document->isClean());
    EXPECT_EQ(document->history().size(), 0u) << "nothing happened to the level opened";
    EXPECT_EQ(title(), QStringLiteral("Kestrom - Редактор карт"));
    EXPECT_EQ(form->DrawGrid2->ColCount(), c.columns);
    EXPECT_EQ(form->DrawGrid2->RowCount(), c.rows);
    EXPECT_LT(form->DrawGrid2->Col(), c.columns);
    EXPECT_LT(form->DrawGrid2->Row(), c.rows);

    showPage(3);
    click(form->BitBtn6);
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    EXPECT_EQ(readAll(second.src(QStringLiteral("Etap0.java"))), level);
    EXPECT_EQ(readAll(second.src(QStringLiteral("Ogetap0.java"))), obstacles);
}

INSTANTIATE_TEST_SUITE_P(Cells, OpeningOver,
                         ::testing::Values(OpenCase{"InsideBoth", 2, 1, 6, 4}, OpenCase{"RightOfIt", 10, 1, 6, 4},
                                           OpenCase{"BelowIt", 2, 7, 6, 4}, OpenCase{"RightAndBelow", 10, 7, 6, 4},
                                           OpenCase{"OneCellLevel", 10, 7, 1, 1},
                                           OpenCase{"NarrowerButTaller", 10, 7, 3, 20},
                                           OpenCase{"WiderButLower", 10, 7, 30, 2}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A page switch by mouse leaves every picture as it is drawn: no focus frame, no crosshair.
TEST_F(Lifecycle, PageSwitchesByMouseKeepThePicturesAndTabBringsTheFrame)
{
    ScratchProject project;
    generateLevel(project, 6, 4);
    open(project);
    for (int page : {1, 2, 0, 1, 2, 3, 2, 1}) {
        SCOPED_TRACE(page);
        showPage(page);
        for (DrawGrid* grid : {form->DrawGrid1, form->DrawGrid3, form->DrawGrid2})
            EXPECT_FALSE(grid->focusFrameShown()) << grid->objectName().toStdString();
        if (page == 2) {
            const QImage shown = form->Image3->grab().toImage().convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(shown, form->Image3->picture().copy(form->Image3->rect()).convertToFormat(QImage::Format_RGB32))
                << "something is drawn over the markup picture";
        }
        if (page == 1) {
            // What the palette and the field show is what they hold, with no frame over a cell.
            QWidget* focused = QApplication::focusWidget();
            const QImage palette = form->DrawGrid3->grab().toImage();
            const QImage field = form->DrawGrid2->grab().toImage();
            if (focused)
                focused->clearFocus();
            EXPECT_EQ(palette, form->DrawGrid3->grab().toImage());
            EXPECT_EQ(field, form->DrawGrid2->grab().toImage());
        }
    }
    showPage(1);
    tabInto(form->DrawGrid2);
    EXPECT_TRUE(form->DrawGrid2->focusFrameShown());
    showPage(2);
    tabInto(form->Image3);
    EXPECT_NE(form->Image3->grab().toImage().convertToFormat(QImage::Format_RGB32),
              form->Image3->picture().copy(form->Image3->rect()).convertToFormat(QImage::Format_RGB32))
        << "the Tab key brings the crosshair";
}

// "Нет" gives the changes up: the snapshot that kept them goes too, or they would be offered back.
TEST_F(Lifecycle, NoToTheQuestionBeforeAnOpenRemovesTheSnapshotOfTheChangesGivenUp)
{
    ScratchProject first, second;
    generateLevel(first, 6, 4);
    generateLevel(second, 3, 3);
    open(first);
    showPage(1);
    clickField(1, 1);
    form->crashRecovery().writeNow();
    ASSERT_TRUE(QFile::exists(snapshotOf(first)));
    answer(QuestionBox::Answer::No);
    openByKeys(second);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(model->projectDir, second.dir().toStdString());
    EXPECT_FALSE(QFile::exists(snapshotOf(first)));
}

// A project made by hand has no level yet: it is opened for an import, not refused.
TEST_F(Lifecycle, AProjectWithoutSourcesIsOpenedForAnImport)
{
    ScratchProject project;
    project.addSampleTileset();
    QString importStart;
    OpenDialog::setRunner([&](const OpenDialog& d) -> std::optional<QString> {
        importStart = d.InitialDir;
        return std::nullopt;
    });
    click(form->BitBtn4);
    EXPECT_EQ(importStart, QStringLiteral("project1/res/")) << "a fresh start keeps the editor's own folder";

    open(project);
    EXPECT_TRUE(form->StatusBar1->SimpleText().contains(QStringLiteral("ещё нет уровня")))
        << form->StatusBar1->SimpleText().toStdString();
    click(form->BitBtn4);
    EXPECT_EQ(importStart, project.dir() + QStringLiteral("res/"));

    // After an open the import starts in that project's res too; after an import, where the editor's does.
    ScratchProject generated;
    generateLevel(generated, 4, 4);
    open(generated);
    click(form->BitBtn4);
    EXPECT_EQ(importStart, generated.dir() + QStringLiteral("res/"));
    importThroughButton(project.res(QStringLiteral("Etap0.png")));
    OpenDialog::setRunner([&](const OpenDialog& d) -> std::optional<QString> {
        importStart = d.InitialDir;
        return std::nullopt;
    });
    click(form->BitBtn4);
    EXPECT_EQ(importStart, QStringLiteral("project1/res/"));
}

TEST_F(Lifecycle, AnImportMarksTheLevelChanged)
{
    ScratchProject project;
    generateLevel(project, 4, 4);
    open(project);
    ASSERT_TRUE(document->isClean());
    importThroughButton(project.addSampleTileset());
    EXPECT_FALSE(document->isClean());
    EXPECT_EQ(title(), QStringLiteral("Kestrom - Редактор карт*"));
}

TEST_F(Lifecycle, AFileDroppedOnTheWindowOpensItsProject)
{
    ScratchProject project;
    generateLevel(project, 5, 2);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(project.src(QStringLiteral("Ogetap0.java")))});
    const QPoint at(form->width() / 2, form->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &dropped);
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    EXPECT_EQ(model->projectDir, project.dir().toStdString());
    EXPECT_EQ(model->fieldColumns, 5);
}

// Showing a page, generating and undoing in the name field change no level: the step before is the one Ctrl+Z takes.
TEST_F(Lifecycle, PageSwitchesGenerationAndTheNameFieldsUndoAreNoSteps)
{
    ScratchProject project;
    generateLevel(project, 4, 4);
    open(project);
    showPage(1);
    clickField(2, 2);
    const int32_t laid = model->fieldMap[2][2];
    ASSERT_EQ(document->history().size(), 1u);
    for (int page : {2, 0, 3, 1})
        showPage(page);
    showPage(3);
    click(form->BitBtn6);
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    EXPECT_EQ(document->history().size(), 1u);

    // In the name field the keys mean the field's own undo, which has nothing to undo.
    form->Edit1->setFocus();
    pressKeys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model->fieldMap[2][2], laid);
    EXPECT_EQ(document->history().doneCount(), 1u);
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("Etap0"));

    form->BitBtn6->setFocus();
    pressKeys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(document->history().doneCount(), 0u);
    EXPECT_EQ(form->StatusBar1->SimpleText(), QStringLiteral("Отменено: клетка 2, 2"));
}

// The restored level is as it was, wherever the grid's current cell stood.
TEST_F(Lifecycle, ARestoreIntoAFieldWhoseCurrentCellLiesOutsideChangesNoCell)
{
    ScratchProject big, small;
    generateLevel(big, 12, 8);
    generateLevel(small, 6, 4);
    open(big);
    showPage(1);
    clickField(11, 7);
    // What a dead editor left of the small project: its level with a cell changed.
    auto left = std::make_unique<LevelModel>();
    {
        LevelDocument elsewhere;
        openProjectLevel(elsewhere, readProjectLevel(small.dir().toStdString(), TilesetNeed::Required), 15);
        elsewhere.selectTile(9);
        elsewhere.toggleFieldCell(0, 0);
        elsewhere.toggleFieldCell(0, 0);
        std::memcpy(static_cast<void*>(static_cast<LevelData*>(left.get())),
                    static_cast<const void*>(static_cast<const LevelData*>(&elsewhere.level())), sizeof(LevelData));
        test::leaveSnapshot(elsewhere.level());
    }
    test::ageSources(small);
    answer(QuestionBox::Answer::Yes);
    form->crashRecovery().offerAtStart();
    ASSERT_EQ(asked.size(), 1) << asked.join('\n').toStdString();
    EXPECT_EQ(test::levelPrint(*model), test::levelPrint(*left));
    EXPECT_EQ(form->DrawGrid2->ColCount(), 6);
    EXPECT_EQ(form->DrawGrid2->RowCount(), 4);
    EXPECT_EQ(document->history().size(), 0u);
}

// At a plain start, without a folder, what a dead editor left of any project is offered.
TEST_F(Lifecycle, APlainStartOffersTheSnapshotADeadEditorLeft)
{
    ScratchProject project;
    generateLevel(project, 6, 4);
    auto left = std::make_unique<LevelModel>();
    left->projectDir = project.dir().toStdString();
    left->fieldColumns = 6;
    left->fieldRows = 4;
    left->fieldMap[3][2] = 11;
    left->tileWidth = 32;
    left->tileHeight = 32;
    test::leaveSnapshot(*left);
    test::ageSources(project);
    answer(QuestionBox::Answer::Yes);
    form->crashRecovery().offerAtStart();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.front().contains(QStringLiteral("«Нет» удалит его навсегда")));
    EXPECT_EQ(model->projectDir, project.dir().toStdString());
    EXPECT_EQ(model->fieldMap[3][2], 11);
    EXPECT_FALSE(document->isClean());
}

// An import over something that is no file at bmp/qwer.bmp: the advice names what lies there.
class ImportOver : public Lifecycle, public ::testing::WithParamInterface<test::NonRegularKind> {};

TEST_P(ImportOver, ASpecialFileAtTheBitmapIsNamedAsSuch)
{
    ScratchProject project;
    const QString png = project.addSampleTileset();
    test::putNonRegularFile(project.bmp().toStdString(), GetParam());
    importThroughButton(png);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.front().startsWith(QStringLiteral("Cannot create file \"") + project.bmp()))
        << reported.front().toStdString();
    ASSERT_EQ(informed.size(), 1);
    EXPECT_TRUE(informed.front().startsWith(QStringLiteral("Под именем ") + project.bmp() +
                                            QStringLiteral(" лежит не обычный файл, а канал, устройство или папка")))
        << informed.front().toStdString();
    EXPECT_EQ(form->StatusBar1->SimpleText(), QStringLiteral("Ошибка: ") + informed.front().section('\n', 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ImportOver,
                         ::testing::Values(test::NonRegularKind::Fifo, test::NonRegularKind::Device,
                                           test::NonRegularKind::Folder),
                         [](const auto& testCase) {
                             return std::string(testCase.param == test::NonRegularKind::Fifo     ? "Fifo"
                                                : testCase.param == test::NonRegularKind::Device ? "Device"
                                                                                             : "Folder");
                         });

} // namespace
} // namespace kestrom
