// The one safe read: a regular file opened without blocking, anything else refused before a byte is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrom {

/// A regular file open for reading. Opening never blocks and never waits for a
/// writer: a FIFO, socket, device or folder at the path (or where a symbolic
/// link there points) is refused at once, before a byte is read. Every failure
/// raises FileError with the system's error number.
class ReadableFile {
public:
    /// Opens path (links followed) with O_RDONLY | O_NONBLOCK | O_CLOEXEC and
    /// checks with fstat that it is a regular file. Raises FileError (step
    /// Open): the open's errno (ENOENT for a missing file), or, for what is no
    /// regular file, EISDIR for a folder and EACCES for the rest.
    explicit ReadableFile(const std::string& path);
    ~ReadableFile();
    ReadableFile(ReadableFile&& other) noexcept;
    ReadableFile& operator=(ReadableFile&&) = delete;
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;

    const std::string& path() const { return path_; }
    /// The file's size when it was opened.
    uint64_t size() const { return size_; }

    /// Reads up to count bytes from the current position; fewer only at the
    /// file's end. Raises FileError (step Read) when a read fails.
    size_t read(void* data, size_t count);

    /// Reads count bytes from offset; false when the file ends first. Raises
    /// FileError (step Read) when a read fails.
    bool readAt(uint64_t offset, void* data, size_t count) const;

    /// Hands the descriptor over (for a stdio stream); the file is then closed
    /// by whoever took it.
    int releaseDescriptor();

private:
    std::string path_;
    int fd_ = -1;
    uint64_t size_ = 0;
};

/// The whole regular file at path, refusing what ReadableFile refuses. A file
/// larger than maxBytes is refused (step Read, EFBIG) before it is read, and so
/// is one that grows past maxBytes while being read.
std::string readWholeFile(const std::string& path, uint64_t maxBytes);

} // namespace kestrom
