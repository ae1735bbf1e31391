// Random runs of edits through the window: after each, what the views show is what painting them from the level afresh shows.
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <random>

#include "codegen/generation_run.h"
#include "imageio/bmp_file.h"
#include "tests/ui/editor_fixture.h"
#include "ui/markup_picture.h"
#include "widgets/error_report.h"
#include "widgets/canvas.h"

namespace kestrom {
namespace {

using test::ScratchProject;

class ViewsFromTheLevel : public test::EditorTest, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // A 12 x 8 level of 32-pixel tiles, cells laid here and there, two obstacles.
        auto level = std::make_unique<LevelModel>();
        level->projectDir = project.dir().toStdString();
        level->tileWidth = 32;
        level->tileHeight = 32;
        level->fieldColumns = 12;
        level->fieldRows = 8;
        for (int c = 0; c < 12; ++c)
            for (int r = 0; r < 8; ++r)
                level->fieldMap[c][r] = (c + r) % 3 == 0 ? 0 : 1 + (c * 5 + r) % 15;
        level->obstacles[1] = {40, 40, 90, 70};
        level->obstacles[2] = {200, 10, 150, 60};
        level->obstacleCount = 2;
        level->entrance = {100, 150, 0, 0};
        generateLevelSources(*level, "Etap0");
        writeBmpFile(project.bmp().toStdString(), test::pixelsOf(test::solidTileset(5, 3, 32)));
        runHandler([&] { form->openProject(project.dir()); });
        ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    }

    /// The field and both palettes as they show now, and as the page refresh paints them from the level.
    void expectGridsAsPaintedAfresh(const std::string& after)
    {
        // As rendered: the grid lines go into the picture as the grid paints.
        std::vector<QImage> shown;
        for (DrawGrid* grid : {form->DrawGrid1, form->DrawGrid3, form->DrawGrid2})
            shown.push_back(grid->grab().toImage());
        for (DrawGrid* grid : {form->DrawGrid1, form->DrawGrid3, form->DrawGrid2})
            grid->EraseCells();
        form->refreshViews();
        const char* names[] = {"DrawGrid1", "DrawGrid3", "DrawGrid2"};
        int i = 0;
        for (DrawGrid* grid : {form->DrawGrid1, form->DrawGrid3, form->DrawGrid2}) {
            EXPECT_EQ(shown[size_t(i)], grid->grab().toImage()) << names[i] << " after " << after;
            ++i;
        }
    }

    /// The markup picture as it shows, and as the full redraw paints it from the level.
    void expectMarkupAsDrawnAfresh(const std::string& after)
    {
        const QImage shown = form->Image3->picture();
        QImage afresh = shown.copy();
        Canvas canvas(&afresh);
        drawMarkupPicture(canvas, form->Image1->canvas(), *model);
        EXPECT_EQ(shown, afresh) << "Image3 after " << after;
    }

    void strokeRight(int fromCol, int toCol, int row, bool emptying)
    {
        const Qt::KeyboardModifiers keys = emptying ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::mousePress(form->DrawGrid2, Qt::RightButton, keys, cellPoint(form->DrawGrid2, fromCol, row));
        const QPoint to = cellPoint(form->DrawGrid2, toCol, row);
        QMouseEvent move(QEvent::MouseMove, to, form->DrawGrid2->mapToGlobal(to), Qt::NoButton, Qt::RightButton, keys);
        QApplication::sendEvent(form->DrawGrid2, &move);
        QTest::mouseRelease(form->DrawGrid2, Qt::RightButton, keys, to);
    }

    ScratchProject project;
};

TEST_P(ViewsFromTheLevel, AfterEveryEditTheViewsShowTheLevel)
{
    std::mt19937 random(GetParam());
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    showPage(1);
    for (int step = 0; step < 80; ++step) {
        const int columns = model->fieldColumns, rows = model->fieldRows;
        std::string what;
        switch (pick(9)) {
        case 0:
            what = "a palette pick";
            QTest::mouseClick(form->DrawGrid3, Qt::LeftButton, {}, cellPoint(form->DrawGrid3, 0, pick(15)));
            break;
        case 1:
        case 2:
            what = "a click on a cell";
            QTest::mouseClick(form->DrawGrid2, Qt::LeftButton, {}, cellPoint(form->DrawGrid2, pick(columns), pick(rows)));
            break;
        case 3: {
            what = "a stroke";
            const int a = pick(columns), b = pick(columns);
            strokeRight(a, b, pick(rows), pick(2) == 0);
            break;
        }
        case 4:
            what = "«очистить»";
            click(form->BitBtn2);
            break;
        case 5:
            what = "Ctrl+Z";
            pressKeys(Qt::Key_Z, Qt::ControlModifier);
            break;
        case 6:
            what = "Ctrl+Y";
            pressKeys(Qt::Key_Y, Qt::ControlModifier);
            break;
        case 7: {
            // A smaller field: cells that go away show nothing, the current cell follows as it always has.
            what = "a smaller field";
            typeInto(form->SpinEdit3, QString::number(32 * (1 + pick(columns))));
            typeInto(form->SpinEdit4, QString::number(32 * (1 + pick(rows))));
            click(form->BitBtn3);
            break;
        }
        case 8: {
            // On the markup page: a press with the entrance tool, a delete, or an undo there, each drawn anew.
            what = "the markup page";
            showPage(2);
            const int kind = pick(3);
            if (kind == 0) {
                form->SpeedButton4->click();
                QTest::mouseClick(form->Image3, Qt::LeftButton, {}, QPoint(pick(300), pick(200)));
            } else if (kind == 1) {
                click(form->BitBtn5);
            } else {
                pressKeys(Qt::Key_Z, Qt::ControlModifier);
            }
            expectMarkupAsDrawnAfresh(what);
            showPage(1);
            break;
        }
        }
        ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
        expectGridsAsPaintedAfresh(what + " (step " + std::to_string(step) + ")");
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ViewsFromTheLevel, ::testing::Values(1u, 2u, 3u, 4u, 5u));

} // namespace
} // namespace kestrom
