// Backups of the sources a generation replaces: when one is made, what it holds, how many stay, and a full disk.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include "codegen/level_sources_reader.h"
#include "levelfolder/folder_session.h"
#include "levelfolder/level_generation.h"
#include "levelfolder/level_opening.h"
#include "model/tile_slicing.h"
#include "levelfolder/source_backups.h"
#include "tests/levelfolder/level_folder_fixture.h"

namespace kestrom::test {
namespace {

class SourceBackups : public LevelFolderTest {
protected:
    /// The folder holding the backups of this project's level Etap0.
    fs::path projectBackups() const
    {
        // The layout is state folder, kestrom/backups, a folder named from the canonical project
        // path, then the level; each backup is a subfolder there.
        return stateFolder.path() / "kestrom" / "backups" / projectBackupsName(canonicalProjectPath(dir())) / "Etap0";
    }

    std::vector<std::string> backups() const
    {
        std::vector<std::string> names;
        // Only subfolders whose names do not start with '.' count as backups, so notes.txt and the
        // ".partial-" folder in the pruning test are not counted.
        for (const std::string& name : namesIn(projectBackups()))
            if (name[0] != '.' && fs::is_directory(projectBackups() / name))
                names.push_back(name);
        return names;
    }

    /// A level unlike the one writeProject wrote.
    void changeLevel(int32_t tile)
    {
        // The tile lands both in a cell and in entrance.Left, so the out-of-disk test can read
        // back 12 from the project's sources.
        model->fieldMap[2][1] = tile;
        model->entrance = {tile, 7, 0, 0};
    }

