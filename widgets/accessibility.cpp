// Accessibility interfaces for the draw grid, the picture control, the pages and the windows.
#include "widgets/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

#include "widgets/draw_grid.h"
#include "widgets/image.h"
#include "widgets/page_control.h"

namespace kestrom {

// Only siblings after the widget in its parent's child list are checked. A sibling counts only if
// it is a visible non-window widget whose geometry contains the widget's whole geometry, so a
// partial overlap does not hide it. A widget with no parent, a window or a hidden widget is never
// reported as covered.
bool isCoveredBySibling(const QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    if (!parent || widget->isWindow() || widget->isHidden())
        return false;
    const QObjectList& siblings = parent->children();
    // Later children are stacked above earlier ones.
    for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(widget)) + 1; i < siblings.size(); ++i) {
        const auto* above = qobject_cast<const QWidget*>(siblings[i]);
        if (above && !above->isWindow() && !above->isHidden() && above->geometry().contains(widget->geometry()))
            return true;
    }
    return false;
}

namespace {

// The children a reader can reach: every child control but those covered by a sibling.
QList<QWidget*> reachableChildren(const QWidget* widget)
{
    QList<QWidget*> out;
    // The list is rebuilt on every call, and it keeps the order of children(). childCount, child
    // and indexOfChild each rebuild it, so their indexes agree only while no child is shown,
    // hidden or moved in between.
    for (QObject* o : widget->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && !isCoveredBySibling(w))
            out << w;
    }
    return out;
}

/// The editor's own windows: frames named by their title, without the controls
/// that another control covers.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Window) {}

    int childCount() const override { return int(reachableChildren(widget()).size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> kids = reachableChildren(widget());
        // An index outside the reachable list gives nullptr.
        return index >= 0 && index < kids.size() ? QAccessible::queryAccessibleInterface(kids[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        // A covered child, or a widget that is not a direct child, is not in the list, so it gives
        // -1.
        return int(reachableChildren(widget()).indexOf(static_cast<QWidget*>(child->object())));
    }
};

class GridAccessible;

/// One cell of a draw grid, named by what it shows.
class GridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    GridCellAccessible(DrawGrid* grid, int col, int row) : grid_(grid), col_(col), row_(row) {}

    // Becomes invalid once the grid is destroyed, because the QPointer then reads null, or once
    // the grid shrinks below this cell's column or row.
    bool isValid() const override { return grid_ && col_ < grid_->ColCount() && row_ < grid_->RowCount(); }
    // A cell has no QObject of its own, so the grid's indexOfChild finds it through its table cell
    // interface instead.
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(grid_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        if (!grid_)
            return {};
        switch (t) {
        case QAccessible::Name:
            // The grid's OnCellName callback names the cell when it is set; otherwise the name is
            // "column, row", for example "3, 2".
            return grid_->OnCellName ? grid_->OnCellName(col_, row_)
                                     : QStringLiteral("%1, %2").arg(col_).arg(row_);
        case QAccessible::Description:
            return QStringLiteral("столбец %1, строка %2").arg(col_).arg(row_);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!grid_)
            return {};
        const TRect r = grid_->CellRect(col_, row_);
        // CellRect is taken relative to the grid's client area, so clientOrigin is added before
        // the point is mapped to screen coordinates.
        const QPoint topLeft = grid_->mapToGlobal(grid_->clientOrigin() + QPoint(r.Left, r.Top));
        return {topLeft, QSize(r.Right - r.Left, r.Bottom - r.Top)};
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!grid_)
            return s;
        s.focusable = true;
        s.selectable = true;
        // Only the grid's current cell is selected, and it is focused only while the grid itself
        // has the focus. A cell whose rectangle is empty, or one in a hidden grid, is reported as
        // invisible and offscreen.
        const bool current = grid_->Col() == col_ && grid_->Row() == row_;
        s.selected = current;
        s.focused = current && grid_->hasFocus();
        const TRect r = grid_->CellRect(col_, row_);
        s.invisible = r.Right <= r.Left || r.Bottom <= r.Top || !grid_->isVisible();
        s.offscreen = s.invisible;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }

    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return col_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    // Because this is a QPointer, a cell interface that outlives its grid reports empty text and
    // an empty state instead of reading the destroyed widget.
    QPointer<DrawGrid> grid_;
    int col_;
    int row_;
};

