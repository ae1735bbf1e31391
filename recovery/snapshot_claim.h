// This editor's hold on one project's snapshot: a lock the kernel drops when the editor dies.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace kestrom {

/// A lock on "<key>.lock" in the snapshots folder, held with
/// flock(LOCK_EX | LOCK_NB) while the object lives. The kernel drops it when
/// the process ends in any way, SIGKILL included, so a snapshot whose lock is
/// free belongs to no live editor. Held through shared_ptr: the writer's
/// queued jobs keep it until they are done, so a release never lets another
/// editor in before a pending write or removal is over.
class SnapshotClaim {
public:
    /// Takes the lock of key in folder (both must exist), trying for about
    /// 20 ms so that another editor's brief look at the lock (while it lists
    /// or reads a snapshot) is no reason to give up. Null while a live editor holds it. Raises FileError
    /// when the lock file cannot be opened or is no regular file.
    static std::shared_ptr<const SnapshotClaim> take(const std::string& folder, const std::string& key,
                                                     const std::string& projectDir, const std::string& levelName);
    ~SnapshotClaim();
    SnapshotClaim(const SnapshotClaim&) = delete;
    SnapshotClaim& operator=(const SnapshotClaim&) = delete;

    const std::string& key() const { return key_; }
    /// The project folder the claim was made for, made absolute; empty for a level without one.
    const std::string& projectDir() const { return projectDir_; }
    /// The level of that project the claim was made for; empty for a moment's lock.
    const std::string& levelName() const { return levelName_; }
    /// "<folder>/<key>.json".
    const std::string& snapshotPath() const { return snapshotPath_; }

    /// Replaces the snapshot with bytes through the safe write: the old file
    /// stays whole when this fails. Raises FileError.
    void writeSnapshot(std::string_view bytes) const;
    /// Removes the snapshot; none there is no failure. Raises FileError.
    void removeSnapshot() const;

private:
    SnapshotClaim(int fd, std::string key, std::string projectDir, std::string levelName, std::string snapshotPath);

    int fd_;
    std::string key_;
    std::string projectDir_;
    std::string levelName_;
    std::string snapshotPath_;
};

} // namespace kestrom
