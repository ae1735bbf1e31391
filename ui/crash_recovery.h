// Recovery after a crash in the window: a snapshot two seconds after the last change, and the offer to restore one a dead editor left.
#pragma once

#include <QObject>
#include <QTimer>
#include <memory>
#include <string>

namespace kestrom {

class LevelDocument;
class SnapshotStore;
class SnapshotWriter;
struct EditorPages;
struct LeftSnapshot;
struct LevelSnapshot;

/// About two seconds after the last change the level goes to a snapshot under
/// the user's state folder, one for each level of each project, written away
/// from the window's thread; a successful generation, undoing back to the saved
/// level or closing the window removes it. At the start, and when a level is
/// opened, a snapshot that a dead editor left and that is newer than the
/// level's sources is offered back. A second editor on the same level neither
/// reads nor replaces the first one's snapshot.
class CrashRecovery : public QObject {
    Q_OBJECT
public:
    static constexpr int QuietMilliseconds = 2000;

    CrashRecovery(LevelDocument& document, const EditorPages& pages);
    ~CrashRecovery() override;

    /// At the program's start: the snapshots dead editors left, offered one by
    /// one until one is restored; then the level's own project is claimed.
    void offerAtStart();
    /// The level's project folder or name changed (an import, a generation
    /// under another name): this editor claims that level.
    void projectChanged();
    /// A level was opened: its left snapshot is offered, then it is claimed.
    void projectOpened();
    /// The history changed: the snapshot is written after a quiet while, or
    /// removed when the level is as saved.
    void levelChanged();
    /// The window closes: its snapshot goes, once whatever is queued is done.
    void closing();
    /// The changes were given up: the snapshot that kept them goes now.
    void discard();

    /// Writes the snapshot now instead of after the quiet while, and waits for it (tests).
    void writeNow();
    /// Whether this editor holds its level for snapshots.
    bool claimed() const;

private:
    void claimProject();
    /// Asks about one left snapshot; true when it was restored.
    bool offer(const LeftSnapshot& left);
    void restore(const LevelSnapshot& snapshot);
    void write();

    LevelDocument& document_;
    const EditorPages& pages_;
    std::unique_ptr<SnapshotStore> store_;
    std::unique_ptr<SnapshotWriter> writer_;
    QTimer quiet_;
    std::string claimedProject_;
    std::string claimedLevel_;
};

} // namespace kestrom