/// A draw grid as a table: its cells row by row, the current cell selected.
class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridAccessible(DrawGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}
    // Removes every cell interface this grid registered, looked up by the ids kept in cells_.
    ~GridAccessible() override
    {
        for (QAccessible::Id id : std::as_const(cells_))
            QAccessible::deleteAccessibleInterface(id);
    }

    DrawGrid* grid() const { return static_cast<DrawGrid*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // One child per cell: a grid of 10 columns and 4 rows has 40.
    int childCount() const override { return grid()->ColCount() * grid()->RowCount(); }
    QAccessibleInterface* child(int index) const override
    {
        const int cols = grid()->ColCount();
        if (index < 0 || index >= childCount())
            return nullptr;
        // Cells are numbered row by row. With 10 columns, index 23 is row 2, column 3.
        return cellAt(index / cols, index % cols);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child || child->role() != QAccessible::Cell)
            return -1;
        auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
        // Rejects a cell that belongs to another grid's table.
        if (!cell || cell->table() != this)
            return -1;
        return cell->rowIndex() * grid()->ColCount() + cell->columnIndex();
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint p = grid()->mapFromGlobal(QPoint(x, y)) - grid()->clientOrigin();
        // The screen point is mapped into client coordinates first. MouseToCell gives a negative x
        // when the point is outside the cells, and that case returns no child.
        const QPoint cell = grid()->MouseToCell(p.x(), p.y());
        return cell.x() < 0 ? nullptr : cellAt(cell.y(), cell.x());
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        if (row < 0 || column < 0 || row >= grid()->RowCount() || column >= grid()->ColCount())
            return nullptr;
        // The row goes in the upper 32 bits and the column in the lower: row 2, column 3 gives
        // 0x0000000200000003.
        const quint64 key = (quint64(quint32(row)) << 32) | quint32(column);
        if (const auto found = cells_.constFind(key); found != cells_.constEnd()) {
            // The id can outlive its interface. When the lookup finds nothing, a new cell
            // interface is made and takes over the entry.
            if (QAccessibleInterface* known = QAccessible::accessibleInterface(*found))
                return known;
        }
        auto* cell = new GridCellAccessible(grid(), column, row);
        // Registering gives the interface an id, which Qt keeps for later lookups. cells_ is
        // mutable because cellAt is const.
        cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }
    // A grid always has exactly one current cell, so the count is always 1.
    int selectedCellCount() const override { return 1; }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QAccessibleInterface* current = cellAt(grid()->Row(), grid()->Col());
        return current ? QList<QAccessibleInterface*>{current} : QList<QAccessibleInterface*>{};
    }
    QString columnDescription(int column) const override { return QStringLiteral("столбец %1").arg(column); }
    QString rowDescription(int row) const override { return QStringLiteral("строка %1").arg(row); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return grid()->ColCount(); }
    int rowCount() const override { return grid()->RowCount(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    // Whole rows and columns cannot be picked: a grid has one current cell.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    // Cell interfaces already made, keyed by row and column, so that one cell keeps one interface
    // across queries.
    mutable QHash<quint64, QAccessible::Id> cells_;
};

/// A picture control as an image named by its accessible name.
class ImageAccessible : public QAccessibleWidget, public QAccessibleImageInterface {
public:
    explicit ImageAccessible(Image* image) : QAccessibleWidget(image, QAccessible::Graphic) {}

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ImageInterface)
            return static_cast<QAccessibleImageInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    // The image is described by the control's accessible name.
    QString imageDescription() const override { return text(QAccessible::Name); }
    QSize imageSize() const override
    {
        auto* image = static_cast<Image*>(widget());
        // The size of the loaded picture, or an invalid QSize when there is none.
        return image->hasPicture() ? image->picture().size() : QSize();
    }
    QPoint imagePosition() const override { return widget()->mapToGlobal(QPoint(0, 0)); }
};

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    // Objects that are not widgets, and any class not handled below, return nullptr, so Qt falls
    // back to its other factories and its own interfaces.
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // The class names are compared with their namespace, as the meta-object system reports them.
    if (className == QLatin1String("kestrom::DrawGrid"))
        return new GridAccessible(static_cast<DrawGrid*>(widget));
    if (className == QLatin1String("kestrom::Image"))
        return new ImageAccessible(static_cast<Image*>(widget));
    // Tab pages need no special behaviour beyond the property page role.
    if (className == QLatin1String("kestrom::TabSheet"))
        return new QAccessibleWidget(widget, QAccessible::PropertyPage);
    // The editor's own windows (the most derived class is asked first).
    if (widget->isWindow() && className.startsWith(QLatin1String("kestrom::")) &&
        object->metaObject()->className() == className)
        return new FormAccessible(widget);
    return nullptr;
}

// Set by a test in place of the platform's bridge; see setAccessibilityListener.
void (*listener)(QAccessibleEvent*) = nullptr;

} // namespace

// The static local is initialised only once, so the factory is installed on the first call and
// later calls do nothing.
void installAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

void notifyCurrentCellMoved(DrawGrid* grid)
{
    // Without a reader no cell interfaces are made: a click on a large field stays cheap.
    if (!QAccessible::isActive() && !listener)
        return;
    // The grid's interface comes from the installed factory, so it is a GridAccessible. Without
    // the factory there is no table interface and nothing is reported.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(grid);
    QAccessibleTableInterface* table = iface ? iface->tableInterface() : nullptr;
    // cellAt makes and registers the cell's interface if it does not exist yet.
    QAccessibleInterface* cell = table ? table->cellAt(grid->Row(), grid->Col()) : nullptr;
    if (!cell)
        return;
    // The sizing moves the field's current cell while its button has the focus: a
    // focus event then would pull the reader off the button, so only the selected
    // cell is reported.
    QAccessibleEvent event(cell, grid->hasFocus() ? QAccessible::Focus : QAccessible::Selection);
    // A test listener takes the event in place of Qt's bridge.
    if (listener)
        listener(&event);
    else
        QAccessible::updateAccessibility(&event);
}

// Stores the listener that notifyCurrentCellMoved checks on every call.
void setAccessibilityListener(void (*newListener)(QAccessibleEvent*)) { listener = newListener; }

} // namespace kestrom
