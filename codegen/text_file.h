// Output text files for the generated sources: create or replace, CR LF lines, close, each step checked.
#pragma once

#include <string>
#include <string_view>

#include "model/errors.h"

namespace kestrom {

/// File error numbers the error report knows by name.
constexpr int ioFileNotFound = 2;
constexpr int ioPathNotFound = 3;
constexpr int ioTooManyOpenFiles = 4;
constexpr int ioAccessDenied = 5;

/// The report's text for a file error number: "File not found", "Invalid filename",
/// ... and "I/O error N" for numbers without a name of their own.
std::string ioErrorMessage(int errorCode);

/// The file error for a failed system call. Causes with a named number get that
/// number and its text; any other cause keeps the system's own number and is
/// reported as "I/O error N", even where N happens to equal a named number.
EInOutError ioErrorFromSystem(int systemError);

/// A text file opened for writing. Every step raises EInOutError at once when it
/// fails; the file is released on destruction whatever step failed, so a later
/// run can open it again.
class TextFile {
public:
    TextFile() = default;
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    /// Creates the file, or empties an existing one; the folder must exist.
    void rewrite(const std::string& path);

    /// Writes text and CR LF, straight through to the system.
    void writeLine(std::string_view text);

    void close();

    bool isOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace kestrom
