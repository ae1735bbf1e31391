// What the status bar says of the cell or picture point under the pointer.
#pragma once

#include <QPoint>

#include "model/level_change.h"

namespace kestrom {

class LevelDocument;
struct EditorPages;

/// Over the field: the cell, what it holds and what each button does there;
/// over the markup picture: the point. The field's hint follows a cell that
/// changes under a still pointer.
class PointerHints {
public:
    PointerHints(const LevelDocument& document, const EditorPages& pages);

    void changed(const LevelChange& change);

private:
    void overField(int x, int y);
    void refreshFieldHint();
    QString fieldHint(int col, int row) const;

    const LevelDocument& document_;
    const EditorPages& pages_;
    QPoint pointerCell_{-1, -1};
};

} // namespace kestrom
