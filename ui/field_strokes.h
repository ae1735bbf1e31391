// Strokes on the field grid: the right button lays the picked tile in every cell it passes, Shift empties.
#pragma once

#include <Qt>

namespace kestrom {

class FieldBrush;
class LevelDocument;
struct EditorPages;

/// One stroke, from the right button's press to its release, is one undo step.
/// A cell already as the stroke would make it is left alone. With a block as the
/// brush every cell passed gets the whole block, its top-left corner there.
/// Without a picked tile a stroke without Shift lays nothing. The field view
/// paints each cell as the document announces it.
class FieldStrokes {
public:
    FieldStrokes(LevelDocument& document, const EditorPages& pages, const FieldBrush& brush);

private:
    void begin(Qt::KeyboardModifiers modifiers);
    void cell(int col, int row);
    void end();

    LevelDocument& document_;
    const EditorPages& pages_;
    const FieldBrush& brush_;
    bool emptying_ = false;
    int changed_ = 0;
};

} // namespace kestrom
