// The field's map-editor tools: each gesture read from the grid, each change handed to the document.
#include "ui/field_tools.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <QWidget>
#include <algorithm>

#include "model/level_document.h"
#include "ui/editor_pages.h"
#include "ui/field_brush.h"
#include "ui/level_words.h"
#include "widgets/draw_grid.h"
#include "widgets/error_report.h"
#include "widgets/page_control.h"
#include "widgets/size_dialog.h"
#include "widgets/status_bar.h"

namespace kestrom {

namespace {

// A 1 x 1 block is named by its tile. A larger one is named by its size, so a 3 x 2 block reads
// "блок" with dimensions(3, 2).
QString blockName(const TileBlock& block)
{
    return block.isSingle() ? tileName(block.cells[0])
                            : QStringLiteral("блок %1").arg(dimensions(block.columns, block.rows));
}

} // namespace

FieldTools::FieldTools(LevelDocument& document, const EditorPages& pages, FieldBrush& brush)
    : QObject(pages.window), document_(document), pages_(pages), brush_(brush)
{
    DrawGrid* grid = pages.composition.DrawGrid2;
    // Each grid callback captures this and forwards to a member, so every drag the grid reports
    // goes through dragBegin, dragMove, then dragEnd or dragCancel.
    grid->OnCellDragBegin = [this](Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint c) { dragBegin(b, m, c); };
    grid->OnCellDragMove = [this](QPoint c) { dragMove(c); };
    grid->OnCellDragEnd = [this](QPoint c) { dragEnd(c); };
    grid->OnCellDragCancel = [this] { dragCancel(); };
    // The pointer's hint keeps its place: the outline comes after it.
    auto hint = grid->OnMouseMove;
    grid->OnMouseMove = [this, hint](int x, int y) {
        if (hint)
            hint(x, y);
        hover(x, y);
    };
    auto left = grid->OnMouseLeave;
    // The earlier leave handler runs first. Then pointerCell_ becomes (-1, -1), which
    // showBrushOutline and replace read as no cell under the pointer. During a drag the outline is
    // left alone, so the dragged rectangle stays drawn while the pointer is outside.
    grid->OnMouseLeave = [this, left] {
        if (left)
            left();
        pointerCell_ = QPoint(-1, -1);
        if (dragButton_ == Qt::NoButton)
            pages_.composition.DrawGrid2->setOutline({});
    };

    const struct {
        const char* keys;
        void (FieldTools::*command)();
    } bindings[] = {{"Ctrl+C", &FieldTools::copy},    {"Ctrl+X", &FieldTools::cut},    {"Ctrl+V", &FieldTools::paste},
                    {"Ctrl+H", &FieldTools::replace}, {"Ctrl+R", &FieldTools::resize}, {"Esc", &FieldTools::escape}};
    // Keys of the page: elsewhere Escape and the rest keep whatever they mean there (the play-test's Escape).
    for (const auto& b : bindings) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(b.keys)), pages.composition.TabSheet2);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // Each shortcut keeps its own member pointer. When it fires it checks again that the page
        // is active and that no typing widget holds focus, then runs the command inside
        // runHandler.
        connect(shortcut, &QShortcut::activated, this, [this, command = b.command] {
            if (onThePage() && !keysBelongToTyping())
                runHandler([&] { (this->*command)(); });
        });
    }
}

bool FieldTools::onThePage() const { return pages_.PageControl1->ActivePage() == pages_.composition.TabSheet2; }

// A number box or a text field keeps its own meaning of the keys.
bool FieldTools::keysBelongToTyping() const
{
    // This walks up from the focused widget through its parents, so focus on a child of a spin box
    // or line edit also counts. With no focused widget the loop never runs and the result is
    // false.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QLineEdit*>(w))
            return true;
    return false;
}

// ---- Drags on the grid ----

