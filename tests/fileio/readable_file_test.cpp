// The safe read at every kind of path: the bytes of a regular file, anything else refused at once.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fileio/file_error.h"
#include "fileio/readable_file.h"
#include "tests/fileio/file_test_support.h"

namespace kestrom::test {
namespace {

constexpr uint64_t noLimit = uint64_t(1) << 40;

/// The bytes read, or "step S, <system text>[, not regular]" for a refusal.
std::string readOutcome(const fs::path& path, uint64_t limit)
{
    try {
        return "read: " + readWholeFile(path.string(), limit);
    } catch (const FileError& error) {
        return "step " + std::to_string(static_cast<int>(error.step())) + ", " + std::strerror(error.errorNumber()) +
               (error.notRegularFile() ? ", not regular" : "");
    }
}

std::string refused(FileStep step, int error, bool notRegular = false)
{
    return "step " + std::to_string(static_cast<int>(step)) + ", " + std::strerror(error) +
           (notRegular ? ", not regular" : "");
}

struct PathCase {
    const char* name;
    std::function<fs::path(const TemporaryFolder&)> prepare;
    uint64_t limit;
    std::string outcome;
    bool dropRights;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class SafeRead : public ::testing::TestWithParam<PathCase> {};

// Each read runs in a forked child: a read that waits for a writer fails the
// case as soon as it waits, one that reads a device for ever at the hang alarm.
TEST_P(SafeRead, GivesARegularFilesBytesAndRefusesTheRestAtOnce)
{
    const PathCase& c = GetParam();
    TemporaryFolder folder;
    const fs::path path = c.prepare(folder);
    const std::string outcome = inChild([&] {
        if (c.dropRights && !dropPermissionOverride())
            return std::string("(rights not dropped)");
        return readOutcome(path, c.limit);
    });
    EXPECT_EQ(outcome, c.outcome);
}

fs::path regular(const TemporaryFolder& f)
{
    writeBytes(f / "file", "the text\r\n");
    return f / "file";
}

fs::path fifo(const TemporaryFolder& f)
{
    EXPECT_EQ(::mkfifo((f / "fifo").c_str(), 0644), 0);
    return f / "fifo";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SafeRead,
    ::testing::Values(
        PathCase{"RegularFile", regular, noLimit, "read: the text\r\n", false},
        PathCase{"EmptyFile",
                 [](const TemporaryFolder& f) {
                     writeBytes(f / "empty", "");
                     return f / "empty";
                 },
                 noLimit, "read: ", false},
        PathCase{"AtTheLimit", regular, 10, "read: the text\r\n", false},
        PathCase{"OverTheLimit", regular, 9, refused(FileStep::Read, EFBIG), false},
        PathCase{"Missing", [](const TemporaryFolder& f) { return f / "none"; }, noLimit,
                 refused(FileStep::Open, ENOENT), false},
        PathCase{"Folder", [](const TemporaryFolder& f) { return f.path(); }, noLimit,
                 refused(FileStep::Open, EISDIR, true), false},
        PathCase{"Fifo", fifo, noLimit, refused(FileStep::Open, EACCES, true), false},
        PathCase{"DeviceThatNeverEnds", [](const TemporaryFolder&) { return fs::path("/dev/zero"); }, noLimit,
                 refused(FileStep::Open, EACCES, true), false},
        PathCase{"DeviceThatIsEmpty", [](const TemporaryFolder&) { return fs::path("/dev/null"); }, noLimit,
                 refused(FileStep::Open, EACCES, true), false},
        PathCase{"LinkToARegularFile",
                 [](const TemporaryFolder& f) {
                     fs::create_symlink(regular(f), f / "link");
                     return f / "link";
                 },
                 noLimit, "read: the text\r\n", false},
        PathCase{"LinkToAFifo",
                 [](const TemporaryFolder& f) {
                     fs::create_symlink(fifo(f), f / "link");
                     return f / "link";
                 },
                 noLimit, refused(FileStep::Open, EACCES, true), false},
        PathCase{"LinkToADevice",
                 [](const TemporaryFolder& f) {
                     fs::create_symlink("/dev/zero", f / "link");
                     return f / "link";
                 },
                 noLimit, refused(FileStep::Open, EACCES, true), false},
        PathCase{"Unreadable",
                 [](const TemporaryFolder& f) {
                     const fs::path path = regular(f);
                     fs::permissions(path, fs::perms::none);
                     return path;
                 },
                 noLimit, refused(FileStep::Open, EACCES), true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The forked child these tests read in is stopped as soon as it waits on a FIFO or
// a pipe, so a read that blocks fails its case at once, however busy the disk is.
TEST(BlockingChild, IsStoppedAsSoonAsItWaitsOnAFifoOrAPipe)
{
    if (!fs::exists("/proc/self/wchan"))
        GTEST_SKIP() << "this kernel shows no wait channels; only the hang alarm stops a blocked child";
    TemporaryFolder folder;
    const fs::path fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);  // the write end stays open here: a read waits for data
    const struct {
        const char* what;
        std::function<void()> wait;
    } cases[] = {
        {"opening a FIFO without a writer", [&] { (void)::open(fifo.c_str(), O_RDONLY); }},
        {"reading an empty pipe", [&] {
             char byte;
             (void)::read(pipeFds[0], &byte, 1);
         }},
    };
    for (const auto& c : cases) {
        const std::string outcome = inChild([&] {
            c.wait();
            return std::string("returned");
        });
        EXPECT_EQ(outcome.rfind("(child blocked on a FIFO or pipe: ", 0), 0u) << c.what << ": " << outcome;
    }
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

TEST(SafeRead, ReadsByPositionAndSaysWhereTheFileEnds)
{
    TemporaryFolder folder;
    ReadableFile file(regular(folder).string());
    EXPECT_EQ(file.size(), 10u);
    char four[4];
    ASSERT_TRUE(file.readAt(4, four, 4));
    EXPECT_EQ(std::string(four, 4), "text");
    EXPECT_FALSE(file.readAt(8, four, 4));
    EXPECT_EQ(file.read(four, 4), 4u);
    EXPECT_EQ(std::string(four, 4), "the ");
}

} // namespace
} // namespace kestrom::test
