// Scratch folders, a project with its own state folder, forked children with an alarm, a small full disk and dropped root rights for the file tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <iterator>
#include <linux/capability.h>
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

/// Runs body in a forked child killed after seconds, so a read or write that
/// waits for ever fails the test instead of holding up the suite. Gives body's
/// text, or how the child ended when it did not finish.
inline std::string inChild(unsigned seconds, const std::function<std::string()>& body)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "(no pipe)";
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(seconds);
        ::close(pipeFds[0]);
        const std::string text = body();
        const bool sent = ::write(pipeFds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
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
/// (mountSmallDisk), or a file size limit; reason is the system's text for each.
struct FullDiskWay {
    const char* name;
    bool smallDisk;
    const char* reason;
};
inline constexpr FullDiskWay FullDiskWays[] = {
    {"full state disk", true, "No space left on device"},
    {"file size limit", false, "File too large"},
};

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