    LevelFolderSession session;
};

TEST_F(SourceBackups, TheFirstReplacementIsBackedUpAndTheBackupOpensAsTheOldLevel)
{
    writeProject();
    // The old bytes are read before generation so the backup can be compared byte for byte with
    // what was replaced.
    const std::string oldLevel = readBytes(file("src/Etap0.java"));
    const std::string oldObstacles = readBytes(file("src/Ogetap0.java"));
    const std::string bitmap = readBytes(file("bmp/qwer.bmp"));
    const LevelContent before = readLevelSources(dir(), "Etap0");
    changeLevel(9);

    const GenerationOutcome generated = generateLevel(*model, "Etap0", session);

    EXPECT_EQ(generated.backupFailure, "");
    ASSERT_EQ(backups().size(), 1u);
    // backupFolder ends in '/', the same form as dir(), so it can be passed straight to
    // readProjectLevel as a project folder.
    EXPECT_EQ(generated.backupFolder, (projectBackups() / backups()[0]).string() + "/");
    EXPECT_NE(readBytes(file("src/Etap0.java")), oldLevel) << "the generation did not replace the pair";
    const fs::path backup = generated.backupFolder;
    EXPECT_EQ(readBytes(backup / "src/Etap0.java"), oldLevel);
    EXPECT_EQ(readBytes(backup / "src/Ogetap0.java"), oldObstacles);
    // The bitmap is copied as well, which makes the backup a project that opens on its own with
    // its tileset.
    EXPECT_EQ(readBytes(backup / "bmp/qwer.bmp"), bitmap);

    // Opened as --open opens a project, the backup gives the old level.
    ProjectLevel opened = readProjectLevel(generated.backupFolder, TilesetNeed::Required);
    EXPECT_EQ(opened.content.cells, before.cells);
    EXPECT_EQ(opened.content.entrance, before.entrance);
    EXPECT_EQ(opened.content.obstacles, before.obstacles);
    ASSERT_TRUE(opened.tileset);
    EXPECT_EQ(opened.tileset->width, 160);
    LevelDocument reopened;
    openProjectLevel(reopened, std::move(opened), PaletteGridRows);
    // changeLevel(9) set this cell in the new level; reading 0 here shows the backup holds the old
    // one.
    EXPECT_EQ(reopened.level().fieldMap[2][1], 0);
    EXPECT_EQ(reopened.level().tileCount, 15) << "the split of 5 x 3 tiles of 32 pixels";

    // Nothing but the design's files in the project.
    EXPECT_EQ(namesIn(file("src")), (std::vector<std::string>{"Etap0.java", "Ogetap0.java"}));
    EXPECT_EQ(namesIn(file("bmp")), std::vector<std::string>{"qwer.bmp"});
    // No backup or temporary folder is left inside the project; backups go only under the state
    // folder.
    EXPECT_EQ(namesIn(projectFolder.path()), (std::vector<std::string>{"bmp", "res", "src"}));
}

/// One step of a designer's day, and whether the generation in it backs up.
struct Step {
    const char* what;
    std::function<void()> before;  // what happens first
    bool newSession;                              // the editor was started again
    // Whether this step's generation must create a new backup folder.
    bool backup;
};

TEST_F(SourceBackups, OnlyReplacingAPairNotTheSessionsOwnMakesABackup)
{
    writeProject();
    // As the window opens a project: the session learns the pair it read.
    const auto reopen = [this] {
        const ProjectLevel opened = readProjectLevel(dir(), TilesetNeed::Required);
        session.rememberOpened(canonicalProjectPath(dir()), opened.sources);
    };
    // The steps share one session and one project and run in order, so each expectation depends on
    // what the earlier steps left. With both files removed there is nothing to back up, even in a
    // new session.
    const Step steps[] = {
        {"first generation of the session over yesterday's pair", nullptr, false, true},
        {"generating again", [this] { changeLevel(3); }, false, false},
        {"and again, unchanged", nullptr, false, false},
        {"after the pair was edited by hand",
         [this] { writeBytes(file("src/Ogetap0.java"), readBytes(file("src/Ogetap0.java")) + " "); },
         false, true},
        {"after another program rewrote one file the same way", nullptr, false, false},
        {"after opening the project again", reopen, false, false},
        {"in a new session", nullptr, true, true},
        {"in a new session that opened the pair first", reopen, true, true},
        {"after both files were removed", [this] {
             fs::remove(file("src/Etap0.java"));
             fs::remove(file("src/Ogetap0.java"));
         }, true, false},
    };
    size_t made = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Assigning a fresh session forgets every pair the old one wrote or opened, as a restart
        // of the editor would.
        if (step.newSession)
            session = LevelFolderSession();
        if (step.before)
            step.before();
        const GenerationOutcome generated = generateLevel(*model, "Etap0", session);
        EXPECT_EQ(generated.backupFailure, "");
        EXPECT_EQ(!generated.backupFolder.empty(), step.backup);
        // made counts the backups expected so far. Comparing it with the folders on disk after
        // every step catches an extra backup at the step that made it.
        made += step.backup ? 1 : 0;
        EXPECT_EQ(backups().size(), made);
    }
}

TEST_F(SourceBackups, OnlyTheNewestAreKeptAndNothingElseIsTouched)
{
    writeProject();
    fs::create_directories(projectBackups());
    for (int i = 0; i < 25; ++i) {
        char name[32];
        // Names of this form sort in time order as strings, so string order is age order.
        std::snprintf(name, sizeof name, "2020-01-01_00-00-%02d", i);
        fs::create_directory(projectBackups() / name);
    }
    // A suffixed name sorts right after its unsuffixed twin. The 27 folders (25, this one and the
    // new backup) lose 00, 00_02 and 01 to 05, seven in all, which leaves the 20 that kept.front()
    // being _06 implies.
    fs::create_directory(projectBackups() / "2020-01-01_00-00-00_02");
    writeBytes(projectBackups() / "notes.txt", "mine");
    fs::create_directory(projectBackups() / ".partial-another-editor");

    const GenerationOutcome generated = generateLevel(*model, "Etap0", session);

    const std::vector<std::string> kept = backups();
    ASSERT_EQ(kept.size(), BackupsKept);
    EXPECT_EQ(kept.front(), "2020-01-01_00-00-06") << "the oldest went first";
    EXPECT_EQ((projectBackups() / kept.back()).string() + "/", generated.backupFolder) << "the new one stays";
    // Pruning touches only counted backup folders; a plain file and a dot folder stay.
    EXPECT_TRUE(fs::exists(projectBackups() / "notes.txt"));
    EXPECT_TRUE(fs::exists(projectBackups() / ".partial-another-editor"));
}

TEST_F(SourceBackups, TwoBackupsWithinASecondGetTheirOwnFolders)
{
    writeProject();
    std::vector<std::string> folders;
    // Each round uses a new session and a changed level, so every generation backs up, likely
    // within one second. The names must still differ and sort in the order made.
    for (int i = 0; i < 3; ++i) {
        changeLevel(i + 1);
        session = LevelFolderSession();
        folders.push_back(generateLevel(*model, "Etap0", session).backupFolder);
    }
    EXPECT_EQ(backups().size(), 3u);
    EXPECT_LT(folders[0], folders[1]);
    EXPECT_LT(folders[1], folders[2]) << "names sort in the order they were made";
}

/// A backup that cannot be written, two ways: the state folder on a small
/// full disk of its own, and a file size limit that the bitmap's copy passes
/// but the sources do not. The generation goes on and says the backup failed;
/// the project gets the new pair and the state folder no partial backup.
class SourceBackupsOutOfDisk : public SourceBackups, public ::testing::WithParamInterface<FullDiskWay> {};

TEST_P(SourceBackupsOutOfDisk, NeitherStopTheGenerationNorLeaveAPartialBackup)
{
    const FullDiskWay& way = GetParam();
    writeProject();
    changeLevel(12);
    // The mount and the file size limit exist only in the forked child, so the test runner keeps
    // its own disk and limits.
    const std::string outcome = inChild([&]() -> std::string {
        if (way.smallDisk) {
            // Without private mounts the child reports NoPrivateMounts, and the test is skipped
            // rather than failed.
            if (!mountSmallDisk(stateFolder.path(), "64k"))
                return NoPrivateMounts;
            leaveFree(stateFolder.path(), 0);
        } else {
            // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with an error instead of
            // killing the process, so the backup code sees the failure.
            std::signal(SIGXFSZ, SIG_IGN);
            // Above either source, below the 46 KB bitmap.
            const rlimit limit{8192, 8192};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::string text;
        try {
            const GenerationOutcome generated = generateLevel(*model, "Etap0", session);
            text = generated.backupFolder + "|" + generated.backupFailure;
        } catch (const std::exception& error) {
            return std::string("the generation failed: ") + error.what();
        }
        const fs::path backupsHere = stateFolder.path() / "kestrom" / "backups";
        std::error_code ignored;
        // The error_code overload ends the walk quietly if the backups folder is missing. Any
        // regular file found is a piece of a backup left behind.
        for (const auto& entry : fs::recursive_directory_iterator(backupsHere, ignored))
            if (entry.is_regular_file())
                text += "; left: " + entry.path().string();
        return text;
    });
    if (outcome == NoPrivateMounts)
        GTEST_SKIP() << NoPrivateMountsReason;
    // A leading '|' means backupFolder is empty; the failure text must contain the reason this way
    // expects.
    EXPECT_EQ(outcome.rfind("|", 0), 0u) << outcome;
    EXPECT_NE(outcome.find(way.reason), std::string::npos) << outcome;
    EXPECT_EQ(outcome.find("left:"), std::string::npos) << outcome;
    // changeLevel(12) put 12 in entrance.Left, so reading it back shows the new pair was written
    // despite the failed backup.
    EXPECT_EQ(readLevelSources(dir(), "Etap0").entrance.Left, 12) << "the project did not get the new pair";
    EXPECT_EQ(namesIn(file("src")), (std::vector<std::string>{"Etap0.java", "Ogetap0.java"}));
}

INSTANTIATE_TEST_SUITE_P(Ways, SourceBackupsOutOfDisk, ::testing::ValuesIn(FullDiskWays), fullDiskWayName);

TEST(BackupPlaces, TheStateFolderComesFromTheEnvironment)
{
    const char* stateBefore = std::getenv("XDG_STATE_HOME");
    // The value is copied now, so XDG_STATE_HOME can be restored after the cases and later tests
    // see it unchanged.
    const std::string saved = stateBefore ? stateBefore : "";
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    const struct {
        const char* state;  // nullptr: not set
        std::string folder;
    } cases[] = {
        {"/var/state", "/var/state/kestrom/backups"},
        {nullptr, std::string(home) + "/.local/state/kestrom/backups"},
        {"", std::string(home) + "/.local/state/kestrom/backups"},
        {"relative/state", std::string(home) + "/.local/state/kestrom/backups"},
    };
    // An unset, empty or relative XDG_STATE_HOME falls back to HOME/.local/state; only an absolute
    // value is used as given.
    for (const auto& c : cases) {
        if (c.state)
            ::setenv("XDG_STATE_HOME", c.state, 1);
        else
            ::unsetenv("XDG_STATE_HOME");
        EXPECT_EQ(backupsFolder(), c.folder) << (c.state ? c.state : "(not set)");
    }
    if (stateBefore)
        ::setenv("XDG_STATE_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_STATE_HOME");
}

TEST(BackupPlaces, EachProjectHasAReadableFolderOfItsOwn)
{
    const std::string sample = projectBackupsName("/home/anna/games/project1");
    EXPECT_EQ(sample.rfind("project1-", 0), 0u) << sample;
    // The name is the last path component, a '-' and eight more characters. They differ for
    // another project with the same last component and stay the same for the same path.
    EXPECT_EQ(sample.size(), std::string("project1-").size() + 8);
    EXPECT_NE(projectBackupsName("/home/boris/project1"), sample) << "same name, another project";
    EXPECT_EQ(projectBackupsName("/home/anna/games/project1"), sample);
    // The root has no last component, so its name falls back to "project".
    EXPECT_EQ(projectBackupsName("/").rfind("project-", 0), 0u);
    // A long name is cut, never inside a letter: 40 two-byte letters become 32.
    std::string longName;
    for (int i = 0; i < 40; ++i)
        longName += "ж";
    const std::string cut = projectBackupsName("/home/" + longName);
    // 40 copies of "ж" are 80 bytes. The cut keeps the first 64 bytes, 32 whole letters, ahead of
    // the 9-character '-' and suffix.
    EXPECT_EQ(cut.substr(0, cut.size() - 9), longName.substr(0, 64));
}

} // namespace
} // namespace kestrom::test
