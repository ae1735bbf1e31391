// The snapshots folder: where each project's snapshot goes, the lock between editors, the listing, and setting aside.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "levelfolder/folder_session.h"
#include "levelfolder/source_backups.h"
#include "recovery/recovery_texts.h"
#include "recovery/snapshot_error.h"
#include "recovery/snapshot_format.h"
#include "tests/recovery/recovery_fixture.h"
#include "tests/support/level_print.h"

namespace kestrom::test {
namespace {

// Tests of the snapshots folder, built on RecoveryTest's project and state folders.
class SnapshotStoreTest : public RecoveryTest {
protected:
    /// Writes model's snapshot as an editor holding dir's claim would.
    void writeSnapshotOf(SnapshotStore& store, const std::string& projectDir, const LevelModel& model)
    {
        // The claim must succeed before claimed() gives a writer. An ASSERT here only leaves the
        // helper, so the caller goes on.
        ASSERT_TRUE(store.claim(projectDir));
        store.claimed()->writeSnapshot(snapshotJson(captureSnapshot(model, {})));
    }

    /// Sets path's modification time to seconds after the epoch.
    static void setTime(const fs::path& path, std::time_t seconds)
    {
        // The first entry sets the access time and the second the modification time; both are set
        // to the same value.
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        // A flags value of 0 follows symlinks, so the file a link points to gets the time.
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
    }
};

TEST_F(SnapshotStoreTest, EachProjectHasOneSnapshotUnderTheStateFolderNeverInTheProject)
{
    // Snapshots go under the state folder, never into the project itself.
    EXPECT_EQ(snapshotsFolder(), (stateFolder.path() / "kestrom" / "snapshots").string());
    const std::string key = snapshotKey(dir());
    // The key is the same name the source backups use for the canonical project path.
    EXPECT_EQ(key, projectBackupsName(canonicalProjectPath(dir())));
    // However the folder is written, it is the same project.
    fs::create_directory_symlink(projectFolder.path(), stateFolder.path() / "link");
    EXPECT_EQ(snapshotKey(projectFolder.path().string()), key);
    EXPECT_EQ(snapshotKey((stateFolder.path() / "link/").string()), key);
    // An editor with no project folder still gets a key, NoProjectKey.
    EXPECT_EQ(snapshotKey(""), NoProjectKey);
    // A folder with the same last name under another home folder is a different project, so the
    // key depends on the full path.
    EXPECT_NE(snapshotKey("/home/boris/" + projectFolder.path().filename().string() + "/"), key);

    SnapshotStore store;
    writeSnapshotOf(store, dir(), *sampleLevel(dir()));
    EXPECT_TRUE(fs::exists(snapshots() / (key + ".json")));
    // Only the owner may read, write or enter the snapshots folder.
    EXPECT_EQ(fs::status(snapshots()).permissions() & fs::perms::all, fs::perms::owner_all) << "private to the user";
    // Writing a snapshot adds nothing to the project's own folders.
    EXPECT_EQ(namesIn(projectFolder.path()), (std::vector<std::string>{"bmp", "res", "src"}));
    for (const char* sub : {"res", "bmp", "src"})
        EXPECT_TRUE(namesIn(projectFolder.path() / sub).empty()) << sub;
}

/// A child process that claims projectDir, writes its snapshot of model and
/// waits to be killed; its claim's result comes back through a pipe.
class OtherEditor {
public:
    // The parent blocks in read until the child reports, so the child's claim and snapshot are in
    // place before the constructor returns.
    OtherEditor(const std::string& projectDir, const LevelModel& model)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            throw std::runtime_error("no pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::alarm(30);  // never outlives a test that lost it
            ::close(fds[0]);
            // 'n': claim refused; 'y': claimed and written; 'e': an exception was thrown.
            char claimed = 'n';
            try {
                // Never destroyed: the claim lasts until the process dies.
                auto* store = new SnapshotStore;
                if (store->claim(projectDir)) {
                    store->claimed()->writeSnapshot(snapshotJson(captureSnapshot(model, {})));
                    claimed = 'y';
                }
            } catch (...) {
                claimed = 'e';
            }
            // _exit skips the at-exit work the child shares with the parent test process.
            if (::write(fds[1], &claimed, 1) != 1)
                ::_exit(1);
            // pause returns after any caught signal, so the loop keeps the child waiting until
            // SIGKILL ends it.
            for (;;)
                ::pause();
        }
        ::close(fds[1]);
        // If the child dies before writing, read gets no byte and claimed_ becomes '?', which
        // claimed() treats as a refusal.
        if (::read(fds[0], &claimed_, 1) != 1)
            claimed_ = '?';
        ::close(fds[0]);
    }
    // The child is killed even when a test fails before calling kill().
    ~OtherEditor() { kill(); }

