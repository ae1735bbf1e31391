// What the benchmarks share: a stopwatch for one call and a project folder that cleans up after itself.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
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