// Both corners are cells of the rectangle, whichever way the drag went.
QRect FieldTools::dragArea(QPoint to) const
{
    // QRect built from two points includes both cells. A drag from (5, 2) to (3, 4) gives corners
    // (3, 2) and (5, 4), a rectangle 3 wide and 3 high.
    return QRect(QPoint(std::min(dragStart_.x(), to.x()), std::min(dragStart_.y(), to.y())),
                 QPoint(std::max(dragStart_.x(), to.x()), std::max(dragStart_.y(), to.y())));
}

void FieldTools::dragBegin(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint cell)
{
    // Any step the document still has open is finished before the drag records its own state.
    document_.finishOpenSteps();
    dragButton_ = button;
    emptying_ = modifiers.testFlag(Qt::ShiftModifier);
    dragStart_ = dragTo_ = cell;
    // The outline starts as the single pressed cell and then grows with dragMove.
    pages_.composition.DrawGrid2->setOutline(QRect(cell, cell));
}

void FieldTools::dragMove(QPoint cell)
{
    dragTo_ = cell;
    const QRect area = dragArea(cell);
    pages_.composition.DrawGrid2->setOutline(area);
    const QString size = dimensions(area.width(), area.height());
    // A middle drag is a block pick. Any other button is a fill, or a clear when Shift was held at
    // the press; Shift pressed or released mid-drag changes nothing.
    pages_.say(dragButton_ == Qt::MiddleButton
                   ? QStringLiteral("Блок %1: отпустите, чтобы взять его кистью; Esc — отмена").arg(size)
                   : QStringLiteral("Прямоугольник %1: отпустите, чтобы %2; Esc — отмена")
                         .arg(size, emptying_ ? QStringLiteral("очистить") : QStringLiteral("залить")));
}

void FieldTools::dragEnd(QPoint cell)
{
    // The button is kept locally because dragButton_ goes back to NoButton at once. From then on
    // hover and changed draw the brush outline again.
    const Qt::MouseButton button = dragButton_;
    dragButton_ = Qt::NoButton;
    pages_.composition.DrawGrid2->setOutline({});
    const QRect area = dragArea(cell);
    // Releasing on the start cell counts as a click. A middle click picks that cell's tile; a fill
    // click floods a region instead of filling a rectangle.
    const bool click = cell == dragStart_;
    if (button == Qt::MiddleButton) {
        if (click) {
            // fieldMap is indexed column first, then row.
            const int32_t slot = document_.level().fieldMap[cell.x()][cell.y()];
            document_.selectTile(slot);
            pages_.say(QStringLiteral("Выбрано: %1 (из клетки %2, %3)").arg(tileName(slot)).arg(cell.x()).arg(cell.y()));
        } else {
            // The field area is kept alongside the block, which lets Ctrl+X empty those same cells
            // later.
            brush_.setBlock(TileBlock::fromField(document_.level(), area.x(), area.y(), area.width(), area.height()),
                            CellArea{area.x(), area.y(), area.width(), area.height()});
            pages_.say(QStringLiteral("Кисть: блок %1 из клеток %2, %3 – %4, %5; правая кнопка кладёт его, Esc — "
                                      "один фрагмент")
                           .arg(dimensions(area.width(), area.height()))
                           .arg(area.left())
                           .arg(area.top())
                           .arg(area.right())
                           .arg(area.bottom()));
        }
        // After a pick the outline shows the new block at the pointer, or is cleared if the brush
        // is a single tile.
        showBrushOutline();
        return;
    }
    // Shift ignores the brush and fills with slot 0, the empty tile.
    const TileBlock brush = emptying_ ? TileBlock::single(0) : brush_.current();
    // A single-tile brush of slot 0 means nothing is picked. The release then changes nothing and
    // records no step.
    if (!emptying_ && brush.isSingle() && brush.cells[0] == 0) {
        pages_.say(QStringLiteral("Сначала выберите фрагмент: заливка кладёт выбранный фрагмент (с Shift очищает)"));
        return;
    }
    if (click) {
        // fillRegion returns how many cells changed. Zero means the region already held the brush.
        const int64_t changed = document_.fillRegion(cell.x(), cell.y(), brush);
        pages_.say(changed == 0 ? QStringLiteral("Заливка ничего не меняет: эти клетки уже такие")
                                : QStringLiteral("Заливка: %1").arg(cellsCounted(changed)));
    } else {
        // The corners go to the document in drag order, not sorted. The sorted area is used only
        // for the size shown in the text.
        const int64_t changed = document_.fillRectangle(dragStart_.x(), dragStart_.y(), cell.x(), cell.y(), brush);
        const QString size = dimensions(area.width(), area.height());
        pages_.say(changed == 0 ? QStringLiteral("Прямоугольник %1 ничего не меняет: эти клетки уже такие").arg(size)
                                : QStringLiteral("Прямоугольник %1").arg(size));
    }
    showBrushOutline();
}

