// The undo keys and the repaint after each move through the history.
#include "ui/undo_commands.h"

#include <QAbstractSpinBox>
#include <algorithm>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>

#include "model/tile_slicing.h"
#include "model/undo_history.h"
#include "ui/Unit1.h"
#include "widgets/canvas.h"
#include "widgets/draw_grid.h"
#include "widgets/error_report.h"
#include "widgets/image.h"
#include "widgets/page_control.h"

namespace kestrom {

UndoCommands::UndoCommands(TForm1& form) : QObject(&form), form_(form)
{
    const struct {
        const char* keys;
        void (UndoCommands::*command)();
    } bindings[] = {{"Ctrl+Z", &UndoCommands::undo},
                    {"Ctrl+Shift+Z", &UndoCommands::redo},
                    {"Ctrl+Y", &UndoCommands::redo}};
    for (const auto& b : bindings) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(b.keys)), &form);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, command = b.command] { runHandler([&] { (this->*command)(); }); });
    }
}

// An editable field takes the keys before the shortcut does; a read-only one does
// not, and there the keys still mean the field's own undo, which has nothing to undo.
bool UndoCommands::typingTakesTheKeys(bool undo) const
{
    QWidget* focus = QApplication::focusWidget();
    if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
        undo ? edit->undo() : edit->redo();
        return true;
    }
    for (QWidget* w = focus; w; w = w->parentWidget())
        if (qobject_cast<QAbstractSpinBox*>(w))
            return true;
    return false;
}

void UndoCommands::undo() { step(false); }

void UndoCommands::redo() { step(true); }

void UndoCommands::step(bool forward)
{
    if (typingTakesTheKeys(!forward))
        return;
    form_.finishOpenSteps();
    UndoHistory& history = form_.history();
    const UndoStep* moved = forward ? history.redo(form_.model()) : history.undo(form_.model());
    if (!moved) {
        form_.say(forward ? QStringLiteral("Нечего повторять") : QStringLiteral("Нечего отменять"));
        return;
    }
    show(*moved, forward);
    form_.say((forward ? QStringLiteral("Повторено: ") : QStringLiteral("Отменено: ")) +
              QString::fromStdString(moved->name));
}

// What the page refresh and the markup redraw paint from the level now, repainting
// only the views the step touched.
void UndoCommands::show(const UndoStep& step, bool forward)
{
    LevelModel& model = form_.model();
    const LevelScalars& was = forward ? step.before : step.after;
    const LevelScalars& now = forward ? step.after : step.before;
    DrawGrid* field = form_.DrawGrid2;

    if (const auto& controls = forward ? step.controlsAfter : step.controlsBefore)
        form_.showControls(*controls);

    if (now.tileWidth != was.tileWidth || now.tileHeight != was.tileHeight) {
        field->setDefaultColWidth(model.tileWidth);
        field->setDefaultRowHeight(model.tileHeight);
    }
    if (now.fieldColumns != was.fieldColumns || now.fieldRows != was.fieldRows) {
        // The grid's own reaction to fewer columns would toggle a cell: the level is already as it was.
        field->setCountsSilently(model.fieldColumns, model.fieldRows);
    }

    const bool tilesChanged = now.tileCount != was.tileCount || now.tileWidth != was.tileWidth ||
                              now.tileHeight != was.tileHeight || !step.palette.empty() ||
                              std::any_of(step.rects.begin(), step.rects.end(),
                                          [](const RectChange& r) { return r.table == RectChange::Tiles; });
    if (tilesChanged) {
        form_.DrawGrid1->EraseCells();
        form_.DrawGrid3->EraseCells();
    }

    // A few cells are repainted one by one; more, and the whole field repaints faster.
    constexpr size_t CellsRepaintedAlone = 256;
    if (step.onlyFieldCells() && step.field.cellCount() <= CellsRepaintedAlone) {
        // A cell's tile as the page refresh paints it; an empty one shows the background.
        step.field.forEachCell([&](int32_t c, int32_t r) {
            const int32_t slot = model.fieldMap[c][r];
            field->EraseCell(c, r);
            if (slot != 0 && form_.refreshPaintsSlot(slot))
                field->canvas().CopyRect(field->CellRect(c, r), form_.Image1->canvas(), tileRectOf(model, slot));
        });
    } else {
        field->EraseCells();
        form_.refreshViews();
    }

    if (form_.PageControl1->ActivePage() == form_.TabSheet3)
        form_.pereris();
    form_.refreshFieldHint();
}

} // namespace kestrom
