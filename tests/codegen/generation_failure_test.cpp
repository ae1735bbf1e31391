// Failed file steps of the generation run: the error reported, what each file holds, a healthy run after.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <functional>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "codegen/generation_run.h"
#include "codegen/text_file.h"
#include "fileio/file_error.h"
#include "model/errors.h"
#include "tests/codegen/codegen_fixture.h"
#include "tests/fileio/file_test_support.h"
#include "tests/fileio/non_regular_files.h"

namespace kestrom::test {
namespace {

/// What the run in the child process may not do. Limits are set in a child so
/// the test process keeps its own.
enum class Restriction {
    // Only the case's prepare step breaks anything; no limit is set.
    None,
    NoPermissionOverride,  // drops root's right to write read-only files
    FileSizeLimit,         // RLIMIT_FSIZE, SIGXFSZ ignored
    NoFreeDescriptor,      // RLIMIT_NOFILE at the lowest free descriptor
};

/// What the child sends back about its run.
struct ChildReport {
    // Filled in by the child and copied through the pipe as raw bytes, so it holds no pointers or
    // strings.
    int outcome = -1;  // 0 succeeded, 1 EInOutError, 2 anything else
    int code = 0;
    // A fixed array so the text survives the raw copy; it is cut to 95 characters and stays
    // zero-terminated.
    char message[96] = {};
    // The two counts must match, or a file the failed run opened was never closed.
    int descriptorsBefore = 0;
    int descriptorsAfter = 0;
};

// Counts the entries in /proc/self/fd; the descriptor the iterator holds while listing is counted
// each time, so before and after still compare.
int openDescriptors()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// Removes CAP_DAC_OVERRIDE from the effective set so that even root cannot write a 0444 file. Exit
// code 3 reaches the parent as a failed child.
void dropPermissionOverride()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        ::_exit(3);
    // CAP_DAC_OVERRIDE is below 32, so its bit is in the first of the two version-3 data words.
    data[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    if (::syscall(SYS_capset, &header, data) != 0)
        ::_exit(3);
}

// Runs only in the forked child and never returns: every path ends in _exit, so the child runs no
// gtest teardown.
void runAndReport(const LevelModel& model, Restriction restriction, rlim_t limit, int reportFd)
{
    ChildReport report;
    report.descriptorsBefore = openDescriptors();

    rlimit saved{};
    // Stays -1 when the restriction sets no resource limit.
    int resource = -1;
    if (restriction == Restriction::NoPermissionOverride)
        dropPermissionOverride();
    if (restriction == Restriction::FileSizeLimit) {
        // With SIGXFSZ ignored, a write past the size limit fails with EFBIG instead of killing
        // the child.
        std::signal(SIGXFSZ, SIG_IGN);
        resource = RLIMIT_FSIZE;
    }
    if (restriction == Restriction::NoFreeDescriptor) {
        // UBSan's type check needs a pipe the first time it meets a type; let it
        // meet the error types while descriptors are still free.
        try {
            throw FileError(FileStep::Create, "", EMFILE);
        } catch (const FileError&) {
        }
        try {
            throw ioErrorFromSystem(EMFILE);
        } catch (const EInOutError&) {
        }
        // open returns the lowest free number, and a limit equal to it forbids that descriptor and
        // any above it. For example, with 0 to 5 in use the limit is 6 and the next open fails
        // with EMFILE.
        const int lowestFree = ::open("/dev/null", O_RDONLY);
        ::close(lowestFree);
        limit = static_cast<rlim_t>(lowestFree);
        resource = RLIMIT_NOFILE;
    }
    if (resource >= 0) {
        ::getrlimit(resource, &saved);
        rlimit lowered = saved;
        lowered.rlim_cur = limit;
        // Exit code 4 marks a limit that could not be set.
        if (::setrlimit(resource, &lowered) != 0)
            ::_exit(4);
    }

    // The error is looked at once the limits are lifted, for the sanitizer's sake.
    std::exception_ptr failure;
    try {
        // The exception is only stored here and rethrown below, once the limits are lifted.
        generateLevelSources(model, "Etap0");
    } catch (...) {
        failure = std::current_exception();
    }
    // Restoring the limit first lets the report code open descriptors and write again.
    if (resource >= 0)
        ::setrlimit(resource, &saved);

    report.outcome = 0;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const EInOutError& error) {
            report.outcome = 1;
            report.code = error.ErrorCode;
            // strncpy stops one byte short, so the zero-filled last byte keeps the message
            // terminated.
            std::strncpy(report.message, error.what(), sizeof report.message - 1);
        } catch (...) {
            report.outcome = 2;
        }
    }
    report.descriptorsAfter = openDescriptors();
    // A short write exits with 5, and the parent then sees both a nonzero status and a short
    // report.
    if (::write(reportFd, &report, sizeof report) != static_cast<ssize_t>(sizeof report))
        ::_exit(5);
    ::_exit(0);
}

