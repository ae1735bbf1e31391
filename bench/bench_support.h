// What the benchmarks share: a stopwatch for one call, a run in a fresh process, and a project folder that cleans up after itself.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace kestrom::bench {

/// How long f() takes, in seconds.
template <class F>
double seconds(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// Starts this program anew with argument and reads the seconds it prints: what
/// one measurement costs in a fresh process, the process's start not counted.
/// Nothing when the run fails or prints nothing.
inline std::optional<double> secondsOfFreshRun(const std::string& argument)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    int out[2];
    if (::pipe(out) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(self.c_str(), self.c_str(), argument.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buffer[64];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty())
        return std::nullopt;
    return std::strtod(text.c_str(), nullptr);
}

/// A fresh folder under the temporary directory with the given subfolders, removed
/// with everything in it when the benchmark ends.
struct TempProject {
    explicit TempProject(std::initializer_list<const char*> subfolders)
    {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "kestrom-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        root = pattern;
        for (const char* sub : subfolders)
            fs::create_directory(root / sub);
    }
    ~TempProject()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    TempProject(const TempProject&) = delete;
    TempProject& operator=(const TempProject&) = delete;

    std::filesystem::path root;
};

} // namespace kestrom::bench
