// Output text files for the generated sources: written beside the target, put in its place whole, each step checked.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "fileio/file_error.h"
#include "fileio/replacing_file.h"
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

/// Runs step and turns a FileError it raises into the file error for its number.
template <typename Step>
void withFileErrors(Step step)
{
    try {
        step();
    } catch (const FileError& error) {
        EInOutError failed = ioErrorFromSystem(error.errorNumber());
        failed.NotRegularFile = error.notRegularFile();
        failed.Path = error.path();
        throw failed;
    }
}

/// A text file opened for writing through the safe write (ReplacingFile): the old
/// file stays as it was until the new text is complete and on disk, a link at
/// the path is replaced, never followed, and a folder, FIFO or device there is
/// refused. Every step raises EInOutError at once when it fails; the temporary
/// file never stays behind, so a later run can write again.
class TextFile {
public:
    TextFile() = default;
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    /// Starts a new text for path; the folder must exist and the target, if
    /// there is one, must be a file this process may write.
    void rewrite(const std::string& path);

    /// Writes text as it is, straight through to the system; the writers hand
    /// over a whole file's text at once.
    void write(std::string_view text);

    /// Flushes the text to disk and puts it in the target's place, or hands it
    /// to the ReplaceTogether in force.
    void close();

    bool isOpen() const { return file_.has_value(); }

private:
    std::optional<ReplacingFile> file_;
};

} // namespace kestrom
