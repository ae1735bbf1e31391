// The writer's worker: only the newest snapshot is written, a discard comes after the writes, a full disk is reported.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include "model/level_delta.h"
#include "recovery/snapshot_format.h"
#include "recovery/snapshot_writer.h"
#include "tests/recovery/recovery_fixture.h"
#include "tests/support/level_print.h"

namespace kestrom::test {
namespace {

class SnapshotWriterTest : public RecoveryTest {
protected:
    SnapshotWriter::FailureReport report()
    {
        return [this](const SnapshotFailure& failure) {
            const std::lock_guard lock(mutex);
            failures.push_back(failure);
        };
    }

    std::vector<SnapshotFailure> reported()
    {
        const std::lock_guard lock(mutex);
        return failures;
    }

    LevelSnapshot sample(int32_t picked) const
    {
        auto level = sampleLevel(dir());
        level->selectedTile = picked;
        return captureSnapshot(*level, sampleWindow());
    }

    /// The snapshot on disk, read as the store reads it.
    LevelSnapshot onDisk() const { return readSnapshotJson(readBytes(snapshotFile(dir()))); }

    /// Whether any editor can take the project's lock this instant, without waiting.
    bool lockFree(const std::string& projectDir) const
    {
        const int fd = ::open((snapshots() / (snapshotKey(projectDir) + ".lock")).c_str(), O_RDWR | O_CLOEXEC);
        const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (fd >= 0)
            ::close(fd);
        return free;
    }

    std::mutex mutex;
    std::vector<SnapshotFailure> failures;
};

/// Counts the snapshot files begun in a folder: each write creates a
/// temporary of its own name (".<key>.json.XXXXXX"), which inotify never
/// merges as it merges repeated events of one name.
class WriteCounter {
public:
    explicit WriteCounter(const fs::path& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE);
    }
    ~WriteCounter() { ::close(fd_); }

    int count(const std::string& snapshotName)
    {
        const std::string temporary = "." + snapshotName + ".";
        alignas(inotify_event) char buffer[65536];
        for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;)
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && std::string(event->name).rfind(temporary, 0) == 0)
                    ++count_;
                at += sizeof(inotify_event) + event->len;
            }
        return count_;
    }

private:
    int fd_;
    int count_ = 0;
};

TEST_F(SnapshotWriterTest, OfManySubmitsOnlyTheNewestIsWrittenNext)
{
    SnapshotStore store;
    ASSERT_TRUE(store.claim(dir()));
    WriteCounter writes(snapshots());
    // Captured first, so that all ten come while the largest level is being written.
    std::vector<LevelSnapshot> later;
    for (int32_t picked = 1; picked <= 10; ++picked)
        later.push_back(sample(picked));
    const std::string key = snapshotKey(dir());
    {
        SnapshotWriter writer(store, report());
        ASSERT_TRUE(writer.submit(captureSnapshot(*largestLevel(dir()), {})));
        for (LevelSnapshot& snapshot : later)
            ASSERT_TRUE(writer.submit(std::move(snapshot)));
        writer.flush();
    }
    const int written = writes.count(key + ".json");
    EXPECT_GE(written, 1);
    EXPECT_LE(written, 2) << "the largest level, then the newest of the ten";
    EXPECT_TRUE(onDisk() == sample(10));
    EXPECT_TRUE(reported().empty());
    EXPECT_EQ(namesIn(snapshots()), (std::vector<std::string>{key + ".json", key + ".lock"})) << "no temporaries";
}

/// Start-up faults nothing in; the preparation the window asks for at the first
/// change does, once, and flush() waits for it.
TEST_F(SnapshotWriterTest, PreparingKeepsTheCaptureMemoryAndWritingGoesOn)
{
    SnapshotStore store;
    ASSERT_TRUE(store.claim(dir()));
    SnapshotWriter writer(store, report());
    writer.prepare();
    writer.prepare();
    writer.flush();
    EXPECT_GE(LevelValue::keptBlockCount(), 2u);
    ASSERT_TRUE(writer.submit(sample(9)));
    writer.flush();
    EXPECT_TRUE(onDisk() == sample(9));
    EXPECT_TRUE(reported().empty());
}

TEST_F(SnapshotWriterTest, ADiscardComesAfterTheWritesBeforeIt)
{
    SnapshotStore store;
    ASSERT_TRUE(store.claim(dir()));
    SnapshotWriter writer(store, report());
    ASSERT_TRUE(writer.submit(sample(1)));
    writer.flush();
    ASSERT_TRUE(fs::exists(snapshotFile(dir())));

    // The write may already be under way when the discard comes: it must not bring the file back.
    ASSERT_TRUE(writer.submit(captureSnapshot(*largestLevel(dir()), {})));
    ASSERT_TRUE(writer.discard(dir()));
    writer.flush();
    EXPECT_FALSE(fs::exists(snapshotFile(dir())));

    ASSERT_TRUE(writer.submit(sample(2)));
    ASSERT_TRUE(writer.discard(dir()));
    ASSERT_TRUE(writer.discard(dir()));
    writer.flush();
    EXPECT_FALSE(fs::exists(snapshotFile(dir())));
    EXPECT_TRUE(reported().empty()) << "nothing to remove is no failure";
}

