// Picking any tile: a click on the tileset view.
#pragma once

#include <QString>
#include <cstdint>

namespace kestrom {

class LevelDocument;
struct EditorPages;

/// A left click on the tileset view picks the tile of the last split under the
/// pointer, any of them, not only the 75 the palettes hold. The previews show it
/// as a palette pick shows it, and the status bar names it. A pick is no undo step.
class TilePicking {
public:
    TilePicking(LevelDocument& document, const EditorPages& pages);

    void pickAt(int x, int y);

private:
    void pick(int32_t slot, const QString& where);

    LevelDocument& document_;
    const EditorPages& pages_;
};

} // namespace kestrom
