// The writer's queue: the newest snapshot of a project replaces the older ones still waiting.
#include "recovery/snapshot_writer.h"

#include <exception>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "recovery/recovery_texts.h"
#include "recovery/snapshot_format.h"

namespace kestrom {

namespace {

constexpr size_t KeptLevelBlocks = 2;

} // namespace

SnapshotWriter::SnapshotWriter(const SnapshotStore& store, FailureReport onFailure)
    : store_(store), onFailure_(std::move(onFailure)), worker_([this] { work(); })
{
}

SnapshotWriter::~SnapshotWriter()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

std::shared_ptr<const SnapshotClaim> SnapshotWriter::claimOf(const std::string& projectDir,
                                                             const std::string& levelName) const
{
    std::shared_ptr<const SnapshotClaim> claim = store_.claimed();
    if (!claim)
        return nullptr;
    // Captured folders are absolute, as claimed ones are: the text alone mostly decides.
    if (claim->projectDir() == projectDir && claim->levelName() == levelName)
        return claim;
    return claim->key() == snapshotKey(absoluteFolder(projectDir), levelName) ? claim : nullptr;
}

bool SnapshotWriter::submit(LevelSnapshot snapshot)
{
    std::shared_ptr<const SnapshotClaim> claim = claimOf(snapshot.projectDir, snapshot.levelName);
    if (!claim)
        return false;
    queue({std::move(claim), std::move(snapshot)});
    return true;
}

bool SnapshotWriter::discard(const std::string& projectDir, const std::string& levelName)
{
    std::shared_ptr<const SnapshotClaim> claim = claimOf(projectDir, levelName);
    if (!claim)
        return false;
    queue({std::move(claim), std::nullopt});
    return true;
}

void SnapshotWriter::prepare()
{
    {
        const std::lock_guard lock(mutex_);
        if (prepareAsked_)
            return;
        prepareAsked_ = true;
    }
    wake_.notify_one();
}

void SnapshotWriter::queue(Job job)
{
    // What a newer job of the same project makes pointless is freed outside the lock.
    std::vector<Job> dropped;
    {
        const std::lock_guard lock(mutex_);
        for (auto it = jobs_.begin(); it != jobs_.end();) {
            if (it->snapshot && it->claim->key() == job.claim->key()) {
                dropped.push_back(std::move(*it));
                it = jobs_.erase(it);
            } else {
                ++it;
            }
        }
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void SnapshotWriter::flush()
{
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_ && prepared_ == prepareAsked_; });
}

void SnapshotWriter::work()
{
    // A batch thread never preempts the one that woke it, so submit() returns
    // before serialising starts; niced, it yields to the window under load.
    const sched_param none{};
    ::pthread_setschedparam(::pthread_self(), SCHED_BATCH, &none);
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty() || prepared_ != prepareAsked_; });
        if (prepared_ != prepareAsked_) {
            lock.unlock();
            try {
                // Room for a snapshot being captured while another one is written.
                LevelValue::keepBlocks(KeptLevelBlocks);
            } catch (const std::bad_alloc&) {
                // Captures then take their memory as they go.
            }
            lock.lock();
            prepared_ = true;
            idle_.notify_all();
            continue;
        }
        if (jobs_.empty())
            return;
        std::optional<Job> job(std::move(jobs_.front()));
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        run(*job);
        job.reset();  // the snapshot's memory and the claim go before the next one is taken
        lock.lock();
        busy_ = false;
        idle_.notify_all();
    }
}

void SnapshotWriter::run(const Job& job)
{
    try {
        if (job.snapshot)
            job.claim->writeSnapshot(snapshotJson(*job.snapshot));
        else
            job.claim->removeSnapshot();
    } catch (const std::exception& error) {
        if (!onFailure_)
            return;
        const SnapshotFailure failure{
            .projectDir = job.claim->projectDir(),
            .reason = error.what(),
            .statusText = job.snapshot ? snapshotNotWrittenText(error.what()) : snapshotNotRemovedText(error.what()),
        };
        try {
            onFailure_(failure);
        } catch (...) {
            // A report that fails has nowhere to go; the worker goes on.
        }
    }
}

} // namespace kestrom
