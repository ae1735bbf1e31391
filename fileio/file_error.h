// The error of a failed file step: which step, the path, and the system's error number.
#pragma once

#include <stdexcept>
#include <string>

namespace kestrom {

/// The step of a file operation that failed.
enum class FileStep {
    Open,     // opening a file to read it, or finding it no regular file
    Read,     // reading an opened file
    Create,   // checking a target and creating the temporary file beside it
    Write,    // writing, flushing or closing the temporary file
    Replace,  // renaming the complete file over its target
};

/// A failed file step. errorNumber() is the system's errno for it. A path that
/// holds something other than a regular file is refused with notRegularFile()
/// set and EISDIR for a folder, EACCES for anything else (a FIFO, socket or
/// device). what() is the path and the system's text for the number.
class FileError : public std::runtime_error {
public:
    FileError(FileStep step, const std::string& path, int errorNumber, bool notRegularFile = false);

    FileStep step() const { return step_; }
    const std::string& path() const { return path_; }
    int errorNumber() const { return errorNumber_; }
    bool notRegularFile() const { return notRegularFile_; }

private:
    FileStep step_;
    std::string path_;
    int errorNumber_;
    bool notRegularFile_;
};

} // namespace kestrom