void FieldTools::dragCancel()
{
    // Fills happen only in dragEnd, so a cancelled drag has touched no cell.
    dragButton_ = Qt::NoButton;
    pages_.composition.DrawGrid2->setOutline({});
    pages_.say(QStringLiteral("Отменено, поле не изменилось"));
    showBrushOutline();
}

// ---- The block under the pointer ----

void FieldTools::hover(int x, int y)
{
    // The pointer cell is tracked during a drag too, so the block outline appears in the right
    // place as soon as the drag ends.
    pointerCell_ = pages_.composition.DrawGrid2->MouseToCell(x, y);
    if (dragButton_ == Qt::NoButton)
        showBrushOutline();
}

void FieldTools::showBrushOutline()
{
    DrawGrid* grid = pages_.composition.DrawGrid2;
    // The outline is cleared when the brush is a single tile, when no cell is known, or when the
    // pointer is off the grid.
    if (!brush_.isBlock() || pointerCell_.x() < 0 || !grid->underMouse()) {
        grid->setOutline({});
        return;
    }
    const TileBlock& block = *brush_.block();
    // The block's top-left corner sits on the pointer cell and the outline has the block's size,
    // matching where a right click would stamp it.
    grid->setOutline(QRect(pointerCell_.x(), pointerCell_.y(), block.columns, block.rows));
}

void FieldTools::changed(const LevelChange& change)
{
    // If this runs before FieldBrush::changed handles the same change, the brush is still a block
    // and its outline stays. During a drag the drag's own rectangle keeps the grid's outline.
    if (change.has(LevelChange::Picked) && dragButton_ == Qt::NoButton)
        showBrushOutline();
}

// ---- Keys ----

void FieldTools::copy()
{
    // With no block, current() yields the picked tile as a 1 x 1 block, so Ctrl+C copies that
    // single tile as text.
    const TileBlock brush = brush_.current();
    QGuiApplication::clipboard()->setText(QString::fromStdString(tileBlockText(brush)));
    pages_.say(QStringLiteral("Скопировано: %1").arg(blockName(brush)));
}

void FieldTools::cut()
{
    const TileBlock brush = brush_.current();
    QGuiApplication::clipboard()->setText(QString::fromStdString(tileBlockText(brush)));
    // A pasted block or a single tile has no source area. Cut then only copies and empties
    // nothing.
    if (!brush_.source()) {
        pages_.say(QStringLiteral("Скопировано: %1; вырезать нечего — кисть не взята с поля").arg(blockName(brush)));
        return;
    }
    const CellArea& from = *brush_.source();
    // The area's inclusive corners are its start plus size minus one: column 4 with 3 columns
    // empties columns 4 to 6. The brush keeps its block and source afterwards.
    const int64_t emptied = document_.fillRectangle(from.column, from.row, from.column + from.columns - 1,
                                                    from.row + from.rows - 1, TileBlock::single(0));
    pages_.say(QStringLiteral("Вырезано: %1, очищено %2").arg(blockName(brush), cellsCounted(emptied)));
}

