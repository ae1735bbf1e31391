// Every kind of undoable step, done, undone and redone: the level and the generated files come back exactly.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "codegen/generation_run.h"
#include "model/tile_slicing.h"
#include "model/undoable_edits.h"
#include "tests/codegen/codegen_fixture.h"

namespace kestrom::test {
namespace {

struct StepCase {
    const char* name;
    std::function<void(UndoHistory&, LevelModel&)> step;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class UndoEveryStep : public ProjectFolder, public ::testing::WithParamInterface<StepCase> {
protected:
    void SetUp() override
    {
        ProjectFolder::SetUp();
        // A level with something in every layer, and cells beyond the field that a
        // sizing could bring back.
        splitTileset(*model, 160, 96, 5, 3, 15);
        model->fieldColumns = 6;
        model->fieldRows = 4;
        for (int c = 0; c < 6; ++c)
            for (int r = 0; r < 4; ++r)
                model->fieldMap[c][r] = (c + r) % 3 == 0 ? 0 : 1 + (c * 4 + r) % 15;
        model->fieldMap[9][7] = 12;
        model->fieldMap[300][2] = 7;
        setObstacles(*model, {{10, 20, 50, 60}, {100, 0, 130, 40}, {5, 5, 1, 1}});
        model->guardPosts[1] = {30, 30, 0, 0};
        model->guardCount = 1;
        model->entrance = {64, 40, 0, 0};
        model->dragStart = {7, 8};
        model->selectedTile = 11;
    }

    std::string generated()
    {
        generateLevelSources(*model, "Etap0");
        return readBytes(levelFile()) + "|" + readBytes(obstacleFile());
    }

    std::unique_ptr<LevelModel> snapshot() const
    {
        auto copy = freshModel();
        *copy = *model;
        return copy;
    }
};

TEST_P(UndoEveryStep, UndoGivesTheLevelBeforeAndRedoTheLevelAfter)
{
    UndoHistory history;
    const auto before = snapshot();
    const std::string filesBefore = generated();

    GetParam().step(history, *model);
    ASSERT_EQ(history.size(), 1u) << "one step";
    const auto after = snapshot();
    const std::string filesAfter = generated();
    ASSERT_FALSE(sameLevelData(*before, *after)) << "the step changed nothing";

    ASSERT_NE(history.undo(*model), nullptr);
    EXPECT_TRUE(sameLevelData(*model, *before));
    EXPECT_EQ(generated(), filesBefore);

    ASSERT_NE(history.redo(*model), nullptr);
    EXPECT_TRUE(sameLevelData(*model, *after));
    EXPECT_EQ(generated(), filesAfter);

    // And once more, as a designer going back and forth would.
    history.undo(*model);
    history.redo(*model);
    EXPECT_TRUE(sameLevelData(*model, *after));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, UndoEveryStep,
    ::testing::Values(
        StepCase{"ToggleLays", [](UndoHistory& h, LevelModel& m) { recordToggleFieldCell(h, m, 0, 0); }},
        StepCase{"ToggleEmpties", [](UndoHistory& h, LevelModel& m) { recordToggleFieldCell(h, m, 1, 0); }},
        StepCase{"Stroke",
                 [](UndoHistory& h, LevelModel& m) {
                     RecordedStep stroke(h, m);
                     for (int c = 0; c < 6; ++c)
                         recordSetFieldCell(h, m, c, 2, 9);
                     recordSetFieldCell(h, m, 0, 2, 0);
                 }},
        StepCase{"Clear", [](UndoHistory& h, LevelModel& m) { recordClearField(h, m); }},
        StepCase{"SizingShrinks",
                 [](UndoHistory& h, LevelModel& m) { recordSizeField(h, m, 160, 96, 5, 3, 914, 688, 64, 32); }},
        StepCase{"SizingGrowsOverOldCells",
                 [](UndoHistory& h, LevelModel& m) { recordSizeField(h, m, 160, 96, 5, 3, 914, 688, 320, 256); }},
        StepCase{"SplitLarger",
                 [](UndoHistory& h, LevelModel& m) { recordSplitTileset(h, m, 160, 96, 20, 20, 15); }},
        StepCase{"SplitSmaller", [](UndoHistory& h, LevelModel& m) { recordSplitTileset(h, m, 160, 96, 2, 1, 15); }},
        StepCase{"Obstacle",
                 [](UndoHistory& h, LevelModel& m) {
                     RecordedStep pressAndRelease(h, m);
                     recordMarkupPress(h, m, toolObstacle, 90, 80);
                     recordMarkupRelease(h, m, toolObstacle, 20, 10);
                 }},
        StepCase{"ReleaseAlone", [](UndoHistory& h, LevelModel& m) { recordMarkupRelease(h, m, toolObstacle, 3, 4); }},
        StepCase{"GuardPost", [](UndoHistory& h, LevelModel& m) { recordMarkupPress(h, m, toolGuardPost, 1, 2); }},
        StepCase{"Entrance", [](UndoHistory& h, LevelModel& m) { recordMarkupPress(h, m, toolEntrance, 140, 90); }},
        StepCase{"ExitZone",
                 [](UndoHistory& h, LevelModel& m) {
                     RecordedStep pressAndRelease(h, m);
                     recordMarkupPress(h, m, toolExitZone, 1, 1);
                     recordMarkupRelease(h, m, toolExitZone, 40, 30);
                 }},
        StepCase{"DeleteObstacle", [](UndoHistory& h, LevelModel& m) { recordDeleteLastObstacle(h, m); }},
        StepCase{"DeleteGuardPost", [](UndoHistory& h, LevelModel& m) { recordDeleteLastGuardPost(h, m); }}),
    [](const ::testing::TestParamInfo<StepCase>& p) { return std::string(p.param.name); });

} // namespace
} // namespace kestrom::test
