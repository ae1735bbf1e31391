// Opening and saving in the window: Ctrl+O, Ctrl+S, a folder or map dropped on it, and the question before a changed level is lost.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QMimeData;

namespace kestrom {

class LevelDocument;
class ProjectOpening;
struct EditorPages;

/// Ctrl+O opens a level from a project folder (or any file inside one), or a
/// Tiled map, chosen in a folder dialog; a folder or file dropped on the window
/// opens the same way. A project of several levels asks which one first. Ctrl+S
/// is "сгенерировать код". A level changed since the start, the last open or the
/// last successful generation is not lost without a question: closing the
/// window or opening another level asks, naming the level and its project,
/// whether to generate first.
class LevelFileCommands : public QObject {
    Q_OBJECT
public:
    /// generate runs "сгенерировать код" and raises its error.
    LevelFileCommands(LevelDocument& document, const EditorPages& pages, ProjectOpening& opening,
                      std::function<void()> generate);

    void openChosen();
    /// Opens the level of the project that path is or lies in, or the map at path.
    void open(const QString& path);
    void save();
    /// Asks before a changed level is closed; false keeps the window open.
    bool mayClose();

    static bool opensDrop(const QMimeData* data);
    void drop(const QMimeData* data);

    /// Where the folder dialog starts: the current project, else the sample.
    QString dialogFolder() const;

    /// The changes were given up ("Нет"): whatever keeps them for a crash goes.
    std::function<void()> onChangesDropped;

private:
    /// True when the level may be replaced: unchanged, generated on "Да", or
    /// given up on "Нет"; false on "Отмена" or a failed generation. before
    /// ends the question: "выходом".
    bool mayLeave(const QString& before);

    LevelDocument& document_;
    const EditorPages& pages_;
    ProjectOpening& opening_;
    std::function<void()> generate_;
};

} // namespace kestrom
