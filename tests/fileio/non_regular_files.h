// The project files the editor reads and writes, and what can lie at each instead of a regular file: one table for every entry point.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <vector>

namespace kestrom::test {

/// What lies at a project path instead of a regular file.
enum class NonRegularKind {
    Fifo,    // a read waits for a writer that never comes
    Device,  // a character device like /dev/zero, which never ends
    Folder,
};

/// A project file that --check, --open or the window's generation reads, and
/// what lies there instead.
struct NonRegularCase {
    const char* file;  // below the project folder
    NonRegularKind kind;
};

/// What the editor does with a project file.
enum class FileSide { Read, Written };

/// The project's files, each with the sides the editor uses it from: the sources
/// are read back and written, the bitmap read back (and written by the import,
/// whose own tests cover it), the game's picture only read.
struct ProjectFile {
    const char* file;
    bool read, written;
};
inline constexpr ProjectFile ProjectFiles[] = {
    {"src/Etap0.java", true, true},
    {"src/Ogetap0.java", true, true},
    {"bmp/qwer.bmp", true, false},
    {"res/Etap0.png", true, false},
};

/// Every name the editor reads from (or, by the generation, writes to) a
/// project, with each kind.
inline std::vector<NonRegularCase> nonRegularFiles(FileSide side)
{
    std::vector<NonRegularCase> cases;
    for (const ProjectFile& f : ProjectFiles)
        if (side == FileSide::Read ? f.read : f.written)
            for (NonRegularKind kind : {NonRegularKind::Fifo, NonRegularKind::Device, NonRegularKind::Folder})
                cases.push_back({f.file, kind});
    return cases;
}
inline std::vector<NonRegularCase> readSideNonRegularFiles() { return nonRegularFiles(FileSide::Read); }

/// "SrcEtap0JavaFifo": a test name for a case.
inline std::string nonRegularCaseName(const NonRegularCase& c)
{
    std::string name;
    bool upper = true;
    for (const char* p = c.file; *p; ++p) {
        if (*p == '/' || *p == '.') {
            upper = true;
            continue;
        }
        name += upper && *p >= 'a' && *p <= 'z' ? char(*p - 'a' + 'A') : *p;
        upper = false;
    }
    return name + (c.kind == NonRegularKind::Fifo ? "Fifo" : c.kind == NonRegularKind::Device ? "Device" : "Folder");
}

/// Names the case in failure messages, where gtest would print its bytes.
inline void PrintTo(const NonRegularCase& c, std::ostream* os) { *os << nonRegularCaseName(c); }

/// Puts kind at path in place of whatever was there.
inline void putNonRegularFile(const std::filesystem::path& path, NonRegularKind kind)
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    switch (kind) {
    case NonRegularKind::Fifo:
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
        break;
    case NonRegularKind::Device:
        ASSERT_EQ(::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 5)), 0) << path << " (/dev/zero's numbers)";
        break;
    case NonRegularKind::Folder:
        ASSERT_TRUE(std::filesystem::create_directory(path)) << path;
        break;
    }
}

} // namespace kestrom::test
