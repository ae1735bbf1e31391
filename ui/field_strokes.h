// Strokes on the field grid: the right button lays the picked tile in every cell it passes, Shift empties.
#pragma once

#include <Qt>

namespace kestrom {

class TForm1;

/// One stroke, from the right button's press to its release, is one undo step.
/// A laid cell shows its tile and an emptied one the empty-cell picture, as the
/// toggle paints them; a cell already as the stroke would make it is left alone.
/// Without a picked tile a stroke without Shift lays nothing.
class FieldStrokes {
public:
    explicit FieldStrokes(TForm1& form);

    /// Ends a stroke whose release has not come.
    void finish();

private:
    void begin(Qt::KeyboardModifiers modifiers);
    void cell(int col, int row);
    void end();

    TForm1& form_;
    bool open_ = false;
    bool emptying_ = false;
    int changed_ = 0;
};

} // namespace kestrom