    bool claimed() const { return claimed_ == 'y'; }
    /// Ends it as a crash would: no destructor, no clean-up.
    void kill()
    {
        // After waitpid returns the child is gone and reaped, and pid_ = -1 makes a second call do
        // nothing.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    char claimed_ = '?';
};

// While the other process lives, its snapshot can be neither claimed, read, removed nor set aside;
// once it is killed, the snapshot is listed and can be claimed.
TEST_F(SnapshotStoreTest, ALiveEditorsSnapshotIsNeitherClaimedNorListedUntilItIsKilled)
{
    const auto level = sampleLevel(dir());
    OtherEditor other(dir(), *level);
    ASSERT_TRUE(other.claimed());
    const std::string key = snapshotKey(dir());
    // Bytes kept to prove below that nothing this store did touched the file.
    const std::string written = readBytes(snapshots() / (key + ".json"));

    SnapshotStore store;
    EXPECT_FALSE(store.claim(dir()));
    EXPECT_EQ(store.claimed(), nullptr);
    EXPECT_TRUE(store.leftSnapshots().empty());
    EXPECT_FALSE(store.leftSnapshotOf(dir()));
    EXPECT_FALSE(store.read(key));
    EXPECT_FALSE(store.remove(key));
    EXPECT_FALSE(store.setAside(key));
    EXPECT_EQ(readBytes(snapshots() / (key + ".json")), written) << "the live editor's snapshot was touched";

    other.kill();

    const std::vector<LeftSnapshot> left = store.leftSnapshots();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].key, key);
    EXPECT_EQ(left[0].projectDir, dir());
    // An empty damage string means the snapshot read without error.
    EXPECT_EQ(left[0].damage, "");
    EXPECT_TRUE(left[0].newerThanSources) << "the project has no sources";
    // Within 60 seconds of now, since the child has just written it.
    EXPECT_NEAR(double(left[0].writtenAt), double(std::time(nullptr)), 60);
    // A killed editor's claim does not outlive it.
    ASSERT_TRUE(store.claim(dir()));
    const std::optional<LevelSnapshot> read = store.read(key);
    ASSERT_TRUE(read);
    EXPECT_EQ(levelPrint(restoredFrom(*read)->level()), levelPrint(*level));
    // A snapshot this store has claimed counts as its own and is not listed as left behind.
    EXPECT_TRUE(store.leftSnapshots().empty()) << "claimed now: this editor's own";
}

TEST_F(SnapshotStoreTest, TwoEditorsInOneProcessExcludeEachOtherToo)
{
    SnapshotStore first;
    SnapshotStore second;
    ASSERT_TRUE(first.claim(dir()));
    // Claiming the same project again, under another spelling, succeeds for the holder.
    EXPECT_TRUE(first.claim(projectFolder.path().string())) << "the same project, claimed already";
    EXPECT_FALSE(second.claim(dir()));
    EXPECT_TRUE(second.claim(""));
    // The no-project key is the second store's, so this claim fails, and the failure also drops
    // the claim first held.
    EXPECT_FALSE(first.claim("")) << "a failed claim lets go of the one before";
    EXPECT_EQ(first.claimed(), nullptr);
    EXPECT_TRUE(second.claim(dir()));
    // Releasing gives the project back, so the first store can claim it again.
    second.release();
    EXPECT_TRUE(first.claim(dir()));
}

