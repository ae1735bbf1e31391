// Every kind of step of the level document, done, undone and redone: the generated files and the level come back exactly.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "codegen/generation_run.h"
#include "model/level_document.h"
#include "model/level_value.h"
#include "model/tile_slicing.h"
#include "tests/codegen/codegen_fixture.h"

namespace kestrom::test {
namespace {

// One edit made through the document; name becomes the test's name, and step must leave exactly
// one step in the history.
struct StepCase {
    const char* name;
    std::function<void(LevelDocument&)> step;
};

// Lets gtest name the case in failure messages instead of printing its bytes.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class UndoEveryStep : public ProjectFolder, public ::testing::WithParamInterface<StepCase> {
protected:
    void SetUp() override
    {
        // The base's setup runs first; everything below writes into the model it provides.
        ProjectFolder::SetUp();
        // A level with something in every layer, and cells beyond the field that a
        // sizing could bring back.
        splitTileset(*model, 160, 96, 5, 3, 15);
        model->fieldColumns = 6;
        model->fieldRows = 4;
        // Cells where (c + r) % 3 is 0 stay empty and the rest hold 1 + (c * 4 + r) % 15, a tile
        // in 1..15. So (0,0) is empty and (1,0) holds 5, which is what the two toggle cases rely
        // on.
        for (int c = 0; c < 6; ++c)
            for (int r = 0; r < 4; ++r)
                model->fieldMap[c][r] = (c + r) % 3 == 0 ? 0 : 1 + (c * 4 + r) % 15;
        model->fieldMap[9][7] = 12;
        model->fieldMap[300][2] = 7;
        setObstacles(*model, {{10, 20, 50, 60}, {100, 0, 130, 40}, {5, 5, 1, 1}});
        model->guardPosts[1] = {30, 30, 0, 0};
        model->guardCount = 1;
        model->entrance = {64, 40, 0, 0};
        // The document starts from a value taken from the filled model, so each step acts on the
        // document's own level.
        document.restore(LevelValue(*model), 11, 10, {}, model->projectDir, startControls());
    }

    // Regenerates the sources from the document's current level and joins both files with '|', so
    // one comparison covers the level file and the obstacle file.
    std::string generated()
    {
        generateLevelSources(document.level(), "Etap0");
        return readBytes(levelFile()) + "|" + readBytes(obstacleFile());
    }

    LevelDocument document;
};

TEST_P(UndoEveryStep, UndoGivesTheLevelBeforeAndRedoTheLevelAfter)
{
    const LevelValue before(document.level());
    const std::string filesBefore = generated();

    GetParam().step(document);
    // Closes any step still open, so the history can be counted; several cell changes in one
    // stroke must count as one step.
    document.finishOpenSteps();
    ASSERT_EQ(document.history().size(), 1u) << "one step";
    const LevelValue after(document.level());
    const std::string filesAfter = generated();
    // Without this, a case that changes nothing would pass every comparison below.
    ASSERT_FALSE(before == after) << "the step changed nothing";

    // A null result would mean there was nothing to undo; the assertion stops the test before the
    // comparisons.
    ASSERT_NE(document.undo(), nullptr);
    EXPECT_EQ(generated(), filesBefore);
    EXPECT_TRUE(LevelValue(document.level()) == before);

    ASSERT_NE(document.redo(), nullptr);
    EXPECT_EQ(generated(), filesAfter);
    EXPECT_TRUE(LevelValue(document.level()) == after);

    // And once more, as a designer going back and forth would.
    document.undo();
    document.redo();
    EXPECT_EQ(generated(), filesAfter);
    EXPECT_TRUE(LevelValue(document.level()) == after);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, UndoEveryStep,
    ::testing::Values(
        StepCase{"ToggleLays", [](LevelDocument& d) { d.toggleFieldCell(0, 0); }},
        StepCase{"ToggleEmpties", [](LevelDocument& d) { d.toggleFieldCell(1, 0); }},
        StepCase{"Stroke",
                 [](LevelDocument& d) {
                     // Cell (0,2) held 3 before. The stroke first sets it to 9 and then to 0. Undo
                     // must bring back 3, not the 9 set earlier in the same stroke.
                     d.beginStroke();
                     for (int c = 0; c < 6; ++c)
                         d.setFieldCell(c, 2, 9);
                     d.setFieldCell(0, 2, 0);
                     d.endStroke("мазок");
                 }},
        StepCase{"Clear", [](LevelDocument& d) { d.clearField(); }},
        StepCase{"SizingShrinks", [](LevelDocument& d) { d.sizeField(160, 96, 5, 3, 914, 688, 64, 32); }},
        StepCase{"SizingGrowsOverOldCells", [](LevelDocument& d) { d.sizeField(160, 96, 5, 3, 914, 688, 320, 256); }},
        StepCase{"SplitLarger", [](LevelDocument& d) { d.splitTileset(160, 96, 20, 20, 15); }},
        StepCase{"SplitSmaller", [](LevelDocument& d) { d.splitTileset(160, 96, 2, 1, 15); }},
        StepCase{"Obstacle",
                 [](LevelDocument& d) {
                     // The release point lies above and to the left of the press point, so the
                     // rectangle is dragged backwards.
                     d.markupPress(toolObstacle, 90, 80);
                     d.markupRelease(toolObstacle, 20, 10);
                 }},
        StepCase{"ReleaseAlone", [](LevelDocument& d) { d.markupRelease(toolObstacle, 3, 4); }},
        StepCase{"GuardPost", [](LevelDocument& d) { d.markupPress(toolGuardPost, 1, 2); }},
        StepCase{"Entrance", [](LevelDocument& d) { d.markupPress(toolEntrance, 140, 90); }},
        StepCase{"ExitZone",
                 [](LevelDocument& d) {
                     // The exit zone is pressed at one corner and released at the other, like the
                     // obstacle.
                     d.markupPress(toolExitZone, 1, 1);
                     d.markupRelease(toolExitZone, 40, 30);
                 }},
        StepCase{"DeleteObstacle", [](LevelDocument& d) { d.deleteLastObstacle(); }},
        StepCase{"DeleteGuardPost", [](LevelDocument& d) { d.deleteLastGuardPost(); }}),
    [](const ::testing::TestParamInfo<StepCase>& p) { return std::string(p.param.name); });

} // namespace
} // namespace kestrom::test
