// Snapshots taken a quiet while after each change, and a dead editor's level offered back.
#include "ui/crash_recovery.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include "imageio/bmp_reader.h"
#include "imageio/tileset_import.h"
#include "model/tile_slicing.h"
#include "recovery/level_snapshot.h"
#include "recovery/recovery_texts.h"
#include "recovery/snapshot_error.h"
#include "recovery/snapshot_store.h"
#include "recovery/snapshot_writer.h"
#include "ui/Unit1.h"
#include "ui/play_test.h"
#include "widgets/canvas.h"
#include "widgets/draw_grid.h"
#include "widgets/error_report.h"
#include "widgets/image.h"
#include "widgets/number_box.h"
#include "widgets/page_control.h"
#include "widgets/question_box.h"

namespace kestrom {

CrashRecovery::CrashRecovery(TForm1& form) : QObject(&form), form_(form)
{
    quiet_.setSingleShot(true);
    quiet_.setInterval(QuietMilliseconds);
    connect(&quiet_, &QTimer::timeout, this, [this] { write(); });
    try {
        store_ = std::make_unique<SnapshotStore>();
    } catch (const std::exception& error) {
        // No state folder (no home): the editor works on, only without snapshots.
        form_.say(QString::fromStdString(snapshotNotWrittenText(error.what())));
        return;
    }
    QPointer<CrashRecovery> self(this);
    // The writer reports from its own thread; the window hears it on its own.
    writer_ = std::make_unique<SnapshotWriter>(*store_, [self](const SnapshotFailure& failure) {
        const QString text = QString::fromStdString(failure.statusText);
        QMetaObject::invokeMethod(
            qApp, [self, text] {
                if (self)
                    self->form_.say(text);
            },
            Qt::QueuedConnection);
    });
}

CrashRecovery::~CrashRecovery()
{
    quiet_.stop();
    writer_.reset();  // finishes what is queued
}

bool CrashRecovery::claimed() const { return store_ && store_->claimed() && claimedProject_ == form_.model().projectDir; }

void CrashRecovery::claimProject()
{
    if (!store_)
        return;
    const std::string project = form_.model().projectDir;
    if (claimed())
        return;
    // Refused before: tried again quietly, the other editor may have gone.
    const bool refusedBefore = claimedProject_ == project;
    claimedProject_ = project;
    try {
        if (!store_->claim(project) && !refusedBefore)
            form_.say(QStringLiteral("Проект открыт и в другом окне редактора: снимков для восстановления после "
                                     "сбоя это окно не пишет"));
    } catch (const std::exception& error) {
        if (!refusedBefore)
            form_.say(QString::fromStdString(snapshotNotWrittenText(error.what())));
    }
}

void CrashRecovery::offerAtStart()
{
    if (!store_)
        return;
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
    const std::optional<LeftSnapshot> left = store_->leftSnapshotOf(form_.model().projectDir);
    claimProject();
    if (left && claimed())
        offer(*left);
}

void CrashRecovery::levelChanged()
{
    if (!writer_)
        return;
    if (form_.history().isClean()) {
        quiet_.stop();
        if (claimed())
            writer_->discard(form_.model().projectDir);
        return;
    }
    writer_->prepare();
    quiet_.start();
}

void CrashRecovery::closing()
{
    quiet_.stop();
    if (!writer_)
        return;
    if (claimed())
        writer_->discard(form_.model().projectDir);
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
    if (!writer_ || form_.history().isClean())
        return;
    claimProject();
    if (!claimed())
        return;
    WindowValues window;
    window.tileColumns = form_.SpinEdit1->Value();
    window.tileRows = form_.SpinEdit2->Value();
    window.fieldWidth = form_.SpinEdit3->Value();
    window.fieldHeight = form_.SpinEdit4->Value();
    window.controls = form_.shownControls();
    writer_->submit(captureSnapshot(form_.model(), window));
}

bool CrashRecovery::offer(const LeftSnapshot& left)
{
    try {
        if (!left.damage.empty()) {
            if (const std::optional<std::string> aside = store_->setAside(left.key))
                form_.say(QString::fromStdString(snapshotSetAsideText(left.damage, *aside)));
            return false;
        }
        if (left.newerFormat) {
            form_.say(QString::fromStdString(snapshotOfNewerEditorText(left)));
            return false;
        }
        if (!left.newerThanSources)
            return false;
        const QString question = QString::fromStdString(recoveryQuestion(left));
        if (QuestionBox::ask(&form_, question, false) != QuestionBox::Answer::Yes) {
            store_->remove(left.key);
            form_.say(QStringLiteral("Несохранённый уровень удалён"));
            return false;
        }
        const std::optional<LevelSnapshot> snapshot = store_->read(left.key);
        if (!snapshot)
            return false;
        restore(*snapshot);
        return true;
    } catch (const SnapshotError& error) {
        // Damaged between the listing and the reading: set aside all the same.
        if (const std::optional<std::string> aside = store_->setAside(left.key))
            form_.say(QString::fromStdString(snapshotSetAsideText(error.what(), *aside)));
        return false;
    } catch (const std::exception& error) {
        ErrorReport::show(error);
        return false;
    }
}

// The level as it was, and the window showing it as its views would after each step.
void CrashRecovery::restore(const LevelSnapshot& snapshot)
{
    LevelModel& model = form_.model();
    form_.finishOpenSteps();
    if (form_.playTest().running())
        form_.playTest().stop();
    QString tilesetNote;
    PixelImage tileset;
    if (!snapshot.projectDir.empty()) {
        try {
            tileset = readBmpFile(snapshot.projectDir + IntermediateBmpName);
        } catch (const std::exception& error) {
            tilesetNote = QStringLiteral(" Набор фрагментов не прочитан (%1): загрузите его снова.")
                              .arg(QString::fromUtf8(error.what()));
        }
    }
    applySnapshot(snapshot, model);
    model.projectDir = snapshot.projectDir;
    form_.Image1->setPicture(PixelImage(tileset));
    model.tileset = std::move(tileset);

    const WindowValues& window = snapshot.window;
    form_.SpinEdit1->setValue(window.tileColumns);
    form_.SpinEdit2->setValue(window.tileRows);
    form_.SpinEdit3->setValue(window.fieldWidth);
    form_.SpinEdit4->setValue(window.fieldHeight);
    form_.showControls(window.controls);

    DrawGrid* field = form_.DrawGrid2;
    field->setDefaultColWidth(model.tileWidth);
    field->setDefaultRowHeight(model.tileHeight);
    // The level is as it was: the grid's reaction to its counts must toggle nothing.
    field->setCountsSilently(model.fieldColumns, model.fieldRows);
    form_.DrawGrid1->EraseCells();
    form_.DrawGrid3->EraseCells();
    field->EraseCells();
    form_.refreshViews();
    form_.showPickedTile();
    if (form_.PageControl1->ActivePage() == form_.TabSheet3)
        form_.pereris();

    // Restored, never generated: a changed level with a history of its own.
    form_.history().reset(false);
    claimProject();
    form_.say(QStringLiteral("Несохранённый уровень восстановлен.") + tilesetNote);
}

} // namespace kestrom
