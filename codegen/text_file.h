// Output text files for the generated sources: written beside the target, put in its place whole, each step checked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

/// Holds back the files closed while it lives: they go into their places
/// together on commit(), or are thrown away if it ends uncommitted. One at a
/// time; the generation run uses it so its two files always belong together.
class ReplaceTogether {
public:
    ReplaceTogether();
    ~ReplaceTogether();
    ReplaceTogether(const ReplaceTogether&) = delete;
    ReplaceTogether& operator=(const ReplaceTogether&) = delete;

    /// Renames every held file over its target, in the order they were closed.
    void commit();

private:
    friend class TextFile;
    struct Held {
        std::string temporary;
        std::string target;
    };
    std::vector<Held> held_;
};

/// A text file opened for writing. The text goes to a temporary file beside the
/// target, which replaces the target only once it is complete and on disk, so a
/// failed step leaves the old file as it was. A symbolic link at the path is
/// replaced, never followed; a folder, FIFO or device there is refused. Every
/// step raises EInOutError at once when it fails; the temporary file is removed
/// on destruction whatever step failed, so a later run can write again.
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

    bool isOpen() const { return fd_ >= 0; }

private:
    void discard();

    int fd_ = -1;
    std::string temporary_;
    std::string target_;
};

} // namespace kestrom
