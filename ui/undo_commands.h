// Undo and redo in the window: their keys, and what the status bar says of each move.
#pragma once

#include <QObject>

namespace kestrom {

class LevelDocument;
struct EditorPages;

/// Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo, on every page. In a number box
/// or a text field the keys keep their own meaning there. The views show the
/// level put back from the document's notice; the status bar names the step.
class UndoCommands : public QObject {
    Q_OBJECT
public:
    UndoCommands(LevelDocument& document, const EditorPages& pages);

    void undo();
    void redo();

private:
    void step(bool forward);
    bool typingTakesTheKeys(bool undo) const;

    LevelDocument& document_;
    const EditorPages& pages_;
};

} // namespace kestrom