void FieldTools::paste()
{
    const QString text = QGuiApplication::clipboard()->text();
    // The text is checked against tileCount. On a problem the brush stays exactly as it was.
    const auto read = parseTileBlock(text.toStdString(), document_.level().tileCount);
    if (const auto* problem = std::get_if<BlockTextProblem>(&read)) {
        // A column of 0 or less names only the row.
        const QString where = problem->column > 0
                                  ? QStringLiteral("строка %1, столбец %2").arg(problem->row).arg(problem->column)
                                  : QStringLiteral("строка %1").arg(problem->row);
        pages_.say(QStringLiteral("Вставка отклонена, кисть прежняя: %1: %2")
                       .arg(where, QString::fromStdString(problem->what)));
        return;
    }
    const TileBlock& block = std::get<TileBlock>(read);
    // A single tile goes through the document's pick like any other pick, rather than becoming a 1
    // x 1 block brush.
    if (block.isSingle()) {
        document_.selectTile(block.cells[0]);
    } else {
        // A pasted block has no source area, so a following Ctrl+X only copies it.
        brush_.setBlock(block);
        showBrushOutline();
    }
    pages_.say(QStringLiteral("Вставлено кистью: %1; правая кнопка кладёт").arg(blockName(block)));
}

void FieldTools::replace()
{
    DrawGrid* grid = pages_.composition.DrawGrid2;
    // The pointer cell counts only while the pointer is over the grid. Otherwise, if the grid has
    // focus, its current cell serves for keyboard use.
    QPoint cell = grid->underMouse() ? pointerCell_ : QPoint(-1, -1);
    if (cell.x() < 0 && grid->hasFocus())
        cell = QPoint(grid->Col(), grid->Row());
    const LevelModel& level = document_.level();
    // This rejects no cell, cells outside the table, and cells beyond the field's current columns
    // or rows.
    if (cell.x() < 0 || !inTable(cell.x(), cell.y()) || cell.x() >= level.fieldColumns || cell.y() >= level.fieldRows) {
        pages_.say(QStringLiteral("Наведите указатель на клетку с фрагментом, который заменить"));
        return;
    }
    const int32_t from = level.fieldMap[cell.x()][cell.y()];
    const int32_t to = level.selectedTile;
    // The picked tile may be slot 0, in which case every cell holding the source tile is emptied.
    if (from == to) {
        pages_.say(QStringLiteral("Замена: в клетке уже %1, менять нечего").arg(tileName(to)));
        return;
    }
    const int64_t replaced = document_.replaceTile(from, to);
    pages_.say(QStringLiteral("Замена: %1 на %2, %3")
                   .arg(from == 0 ? QStringLiteral("пусто") : QStringLiteral("фрагмент %1").arg(from),
                        to == 0 ? QStringLiteral("пусто") : QString::number(to), cellsCounted(replaced)));
}

void FieldTools::resize()
{
    const LevelModel& level = document_.level();
    // The dialog offers the current counts and is limited by TableSize. A cancel returns nothing
    // and the field is left untouched.
    const std::optional<QSize> size = SizeDialog::ask(pages_.window, QStringLiteral("Размер поля в клетках…"),
                                                      QSize(level.fieldColumns, level.fieldRows), TableSize);
    if (!size)
        return;
    document_.resizeField(size->width(), size->height());
    // level refers to the document's level, so the message shows the counts the document actually
    // set.
    pages_.say(QStringLiteral("Размер поля в клетках: %1").arg(dimensions(level.fieldColumns, level.fieldRows)));
}

void FieldTools::escape()
{
    if (dragButton_ != Qt::NoButton) {
        // The grid ends its own drag, and the brush is left as it is.
        pages_.composition.DrawGrid2->cancelCellDrag();
        return;
    }
    // Escape with a single-tile brush and no drag does nothing and says nothing.
    if (!brush_.isBlock())
        return;
    brush_.toOneTile();
    showBrushOutline();
    pages_.say(QStringLiteral("Кисть: %1").arg(tileName(document_.level().selectedTile)));
}

} // namespace kestrom