TEST_F(SnapshotStoreTest, ASnapshotIsNewerThanTheSourcesWhenWrittenAfterEachThatExists)
{
    // Has a src folder but no source files.
    TemporaryFolder otherProject;
    fs::create_directory(otherProject.path() / "src");
    const std::string otherDir = otherProject.path().string() + "/";
    {
        SnapshotStore editor;
        writeSnapshotOf(editor, dir(), *sampleLevel(dir()));
        writeSnapshotOf(editor, otherDir, *sampleLevel(otherDir));
        // Each writeSnapshotOf call claims anew, moving the one store's claim from key to key.
        writeSnapshotOf(editor, "", *freshModel());
    }
    // Three distinct times fix the list order, newest first: this project, the other one, then no
    // project.
    setTime(snapshotFile(dir()), 2000000000);
    setTime(snapshotFile(otherDir), 1900000000);
    setTime(snapshotFile(""), 1800000000);
    // "one as old" shows a source with the same time as the snapshot already makes it not newer:
    // the snapshot must be strictly later than every existing source.
    const struct {
        const char* name;
        const char* levelSource;  // modification times, nullptr: no file
        std::time_t levelTime;
        const char* obstacleSource;
        std::time_t obstacleTime;
        bool newer;
    } cases[] = {
        {"no sources", nullptr, 0, nullptr, 0, true},
        {"both older", "src/Etap0.java", 1999999999, "src/Ogetap0.java", 1000000000, true},
        {"only one, older", nullptr, 0, "src/Ogetap0.java", 1999999999, true},
        {"one newer", "src/Etap0.java", 1000000000, "src/Ogetap0.java", 2000000001, false},
        {"one as old", "src/Etap0.java", 2000000000, "src/Ogetap0.java", 1000000000, false},
    };
    SnapshotStore store;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sources are removed first, so files from the previous case do not count.
        fs::remove(file("src/Etap0.java"));
        fs::remove(file("src/Ogetap0.java"));
        for (auto [source, time] : {std::pair{c.levelSource, c.levelTime}, std::pair{c.obstacleSource, c.obstacleTime}})
            if (source) {
                writeBytes(file(source), "class");
                setTime(file(source), time);
            }
        const std::vector<LeftSnapshot> left = store.leftSnapshots();
        ASSERT_EQ(left.size(), 3u);
        EXPECT_EQ(left[0].key, snapshotKey(dir())) << "newest first";
        EXPECT_EQ(left[0].writtenAt, 2000000000);
        EXPECT_EQ(left[0].newerThanSources, c.newer);
        EXPECT_EQ(left[1].projectDir, otherDir);
        // An empty src folder is the same as no sources.
        EXPECT_TRUE(left[1].newerThanSources);
        EXPECT_EQ(left[2].key, NoProjectKey);
        EXPECT_EQ(left[2].projectDir, "");
        EXPECT_TRUE(left[2].newerThanSources) << "a level without a project was never generated";
        ASSERT_TRUE(store.leftSnapshotOf(dir()));
        EXPECT_EQ(store.leftSnapshotOf(dir())->newerThanSources, c.newer);
    }
}

TEST_F(SnapshotStoreTest, RemovingALeftSnapshotLeavesTheOthers)
{
    {
        SnapshotStore editor;
        writeSnapshotOf(editor, dir(), *sampleLevel(dir()));
        writeSnapshotOf(editor, "", *freshModel());
    }
    SnapshotStore store;
    // Removal works on a snapshot this store has not claimed, once no editor holds it.
    EXPECT_TRUE(store.remove(snapshotKey(dir())));
    EXPECT_TRUE(store.remove(snapshotKey(dir()))) << "nothing left to remove is no failure";
    ASSERT_EQ(store.leftSnapshots().size(), 1u);
    EXPECT_EQ(store.leftSnapshots()[0].key, NoProjectKey);
    // A removed snapshot reads as an empty optional, not as an error.
    EXPECT_FALSE(store.read(snapshotKey(dir())));
}

