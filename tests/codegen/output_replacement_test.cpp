// The generated files replace the old ones whole: links replaced not followed, a full disk keeps the old pair.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "codegen/generation_run.h"
#include "model/errors.h"
#include "tests/codegen/codegen_fixture.h"

namespace kestrom::test {
namespace {

using OutputReplacement = ProjectFolder;

// Two links sit at the generated file paths before the run. One points at a file outside the
// project and one at /dev/full. Writing through either link would change the outside file or fail,
// so the test passes only if each link itself is replaced.
TEST_F(OutputReplacement, LinksAtTheOutputPathsAreReplacedAndTheirTargetsKept)
{
    // Files outside the project that a received project's links point at.
    const fs::path outside = root / "outside";
    fs::create_directory(outside);
    // Each entry pairs the path the generator writes with the link's target. The /dev/full target
    // makes a followed write fail rather than succeed silently.
    const struct {
        fs::path link;
        fs::path target;
    } links[] = {
        {levelFile(), outside / "precious.txt"},
        {obstacleFile(), "/dev/full"},
    };
    writeBytes(outside / "precious.txt", "keep me\n");
    for (const auto& l : links)
        fs::create_symlink(l.target, l.link);

    // A write that followed the /dev/full link would throw here, so no exception means that path
    // was not written through.
    ASSERT_NO_THROW(generateLevelSources(*model, "Etap0"));

    EXPECT_EQ(readBytes(outside / "precious.txt"), "keep me\n");
    for (const auto& l : links) {
        // symlink_status looks at the path itself, not its target. A regular file here means the
        // link was replaced, not followed.
        EXPECT_EQ(fs::symlink_status(l.link).type(), fs::file_type::regular) << l.link;
        EXPECT_EQ(readBytes(l.link).substr(0, 7), "import ") << l.link;
    }
    // The exact size pins the whole level class written for the fixture's model, not just its
    // first word.
    EXPECT_EQ(readBytes(levelFile()).size(), 1270u);
}

TEST_F(OutputReplacement, ReplacedFilesKeepTheirPermissionsAndNewOnesFollowTheMask)
{
    // An old file with its own mode 0640 stands at the level path. The obstacle path has no file
    // before the run.
    writeBytes(levelFile(), "old\r\n");
    fs::permissions(levelFile(), fs::perms(0640));
    // With mask 022, a file created with the usual 0666 gets 0644. The mask is put back after the
    // run so later tests see the old one.
    const mode_t mask = ::umask(022);
    generateLevelSources(*model, "Etap0");
    ::umask(mask);
    EXPECT_EQ(static_cast<int>(fs::status(levelFile()).permissions()), 0640);
    // The obstacle file is new, so its mode comes from the mask: 0666 & ~022 = 0644.
    EXPECT_EQ(static_cast<int>(fs::status(obstacleFile()).permissions()), 0644);
}

TEST_F(OutputReplacement, FullDiskKeepsTheOldPairAndLeavesNoTemporaryFile)
{
    // Enough obstacles for an obstacle class file longer than a block.
    std::vector<TRect> obstacles;
    // Each rectangle adds text to the obstacle class, so 200 of them push it past one block.
    for (int i = 1; i <= 200; ++i)
        obstacles.push_back({i, -i, 1000 + i, 2000 - i});
    setObstacles(*model, obstacles);

    const struct {
        const char* name;
        unsigned long freeBlocks;  // room left for the new files
    } cases[] = {
        {"no room at all", 0},
        {"room for the level class file only", 1},
    };
    // Each case runs in a child process that mounts its own small disk over src(). An empty
    // returned string means every check passed, and any other text lists what went wrong.
    for (const auto& c : cases) {
        const std::string problem = inChild([&]() -> std::string {
            // When no private mount can be made, the child returns the marker string, and the
            // parent turns it into a skip.
            if (!mountSmallDisk(src(), "64k"))
                return NoPrivateMounts;
            writeBytes(levelFile(), "older level class\r\n");
            writeBytes(obstacleFile(), "older obstacle class\r\n");
            leaveFree(src(), c.freeBlocks);
            std::string outcome;
            // The outcome stays empty only if the run throws EInOutError with ENOSPC. A run that
            // returns normally is itself a failure.
            try {
                generateLevelSources(*model, "Etap0");
                outcome = "the run succeeded on a full disk";
            } catch (const EInOutError& error) {
                if (error.ErrorCode != ENOSPC)
                    outcome = std::string("wrong error: ") + error.what();
            }
            if (readBytes(levelFile()) != "older level class\r\n")
                outcome += " level class file changed;";
            if (readBytes(obstacleFile()) != "older obstacle class\r\n")
                outcome += " obstacle class file changed;";
            size_t entries = 0;
            for ([[maybe_unused]] const auto& entry : fs::directory_iterator(src()))
                ++entries;
            // After the run src() must hold exactly three entries. Anything past three is reported
            // as that many leftover temporary files.
            if (entries != 3)
                outcome += " temporary files left: " + std::to_string(entries - 3) + ";";
            return outcome;
        });
        if (problem == NoPrivateMounts)
            GTEST_SKIP() << NoPrivateMountsReason;
        // c.name tells which of the two free-space cases produced the text.
        EXPECT_EQ(problem, "") << c.name;
    }
}

} // namespace
} // namespace kestrom::test