TEST_F(SnapshotWriterTest, OnlyTheClaimedProjectIsWritten)
{
    TemporaryFolder other;
    const std::string otherDir = other.path().string() + "/";
    SnapshotStore store;
    SnapshotWriter writer(store, report());
    EXPECT_FALSE(writer.submit(sample(1))) << "nothing claimed yet";
    ASSERT_TRUE(store.claim(otherDir));
    EXPECT_FALSE(writer.submit(sample(1)));
    EXPECT_FALSE(writer.discard(dir()));
    writer.flush();
    EXPECT_FALSE(fs::exists(snapshotFile(dir())));

    // The same folder written another way is the same project.
    ASSERT_TRUE(store.claim(projectFolder.path().string()));
    EXPECT_TRUE(writer.submit(sample(3)));
    writer.flush();
    EXPECT_EQ(onDisk().selectedTile, 3);
}

TEST_F(SnapshotWriterTest, AClaimGivenUpIsHeldUntilItsQueuedWriteIsDone)
{
    SnapshotStore store;
    ASSERT_TRUE(store.claim(dir()));
    {
        SnapshotWriter writer(store, report());
        ASSERT_TRUE(writer.submit(captureSnapshot(*largestLevel(dir()), {})));
        store.release();
        EXPECT_FALSE(lockFree(dir())) << "another editor got in before the write";
        EXPECT_FALSE(writer.submit(sample(4))) << "released: nothing more for it";
    }  // the writer ends by doing what was queued
    EXPECT_TRUE(lockFree(dir()));
    const LevelSnapshot written = onDisk();
    EXPECT_EQ(levelPrint(restoredFrom(written)->level()), levelPrint(*largestLevel(dir())));
}

/// A full disk two ways, in a child: the state folder on a small file system
/// of its own that is full, and a file size limit. The failure is reported,
/// the snapshot written before stays whole, no temporary stays behind.
class SnapshotWriterOutOfDisk : public SnapshotWriterTest, public ::testing::WithParamInterface<FullDiskWay> {};

TEST_P(SnapshotWriterOutOfDisk, ReportsItAndTheOldSnapshotStaysWhole)
{
    const FullDiskWay& way = GetParam();
    writeBytes(file("src/Etap0.java"), "class Etap0 {}");
    const std::string outcome = inChild([&]() -> std::string {
        if (way.smallDisk && !mountSmallDisk(stateFolder.path(), "1m"))
            return NoPrivateMounts;
        std::signal(SIGXFSZ, SIG_IGN);
        SnapshotStore store;
        if (!store.claim(dir()))
            return "not claimed";
        SnapshotWriter writer(store, report());
        writer.submit(sample(5));
        writer.flush();
        const std::string before = readBytes(snapshotFile(dir()));
        if (way.smallDisk) {
            leaveFree(snapshots(), 0);
        } else {
            const rlimit limit{65536, 65536};  // far above the sample, far below the largest level
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        writer.submit(captureSnapshot(*largestLevel(dir()), {}));
        writer.flush();
        std::string text;
        for (const SnapshotFailure& f : reported())
            text += f.projectDir + "|" + f.reason + "|" + f.statusText + "\n";
        if (readBytes(snapshotFile(dir())) != before)
            text += "the old snapshot changed\n";
        for (const std::string& name : namesIn(snapshots()))
            if (name[0] == '.')
                text += "left: " + name + "\n";
        return text;
    });
    if (outcome == NoPrivateMounts)
        GTEST_SKIP() << NoPrivateMountsReason;
    EXPECT_EQ(outcome.rfind(dir() + "|", 0), 0u) << outcome;
    EXPECT_NE(outcome.find(way.reason), std::string::npos) << outcome;
    EXPECT_NE(outcome.find("|Снимок уровня на случай сбоя не записан, прежний снимок цел: "), std::string::npos)
        << outcome;
    EXPECT_EQ(std::count(outcome.begin(), outcome.end(), '\n'), 1) << "one failure, nothing else: " << outcome;
    EXPECT_EQ(readBytes(file("src/Etap0.java")), "class Etap0 {}");
    EXPECT_EQ(namesIn(projectFolder.path()), (std::vector<std::string>{"bmp", "res", "src"}));
}

INSTANTIATE_TEST_SUITE_P(Ways, SnapshotWriterOutOfDisk, ::testing::ValuesIn(FullDiskWays), fullDiskWayName);

} // namespace
} // namespace kestrom::test
