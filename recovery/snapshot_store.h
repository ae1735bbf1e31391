// Where snapshots live, one per project under the user's state folder, and who may touch which.
#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/level_name.h"
#include "recovery/level_snapshot.h"
#include "recovery/snapshot_claim.h"

namespace kestrom {

/// The key of the snapshot of a level without a project folder yet.
inline constexpr const char* NoProjectKey = "no-project";

/// The folder of all snapshots: "snapshots" beside backupsFolder(), that is
/// $XDG_STATE_HOME/kestrom/snapshots or ~/.local/state/kestrom/snapshots.
/// Raises FileError (ENOENT) when there is no home folder either.
std::string snapshotsFolder();

/// The name the snapshot of a project's level goes by: projectBackupsName()
/// of its canonical path ("project1-3f09a2c4"), or NoProjectKey for an empty
/// one, and for any level but LevelName a dot and the level's name
/// ("project1-3f09a2c4.Etap2"). LevelName's is the project's alone, as every
/// snapshot was before levels had names, so those are found as its.
std::string snapshotKey(const std::string& projectDir, const std::string& levelName = LevelName);

/// A snapshot that no live editor holds: one left by an editor that died.
struct LeftSnapshot {
    std::string key;
    std::string projectDir;  // as the snapshot holds it; empty when damaged or for no project
    std::string levelName = LevelName;  // as the snapshot holds it
    std::time_t writtenAt = 0;  // the file's modification time
    /// Written after the level's two sources (src/Etap0.java and
    /// src/Ogetap0.java for Etap0) in its project, each that exists: the level
    /// in it was never generated. When false the sources are newer, and the
    /// snapshot has nothing to offer.
    bool newerThanSources = false;
    /// Why it cannot be read (SnapshotError's or FileError's text); empty when it can.
    std::string damage;
    /// Whole but written by a newer editor: to be left alone, not set aside.
    bool newerFormat = false;
};

/// The snapshots folder as this editor sees it: the one level of a project it
/// claims (at most one at a time) and the snapshots other editors left.
///
/// A snapshot is only ever read, written, removed or set aside while its lock
/// is held: by this store's claim, by the writer's jobs, or for a moment by
/// the calls below. Call every member from one thread (the window's); the
/// claim handed to SnapshotWriter is safe on its worker.
///
/// At start: leftSnapshots() first, then claim() of the level, so that a
/// snapshot of the same level left by a dead editor is offered before this
/// editor's own writes replace it. On opening level L of project P:
/// leftSnapshotOf(P, L), then claim(P, L), and offer the snapshot only when the
/// claim succeeded.
class SnapshotStore {
public:
    explicit SnapshotStore(std::string folder = snapshotsFolder());
    ~SnapshotStore();
    SnapshotStore(const SnapshotStore&) = delete;
    SnapshotStore& operator=(const SnapshotStore&) = delete;

    const std::string& folder() const { return folder_; }

    /// Takes the snapshot of projectDir's level levelName for this editor, and
    /// lets go of the level claimed before (its lock stays with the writer's jobs queued
    /// for it until they are done). True when claimed, or already claimed;
    /// false while another live editor holds it: this editor then writes no
    /// snapshot for it and offers none of it. Creates the folder (private to
    /// the user), clears temporary files a dead editor left for that key.
    /// Raises FileError when the folder or the lock file cannot be made; no
    /// project is claimed then.
    bool claim(const std::string& projectDir, const std::string& levelName = LevelName);
    /// Lets go of the project claimed, as claim() lets go of it.
    void release();
    /// The claim in force, or null.
    std::shared_ptr<const SnapshotClaim> claimed() const { return claimed_; }

    /// The snapshots no live editor holds, newest first. Never the claimed
    /// project's. Unreadable ones come with damage set, never a raise.
    std::vector<LeftSnapshot> leftSnapshots() const;
    /// The one of projectDir's level levelName, if it is such.
    std::optional<LeftSnapshot> leftSnapshotOf(const std::string& projectDir,
                                               const std::string& levelName = LevelName) const;

    /// The snapshot of key, its bytes read under the lock and parsed after.
    /// None when there is none, or another live editor holds it. Raises
    /// SnapshotError when it is damaged or cannot be read.
    std::optional<LevelSnapshot> read(const std::string& key) const;
    /// Removes a left snapshot; false when another live editor holds it. For
    /// the claimed project use SnapshotWriter::discard, which comes after the
    /// writes queued. Raises FileError when it cannot be removed.
    bool remove(const std::string& key) const;
    /// Renames a damaged snapshot aside, "<key>.damaged-2026-12-16_14-05-09.json",
    /// out of every listing, for whoever wants to look at it; the new path, or
    /// none when there is nothing to set aside or another live editor holds it.
    /// Raises FileError when it cannot be renamed.
    std::optional<std::string> setAside(const std::string& key) const;

private:
    /// The lock for a moment's work on key: the claim when it is key's, a
    /// fresh one otherwise; null while another live editor holds it.
    std::shared_ptr<const SnapshotClaim> lockFor(const std::string& key) const;
    std::optional<LeftSnapshot> inspect(const std::string& key) const;

    std::string folder_;
    std::shared_ptr<const SnapshotClaim> claimed_;
};

} // namespace kestrom
