// The snapshot lock: flock on a lock file of its own, never removed, so no editor locks a name another one unlinked.
#include "recovery/snapshot_claim.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "fileio/file_error.h"
#include "fileio/replacing_file.h"

namespace kestrom {

namespace {

// Ten tries with a 2 ms pause between contended tries give the roughly 20 ms that take() waits for
// a lock another editor holds briefly.
constexpr int attempts = 10;
constexpr auto pause = std::chrono::milliseconds(2);

int openLockFile(const std::string& path)
{
    int fd;
    do {
        // O_NOFOLLOW refuses a symbolic link at the lock path and O_NONBLOCK keeps open from
        // hanging on a FIFO; an open interrupted by a signal is retried.
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw FileError(FileStep::Create, path, errno);
    struct stat status {};
    // If fstat fails, status stays zeroed, S_ISDIR is false and the error reported is EACCES.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int error = S_ISDIR(status.st_mode) ? EISDIR : EACCES;
        ::close(fd);
        throw FileError(FileStep::Create, path, error, true);
    }
    return fd;
}

} // namespace

std::shared_ptr<const SnapshotClaim> SnapshotClaim::take(const std::string& folder, const std::string& key,
                                                         const std::string& projectDir, const std::string& levelName)
{
    // The lock file and the snapshot share this base, so "<key>.lock" guards "<key>.json".
    const std::string base = folder + "/" + key;
    const int fd = openLockFile(base + ".lock");
    for (int attempt = 1;; ++attempt) {
        // From here the claim owns fd and closes it in its destructor; new is used because the
        // constructor is private.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return std::shared_ptr<const SnapshotClaim>(new SnapshotClaim(fd, key, projectDir, levelName, base + ".json"));
        const int error = errno;
        // An interrupted flock is retried at once, without the pause.
        if (error == EINTR)
            continue;
        // Gives up on any error other than contention, or on contention at the last try; fd is
        // closed first because no lock is held on it. Contention returns null, any other error
        // raises FileError.
        if (error != EWOULDBLOCK || attempt == attempts) {
            ::close(fd);
            if (error == EWOULDBLOCK)
                return nullptr;
            throw FileError(FileStep::Create, base + ".lock", error);
        }
        std::this_thread::sleep_for(pause);
    }
}

SnapshotClaim::SnapshotClaim(int fd, std::string key, std::string projectDir, std::string levelName,
                             std::string snapshotPath)
    : fd_(fd), key_(std::move(key)), projectDir_(std::move(projectDir)), levelName_(std::move(levelName)),
      snapshotPath_(std::move(snapshotPath))
{
}

// Closing the descriptor releases the flock; the lock file itself is left in place.
SnapshotClaim::~SnapshotClaim() { ::close(fd_); }

void SnapshotClaim::writeSnapshot(std::string_view bytes) const { replaceFileWith(snapshotPath_, bytes); }

void SnapshotClaim::removeSnapshot() const
{
    // A snapshot that is already gone counts as removed.
    if (::unlink(snapshotPath_.c_str()) != 0 && errno != ENOENT)
        throw FileError(FileStep::Replace, snapshotPath_, errno);
}

} // namespace kestrom
