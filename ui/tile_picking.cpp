// The tileset view's and the field's picks.
#include "ui/tile_picking.h"

#include "model/field_composition.h"
#include "model/tile_slicing.h"
#include "ui/Unit1.h"
#include "widgets/draw_grid.h"
#include "widgets/image.h"

namespace kestrom {

TilePicking::TilePicking(TForm1& form) : form_(form)
{
    form.Image1->OnMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
        if (button == Qt::LeftButton)
            pickAt(x, y);
    };
    form.DrawGrid2->OnCellPick = [this](int c, int r) { pickFieldCell(c, r); };
}

void TilePicking::pickAt(int x, int y)
{
    const int32_t slot = tileAtPixel(form_.model(), x, y);
    if (slot == 0) {
        form_.say(QStringLiteral("Здесь нет фрагмента: сначала нажмите «разбить»"));
        return;
    }
    show(slot, QStringLiteral("из набора"));
}

void TilePicking::pickFieldCell(int col, int row)
{
    if (!inTable(col, row))
        return;
    show(form_.model().fieldMap[col][row], QStringLiteral("из клетки %1, %2").arg(col).arg(row));
}

void TilePicking::show(int32_t slot, const QString& where)
{
    selectTile(form_.model(), slot);
    form_.showPickedTile();
    form_.say(QStringLiteral("Выбрано: %1 (%2)").arg(form_.tileName(slot), where));
}

} // namespace kestrom
