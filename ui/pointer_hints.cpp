// The field's and the markup picture's pointer hints.
#include "ui/pointer_hints.h"

#include "model/level_document.h"
#include "ui/editor_pages.h"
#include "ui/level_words.h"
#include "widgets/draw_grid.h"
#include "widgets/image.h"
#include "widgets/status_bar.h"

namespace kestrom {

// The lambdas capture this, so each widget handler set here calls into this object whenever the
// grid or the picture reports a move or a leave.
PointerHints::PointerHints(const LevelDocument& document, const EditorPages& pages) : document_(document), pages_(pages)
{
    DrawGrid* field = pages.composition.DrawGrid2;
    field->OnMouseMove = [this](int x, int y) { overField(x, y); };
    field->OnMouseLeave = [this] {
        // Resetting to (-1, -1) marks that no cell is under the pointer; refreshFieldHint checks
        // for this before it rewrites the hint.
        pointerCell_ = QPoint(-1, -1);
        pages_.StatusBar1->clearPointerHint();
    };
    Image* picture = pages.markup.Image3;
    picture->OnMouseMove = [this](int x, int y) {
        // The markup picture's hint is only the pixel point its handler reports, with no lookup
        // into the level.
        pages_.StatusBar1->showPointerHint(QStringLiteral("Точка %1, %2").arg(x).arg(y));
    };
    picture->OnMouseLeave = [this] { pages_.StatusBar1->clearPointerHint(); };
}

void PointerHints::changed(const LevelChange& change)
{
    // Only a change of cells or sizes alters what fieldHint would say; a size change may also
    // leave the remembered cell outside the table, which refreshFieldHint checks.
    if (change.has(LevelChange::Cells) || change.has(LevelChange::Sizes))
        refreshFieldHint();
}

// What the pointer's cell holds, and what each mouse button does there.
QString PointerHints::fieldHint(int col, int row) const
{
    // fieldMap is indexed column first, then row, so callers must pass a cell that inTable has
    // accepted.
    return cellName(col, row) + QStringLiteral(": ") + tileName(document_.level().fieldMap[col][row]) +
           QStringLiteral(". Левая кнопка кладёт или убирает, правая рисует (с Shift стирает), средняя берёт "
                          "фрагмент клетки");
}

void PointerHints::overField(int x, int y)
{
    const QPoint cell = pages_.composition.DrawGrid2->MouseToCell(x, y);
    // A negative column from MouseToCell means the pointer is off the grid, and inTable rejects
    // any cell the level's table does not hold.
    if (cell.x() < 0 || !inTable(cell.x(), cell.y())) {
        pointerCell_ = QPoint(-1, -1);
        pages_.StatusBar1->clearPointerHint();
        return;
    }
    // The cell is kept so that a later change of the level can rewrite the hint while the pointer
    // stays still.
    pointerCell_ = cell;
    pages_.StatusBar1->showPointerHint(fieldHint(cell.x(), cell.y()));
}

void PointerHints::refreshFieldHint()
{
    // The hint is rewritten only while the grid is still under the mouse and the remembered cell
    // is still in the table after the change.
    if (pointerCell_.x() >= 0 && inTable(pointerCell_.x(), pointerCell_.y()) &&
        pages_.composition.DrawGrid2->underMouse())
        pages_.StatusBar1->refreshPointerHint(fieldHint(pointerCell_.x(), pointerCell_.y()));
}

} // namespace kestrom