TEST_F(SnapshotStoreTest, ADamagedSnapshotIsListedWithItsDamageAndSetAsideWhole)
{
    // Made before the editor's snapshot exists; listing still finds files written afterwards.
    SnapshotStore store;
    {
        SnapshotStore editor;
        writeSnapshotOf(editor, dir(), *sampleLevel(dir()));
    }
    const fs::path path = snapshotFile(dir());
    // The first 100 bytes are not valid JSON, so reading must fail.
    const std::string damaged = readBytes(path).substr(0, 100);
    writeBytes(path, damaged);

    std::vector<LeftSnapshot> left = store.leftSnapshots();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NE(left[0].damage.find("не разбирается как JSON"), std::string::npos) << left[0].damage;
    EXPECT_FALSE(left[0].newerFormat);
    // Listing reports the damage, while reading the same key throws.
    EXPECT_THROW(store.read(left[0].key), SnapshotError);

    // Setting aside returns the new path of the file.
    const std::optional<std::string> aside = store.setAside(left[0].key);
    ASSERT_TRUE(aside);
    EXPECT_EQ(fs::path(*aside).parent_path(), snapshots());
    const std::string name = fs::path(*aside).filename().string();
    // The new name starts with the key followed by ".damaged-" and ends in ".json".
    EXPECT_EQ(name.rfind(left[0].key + ".damaged-", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 5), ".json");
    EXPECT_EQ(readBytes(*aside), damaged) << "set aside as it was";
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(store.leftSnapshots().empty()) << "what was set aside is no snapshot any more";
    // The text shown to the user contains the path the file went to.
    EXPECT_NE(snapshotSetAsideText(left[0].damage, *aside).find(*aside), std::string::npos);

    // A second one within the same second gets a name of its own.
    writeBytes(path, "{}");
    const std::optional<std::string> second = store.setAside(left[0].key);
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *aside);
    EXPECT_EQ(readBytes(*aside), damaged);
    // With no snapshot left under the key, setAside returns an empty optional.
    EXPECT_FALSE(store.setAside(left[0].key)) << "nothing left to set aside";
}

// Files the store cannot read are listed with their damage, never thrown; files whose names are
// not keys are skipped.
TEST_F(SnapshotStoreTest, UnreadableSnapshotsAreListedNeverRaised)
{
    fs::create_directories(snapshots());
    std::string newer = snapshotJson(captureSnapshot(*freshModel(), {}));
    newer.replace(newer.find("\"version\": 4"), 12, "\"version\": 9");
    // Names of this form are treated as keys; this one holds format 9.
    writeBytes(snapshots() / "newer-0000000a.json", newer);
    ::mkfifo((snapshots() / "fifo-0000000b.json").c_str(), 0600);
    fs::create_directory(snapshots() / "folder-0000000c.json");
    // A file set aside earlier is not a snapshot.
    writeBytes(snapshots() / (std::string(NoProjectKey) + ".damaged-2026-01-01_00-00-00.json"), "old damage");
    // A leftover temporary from an interrupted write, cleared below by claiming its key.
    writeBytes(snapshots() / ".no-project.json.Ab12Cd", "a temporary");
    writeBytes(snapshots() / "notes.json", "not a key");
    // Names a level could not have, or that the first level's key spells without: no keys either.
    writeBytes(snapshots() / "game-0000000d.Etap0.json", "{}");
    // A level name cannot start with a digit, so this is no key.
    writeBytes(snapshots() / "game-0000000d.9lives.json", "{}");
    writeBytes(snapshots() / "game-0000000d.Forest.damaged-2026-01-01_00-00-00.json", "old damage");

    SnapshotStore store;
    const std::vector<LeftSnapshot> left = store.leftSnapshots();
    // Only the three key-like names, the newer one, the FIFO and the folder, are listed.
    ASSERT_EQ(left.size(), 3u);
    for (const LeftSnapshot& l : left) {
        SCOPED_TRACE(l.key);
        EXPECT_NE(l.damage, "");
        // Only the format 9 file is marked newer; the FIFO and folder are plain damage.
        EXPECT_EQ(l.newerFormat, l.key == "newer-0000000a");
    }
    const auto newerOne = std::find_if(left.begin(), left.end(), [](const LeftSnapshot& l) { return l.newerFormat; });
    ASSERT_NE(newerOne, left.end());
    EXPECT_NE(snapshotOfNewerEditorText(*newerOne).find("формат 9"), std::string::npos);

    // Claiming a key clears what a dead editor's write left half done.
    EXPECT_TRUE(store.claim(""));
    EXPECT_FALSE(fs::exists(snapshots() / ".no-project.json.Ab12Cd"));
    // Claiming does not remove what was set aside earlier.
    EXPECT_TRUE(fs::exists(snapshots() / (std::string(NoProjectKey) + ".damaged-2026-01-01_00-00-00.json")));
}

