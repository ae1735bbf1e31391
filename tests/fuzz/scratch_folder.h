// A folder for one fuzz run's files, in memory where the machine has /dev/shm.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>
#include <unistd.h>

namespace kestrom::fuzz {

/// Made once per run with the given subfolders, removed with everything in it at exit.
struct ScratchFolder {
    explicit ScratchFolder(std::initializer_list<const char*> subfolders = {})
    {
        std::string pattern = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/kestrom-fuzz-XXXXXX");
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "no scratch folder\n");
            std::abort();
        }
        folder = pattern;
        for (const char* sub : subfolders)
            std::filesystem::create_directory(folder + "/" + sub);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string folder;
};

} // namespace kestrom::fuzz
