// The undo keys, handed to the document.
#include "ui/undo_commands.h"

#include <QWidget>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>

#include "model/level_document.h"
#include "ui/editor_pages.h"
#include "widgets/error_report.h"

namespace kestrom {

UndoCommands::UndoCommands(LevelDocument& document, const EditorPages& pages)
    : QObject(pages.window), document_(document), pages_(pages)
{
    const struct {
        const char* keys;
        void (UndoCommands::*command)();
    } bindings[] = {{"Ctrl+Z", &UndoCommands::undo},
                    {"Ctrl+Shift+Z", &UndoCommands::redo},
                    {"Ctrl+Y", &UndoCommands::redo}};
    for (const auto& b : bindings) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(b.keys)), pages.window);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, command = b.command] { runHandler([&] { (this->*command)(); }); });
    }
}

// An editable field takes the keys before the shortcut does; a read-only one does
// not, and there the keys still mean the field's own undo, which has nothing to undo.
bool UndoCommands::typingTakesTheKeys(bool undo) const
{
    QWidget* focus = QApplication::focusWidget();
    if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
        undo ? edit->undo() : edit->redo();
        return true;
    }
    for (QWidget* w = focus; w; w = w->parentWidget())
        if (qobject_cast<QAbstractSpinBox*>(w))
            return true;
    return false;
}

void UndoCommands::undo() { step(false); }

void UndoCommands::redo() { step(true); }

void UndoCommands::step(bool forward)
{
    if (typingTakesTheKeys(!forward))
        return;
    const UndoStep* moved = forward ? document_.redo() : document_.undo();
    if (!moved) {
        pages_.say(forward ? QStringLiteral("Нечего повторять") : QStringLiteral("Нечего отменять"));
        return;
    }
    pages_.say((forward ? QStringLiteral("Повторено: ") : QStringLiteral("Отменено: ")) +
               QString::fromStdString(moved->name));
}

} // namespace kestrom
