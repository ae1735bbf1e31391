// The field grid's right-button strokes, each one step of the document.
#include "ui/field_strokes.h"

#include "model/level_document.h"
#include "model/number_text.h"
#include "ui/editor_pages.h"
#include "ui/field_brush.h"
#include "ui/level_words.h"
#include "widgets/draw_grid.h"

namespace kestrom {

FieldStrokes::FieldStrokes(LevelDocument& document, const EditorPages& pages, const FieldBrush& brush)
    : document_(document), pages_(pages), brush_(brush)
{
    DrawGrid* grid = pages.composition.DrawGrid2;
    grid->OnStrokeBegin = [this](Qt::KeyboardModifiers m) { begin(m); };
    grid->OnStrokeCell = [this](int c, int r) { cell(c, r); };
    grid->OnStrokeEnd = [this] { end(); };
}

void FieldStrokes::begin(Qt::KeyboardModifiers modifiers)
{
    emptying_ = modifiers.testFlag(Qt::ShiftModifier);
    changed_ = 0;
    document_.beginStroke();
    if (!emptying_ && !brush_.isBlock() && document_.level().selectedTile == 0)
        pages_.say(QStringLiteral("Сначала выберите фрагмент: мазок правой кнопкой кладёт выбранный фрагмент"));
}

void FieldStrokes::cell(int col, int row)
{
    // An undo in the middle of a stroke closed its step: the rest of it lays nothing.
    if (!document_.strokeOpen())
        return;
    if (!emptying_ && brush_.isBlock()) {
        changed_ += int(document_.stampBlock(col, row, *brush_.block()));
        return;
    }
    const int32_t slot = emptying_ ? 0 : document_.level().selectedTile;
    if (!emptying_ && slot == 0)
        return;
    if (document_.setFieldCell(col, row, slot))
        ++changed_;
}

void FieldStrokes::end()
{
    if (!document_.strokeOpen())
        return;
    // "положена 1 клетка", "положено 5 клеток": the verb agrees with the count.
    const char* what = emptying_ ? countNoun(changed_, "стёрта", "стёрто", "стёрто")
                                 : countNoun(changed_, "положена", "положено", "положено");
    const QString done = QString::fromUtf8(what) + QLatin1Char(' ') + cellsCounted(changed_);
    document_.endStroke(QStringLiteral("мазок (%1)").arg(done).toStdString());
    if (changed_ > 0)
        pages_.say(QStringLiteral("Мазок: %1").arg(done));
}

} // namespace kestrom
