// The levels of a project: found by their pairs, newest first, named by a file of theirs, chosen for a command; backups kept per level.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "levelfolder/folder_session.h"
#include "levelfolder/level_discovery.h"
#include "levelfolder/level_generation.h"
#include "levelfolder/level_opening.h"
#include "levelfolder/source_backups.h"
#include "model/errors.h"
#include "tests/levelfolder/level_folder_fixture.h"

namespace kestrom::test {
namespace {

class LevelDiscovery : public LevelFolderTest {
protected:
    /// Generates the model's level as name, its files last changed `second` seconds after 2020 began.
    void generateAt(const std::string& name, int32_t columns, int64_t second)
    {
        // The column count is written into the generated level class, which is how discovery later
        // reports each level's size.
        model->fieldColumns = columns;
        generateLevelSources(*model, name);
        // Both files of the pair get the same time, so a test can then move just one of them
        // forward.
        for (const std::string& path : {levelClassPath(dir(), name), obstacleClassPath(dir(), name)})
            setTime(path, second);
    }

    static void setTime(const std::string& path, int64_t second)
    {
        // Access and modification times are set alike, with zero nanoseconds, so modifiedNs is an
        // exact multiple of a second.
        const timespec when[2] = {{1577836800 + second, 0}, {1577836800 + second, 0}};
        // Flag 0 follows links, and AT_FDCWD resolves a relative path from the working folder.
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), when, 0), 0) << path;
    }

    static std::vector<std::string> names(const std::vector<FoundLevel>& levels)
    {
        std::vector<std::string> result;
        for (const FoundLevel& level : levels)
            result.push_back(level.name);
        return result;
    }
};