ChildReport runInChild(const LevelModel& model, Restriction restriction, rlim_t limit)
{
    int pipeFds[2];
    // A failed pipe is only recorded, and the test goes on to fork.
    if (::pipe(pipeFds) != 0)
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
    const pid_t child = ::fork();
    if (child == 0) {
        // A run that blocks fails the test instead of holding up the suite.
        ::alarm(20);
        ::close(pipeFds[0]);
        // The child never returns from here, so it never reaches the parent's reading code below.
        runAndReport(model, restriction, limit, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    ChildReport report;
    size_t got = 0;
    // read may return part of the report; the loop keeps reading until the whole struct is in, or
    // stops at end of file or an error.
    while (got < sizeof report) {
        const ssize_t n = ::read(pipeFds[0], reinterpret_cast<char*>(&report) + got, sizeof report - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by the alarm, or one that exits with 3, 4 or 5, fails here.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    EXPECT_EQ(got, sizeof report);
    return report;
}

/// A file as found: its type, and its bytes when it is a regular file.
struct FileState {
    fs::file_type type = fs::file_type::none;
    std::string bytes;
    friend bool operator==(const FileState&, const FileState&) = default;
};

FileState stateOf(const fs::path& path)
{
    FileState state;
    // symlink_status does not follow a link, so a link in place of the file shows as a link.
    state.type = fs::symlink_status(path).type();
    // Reading a FIFO would block the test itself.
    if (state.type == fs::file_type::regular)
        state.bytes = readBytes(path);
    return state;
}


struct Paths {
    fs::path src, level, obstacle;
};

struct FailureCase {
    std::string name;
    // prepare breaks the project before the run; heal undoes it so a normal run can follow.
    std::function<void(const Paths&, LevelModel&)> prepare;
    std::function<void(const Paths&, LevelModel&)> heal;
    Restriction restriction;
    rlim_t limit;
    // The error code and message expected from the EInOutError the run throws.
    int code;
    std::string message;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

const auto nothing = [](const Paths&, LevelModel&) {};

std::vector<FailureCase> failureCases()
{
    // The EFBIG message is built from the system's errno value rather than written out.
    const std::string tooBig = "I/O error " + std::to_string(EFBIG);
    std::vector<FailureCase> cases = {
        {"MissingSrcFolder", [](const Paths& p, LevelModel&) { fs::remove_all(p.src); },
         [](const Paths& p, LevelModel&) { fs::create_directory(p.src); }, Restriction::None, 0,
         3, "Invalid filename"},
        {"MissingProjectFolder", [](const Paths&, LevelModel& m) { m.projectDir += "gone/"; },
         [](const Paths&, LevelModel& m) { m.projectDir.resize(m.projectDir.size() - 5); }, Restriction::None, 0,
         3, "Invalid filename"},
        {"ReadOnlyLevelClassFile", [](const Paths& p, LevelModel&) { ::chmod(p.level.c_str(), 0444); },
         [](const Paths& p, LevelModel&) { ::chmod(p.level.c_str(), 0644); }, Restriction::NoPermissionOverride, 0,
         5, "File access denied"},
        {"ReadOnlyObstacleClassFile", [](const Paths& p, LevelModel&) { ::chmod(p.obstacle.c_str(), 0444); },
         [](const Paths& p, LevelModel&) { ::chmod(p.obstacle.c_str(), 0644); }, Restriction::NoPermissionOverride,
         0, 5, "File access denied"},
        {"TooManyOpenFiles", nothing, nothing, Restriction::NoFreeDescriptor, 0,
         4, "Too many open files"},
        {"SizeLimitInLevelClassFile", nothing, nothing, Restriction::FileSizeLimit, 500,
         EFBIG, tooBig},
        {"SizeLimitInObstacleClassFile", nothing, nothing, Restriction::FileSizeLimit, 1500,
         EFBIG, tooBig},
    };
    // A FIFO, a device or a folder at either source: refused before anything is written.
    for (const NonRegularCase& odd : nonRegularFiles(FileSide::Written)) {
        // Copied so the lambdas hold their own path once the loop moves on.
        const fs::path file = odd.file;
        cases.push_back({nonRegularCaseName(odd) + "InPlaceOfTheSource",
                         [file, kind = odd.kind](const Paths& p, LevelModel&) {
                             // The file's path is taken relative to the project folder, the parent
                             // of src.
                             putNonRegularFile(p.src.parent_path() / file, kind);
                         },
                         [file](const Paths& p, LevelModel&) { fs::remove_all(p.src.parent_path() / file); },
                         Restriction::None, 0, 5, "File access denied"});
    }
    return cases;
}

class GenerationFailure : public ProjectFolder, public ::testing::WithParamInterface<FailureCase> {
protected:
    void SetUp() override
    {
        ProjectFolder::SetUp();
        // Enough obstacles for an obstacle class file longer than the level class file.
        std::vector<TRect> obstacles;
        // 40 obstacles make the obstacle file longer than the level file, which the 1500-byte
        // limit case and the last check below depend on.
        for (int i = 1; i <= 40; ++i)
            obstacles.push_back({i, -i, 1000 + i, 2000 - i});
        setObstacles(*model, obstacles);
        // Older contents in both files let the test see that a failed run leaves them as they
        // were.
        writeBytes(levelFile(), "older level class\r\n");
        writeBytes(obstacleFile(), "older obstacle class\r\n");
    }
};

TEST_P(GenerationFailure, ReportsStopsKeepsBothOldFilesAndLetsTheNextRunSucceed)
{
    const FailureCase& failure = GetParam();
    const Paths paths{src(), levelFile(), obstacleFile()};
    // prepare runs before the snapshots, so "before" already includes the broken state.
    failure.prepare(paths, *model);
    const FileState levelBefore = stateOf(levelFile());
    const FileState obstacleBefore = stateOf(obstacleFile());
    // A name list of src taken now reveals any temporary file the run leaves behind.
    const std::vector<std::string> srcBefore = namesIn(src());
    const bool srcExisted = fs::exists(src());

    const ChildReport report = runInChild(*model, failure.restriction, failure.limit);
    // ASSERT, because the checks that follow mean nothing if the run did not fail with a file
    // error.
    ASSERT_EQ(report.outcome, 1) << "the run did not fail with a file error";
    EXPECT_EQ(report.code, failure.code);
    EXPECT_EQ(std::string(report.message), failure.message);
    EXPECT_EQ(report.descriptorsAfter, report.descriptorsBefore) << "a failed file stayed open";
    EXPECT_EQ(fs::exists(src()), srcExisted) << "the run must not create folders";
    EXPECT_EQ(namesIn(src()), srcBefore) << "a temporary file was left behind";
    EXPECT_EQ(stateOf(levelFile()), levelBefore) << "level class file changed";
    EXPECT_EQ(stateOf(obstacleFile()), obstacleBefore) << "obstacle class file changed";

    // After heal, an unrestricted run in this process must succeed over the same files.
    failure.heal(paths, *model);
    ASSERT_NO_THROW(generateLevelSources(*model, "Etap0"));
    EXPECT_EQ(readBytes(levelFile()).size(), 1270u);
    // The obstacle file must come out longer, as the 40 obstacles make it.
    EXPECT_GT(readBytes(obstacleFile()).size(), readBytes(levelFile()).size());
}

INSTANTIATE_TEST_SUITE_P(Steps, GenerationFailure, ::testing::ValuesIn(failureCases()),
                         [](const auto& testCase) { return testCase.param.name; });

} // namespace
} // namespace kestrom::test
