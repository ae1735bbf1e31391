// Output text files on POSIX descriptors, replaced whole by rename, with this system's causes mapped onto the file error numbers.
#include "codegen/text_file.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrom {

std::string ioErrorMessage(int errorCode)
{
    switch (errorCode) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case 106: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(errorCode);
    }
}

EInOutError ioErrorFromSystem(int systemError)
{
    switch (systemError) {
    // O_CREAT only reports ENOENT for a missing folder on the path.
    case ENOENT:
    case ENOTDIR:
        return EInOutError(ioPathNotFound, ioErrorMessage(ioPathNotFound));
    case EMFILE:
    case ENFILE:
        return EInOutError(ioTooManyOpenFiles, ioErrorMessage(ioTooManyOpenFiles));
    case EACCES:
    case EPERM:   // immutable or append-only file
    case EROFS:
    case EISDIR:  // a folder where the file should be
        return EInOutError(ioAccessDenied, ioErrorMessage(ioAccessDenied));
    default:
        // EIO is 5 here: it must not read as "File access denied".
        return EInOutError(systemError, "I/O error " + std::to_string(systemError));
    }
}

namespace {

ReplaceTogether* heldBack = nullptr;

// What a system call that may be interrupted gives once it is not.
template <typename Call>
auto retried(Call call)
{
    decltype(call()) result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

// What a newly created file would get under the process's mask.
mode_t creationMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The permissions the new file gets: the old file's, or what creating it would give.
mode_t checkedTargetMode(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        if (errno != ENOENT)
            throw ioErrorFromSystem(errno);
        return creationMode();
    }
    // A link is replaced by the file itself; what it points to is left alone.
    if (S_ISLNK(status.st_mode))
        return creationMode();
    if (S_ISDIR(status.st_mode))
        throw ioErrorFromSystem(EISDIR);
    // A FIFO would block the open below, a device is nothing to replace.
    if (!S_ISREG(status.st_mode))
        throw ioErrorFromSystem(EACCES);
    // Renaming ignores the file's own permissions; opening it for writing, as a
    // plain rewrite would, refuses a read-only or immutable file as before.
    const int fd = retried([&] { return ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); });
    if (fd < 0)
        throw ioErrorFromSystem(errno);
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

void renameOver(const std::string& temporary, const std::string& target)
{
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw ioErrorFromSystem(error);
    }
}

} // namespace

ReplaceTogether::ReplaceTogether()
{
    heldBack = this;
}

ReplaceTogether::~ReplaceTogether()
{
    for (const Held& file : held_)
        ::unlink(file.temporary.c_str());
    if (heldBack == this)
        heldBack = nullptr;
}

void ReplaceTogether::commit()
{
    heldBack = nullptr;
    std::vector<Held> files = std::move(held_);
    held_.clear();
    for (size_t i = 0; i < files.size(); ++i) {
        try {
            renameOver(files[i].temporary, files[i].target);
        } catch (...) {
            for (size_t j = i + 1; j < files.size(); ++j)
                ::unlink(files[j].temporary.c_str());
            throw;
        }
    }
}

TextFile::~TextFile()
{
    discard();
}

void TextFile::discard()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
}

void TextFile::rewrite(const std::string& path)
{
    discard();
    const mode_t mode = checkedTargetMode(path);
    std::string pattern = temporaryPattern(path);
    const int fd = retried([&] { return ::mkostemp(pattern.data(), O_CLOEXEC); });
    if (fd < 0)
        throw ioErrorFromSystem(errno);
    fd_ = fd;
    temporary_ = pattern;
    target_ = path;
    if (::fchmod(fd_, mode) != 0)
        throw ioErrorFromSystem(errno);
}

void TextFile::write(std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(fd_, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw ioErrorFromSystem(errno);
        }
        // A short write (a size limit reached) goes round again to get its error.
        text.remove_prefix(static_cast<size_t>(written));
    }
}

void TextFile::close()
{
    // Only a text that reached the disk may take the old file's place.
    if (retried([&] { return ::fsync(fd_); }) != 0)
        throw ioErrorFromSystem(errno);
    const int fd = fd_;
    fd_ = -1;
    // Linux releases the descriptor even when close reports an error, so it is never retried.
    if (::close(fd) != 0 && errno != EINTR)
        throw ioErrorFromSystem(errno);
    if (heldBack) {
        heldBack->held_.push_back({temporary_, target_});
        temporary_.clear();
        return;
    }
    const std::string temporary = std::move(temporary_);
    temporary_.clear();
    renameOver(temporary, target_);
}

} // namespace kestrom
