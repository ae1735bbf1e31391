// File error numbers, their messages, and this system's causes mapped onto them.
#include <gtest/gtest.h>

#include <cerrno>

#include "codegen/text_file.h"

namespace kestrom::test {
namespace {

TEST(IoErrorMessage, NamedNumbersAndTheRest)
{
    const std::pair<int, const char*> cases[] = {
        {2, "File not found"},
        {3, "Invalid filename"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {100, "Read beyond end of file"},
        {101, "Disk full"},
        {106, "Invalid numeric input"},
        {1, "I/O error 1"},
        {32, "I/O error 32"},
        {102, "I/O error 102"},
        {-7, "I/O error -7"},
    };
    for (auto [code, message] : cases)
        EXPECT_EQ(ioErrorMessage(code), message) << "error number " << code;
}

TEST(IoErrorFromSystem, MapsCausesOntoNumbersAndMessages)
{
    struct Case {
        int systemError;
        int code;
        std::string message;
    };
    const Case cases[] = {
        {ENOENT, 3, "Invalid filename"},     // a folder on the path is missing
        {ENOTDIR, 3, "Invalid filename"},    // a file where a folder should be
        {EACCES, 5, "File access denied"},   // no permission, read-only file
        {EPERM, 5, "File access denied"},    // immutable file
        {EROFS, 5, "File access denied"},    // read-only file system
        {EISDIR, 5, "File access denied"},   // a folder where the file should be
        {EMFILE, 4, "Too many open files"},
        {ENFILE, 4, "Too many open files"},
        {ENOSPC, ENOSPC, "I/O error " + std::to_string(ENOSPC)},
        {EFBIG, EFBIG, "I/O error " + std::to_string(EFBIG)},
        {EDQUOT, EDQUOT, "I/O error " + std::to_string(EDQUOT)},
        // The system's own number 5 is an I/O fault, not a denied access.
        {EIO, EIO, "I/O error " + std::to_string(EIO)},
    };
    for (const Case& c : cases) {
        const EInOutError error = ioErrorFromSystem(c.systemError);
        EXPECT_EQ(error.ErrorCode, c.code) << "errno " << c.systemError;
        EXPECT_EQ(std::string(error.what()), c.message) << "errno " << c.systemError;
    }
}

} // namespace
} // namespace kestrom::test
