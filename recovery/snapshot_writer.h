// Writing snapshots on a worker thread of their own, so the window never waits for the disk.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "recovery/level_snapshot.h"
#include "recovery/snapshot_claim.h"
#include "recovery/snapshot_store.h"

namespace kestrom {

/// A snapshot the worker could not write or remove.
struct SnapshotFailure {
    std::string projectDir;
    std::string reason;      // the path and the system's words for the error
    std::string statusText;  // the sentence for the status bar
};

/// One worker thread that serialises and writes the snapshots the window
/// submits, and removes them when asked, in the order asked. A snapshot is
/// written only for the project the store claims; each job holds that claim
/// until it is done, so releasing or changing the claim never lets another
/// editor in before a queued write or removal is over.
///
/// submit(), discard() and flush() are for one thread (the window's, the
/// store's). The failure report runs on the worker thread, one at a time:
/// whoever shows it must post it to its own thread. A failed write leaves the
/// previous snapshot whole, and the project is never touched.
class SnapshotWriter {
public:
    using FailureReport = std::function<void(const SnapshotFailure&)>;

    SnapshotWriter(const SnapshotStore& store, FailureReport onFailure);
    /// Does the jobs still queued, then ends the worker.
    ~SnapshotWriter();
    SnapshotWriter(const SnapshotWriter&) = delete;
    SnapshotWriter& operator=(const SnapshotWriter&) = delete;

    /// Queues snapshot to be written and returns at once. Of the snapshots of
    /// one level queued and not yet begun, only the newest is written. False,
    /// and nothing queued, when snapshot.projectDir and snapshot.levelName are
    /// not the claimed level.
    bool submit(LevelSnapshot snapshot);
    /// Queues the removal of the snapshot of projectDir's level levelName
    /// after everything queued before, so a late write cannot bring it back;
    /// queued writes of it are dropped. False, and nothing queued, when that
    /// level is not claimed.
    bool discard(const std::string& projectDir, const std::string& levelName = LevelName);
    /// Has the worker fault in the memory snapshots are captured into, once, so
    /// the window's captures find it ready. Called when the level first changes,
    /// not at start, where it would only slow the first window down.
    void prepare();
    /// Waits until every queued job, and a preparation asked for, is done.
    void flush();

private:
    struct Job {
        std::shared_ptr<const SnapshotClaim> claim;
        std::optional<LevelSnapshot> snapshot;  // none: remove
    };

    std::shared_ptr<const SnapshotClaim> claimOf(const std::string& projectDir, const std::string& levelName) const;
    void queue(Job job);
    void work();
    void run(const Job& job);

    const SnapshotStore& store_;
    FailureReport onFailure_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool prepareAsked_ = false;
    bool prepared_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace kestrom
