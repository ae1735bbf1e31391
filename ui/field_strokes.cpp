// The field grid's right-button strokes, recorded as one step each.
#include "ui/field_strokes.h"

#include "model/tile_slicing.h"
#include "model/undoable_edits.h"
#include "ui/Unit1.h"
#include "widgets/draw_grid.h"

namespace kestrom {

FieldStrokes::FieldStrokes(TForm1& form) : form_(form)
{
    DrawGrid* grid = form.DrawGrid2;
    grid->OnStrokeBegin = [this](Qt::KeyboardModifiers m) { begin(m); };
    grid->OnStrokeCell = [this](int c, int r) { cell(c, r); };
    grid->OnStrokeEnd = [this] { end(); };
}

void FieldStrokes::begin(Qt::KeyboardModifiers modifiers)
{
    form_.finishOpenSteps();
    emptying_ = modifiers.testFlag(Qt::ShiftModifier);
    changed_ = 0;
    form_.history().begin(form_.model());
    open_ = true;
    if (!emptying_ && form_.model().selectedTile == 0)
        form_.say(QStringLiteral("Сначала выберите фрагмент: мазок правой кнопкой кладёт выбранный фрагмент"));
}

void FieldStrokes::cell(int col, int row)
{
    LevelModel& model = form_.model();
    if (!open_ || !inTable(col, row))
        return;
    const int32_t slot = emptying_ ? 0 : model.selectedTile;
    if ((!emptying_ && slot == 0) || model.fieldMap[col][row] == slot)
        return;
    if (emptying_)
        form_.paintFieldCellEmpty(col, row);
    else
        form_.paintFieldCellTile(col, row, slot);
    recordSetFieldCell(form_.history(), model, col, row, slot);
    ++changed_;
    form_.refreshFieldHint();
}

void FieldStrokes::end()
{
    if (!open_)
        return;
    open_ = false;
    const QString what = emptying_ ? QStringLiteral("стёрто") : QStringLiteral("положено");
    const QString name = QStringLiteral("мазок (%1 клеток: %2)").arg(changed_).arg(what);
    form_.history().end(form_.model(), name.toStdString());
    if (changed_ > 0)
        form_.say(QStringLiteral("Мазок: %1 клеток %2").arg(changed_).arg(what));
}

void FieldStrokes::finish() { end(); }

} // namespace kestrom
