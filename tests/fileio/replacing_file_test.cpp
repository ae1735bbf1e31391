// The safe write at every kind of target: what it raises, what the target holds after, and no temporary left.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

#include "fileio/file_error.h"
#include "fileio/replacing_file.h"
#include "tests/fileio/file_test_support.h"

namespace kestrom::test {
namespace {

/// What a write gave: "" for success, else the step, the errno and whether the
/// path was refused as no regular file.
std::string outcomeOf(const std::function<void()>& write)
{
    // Only FileError is caught, so any other exception leaves the test as an error of its own. A
    // write that returns normally gives "", the same value a successful TargetCase expects.
    try {
        write();
    } catch (const FileError& error) {
        // Builds the string in exactly the form failed() does, so an outcome and an expected case
        // compare as plain strings and a mismatch prints both readably.
        return "step " + std::to_string(static_cast<int>(error.step())) + ", " + std::strerror(error.errorNumber()) +
               (error.notRegularFile() ? ", not regular" : "");
    }
    return "";
}

// Gives the expected outcome text for a refused write. For example, failed(FileStep::Create,
// ENOENT) yields "step " plus the enum's integer plus the platform's strerror text. The flag
// appends ", not regular".
std::string failed(FileStep step, int error, bool notRegular = false)
{
    return "step " + std::to_string(static_cast<int>(step)) + ", " + std::strerror(error) +
           (notRegular ? ", not regular" : "");
}

// One row of the parameterised test: how to build the target inside the temporary folder, what
// writing "new text" there must give, and whether the write runs with the permission override
// dropped.
struct TargetCase {
    const char* name;
    std::function<fs::path(const TemporaryFolder&)> prepare;  // gives the target
    std::string outcome;                                     // of writing "new text" there
    bool dropRights;                                         // run without root's override
};

// Lets gtest name a failing case by its name field rather than dumping the struct's bytes.
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class SafeWrite : public ::testing::TestWithParam<TargetCase> {};

TEST_P(SafeWrite, ReplacesOnlyARegularFileAndLeavesNoTemporary)
{
    const TargetCase& c = GetParam();
    TemporaryFolder folder;
    const fs::path target = c.prepare(folder);
    // symlink_status sees a link as a link, so the later checks can tell a replaced link from a
    // rewritten link target.
    const fs::file_type typeBefore = fs::symlink_status(target).type();
    // Bytes are read only from a regular file. Folders, fifos, devices and links record "" and
    // have only their type compared afterwards.
    const std::string bytesBefore = typeBefore == fs::file_type::regular ? readBytes(target) : "";
    const std::vector<std::string> namesBefore = namesIn(folder.path());

    // The write runs through inChild, whose lambda hands back the outcome string. Dropping rights
    // is done inside that lambda, so it applies only to that run.
    const std::string outcome = inChild([&] {
        // If the override cannot be dropped, this string matches no expected outcome. The case
        // then fails rather than passing under root's rights.
        if (c.dropRights && !dropPermissionOverride())
            return std::string("(rights not dropped)");
        return outcomeOf([&] { replaceFileWith(target.string(), "new text"); });
    });

    EXPECT_EQ(outcome, c.outcome);
    // On success the path must now be a regular file holding the new text, even where it was a
    // link before.
    if (c.outcome.empty()) {
        EXPECT_EQ(fs::symlink_status(target).type(), fs::file_type::regular);
        EXPECT_EQ(readBytes(target), "new text");
    } else {
        // On failure the path keeps its kind, and a regular file keeps its old bytes.
        EXPECT_EQ(fs::symlink_status(target).type(), typeBefore);
        if (typeBefore == fs::file_type::regular) {
            EXPECT_EQ(readBytes(target), bytesBefore);
        }
    }
    std::vector<std::string> namesAfter = namesIn(folder.path());
    std::vector<std::string> expected = namesBefore;
    // A new name is expected only when a missing target sat directly in the folder. Targets under
    // a subfolder, or at /dev/full, never change this listing.
    if (c.outcome.empty() && typeBefore == fs::file_type::not_found && target.parent_path() == folder.path())
        expected.push_back(target.filename().string());
    // Sorted after the append so the new name takes its place among the others for the comparison.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesAfter, expected) << "a temporary file was left behind";
}

fs::path existing(const TemporaryFolder& f)
{
    // The old text is longer than "new text", so a write that overwrote in place without
    // truncating would leave a visible tail.
    writeBytes(f / "target", "old text, longer than the new");
    return f / "target";
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SafeWrite,
    ::testing::Values(
        TargetCase{"Missing", [](const TemporaryFolder& f) { return f / "target"; }, "", false},
        TargetCase{"RegularFile", existing, "", false},
        TargetCase{"MissingFolder", [](const TemporaryFolder& f) { return f / "gone" / "target"; },
                   failed(FileStep::Create, ENOENT), false},
        TargetCase{"FileWhereAFolderShouldBe",
                   [](const TemporaryFolder& f) {
                       // A plain file used as a folder in the path makes creation fail with
                       // ENOTDIR.
                       writeBytes(f / "plain", "x");
                       return f / "plain" / "target";
                   },
                   failed(FileStep::Create, ENOTDIR), false},
        TargetCase{"Folder",
                   [](const TemporaryFolder& f) {
                       fs::create_directory(f / "target");
                       return f / "target";
                   },
                   failed(FileStep::Create, EISDIR, true), false},
        TargetCase{"Fifo",
                   [](const TemporaryFolder& f) {
                       EXPECT_EQ(::mkfifo((f / "target").c_str(), 0644), 0);
                       return f / "target";
                   },
                   failed(FileStep::Create, EACCES, true), false},
        TargetCase{"Device", [](const TemporaryFolder&) { return fs::path("/dev/full"); },
                   failed(FileStep::Create, EACCES, true), false},
        TargetCase{"LinkToAFileOutside",
                   [](const TemporaryFolder& f) {
                       fs::create_directory(f / "outside");
                       writeBytes(f / "outside" / "precious", "keep me");
                       fs::create_symlink(f / "outside" / "precious", f / "target");
                       return f / "target";
                   },
                   "", false},
        TargetCase{"LinkToADevice",
                   [](const TemporaryFolder& f) {
                       // The link itself is replaced by a regular file, so the device is never
                       // opened for writing.
                       fs::create_symlink("/dev/full", f / "target");
                       return f / "target";
                   },
                   "", false},
        TargetCase{"ReadOnlyFile",
                   [](const TemporaryFolder& f) {
                       // This case runs with rights dropped, since root's override would let the
                       // write through.
                       const fs::path target = existing(f);
                       fs::permissions(target, fs::perms(0444));
                       return target;
                   },
                   failed(FileStep::Create, EACCES), true},
        TargetCase{"ReadOnlyFolder",
                   [](const TemporaryFolder& f) {
                       // With the folder made 0555, no new entry can be created inside it. That is
                       // why creation fails even though the file itself is writable.
                       fs::create_directory(f / "locked");
                       writeBytes(f / "locked" / "target", "old");
                       fs::permissions(f / "locked", fs::perms(0555));
                       return f / "locked" / "target";
                   },
                   failed(FileStep::Create, EACCES), true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(SafeWrite, ALinkIsReplacedAndWhatItPointsToKept)
{
    TemporaryFolder folder;
    fs::create_directory(folder / "outside");
    writeBytes(folder / "outside" / "precious", "keep me");
    fs::create_symlink(folder / "outside" / "precious", folder / "target");
    replaceFileWith((folder / "target").string(), "new text");
    // The link's former target keeps its bytes; only the link's name now holds the new file.
    EXPECT_EQ(readBytes(folder / "outside" / "precious"), "keep me");
}

TEST(SafeWrite, KeepsTheOldPermissionsAndGivesANewFileTheMasksOnes)
{
    TemporaryFolder folder;
    writeBytes(folder / "old", "old");
    fs::permissions(folder / "old", fs::perms(0640));
    // umask returns the previous mask, which is restored after both writes so later tests see it
    // unchanged.
    const mode_t mask = ::umask(027);
    replaceFileWith((folder / "old").string(), "new");
    replaceFileWith((folder / "fresh").string(), "new");
    ::umask(mask);
    EXPECT_EQ(static_cast<int>(fs::status(folder / "old").permissions()), 0640);
    // A new file gets 0666 with the mask cleared: 0666 & ~027 = 0640.
    EXPECT_EQ(static_cast<int>(fs::status(folder / "fresh").permissions()), 0640);
}

TEST(SafeWrite, AnUncommittedFileLeavesTheTargetAndNoTemporary)
{
    TemporaryFolder folder;
    writeBytes(folder / "target", "old");
    {
        // The file is destroyed at the end of this block without commit(). The target must then
        // keep "old" and no extra name may remain in the folder.
        ReplacingFile file((folder / "target").string());
        file.write("half of the new");
    }
    EXPECT_EQ(readBytes(folder / "target"), "old");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"target"});
}

TEST(SafeWrite, GatheredPartsArriveInOrderWhateverTheirCount)
{
    TemporaryFolder folder;
    // More parts than one system call takes, some of them empty.
    std::vector<std::string> pieces;
    std::string expected;
    // Every seventh piece is empty (i = 0, 7, 14, ...), so zero-length parts sit among the others.
    for (int i = 0; i < 3000; ++i) {
        pieces.push_back(i % 7 == 0 ? std::string() : std::to_string(i) + ",");
        expected += pieces.back();
    }
    // Each iovec points into a string in pieces, so pieces must not change size once this is
    // built.
    std::vector<iovec> parts;
    for (std::string& piece : pieces)
        parts.push_back({piece.data(), piece.size()});
    ReplacingFile file((folder / "target").string());
    file.writeParts(parts.data(), parts.size());
    file.commit();
    EXPECT_EQ(readBytes(folder / "target"), expected);
}

/// A full disk, two ways: a small file system of its own, where the machine
/// allows private mounts, and the file size limit.
class SafeWriteOutOfDisk : public ::testing::TestWithParam<FullDiskWay> {};

TEST_P(SafeWriteOutOfDisk, KeepsTheOldFileWholeAndLeavesNoTemporary)
{
    const FullDiskWay& way = GetParam();
    TemporaryFolder folder;
    // 64 KiB is more than both the 4096-byte file size limit and the one byte left free on the
    // small disk.
    const std::string large(64 * 1024, 'n');
    const std::string outcome = inChild([&]() -> std::string {
        if (way.smallDisk) {
            if (!mountSmallDisk(folder.path(), "64k"))
                return NoPrivateMounts;
            writeBytes(folder / "target", "old text");
            // The "filler" name excepted below is left in the folder by this step, so only other
            // names count as left behind.
            leaveFree(folder.path(), 1);
        } else {
            writeBytes(folder / "target", "old text");
            // With SIGXFSZ ignored, going past RLIMIT_FSIZE makes write fail with EFBIG instead of
            // killing the child.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::string text = outcomeOf([&] { replaceFileWith((folder / "target").string(), large); });
        if (readBytes(folder / "target") != "old text")
            text += "; the old file changed";
        for (const std::string& name : namesIn(folder.path()))
            if (name != "target" && name != "filler")
                text += "; left behind: " + name;
        return text;
    });
    // A machine without private mounts skips the small-disk way instead of failing it.
    if (outcome == NoPrivateMounts)
        GTEST_SKIP() << NoPrivateMountsReason;
    EXPECT_EQ(outcome, failed(FileStep::Write, way.errorNumber));
}

INSTANTIATE_TEST_SUITE_P(Ways, SafeWriteOutOfDisk, ::testing::ValuesIn(FullDiskWays), fullDiskWayName);

} // namespace
} // namespace kestrom::test
