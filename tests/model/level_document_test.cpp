// The level's name in the document: where it comes from, what it announces, what the history does with it; the level as a file holds it.
#include <gtest/gtest.h>

#include <vector>

#include "model/level_content.h"
#include "model/level_document.h"

namespace kestrom {
namespace {

/// A level of 3 x 2 cells as a file holds it.
LevelContent smallContent()
{
    // Three columns by two rows, cells row after row, with one obstacle whose Right and Bottom lie
    // before its Left and Top.
    LevelContent content;
    content.fieldColumns = 3;
    content.fieldRows = 2;
    content.cells = {1, 2, 3, 0, 4, 4};
    content.tileWidth = 16;
    content.tileHeight = 8;
    content.obstacles = {{10, 20, 5, 1}};
    content.entrance = {7, 9, 0, 0};
    return content;
}

class DocumentName : public ::testing::Test {
protected:
    // The parts mask of every notice is recorded, with this fixture as the listener's key;
    // TearDown drops the listener under that key.
    void SetUp() override
    {
        document.listen(this, [this](const LevelChange& c) { heard.push_back(c.parts); });
    }
    void TearDown() override { document.forget(this); }

    LevelDocument document;
    std::vector<uint32_t> heard;
};

TEST_F(DocumentName, ARenameIsAnnouncedAloneAndIsNoStepOfTheHistory)
{
    // A fresh document is named Etap0.
    EXPECT_EQ(document.levelName(), "Etap0");
    document.selectTile(1);
    document.toggleFieldCell(0, 0);
    ASSERT_EQ(document.level().fieldMap[0][0], 1);
    // One cell edit makes one history step. Marking clean and clearing heard leaves the rename
    // alone to be observed.
    document.markClean();
    heard.clear();

    document.rename("Forest");
    EXPECT_EQ(document.levelName(), "Forest");
    EXPECT_EQ(heard, std::vector<uint32_t>{LevelChange::Name});
    EXPECT_TRUE(document.isClean()) << "a name is no change of the level";
    document.rename("Forest");
    EXPECT_EQ(heard.size(), 1u) << "the same name again announces nothing";

    // The single undo takes back the cell edit, showing that the rename added no step.
    ASSERT_TRUE(document.undo());
    EXPECT_EQ(document.level().fieldMap[0][0], 0);
    EXPECT_EQ(document.levelName(), "Forest") << "undo puts back the level, never its name";
}

TEST_F(DocumentName, AnOpenBringsItsNameCleanFromSourcesChangedFromAnImport)
{
    document.open(smallContent(), {}, "/p/", 0, 0, 15, startControls(), "Cave");
    EXPECT_EQ(document.levelName(), "Cave");
    EXPECT_TRUE(document.isClean());
    ASSERT_FALSE(heard.empty());
    // An open announces every part at once, the name among them.
    EXPECT_EQ(heard.back(), LevelChange::Everything) << "the name among everything a load brings";

    document.open(smallContent(), {}, "/p/", 0, 0, 15, startControls(), "Forest", OpenedFrom::Import);
    EXPECT_EQ(document.levelName(), "Forest");
    // An import keeps the given name but leaves the document unclean, with nothing to undo.
    EXPECT_FALSE(document.isClean()) << "an imported map was never generated";
    EXPECT_FALSE(document.history().canUndo());

    document.open(smallContent(), {}, "/p/", 0, 0, 15, startControls());
    // An open given no name falls back to Etap0.
    EXPECT_EQ(document.levelName(), "Etap0");

    // restore also takes the name as its last argument.
    document.restore(LevelValue(document.level()), 0, 10, {}, "/p/", startControls(), "Mine");
    EXPECT_EQ(document.levelName(), "Mine");
}

TEST(LevelContentOf, TheModelsLevelAsItsFilesHoldIt)
{
    LevelDocument document;
    LevelContent content = smallContent();
    content.guardPosts = {{3, 4, 0, 0}};
    content.exitZone = {1, 2, 3, 4};
    document.open(content, {}, "", 0, 0, 15, startControls());
    // Opening a content and reading the level back must give it unchanged, guard posts and exit
    // zone included.
    EXPECT_EQ(levelContentOf(document.level()), content);
}

} // namespace
} // namespace kestrom
