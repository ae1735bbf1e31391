// Picking any tile: a click on the tileset view, or the middle button on a field cell.
#pragma once

#include <cstdint>

#include <QString>

namespace kestrom {

class TForm1;

/// A left click on the tileset view picks the tile of the last split under the
/// pointer, any of them, not only the 75 the palettes hold; the middle button on
/// a field cell picks that cell's tile. Both show it in the previews, as a
/// palette pick does, and name it in the status bar. A pick is no undo step.
class TilePicking {
public:
    explicit TilePicking(TForm1& form);

    void pickAt(int x, int y);
    void pickFieldCell(int col, int row);

private:
    void show(int32_t slot, const QString& where);

    TForm1& form_;
};

} // namespace kestrom
