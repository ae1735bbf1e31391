// Undo and redo in the window: their keys, and the views shown again from the level they give back.
#pragma once

#include <QObject>

namespace kestrom {

class TForm1;
struct UndoStep;

/// Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo, on every page. In a number box
/// or a text field the keys keep their own meaning there. After each move the
/// field grid, the palettes, the sizing texts, the number boxes and the markup
/// picture show the restored level, and the status bar names the step.
class UndoCommands : public QObject {
    Q_OBJECT
public:
    explicit UndoCommands(TForm1& form);

    void undo();
    void redo();

private:
    void step(bool forward);
    bool typingTakesTheKeys(bool undo) const;
    void show(const UndoStep& step, bool forward);

    TForm1& form_;
};

} // namespace kestrom
