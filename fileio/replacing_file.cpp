// The safe write on POSIX descriptors: the target checked, a temporary beside it, fsync, rename.
#include "fileio/replacing_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fileio/file_error.h"
#include "fileio/replace_together.h"

namespace kestrom {

namespace {

// What a newly created file would get under the process's mask.
mode_t creationMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The permissions the new file gets: the old file's, or what creating it would give.
mode_t checkedTargetMode(const std::string& target)
{
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0) {
        if (errno != ENOENT)
            throw FileError(FileStep::Create, target, errno);
        return creationMode();
    }
    // A link is replaced by the file itself; what it points to is left alone.
    if (S_ISLNK(status.st_mode))
        return creationMode();
    // A FIFO would block the open below; a device or folder is nothing to replace.
    if (!S_ISREG(status.st_mode))
        throw FileError(FileStep::Create, target, S_ISDIR(status.st_mode) ? EISDIR : EACCES, true);
    // Renaming ignores the file's own permissions; opening it for writing, as a
    // plain rewrite would, refuses a read-only or immutable file as before.
    int fd;
    do {
        fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw FileError(FileStep::Create, target, errno);
    ::close(fd);
    return status.st_mode & 07777;
}

// A hidden name beside the target, so the rename stays within one file system.
std::string temporaryPattern(const std::string& target)
{
    const size_t slash = target.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return target.substr(0, nameStart) + "." + target.substr(nameStart) + ".XXXXXX";
}

} // namespace

ReplacingFile::ReplacingFile(const std::string& target) : target_(target)
{
    const mode_t mode = checkedTargetMode(target);
    std::string pattern = temporaryPattern(target);
    do {
        fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0)
        throw FileError(FileStep::Create, target, errno);
    temporary_ = std::move(pattern);
    if (::fchmod(fd_, mode) != 0) {
        const int error = errno;
        ::close(fd_);
        ::unlink(temporary_.c_str());
        throw FileError(FileStep::Create, target, error);
    }
}

ReplacingFile::~ReplacingFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
}

void ReplacingFile::write(const void* data, size_t size)
{
    iovec part{const_cast<void*>(data), size};
    writeParts(&part, 1);
}

void ReplacingFile::writeParts(iovec* parts, size_t count)
{
    while (count > 0 && parts->iov_len == 0) {
        ++parts;
        --count;
    }
    while (count > 0) {
        const ssize_t written = ::writev(fd_, parts, static_cast<int>(std::min<size_t>(count, IOV_MAX)));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw FileError(FileStep::Write, target_, errno);
        }
        // A short write (a size limit reached) goes round again to get its error.
        size_t done = static_cast<size_t>(written);
        while (count > 0 && done >= parts->iov_len) {
            done -= parts->iov_len;
            ++parts;
            --count;
        }
        if (count > 0) {
            parts->iov_base = static_cast<char*>(parts->iov_base) + done;
            parts->iov_len -= done;
        }
    }
}

void ReplacingFile::commit()
{
    // Only a file that reached the disk may take the old file's place.
    int result;
    do {
        result = ::fsync(fd_);
    } while (result != 0 && errno == EINTR);
    if (result != 0)
        throw FileError(FileStep::Write, target_, errno);
    const int fd = fd_;
    fd_ = -1;
    // Linux releases the descriptor even when close reports an error (a write
    // the system deferred), so it is never retried.
    if (::close(fd) != 0 && errno != EINTR)
        throw FileError(FileStep::Write, target_, errno);
    if (ReplaceTogether* together = ReplaceTogether::inForce()) {
        together->hold(std::move(temporary_), target_);
        temporary_.clear();
        return;
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
        throw FileError(FileStep::Replace, target_, errno);
    temporary_.clear();
}

void replaceFileWith(const std::string& target, std::string_view bytes)
{
    ReplacingFile file(target);
    file.write(bytes);
    file.commit();
}

} // namespace kestrom
