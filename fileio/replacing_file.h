// The one safe write: a temporary file beside the target, flushed to disk and renamed over it only when complete.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/uio.h>

namespace kestrom {

/// A file that takes its target's place whole or not at all. The bytes go to a
/// hidden temporary file beside the target (".<name>.XXXXXX"), which commit()
/// flushes to disk (fsync) and renames over the target. Only a regular file is
/// ever replaced: a symbolic link at the target is replaced by the new file,
/// never followed, and the file it points to is left alone; a folder, FIFO,
/// socket or device there is refused at once. A target this process may not
/// write (read-only, immutable) stays refused as a plain rewrite would refuse
/// it, although renaming ignores the file's own permissions. The new file gets
/// the old one's permissions, or what creating it under the umask would give.
/// Every failure raises FileError with the system's error number, and the
/// temporary file never stays behind: it is removed on a failure and on
/// destruction without commit. Folders are never created.
class ReplacingFile {
public:
    /// Checks the target and creates the temporary file. Raises FileError (step
    /// Create): the system's errno (ENOENT or ENOTDIR for a missing folder,
    /// EACCES for a read-only file, EPERM for an immutable one, EMFILE), or,
    /// for a target that is no regular file, EISDIR for a folder and EACCES for
    /// the rest.
    explicit ReplacingFile(const std::string& target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    const std::string& target() const { return target_; }

    /// Writes all the bytes, however the system splits the work. Raises
    /// FileError (step Write): ENOSPC or EDQUOT on a full disk, EFBIG past the
    /// file size limit.
    void write(const void* data, size_t size);
    void write(std::string_view text) { write(text.data(), text.size()); }
    /// Writes the parts in order, many in one system call; changes parts.
    void writeParts(iovec* parts, size_t count);

    /// Flushes the file to disk, closes it and renames it over the target
    /// (step Write for the flush and close, Replace for the rename). While a
    /// ReplaceTogether is in force on this thread the file is handed to it
    /// instead, to be renamed with the others.
    void commit();

private:
    std::string target_;
    std::string temporary_;
    int fd_ = -1;
};

/// Replaces the file at target with bytes, as ReplacingFile does.
void replaceFileWith(const std::string& target, std::string_view bytes);

} // namespace kestrom