TEST_F(SnapshotStoreTest, EachLevelOfAProjectHasASnapshotOfItsOwnAndTheFirstKeepsTheOldKey)
{
    const std::string projectKey = projectBackupsName(canonicalProjectPath(dir()));
    // The first level keeps the bare project key, so snapshots written by older editors are still
    // found.
    EXPECT_EQ(snapshotKey(dir()), projectKey) << "older editors wrote the first level's under the project's key";
    EXPECT_EQ(snapshotKey(dir(), "Etap0"), projectKey);
    // Any other level adds its name after a dot.
    EXPECT_EQ(snapshotKey(dir(), "Forest"), projectKey + ".Forest");
    EXPECT_EQ(snapshotKey("", "Forest"), std::string(NoProjectKey) + ".Forest");

    auto forest = sampleLevel(dir());
    forest->fieldMap[0][0] = 11;
    {
        // Two editors on two levels of one project: neither stands in the other's way.
        SnapshotStore first;
        SnapshotStore second;
        ASSERT_TRUE(first.claim(dir()));
        ASSERT_TRUE(second.claim(dir(), "Forest"));
        SnapshotStore third;
        // Refused because the same project and level are already claimed.
        EXPECT_FALSE(third.claim(dir(), "Forest")) << "the same level is the second editor's";
        first.claimed()->writeSnapshot(snapshotJson(captureSnapshot(*sampleLevel(dir()), {})));
        // The name passed to captureSnapshot goes into the snapshot, so reading it below gives
        // "Forest".
        second.claimed()->writeSnapshot(snapshotJson(captureSnapshot(*forest, {}, "Forest")));
    }
    setTime(snapshots() / (projectKey + ".json"), 1900000000);
    setTime(snapshots() / (projectKey + ".Forest.json"), 2000000000);
    // The first level was generated after its snapshot; the other never.
    writeBytes(file("src/Etap0.java"), "class");
    // Ogetap0.java keeps the current time, also later than that snapshot.
    writeBytes(file("src/Ogetap0.java"), "class");
    setTime(file("src/Etap0.java"), 1950000000);

    SnapshotStore store;
    const std::vector<LeftSnapshot> left = store.leftSnapshots();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].key, projectKey + ".Forest");
    EXPECT_EQ(left[0].levelName, "Forest");
    EXPECT_EQ(left[0].projectDir, dir());
    // Sources are looked up by level name, and no Forest sources exist, so its snapshot counts as
    // newer.
    EXPECT_TRUE(left[0].newerThanSources) << "Forest's own sources are not there";
    EXPECT_EQ(left[1].key, projectKey);
    EXPECT_EQ(left[1].levelName, "Etap0");
    EXPECT_FALSE(left[1].newerThanSources);
    ASSERT_TRUE(store.leftSnapshotOf(dir(), "Forest"));
    EXPECT_EQ(store.leftSnapshotOf(dir(), "Forest")->key, left[0].key);
    // A level with no snapshot gives an empty optional.
    EXPECT_FALSE(store.leftSnapshotOf(dir(), "Cave"));
    const std::optional<LevelSnapshot> read = store.read(left[0].key);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->levelName, "Forest");
    EXPECT_EQ(levelPrint(restoredFrom(*read)->level()), levelPrint(*forest));
}

