// Output text files on POSIX descriptors, with this system's causes mapped onto the file error numbers.
#include "codegen/text_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/uio.h>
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

TextFile::~TextFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void TextFile::rewrite(const std::string& path)
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw ioErrorFromSystem(errno);
    fd_ = fd;
}

void TextFile::writeLine(std::string_view text)
{
    static constexpr char lineEnd[] = "\r\n";
    iovec parts[2] = {
        {const_cast<char*>(text.data()), text.size()},
        {const_cast<char*>(lineEnd), 2},
    };
    iovec* next = parts;
    int left = 2;
    if (next->iov_len == 0) {
        ++next;
        --left;
    }
    while (left > 0) {
        ssize_t written = ::writev(fd_, next, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw ioErrorFromSystem(errno);
        }
        // A short write (a size limit reached) goes round again to get its error.
        auto done = static_cast<size_t>(written);
        while (left > 0 && done >= next->iov_len) {
            done -= next->iov_len;
            ++next;
            --left;
        }
        if (left > 0) {
            next->iov_base = static_cast<char*>(next->iov_base) + done;
            next->iov_len -= done;
        }
    }
}

void TextFile::close()
{
    int fd = fd_;
    fd_ = -1;
    // Linux releases the descriptor even when close reports an error, so it is never retried.
    if (::close(fd) != 0 && errno != EINTR)
        throw ioErrorFromSystem(errno);
}

} // namespace kestrom
