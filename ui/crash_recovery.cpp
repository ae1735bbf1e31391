// Snapshots taken a quiet while after each change, and a dead editor's level offered back.
#include "ui/crash_recovery.h"

#include <QWidget>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include "levelfolder/level_opening.h"
#include "model/level_document.h"
#include "recovery/level_snapshot.h"
#include "recovery/recovery_texts.h"
#include "recovery/snapshot_error.h"
#include "recovery/snapshot_store.h"
#include "recovery/snapshot_writer.h"
#include "ui/editor_pages.h"
#include "widgets/error_report.h"
#include "widgets/number_box.h"
#include "widgets/question_box.h"

namespace kestrom {

CrashRecovery::CrashRecovery(LevelDocument& document, const EditorPages& pages)
    : QObject(pages.window), document_(document), pages_(pages)
{
    // The timer is single-shot and restarted by every levelChanged. A snapshot is therefore
    // written only once changes pause for QuietMilliseconds.
    quiet_.setSingleShot(true);
    quiet_.setInterval(QuietMilliseconds);
    connect(&quiet_, &QTimer::timeout, this, [this] { write(); });
    // When the store cannot be made, store_ and writer_ stay null. Every public method checks one
    // of them and returns without doing anything.
    try {
        store_ = std::make_unique<SnapshotStore>();
    } catch (const std::exception& error) {
        // No state folder (no home): the editor works on, only without snapshots.
        pages_.say(QString::fromStdString(snapshotNotWrittenText(error.what())));
        return;
    }
    // The QPointer turns null if this object is destroyed, so a failure report that is still
    // queued after teardown is dropped instead of used.
    QPointer<CrashRecovery> self(this);
    // The writer reports from its own thread; the window hears it on its own.
    writer_ = std::make_unique<SnapshotWriter>(*store_, [self](const SnapshotFailure& failure) {
        const QString text = QString::fromStdString(failure.statusText);
        // Queued on qApp, the lambda runs later on the window's event loop, never on the writer's
        // thread. The text is copied into it by value.
        QMetaObject::invokeMethod(
            qApp, [self, text] {
                if (self)
                    self->pages_.say(text);
            },
            Qt::QueuedConnection);
    });
}

CrashRecovery::~CrashRecovery()
{
    quiet_.stop();
    writer_.reset();  // finishes what is queued
}

bool CrashRecovery::claimed() const
{
    // The claim counts only for the document's current project and level. After another level is
    // opened, this is false until claimProject runs again.
    return store_ && store_->claimed() && claimedProject_ == document_.level().projectDir &&
           claimedLevel_ == document_.levelName();
}

void CrashRecovery::claimProject()
{
    if (!store_)
        return;
    const std::string project = document_.level().projectDir;
    const std::string level = document_.levelName();
    if (claimed())
        return;
    // Refused before: tried again quietly, the other editor may have gone.
    const bool refusedBefore = claimedProject_ == project && claimedLevel_ == level;
    // The pair is recorded even when the claim below fails. A later call for the same level then
    // counts as a retry and stays silent.
    claimedProject_ = project;
    claimedLevel_ = level;
    try {
        // The claim is false when another editor holds the level. That is reported once, like a
        // thrown error.
        if (!store_->claim(project, level) && !refusedBefore)
            pages_.say(QStringLiteral("Уровень %1 открыт и в другом окне редактора: снимков для восстановления после "
                                      "сбоя это окно не пишет")
                           .arg(QString::fromStdString(level)));
    } catch (const std::exception& error) {
        if (!refusedBefore)
            pages_.say(QString::fromStdString(snapshotNotWrittenText(error.what())));
    }
}

void CrashRecovery::offerAtStart()
{
    if (!store_)
        return;
    // The loop stops at the first snapshot restored, so at most one is restored. The ones after it
    // are not offered this time.
    for (const LeftSnapshot& left : store_->leftSnapshots())
        if (offer(left))
            break;
    claimProject();
}

void CrashRecovery::projectChanged() { claimProject(); }

void CrashRecovery::projectOpened()
{
    if (!store_)
        return;
    // The snapshot is offered only when this editor won the claim. A second editor on the same
    // level never restores the first one's snapshot.
    const std::optional<LeftSnapshot> left = store_->leftSnapshotOf(document_.level().projectDir, document_.levelName());
    claimProject();
    if (left && claimed())
        offer(*left);
}

void CrashRecovery::levelChanged()
{
    if (!writer_)
        return;
    // Back at the saved state, a pending write is cancelled and the snapshot removed. It is
    // removed only when claimed, so another editor's snapshot is left alone.
    if (document_.isClean()) {
        quiet_.stop();
        if (claimed())
            writer_->discard(document_.level().projectDir, document_.levelName());
        return;
    }
    writer_->prepare();
    // Starting a running single-shot timer restarts it. For example, edits at 0 s, 1 s and 1.5 s
    // give a single write at 3.5 s.
    quiet_.start();
}

void CrashRecovery::closing()
{
    quiet_.stop();
    if (!writer_)
        return;
    if (claimed())
        writer_->discard(document_.level().projectDir, document_.levelName());
    // Waits until the queued removal and any earlier writes are done, before the window goes.
    writer_->flush();
}

void CrashRecovery::discard()
{
    quiet_.stop();
    if (!writer_ || !claimed())
        return;
    writer_->discard(document_.level().projectDir, document_.levelName());
    writer_->flush();
}

void CrashRecovery::writeNow()
{
    quiet_.stop();
    write();
    if (writer_)
        writer_->flush();
}

// Copies only, on the window's thread; the worker does the rest.
void CrashRecovery::write()
{
    if (!writer_ || document_.isClean())
        return;
    // The claim is renewed on each write because the level's project or name may have changed
    // since the last one.
    claimProject();
    if (!claimed())
        return;
    WindowValues window;
    // The sizes are read from the spin boxes, not the level. A restore can then put the boxes back
    // as they stood.
    window.tileColumns = pages_.development.SpinEdit1->Value();
    window.tileRows = pages_.development.SpinEdit2->Value();
    window.fieldWidth = pages_.composition.SpinEdit3->Value();
    window.fieldHeight = pages_.composition.SpinEdit4->Value();
    window.controls = document_.shownControls();
    writer_->submit(captureSnapshot(document_.level(), window, document_.levelName()));
}

bool CrashRecovery::offer(const LeftSnapshot& left)
{
    try {
        // A damaged snapshot is never offered. Setting it aside returns where it went, and only
        // then is the designer told.
        if (!left.damage.empty()) {
            if (const std::optional<std::string> aside = store_->setAside(left.key))
                pages_.say(QString::fromStdString(snapshotSetAsideText(left.damage, *aside)));
            return false;
        }
        // A snapshot from a newer format is reported but kept in place, not removed.
        if (left.newerFormat) {
            pages_.say(QString::fromStdString(snapshotOfNewerEditorText(left)));
            return false;
        }
        // A snapshot no newer than the level's sources is neither offered nor removed. The caller
        // moves on to the next one.
        if (!left.newerThanSources)
            return false;
        const QString question = QString::fromStdString(recoveryQuestion(left));
        // Any answer but Yes deletes the snapshot for good. The default answer passed here is
        // false.
        if (QuestionBox::ask(pages_.window, question, false) != QuestionBox::Answer::Yes) {
            store_->remove(left.key);
            pages_.say(QStringLiteral("Несохранённый уровень удалён"));
            return false;
        }
        const std::optional<LevelSnapshot> snapshot = store_->read(left.key);
        // When nothing can be read, false lets the caller offer the next snapshot.
        if (!snapshot)
            return false;
        restore(*snapshot);
        return true;
    } catch (const SnapshotError& error) {
        // Damaged between the listing and the reading: set aside all the same.
        if (const std::optional<std::string> aside = store_->setAside(left.key))
            pages_.say(QString::fromStdString(snapshotSetAsideText(error.what(), *aside)));
        return false;
    } catch (const std::exception& error) {
        // Any other failure is shown in a report, and the caller goes on to the next snapshot.
        ErrorReport::show(error);
        return false;
    }
}

// The level as it was, with the window's boxes as they stood; the views repaint from the document.
void CrashRecovery::restore(const LevelSnapshot& snapshot)
{
    QString tilesetNote;
    PixelImage tileset;
    // The tileset is reread only when the snapshot names a project folder. A failed read does not
    // stop the restore; it only adds a note to the status line.
    if (!snapshot.projectDir.empty()) {
        try {
            tileset = readProjectTileset(snapshot.projectDir);
        } catch (const std::exception& error) {
            tilesetNote = QStringLiteral(" Набор фрагментов не прочитан (%1): загрузите его снова.")
                              .arg(QString::fromUtf8(error.what()));
        }
    }
    const WindowValues& window = snapshot.window;
    // The four boxes take the snapshot's values before the document is restored and announces the
    // change.
    pages_.development.SpinEdit1->setValue(window.tileColumns);
    pages_.development.SpinEdit2->setValue(window.tileRows);
    pages_.composition.SpinEdit3->setValue(window.fieldWidth);
    pages_.composition.SpinEdit4->setValue(window.fieldHeight);
    document_.restore(snapshot.level, snapshot.selectedTile, snapshot.labelFontSize, std::move(tileset),
                      snapshot.projectDir, window.controls, snapshot.levelName);
    // The restored project and level may differ from the ones open before, so the claim is
    // renewed.
    claimProject();
    pages_.say(QStringLiteral("Несохранённый уровень восстановлен.") + tilesetNote);
}

} // namespace kestrom
