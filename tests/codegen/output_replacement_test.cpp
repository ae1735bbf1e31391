// The generated files replace the old ones whole: links replaced not followed, a full disk keeps the old pair.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include "codegen/generation_run.h"
#include "model/errors.h"
#include "tests/codegen/codegen_fixture.h"

namespace kestrom::test {
namespace {

using OutputReplacement = ProjectFolder;

TEST_F(OutputReplacement, LinksAtTheOutputPathsAreReplacedAndTheirTargetsKept)
{
    // Files outside the project that a received project's links point at.
    const fs::path outside = root / "outside";
    fs::create_directory(outside);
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

    ASSERT_NO_THROW(generateLevelSources(*model, "Etap0"));

    EXPECT_EQ(readBytes(outside / "precious.txt"), "keep me\n");
    for (const auto& l : links) {
        EXPECT_EQ(fs::symlink_status(l.link).type(), fs::file_type::regular) << l.link;
        EXPECT_EQ(readBytes(l.link).substr(0, 7), "import ") << l.link;
    }
    EXPECT_EQ(readBytes(levelFile()).size(), 1270u);
}

TEST_F(OutputReplacement, ReplacedFilesKeepTheirPermissionsAndNewOnesFollowTheMask)
{
    writeBytes(levelFile(), "old\r\n");
    fs::permissions(levelFile(), fs::perms(0640));
    const mode_t mask = ::umask(022);
    generateLevelSources(*model, "Etap0");
    ::umask(mask);
    EXPECT_EQ(static_cast<int>(fs::status(levelFile()).permissions()), 0640);
    EXPECT_EQ(static_cast<int>(fs::status(obstacleFile()).permissions()), 0644);
}

/// Runs body in a child with a private mount namespace and a timeout; its text
/// comes back ("" when all went well, otherwise what went wrong).
std::string inChild(const std::function<std::string()>& body)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "pipe failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(20);
        ::close(pipeFds[0]);
        const std::string text = body();
        if (::write(pipeFds[1], text.data(), text.size()) < 0)
            ::_exit(5);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        text += " (child status " + std::to_string(status) + ")";
    return text;
}

/// Mounts a small file system of its own over folder; false where the machine
/// allows no private mounts.
bool mountSmallDisk(const fs::path& folder, const char* size)
{
    if (::unshare(CLONE_NEWNS) != 0)
        return false;
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    const std::string options = std::string("size=") + size;
    return ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

/// Fills the disk holding folder until only freeBlocks blocks are left.
void leaveFree(const fs::path& folder, unsigned long freeBlocks)
{
    struct statvfs disk {};
    ::statvfs(folder.c_str(), &disk);
    const unsigned long fill = disk.f_bavail > freeBlocks ? disk.f_bavail - freeBlocks : 0;
    writeBytes(folder / "filler", std::string(fill * disk.f_bsize, 'x'));
}

TEST_F(OutputReplacement, FullDiskKeepsTheOldPairAndLeavesNoTemporaryFile)
{
    // Enough obstacles for an obstacle class file longer than a block.
    std::vector<TRect> obstacles;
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
    for (const auto& c : cases) {
        const std::string problem = inChild([&]() -> std::string {
            if (!mountSmallDisk(src(), "64k"))
                return "skip";
            writeBytes(levelFile(), "older level class\r\n");
            writeBytes(obstacleFile(), "older obstacle class\r\n");
            leaveFree(src(), c.freeBlocks);
            std::string outcome;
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
            if (entries != 3)
                outcome += " temporary files left: " + std::to_string(entries - 3) + ";";
            return outcome;
        });
        if (problem == "skip")
            GTEST_SKIP() << "no private mounts here; the file size limit cases stand in";
        EXPECT_EQ(problem, "") << c.name;
    }
}

} // namespace
} // namespace kestrom::test
