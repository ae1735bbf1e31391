// Opening for reading with O_NONBLOCK and an fstat check, reads retried on EINTR.
#include "fileio/readable_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "fileio/file_error.h"

namespace kestrom {

namespace {

[[noreturn]] void refuseKind(const std::string& path, mode_t mode)
{
    throw FileError(FileStep::Open, path, S_ISDIR(mode) ? EISDIR : EACCES, true);
}

} // namespace

ReadableFile::ReadableFile(const std::string& path) : path_(path)
{
    // Opening some devices does something of its own (a tape rewinds), so what
    // the path already shows to be no regular file is not opened at all.
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        refuseKind(path, status.st_mode);
    // Without O_NONBLOCK a FIFO would hold the open until a writer came.
    do {
        fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0)
        throw FileError(FileStep::Open, path, errno);
    // The path may have changed since the stat: what was opened decides.
    if (::fstat(fd_, &status) != 0) {
        const int error = errno;
        ::close(fd_);
        throw FileError(FileStep::Open, path, error);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd_);
        refuseKind(path, status.st_mode);
    }
    size_ = static_cast<uint64_t>(status.st_size);
}

ReadableFile::~ReadableFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

ReadableFile::ReadableFile(ReadableFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(other.fd_), size_(other.size_)
{
    other.fd_ = -1;
}

size_t ReadableFile::read(void* data, size_t count)
{
    auto* out = static_cast<char*>(data);
    size_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(fd_, out + done, count - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw FileError(FileStep::Read, path_, errno);
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}

bool ReadableFile::readAt(uint64_t offset, void* data, size_t count) const
{
    auto* out = static_cast<char*>(data);
    while (count > 0) {
        const ssize_t got = ::pread(fd_, out, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw FileError(FileStep::Read, path_, errno);
        if (got == 0)
            return false;
        out += got;
        offset += static_cast<uint64_t>(got);
        count -= static_cast<size_t>(got);
    }
    return true;
}

int ReadableFile::releaseDescriptor()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

std::string readWholeFile(const std::string& path, uint64_t maxBytes)
{
    ReadableFile file(path);
    if (file.size() > maxBytes)
        throw FileError(FileStep::Read, path, EFBIG);
    std::string bytes(static_cast<size_t>(file.size()), '\0');
    bytes.resize(file.read(bytes.data(), bytes.size()));
    // A file that grew since it was opened is read to its end, within the limit.
    char more[4096];
    for (size_t got; (got = file.read(more, sizeof more)) > 0;) {
        if (bytes.size() + got > maxBytes)
            throw FileError(FileStep::Read, path, EFBIG);
        bytes.append(more, got);
    }
    return bytes;
}

} // namespace kestrom
