// The tileset view's picks.
#include "ui/tile_picking.h"

#include "model/field_composition.h"
#include "model/level_document.h"
#include "ui/editor_pages.h"
#include "ui/level_words.h"
#include "widgets/image.h"

namespace kestrom {

TilePicking::TilePicking(LevelDocument& document, const EditorPages& pages) : document_(document), pages_(pages)
{
    // Only the left button picks; other buttons and all modifiers are ignored.
    pages.development.Image1->OnMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
        if (button == Qt::LeftButton)
            pickAt(x, y);
    };
}

void TilePicking::pickAt(int x, int y)
{
    const int32_t slot = tileAtPixel(document_.level(), x, y);
    // A slot of 0 means no tile lies under the pixel, e.g. before any split, so nothing is
    // selected.
    if (slot == 0) {
        pages_.say(QStringLiteral("Здесь нет фрагмента: сначала нажмите «разбить»"));
        return;
    }
    pick(slot, QStringLiteral("из набора"));
}

void TilePicking::pick(int32_t slot, const QString& where)
{
    // Selecting goes through the document; the status line then names the tile and where it was
    // picked from.
    document_.selectTile(slot);
    pages_.say(QStringLiteral("Выбрано: %1 (%2)").arg(tileName(slot), where));
}

} // namespace kestrom