TEST_F(SnapshotStoreTest, ASnapshotAnOlderEditorLeftIsFoundAsTheFirstLevels)
{
    // What an editor before named levels wrote: format 3, no name, under the project's key.
    std::string older = snapshotJson(captureSnapshot(*sampleLevel(dir()), sampleWindow()));
    // Turns the text into what an editor writing format 3 would leave: no levelName and the
    // version set to 3.
    older.replace(older.find("\"version\": 4"), 12, "\"version\": 3");
    older.erase(older.find("  \"levelName\": \"Etap0\",\n"), std::string("  \"levelName\": \"Etap0\",\n").size());
    fs::create_directories(snapshots());
    // Written directly under the project key, with no claim, as an older editor would have left
    // it.
    writeBytes(snapshots() / (projectBackupsName(canonicalProjectPath(dir())) + ".json"), older);

    SnapshotStore store;
    const std::optional<LeftSnapshot> left = store.leftSnapshotOf(dir());
    ASSERT_TRUE(left);
    EXPECT_EQ(left->damage, "");
    EXPECT_EQ(left->levelName, "Etap0");
    // This project has no sources, so the snapshot counts as newer.
    EXPECT_TRUE(left->newerThanSources);
    const std::optional<LevelSnapshot> read = store.read(left->key);
    ASSERT_TRUE(read);
    EXPECT_EQ(levelPrint(restoredFrom(*read)->level()), levelPrint(*sampleLevel(dir())));
    EXPECT_EQ(read->window, sampleWindow());
}

TEST(RecoveryTexts, TheQuestionNamesTheLevelItsProjectAndTheLocalTime)
{
    // TZ is changed below and put back at the end so other tests see the same zone.
    const char* zoneBefore = std::getenv("TZ");
    const std::string saved = zoneBefore ? zoneBefore : "";
    const std::time_t moment = 1797429909;  // 16.12.2026 14:05:09 UTC
    const struct {
        const char* zone;
        const char* projectDir;
        const char* levelName;
        const char* question;
    } cases[] = {
        {"UTC0", "/home/anna/games/project1/", "Etap0",
         "Найден несохранённый уровень Etap0 проекта /home/anna/games/project1 (изменён 16.12.2026 14:05). "
         "Восстановить?"},
        {"MSK-3", "/home/anna/проект", "Forest2",
         "Найден несохранённый уровень Forest2 проекта /home/anna/проект (изменён 16.12.2026 17:05). Восстановить?"},
        {"XYZ+12", "", "Etap0",
         "Найден несохранённый уровень Etap0 проекта без папки (изменён 16.12.2026 02:05). Восстановить?"},
        {"UTC0", "/", "Etap0", "Найден несохранённый уровень Etap0 проекта / (изменён 16.12.2026 14:05). Восстановить?"},
    };
    for (const auto& c : cases) {
        ::setenv("TZ", c.zone, 1);
        ::tzset();
        LeftSnapshot left;
        left.projectDir = c.projectDir;
        left.levelName = c.levelName;
        left.writtenAt = moment;
        // "Нет" is no way back: the question says so.
        EXPECT_EQ(recoveryQuestion(left), std::string(c.question) + "\n«Нет» удалит его навсегда.") << c.zone;
    }
    // Puts TZ back as it was, or unsets it if it was unset.
    if (zoneBefore)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

} // namespace
} // namespace kestrom::test
