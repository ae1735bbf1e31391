// The field's map-editor tools: fills, rectangles, blocks as brushes, copy, cut and paste, replace, and the field's size in cells.
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

#include "model/level_change.h"

namespace kestrom {

class FieldBrush;
class LevelDocument;
struct EditorPages;

/// On "составление":
/// - Ctrl + right click fills the region of the clicked cell's tile with the
///   brush (Ctrl + Shift empties it); Ctrl + right drag fills the rectangle
///   between two cells, shown as an outline meanwhile; Escape cancels a drag.
/// - The middle button dragged over cells picks them up as the brush; a middle
///   click picks the cell's tile; Escape goes back to one tile. A block brush
///   shows as an outline under the pointer.
/// - Ctrl+C and Ctrl+X put the brush on the clipboard as text (Ctrl+X empties the
///   block's cells), Ctrl+V takes such text as the brush.
/// - Ctrl+H replaces, in the whole field, the tile under the pointer (or of the
///   current cell, where the keyboard is) with the picked tile.
/// - Ctrl+R asks for the field's size in cells.
/// Each change is one step of the document; in a number box or the name field
/// the keys keep their own meaning.
class FieldTools : public QObject {
    Q_OBJECT
public:
    FieldTools(LevelDocument& document, const EditorPages& pages, FieldBrush& brush);

    void copy();
    void cut();
    void paste();
    void replace();
    void resize();
    void escape();

    /// The brush's outline follows a change of the level under a still pointer.
    void changed(const LevelChange& change);

private:
    void dragBegin(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint cell);
    void dragMove(QPoint cell);
    void dragEnd(QPoint cell);
    void dragCancel();
    void hover(int x, int y);
    void showBrushOutline();
    bool keysBelongToTyping() const;
    bool onThePage() const;
    QRect dragArea(QPoint to) const;

    LevelDocument& document_;
    const EditorPages& pages_;
    FieldBrush& brush_;
    Qt::MouseButton dragButton_ = Qt::NoButton;
    bool emptying_ = false;
    QPoint dragStart_;
    QPoint dragTo_;
    QPoint pointerCell_{-1, -1};
};

} // namespace kestrom