TEST_F(LevelDiscovery, FindsEveryPairNewestFirstWithItsSize)
{
    generateAt("Etap0", 3, 10);
    generateAt("Forest", 7, 30);
    generateAt("Cave_2", 5, 20);
    // The obstacle file of the newest level changed last: the level counts as changed then.
    setTime(obstacleClassPath(dir(), "Etap0"), 40);

    const std::vector<FoundLevel> levels = findProjectLevels(dir());
    ASSERT_EQ(names(levels), (std::vector<std::string>{"Etap0", "Forest", "Cave_2"}));
    EXPECT_EQ(levels[0].fieldColumns, 3);
    // The row count comes from the fixture's model, which none of these generations changes, so it
    // is 2 here.
    EXPECT_EQ(levels[0].fieldRows, 2);
    // The expected value is the same base second as setTime plus 40, converted to nanoseconds.
    EXPECT_EQ(levels[0].modifiedNs, (1577836800 + 40) * 1'000'000'000LL);
    EXPECT_EQ(levels[1].fieldColumns, 7);
    EXPECT_EQ(levels[2].fieldColumns, 5);
}

TEST_F(LevelDiscovery, LeavesOutWhatIsNoPairAndListsAPairItCannotRead)
{
    generateAt("Etap0", 3, 10);
    // A pair is Name.java beside Og plus the lowercased name, so each file below lacks its
    // partner, has an invalid name, is not a .java file or is a folder.
    writeBytes(file("src/Lonely.java"), "class Lonely {}");   // no obstacle file beside it
    writeBytes(file("src/Ogorphan.java"), "class Ogorphan {}");  // an obstacle file alone
    writeBytes(file("src/Hero.java"), "class Hero {}");
    writeBytes(file("src/Ogbad-name.java"), "");
    writeBytes(file("src/bad-name.java"), "");  // no valid level name, though its pair is there
    writeBytes(file("src/notes.txt"), "");
    fs::create_directory(file("src/Folder.java"));
    writeBytes(file("src/Ogfolder.java"), "");
    writeBytes(file("src/Broken.java"), "not what the generation writes");
    writeBytes(file("src/Ogbroken.java"), "");
    // Back-dated to 5, before Etap0's 10, so the unreadable level is listed second rather than
    // first as the newest file on disk.
    setTime(file("src/Broken.java").string(), 5);
    setTime(file("src/Ogbroken.java").string(), 5);

    const std::vector<FoundLevel> levels = findProjectLevels(dir());
    ASSERT_EQ(names(levels), (std::vector<std::string>{"Etap0", "Broken"}));
    // A pair whose level class cannot be parsed is still listed, with both sizes 0.
    EXPECT_EQ(levels[1].fieldColumns, 0) << "a level class that cannot be read has no size";
    EXPECT_EQ(levels[1].fieldRows, 0);
}

TEST_F(LevelDiscovery, AProjectWithoutSourcesHasNoLevels)
{
    EXPECT_TRUE(findProjectLevels(dir()).empty());
    // fs::remove only deletes an empty folder, so the fixture's src starts empty, and with it gone
    // there must still be no error.
    fs::remove(file("src"));
    EXPECT_TRUE(findProjectLevels(dir()).empty());
}

TEST_F(LevelDiscovery, EitherFileOfAPairNamesItsLevel)
{
    generateAt("Etap0", 3, 10);
    generateAt("ForEST2", 3, 20);
    writeBytes(file("src/Lonely.java"), "");
    struct Case {
        std::string path;
        std::optional<std::string> level;
    };
    // A file name matches its level without regard to case, so Ogforest2.java names ForEST2.
    for (const Case& c : {Case{"src/ForEST2.java", "ForEST2"}, Case{"src/Ogforest2.java", "ForEST2"},
                          Case{"src/Etap0.java", "Etap0"}, Case{"src/Ogetap0.java", "Etap0"},
                          Case{"src/../src/Ogetap0.java", "Etap0"}, Case{"src/Lonely.java", std::nullopt},
                          Case{"src/Missing.java", std::nullopt}, Case{"res/Etap0.png", std::nullopt},
                          Case{"src", std::nullopt}, Case{"", std::nullopt}})
        EXPECT_EQ(levelNamedByFile(dir() + c.path), c.level) << c.path;
}

TEST_F(LevelDiscovery, ACommandTakesTheNamedLevelAFilesLevelTheOnlyOneOrEtap0)
{
    generateAt("Forest", 3, 10);
    EXPECT_EQ(levelForCommand(dir(), std::nullopt), "Forest") << "the only level";
    // With only one level in the project it is chosen from any starting path, even one outside
    // src.
    EXPECT_EQ(levelForCommand(dir() + "res", std::nullopt), "Forest");
    generateAt("Cave", 3, 20);
    // With several levels and none named the default Etap0 is returned even though no Etap0 pair
    // exists.
    EXPECT_EQ(levelForCommand(dir(), std::nullopt), "Etap0") << "several levels and none named";
    EXPECT_EQ(levelForCommand(dir() + "src/Ogforest.java", std::nullopt), "Forest");
    // The explicitly named level wins over the level the file points to.
    EXPECT_EQ(levelForCommand(dir() + "src/Forest.java", std::string("Cave")), "Cave") << "--level comes first";
    EXPECT_EQ(levelForCommand(dir(), std::string("Cave")), "Cave");
    // A path that names no level falls back to Etap0, just like the project folder.
    EXPECT_EQ(levelForCommand(dir() + "nowhere", std::nullopt), "Etap0");
}

TEST_F(LevelDiscovery, ACommandRefusesAnInvalidNameOrOneWithoutItsPair)
{
    generateAt("Forest", 3, 10);
    generateAt("Cave", 3, 20);
    // Returns the refusal message, or "taken" when the name is accepted, so each expectation
    // compares the whole text.
    auto reason = [&](const std::string& requested) {
        try {
            levelForCommand(dir(), requested);
        } catch (const Exception& refused) {
            return std::string(refused.what());
        }
        return std::string("taken");
    };
    EXPECT_EQ(reason("2etap"), "Имя уровня не может начинаться с цифры «2»: первой должна быть латинская буква");
    // The message names the missing pair and lists the project's actual levels.
    EXPECT_EQ(reason("Etap0"), "В проекте " + dir() +
                                   " нет уровня «Etap0»: нет пары src/Etap0.java и src/Ogetap0.java; уровни "
                                   "проекта: Cave, Forest");
    // Removing the obstacle file leaves Cave half a pair, which must be refused like a level that
    // never existed.
    fs::remove(obstacleClassPath(dir(), "Cave"));
    EXPECT_NE(reason("Cave").find("нет уровня «Cave»"), std::string::npos) << "half a pair is no level";
}

// Levels of one project keep their own backups: generating one never prunes
// or mixes in another's, and each backup opens as a project with that level.
TEST_F(LevelDiscovery, EachLevelKeepsItsOwnBackups)
{
    writeProject();
    generateLevelSources(*model, "Forest");
    LevelFolderSession session;
    const std::string projectPath = canonicalProjectPath(dir());
    // The entrance is changed only after Forest's sources were generated, so the backup still
    // holds the fixture's earlier entrance.
    model->entrance = {12, 7, 0, 0};
    const GenerationOutcome forest = generateLevel(*model, "Forest", session);
    const GenerationOutcome etap = generateLevel(*model, "Etap0", session);
    // rfind with position 0 succeeds only when the path starts with the prefix, so each backup
    // lies inside its own level's folder.
    EXPECT_EQ(forest.backupFolder.rfind(levelBackupsFolder(projectPath, "Forest") + "/", 0), 0u)
        << forest.backupFolder;
    EXPECT_EQ(etap.backupFolder.rfind(levelBackupsFolder(projectPath, "Etap0") + "/", 0), 0u) << etap.backupFolder;
    // The Forest backup holds just Forest's pair, nothing of Etap0.
    EXPECT_EQ(namesIn(fs::path(forest.backupFolder) / "src"), (std::vector<std::string>{"Forest.java", "Ogforest.java"}));

    const ProjectLevel opened = readProjectLevel(forest.backupFolder, TilesetNeed::IfThere, "Forest");
    // Left is 40 in the backup, the fixture's entrance before the model was changed.
    EXPECT_EQ(opened.content.entrance.Left, 40) << "the backup holds the level before the generation";

    // Replacing its own pair again needs no backup, for either level.
    EXPECT_EQ(generateLevel(*model, "Forest", session).backupFolder, "");
    EXPECT_EQ(generateLevel(*model, "Etap0", session).backupFolder, "");
}

} // namespace
} // namespace kestrom::test
