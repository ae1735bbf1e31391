// Scratch folders, a project with its own state folder, forked children that must not block, a small full disk and dropped root rights for the file tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <iterator>
#include <linux/capability.h>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kestrom::test {

namespace fs = std::filesystem;

inline std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

/// The names in folder, sorted; hidden temporary files included.
inline std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/// A fresh folder, removed with everything in it when the object ends.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "kestrom-files-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("no scratch folder");
        path_ = pattern;
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

/// Seconds a forked child may run before it counts as hung: far beyond an fsync on a
/// shared disk that other builds keep busy, so only what never ends reaches it.
inline constexpr unsigned HangSeconds = 120;

/// What the child's main thread sleeps on when that is a FIFO waiting for its other
/// end or a pipe waiting for data (the kernel's wait channel), else "".
inline std::string pipeWaitOf(pid_t child)
{
    std::ifstream in("/proc/" + std::to_string(child) + "/wchan");
    std::string channel;
    std::getline(in, channel);
    const bool onAPipe = channel == "wait_for_partner" || channel == "pipe_wait" ||
                         (channel.size() >= 9 && channel.compare(channel.size() - 9, 9, "pipe_read") == 0);
    return onAPipe ? channel : "";
}

/// Runs body in a forked child, so a read or write that waits for ever fails the test
/// instead of holding up the suite. A child that sleeps on a FIFO or a pipe (an open
/// waiting for a writer, a read waiting for data) is stopped as soon as it is seen
/// there: whether a call blocks is told by what it waits on, not by a clock. Anything
/// else that never ends, such as reading a device for ever, meets an alarm after
/// HangSeconds. Gives body's text, or how the child ended when it did not finish.
inline std::string inChild(const std::function<std::string()>& body)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "(no pipe)";
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(HangSeconds);
        ::close(pipeFds[0]);
        const std::string text = body();
        const bool sent = ::write(pipeFds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string text, blockedOn;
    char buffer[512];
    for (;;) {
        pollfd ready{pipeFds[0], POLLIN, 0};
        if (::poll(&ready, 1, 5) > 0) {
            const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
            if (n > 0) {
                text.append(buffer, static_cast<size_t>(n));
                continue;
            }
            if (n == 0 || errno != EINTR)
                break;  // the child is done
        }
        blockedOn = pipeWaitOf(child);
        if (!blockedOn.empty()) {
            ::kill(child, SIGKILL);
            break;
        }
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!blockedOn.empty())
        return text + "(child blocked on a FIFO or pipe: " + blockedOn + ")";
    if (WIFSIGNALED(status))
        return text + "(child ended by signal " + std::to_string(WTERMSIG(status)) + ")";
    return text;
}

/// Drops root's right to write and search what its permissions forbid, for the
/// calling process; false where it cannot be dropped.
inline bool dropPermissionOverride()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    data[0].effective &= ~(1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH);
    return ::syscall(SYS_capset, &header, data) == 0;
}

/// Mounts a small file system of its own over folder, in a private mount
/// namespace of the calling process (a forked child); false where the machine
/// allows no private mounts.
inline bool mountSmallDisk(const fs::path& folder, const char* size)
{
    if (::unshare(CLONE_NEWNS) != 0)
        return false;
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    const std::string options = std::string("size=") + size;
    return ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

/// Fills the disk holding folder until only freeBlocks blocks are left.
inline void leaveFree(const fs::path& folder, unsigned long freeBlocks)
{
    struct statvfs disk {};
    ::statvfs(folder.c_str(), &disk);
    const unsigned long fill = disk.f_bavail > freeBlocks ? disk.f_bavail - freeBlocks : 0;
    writeBytes(folder / "filler", std::string(fill * disk.f_bsize, 'x'));
}

/// The two ways a test runs a write out of disk: a small full file system of its own
/// (mountSmallDisk), or a file size limit; reason is the system's text for each. A
/// machine without private mounts skips the first way, and says so.
struct FullDiskWay {
    const char* name;
    bool smallDisk;
    const char* reason;
    int errorNumber;
};
inline constexpr FullDiskWay FullDiskWays[] = {
    {"SmallFullDisk", true, "No space left on device", ENOSPC},
    {"FileSizeLimit", false, "File too large", EFBIG},
};
inline void PrintTo(const FullDiskWay& way, std::ostream* os) { *os << way.name; }
inline std::string fullDiskWayName(const ::testing::TestParamInfo<FullDiskWay>& info) { return info.param.name; }

/// What a child gives when the machine allows it no private mount, and the reason the test skips.
inline constexpr const char* NoPrivateMounts = "(no private mounts)";
inline constexpr const char* NoPrivateMountsReason =
    "no private mount namespace here (unshare or mount refused), so no small full disk of its own";

/// A project folder (res/, bmp/, src/) and a state folder, both removed afterwards;
/// XDG_STATE_HOME points at the state folder meanwhile, so backups and snapshots stay in it.
class ProjectFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* sub : {"res", "bmp", "src"})
            fs::create_directory(projectFolder.path() / sub);
        if (const char* before = std::getenv("XDG_STATE_HOME"))
            stateBefore = std::make_unique<std::string>(before);
        ::setenv("XDG_STATE_HOME", stateFolder.path().c_str(), 1);
    }

    void TearDown() override
    {
        if (stateBefore)
            ::setenv("XDG_STATE_HOME", stateBefore->c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
    }

    /// The project folder as the model keeps it, ending in '/'.
    std::string dir() const { return projectFolder.path().string() + "/"; }
    fs::path file(const std::string& name) const { return projectFolder.path() / name; }

    TemporaryFolder projectFolder;
    TemporaryFolder stateFolder;
    std::unique_ptr<std::string> stateBefore;
};

} // namespace kestrom::test
