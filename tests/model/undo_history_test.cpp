// The undo history: what a step keeps, nesting, the clean point and the memory budget.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <utility>

#include "model/field_composition.h"
#include "model/tile_slicing.h"
#include "model/level_value.h"
#include "model/markup.h"
#include "model/undo_history.h"
#include "tests/model/model_fixture.h"

namespace kestrom {
namespace {

// The history on its own, around plain operations as a caller would wrap them.

/// begin() on construction, end() with its name on destruction.
class RecordedStep {
public:
    RecordedStep(UndoHistory& history, const LevelModel& model) : history_(history), model_(model)
    {
        history_.begin(model_);
    }
    ~RecordedStep() { history_.end(model_, name_); }
    void name(std::string name) { name_ = std::move(name); }

private:
    UndoHistory& history_;
    const LevelModel& model_;
    std::string name_;
};

void recordToggleFieldCell(UndoHistory& history, LevelModel& m, int32_t c, int32_t r)
{
    RecordedStep step(history, m);
    step.name("клетка " + std::to_string(c) + ", " + std::to_string(r));
    history.noteFieldCell(m, c, r);
    toggleFieldCell(m, c, r);
}

void recordSetFieldCell(UndoHistory& history, LevelModel& m, int32_t c, int32_t r, int32_t slot)
{
    RecordedStep step(history, m);
    history.noteFieldCell(m, c, r);
    setFieldCell(m, c, r, slot);
}

void recordClearField(UndoHistory& history, LevelModel& m)
{
    RecordedStep step(history, m);
    history.noteFieldArea(m, m.fieldColumns, m.fieldRows);
    clearField(m);
}

void recordSetEntrance(UndoHistory& history, LevelModel& m, int32_t x, int32_t y)
{
    RecordedStep step(history, m);
    setEntrance(m, x, y);
}

LevelValue copyOf(const LevelModel& m) { return LevelValue(m); }

bool sameLevelData(const LevelModel& m, const LevelValue& value) { return sameLevel(m, *value); }

TEST(UndoHistory, AStepKeepsOnlyTheCellsThatChanged)
{
    auto m = test::freshModel();
    UndoHistory history;
    m->fieldColumns = 501;
    m->fieldRows = 501;
    m->selectedTile = 4;
    for (int c = 0; c < 10; ++c)
        recordToggleFieldCell(history, *m, c, 7);
    const size_t beforeClear = history.bytes();
    recordClearField(history, *m);
    ASSERT_TRUE(history.nextUndo());
    // Ten changed cells of a quarter million in the field: nowhere near a megabyte.
    EXPECT_EQ(history.nextUndo()->field.cellCount(), 10u);
    EXPECT_LT(history.bytes() - beforeClear, 4096u);

    // A clear that changes nothing is no step at all.
    const size_t steps = history.size();
    recordClearField(history, *m);
    EXPECT_EQ(history.size(), steps);
}

TEST(UndoHistory, AClearOfTheLargestFieldCostsItsCellsAndComesBackWhole)
{
    auto m = test::freshModel();
    UndoHistory history;
    m->fieldColumns = 501;
    m->fieldRows = 501;
    for (int c = 0; c < 501; ++c)
        for (int r = 0; r < 501; ++r)
            m->fieldMap[c][r] = 1 + (c * 7 + r) % 300;
    const auto filled = copyOf(*m);
    recordClearField(history, *m);
    EXPECT_EQ(history.nextUndo()->field.cellCount(), 501u * 501u);
    // Before and after of each cell, and little besides.
    EXPECT_LT(history.bytes(), 2u * 4u * 501u * 501u + 64u * 1024u);
    const auto cleared = copyOf(*m);
    history.undo(*m);
    EXPECT_TRUE(sameLevelData(*m, filled));
    history.redo(*m);
    EXPECT_TRUE(sameLevelData(*m, cleared));
}

/// An edit of an area noted whole before it, and of cells noted one by one beyond it.
struct AreaEdit {
    const char* name;
    int32_t columns, rows;                           // the area noted
    std::vector<std::pair<int32_t, int32_t>> alone;  // cells noted one by one
    std::function<void(LevelModel&)> edit;
};

void PrintTo(const AreaEdit& e, std::ostream* os) { *os << e.name; }

void everyCell(LevelModel& m, int32_t columns, int32_t rows, const std::function<int32_t(int32_t, int32_t)>& tile)
{
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < rows; ++r)
            m.fieldMap[c][r] = tile(c, r);
}

// The field starts as 1 + (7c + 3r) mod 50 everywhere, so that every new value below differs from it.
const AreaEdit areaEdits[] = {
    {"EveryCellToOneTile", 37, 45, {}, [](LevelModel& m) { everyCell(m, 37, 45, [](int32_t, int32_t) { return 99; }); }},
    {"EveryCellToATileOfItsOwn", 37, 45, {},
     [](LevelModel& m) { everyCell(m, 37, 45, [](int32_t c, int32_t r) { return 100 + c * 45 + r; }); }},
    {"TheWholeTable", TableSize, TableSize, {},
     [](LevelModel& m) { everyCell(m, TableSize, TableSize, [](int32_t c, int32_t) { return 60 + c % 3; }); }},
    {"AllButTheLastCell", 37, 45, {},
     [](LevelModel& m) {
         const int32_t kept = m.fieldMap[36][44];
         everyCell(m, 37, 45, [](int32_t, int32_t) { return 99; });
         m.fieldMap[36][44] = kept;
     }},
    {"AllButTheFirstCell", 37, 45, {},
     [](LevelModel& m) {
         const int32_t kept = m.fieldMap[0][0];
         everyCell(m, 37, 45, [](int32_t, int32_t) { return 99; });
         m.fieldMap[0][0] = kept;
     }},
    {"ShortRunsInEveryColumn", 40, 41, {},
     [](LevelModel& m) {
         for (int32_t c = 0; c < 40; ++c)
             for (int32_t r = (c % 3); r < 41; r += 3)
                 m.fieldMap[c][r] = 99;
     }},
    {"ATopThirdOfTallColumns", 20, 300, {},
     [](LevelModel& m) { everyCell(m, 20, 100, [](int32_t c, int32_t r) { return c * r % 5 + 200; }); }},
    {"AWholeAreaAndCellsBeyondIt", 10, 12, {{3, 20}, {3, 12}, {11, 0}, {11, 0}, {200, 300}},
     [](LevelModel& m) {
         everyCell(m, 10, 12, [](int32_t, int32_t) { return 99; });
         m.fieldMap[3][20] = 98;
         m.fieldMap[11][0] = 97;
         m.fieldMap[200][300] = 96;
     }},
};

class AreaStep : public ::testing::TestWithParam<AreaEdit> {};

TEST_P(AreaStep, KeepsExactlyTheCellsThatDifferAndPutsThemBack)
{
    const AreaEdit& e = GetParam();
    auto m = test::freshModel();
    m->fieldColumns = TableSize;
    m->fieldRows = TableSize;
    everyCell(*m, TableSize, TableSize, [](int32_t c, int32_t r) { return 1 + (7 * c + 3 * r) % 50; });
    const auto before = copyOf(*m);
    UndoHistory history;
    {
        RecordedStep step(history, *m);
        history.noteFieldArea(*m, e.columns, e.rows);
        for (const auto& [c, r] : e.alone)
            history.noteFieldCell(*m, c, r);
        e.edit(*m);
    }
    const auto after = copyOf(*m);

    std::set<std::pair<int32_t, int32_t>> differing;
    size_t runs = 0;
    for (int32_t c = 0; c < TableSize; ++c)
        for (int32_t r = 0; r < TableSize; ++r)
            if (before->fieldMap[c][r] != after->fieldMap[c][r]) {
                differing.insert({c, r});
                runs += r == 0 || before->fieldMap[c][r - 1] == after->fieldMap[c][r - 1];
            }
    ASSERT_FALSE(differing.empty());
    ASSERT_NE(history.nextUndo(), nullptr);
    const MapDelta& field = history.nextUndo()->field;
    EXPECT_EQ(field.cellCount(), differing.size());
    std::set<std::pair<int32_t, int32_t>> listed;
    field.forEachCell([&](int32_t c, int32_t r) { EXPECT_TRUE(listed.insert({c, r}).second) << c << ", " << r; });
    EXPECT_EQ(listed, differing);
    // An old and a new value for each cell changed and the runs they lie in; nothing for the cells that did not.
    EXPECT_LE(field.bytes(), differing.size() * 8 + runs * 32 + 64);

    history.undo(*m);
    EXPECT_TRUE(sameLevelData(*m, before));
    history.redo(*m);
    EXPECT_TRUE(sameLevelData(*m, after));
}

INSTANTIATE_TEST_SUITE_P(Edits, AreaStep, ::testing::ValuesIn(areaEdits),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(UndoHistory, NestedStepsAreOneNamedByTheOutermost)
{
    auto m = test::freshModel();
    UndoHistory history;
    m->fieldColumns = 10;
    m->fieldRows = 10;
    m->selectedTile = 3;
    const auto before = copyOf(*m);
    {
        RecordedStep stroke(history, *m);
        for (int c = 0; c < 6; ++c)
            recordSetFieldCell(history, *m, c, c % 2, 3);
        stroke.name("мазок");
    }
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history.nextUndo()->name, "мазок");
    EXPECT_EQ(history.nextUndo()->field.cellCount(), 6u);

    // Without a name of its own the outer step takes its first inner step's.
    {
        RecordedStep outer(history, *m);
        recordToggleFieldCell(history, *m, 9, 9);
        recordToggleFieldCell(history, *m, 8, 8);
    }
    EXPECT_EQ(history.nextUndo()->name, "клетка 9, 9");

    history.undo(*m);
    history.undo(*m);
    EXPECT_TRUE(sameLevelData(*m, before));
    EXPECT_EQ(history.undo(*m), nullptr);
}

TEST(UndoHistory, ACellTouchedTwiceInOneStepGoesBackToItsFirstValue)
{
    auto m = test::freshModel();
    UndoHistory history;
    m->fieldColumns = 3;
    m->fieldRows = 3;
    m->fieldMap[1][1] = 5;
    m->selectedTile = 2;
    {
        RecordedStep step(history, *m);
        recordToggleFieldCell(history, *m, 1, 1);  // 5 -> 0
        recordToggleFieldCell(history, *m, 1, 1);  // 0 -> 2
        recordClearField(history, *m);             // 2 -> 0
    }
    // 5 -> 0 overall; cells the clear noted but did not change are not kept.
    EXPECT_EQ(history.nextUndo()->field.cellCount(), 1u);
    history.undo(*m);
    EXPECT_EQ(m->fieldMap[1][1], 5);

    // The clear first, then cells inside and outside it.
    m->fieldMap[2][2] = 6;
    m->fieldMap[7][7] = 8;
    const auto before = copyOf(*m);
    {
        RecordedStep step(history, *m);
        recordClearField(history, *m);             // (1, 1) 5 -> 0, (2, 2) 6 -> 0
        recordToggleFieldCell(history, *m, 2, 2);  // 0 -> 2
        recordToggleFieldCell(history, *m, 7, 7);  // 8 -> 0, outside the field
        recordToggleFieldCell(history, *m, 0, 1);  // 0 -> 2
    }
    const auto after = copyOf(*m);
    EXPECT_EQ(history.nextUndo()->field.cellCount(), 4u);
    history.undo(*m);
    EXPECT_TRUE(sameLevelData(*m, before));
    history.redo(*m);
    EXPECT_TRUE(sameLevelData(*m, after));
}

TEST(UndoHistory, APickIsNoStepAndUndoLeavesThePickAlone)
{
    auto m = test::freshModel();
    UndoHistory history;
    splitTileset(*m, 160, 96, 5, 3, 15);
    {
        RecordedStep step(history, *m);
        pickTile(*m, 0, 2);
    }
    EXPECT_EQ(history.size(), 0u);
    recordToggleFieldCell(history, *m, 0, 0);
    pickTile(*m, 0, 4);
    history.undo(*m);
    EXPECT_EQ(m->selectedTile, 5);
    EXPECT_EQ(m->fieldMap[0][0], 0);
    history.redo(*m);
    EXPECT_EQ(m->fieldMap[0][0], 3);  // what the toggle laid, not the tile picked since
}

TEST(UndoHistory, ControlsComeBackWithTheirStep)
{
    auto m = test::freshModel();
    UndoHistory history;
    ControlValues shown;
    shown.hasSizing = true;
    ControlValues sized = shown;
    sized.maximumText = "868x651";
    sized.fieldText = "0x0";
    {
        RecordedStep step(history, *m);
        history.setControlsBefore(shown);
        history.setControlsAfter(sized);
    }
    // Only the texts changed, which the designer sees: still a step.
    ASSERT_EQ(history.size(), 1u);
    const UndoStep* undone = history.undo(*m);
    ASSERT_TRUE(undone && undone->controlsBefore && undone->controlsAfter);
    EXPECT_EQ(*undone->controlsBefore, shown);
    EXPECT_EQ(*undone->controlsAfter, sized);
}

TEST(UndoHistory, TheCleanPointFollowsUndoAndIsLostWithItsBranch)
{
    auto m = test::freshModel();
    UndoHistory history;
    EXPECT_TRUE(history.isClean());
    recordSetEntrance(history, *m, 1, 1);
    EXPECT_FALSE(history.isClean());
    history.markClean();
    recordSetEntrance(history, *m, 2, 2);
    EXPECT_FALSE(history.isClean());
    history.undo(*m);
    EXPECT_TRUE(history.isClean());
    history.undo(*m);
    EXPECT_FALSE(history.isClean());
    // A new step where the clean level was a redo away: it can never come back.
    recordSetEntrance(history, *m, 3, 3);
    history.undo(*m);
    EXPECT_FALSE(history.isClean());
    history.redo(*m);
    EXPECT_FALSE(history.isClean());

    history.reset(false);
    EXPECT_FALSE(history.isClean());
    history.reset(true);
    EXPECT_TRUE(history.isClean());
    EXPECT_FALSE(history.canUndo());
}

TEST(UndoHistory, TheOldestStepsGoWhenTheBudgetIsSpent)
{
    auto m = test::freshModel();
    m->fieldColumns = 100;
    m->fieldRows = 100;
    auto fillAndClear = [&](UndoHistory& history, int round) {
        for (int c = 0; c < 100; ++c)
            for (int r = 0; r < 100; ++r)
                setFieldCell(*m, c, r, round);
        recordClearField(history, *m);
    };
    // What one clear of these 10,000 cells costs.
    UndoHistory probe;
    fillAndClear(probe, 1);
    const size_t oneClear = probe.bytes();

    // Room for three and a half.
    UndoHistory history(oneClear * 7 / 2);
    for (int round = 1; round <= 6; ++round) {
        fillAndClear(history, round);
        EXPECT_LE(history.bytes(), history.byteLimit());
    }
    EXPECT_EQ(history.size(), 3u);
    int undone = 0;
    while (history.undo(*m))
        ++undone;
    EXPECT_EQ(undone, 3);
    // The oldest kept clear is the fourth: undoing it gives the field of round 4.
    EXPECT_EQ(m->fieldMap[99][99], 4);

    // Dropping the step the clean point stood before makes it unreachable.
    UndoHistory small(oneClear * 5 / 2);
    small.markClean();
    for (int round = 1; round <= 4; ++round)
        fillAndClear(small, round);
    EXPECT_EQ(small.size(), 2u);
    while (small.undo(*m)) {
    }
    EXPECT_FALSE(small.isClean());
}

TEST(UndoHistory, NothingMovesWhileAStepIsOpen)
{
    auto m = test::freshModel();
    UndoHistory history;
    recordSetEntrance(history, *m, 5, 5);
    history.begin(*m);
    EXPECT_EQ(history.undo(*m), nullptr);
    EXPECT_EQ(m->entrance.Left, 5);
    history.end(*m, "");
    EXPECT_NE(history.undo(*m), nullptr);
    EXPECT_EQ(m->entrance.Left, 0);
}

} // namespace
} // namespace kestrom
