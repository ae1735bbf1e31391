// Opening the level generated into a project folder in the window.
#pragma once

#include <QString>
#include <functional>

namespace kestrom {

class LevelDocument;
struct EditorPages;

/// Reads a project's level once and hands it to the document; the window's
/// boxes show the split and the field size it has, the sizing's texts what
/// "определить" would show for it. A project without sources yet is not an
/// error: it is taken for an import, whose dialog then starts in its res.
class ProjectOpening {
public:
    ProjectOpening(LevelDocument& document, const EditorPages& pages);

    /// Loads the level of the project that dir is or lies in. Raises the
    /// reader's errors, naming the file, and changes nothing then.
    void open(const QString& dir);

    /// Where "загрузить" starts: the res folder of a project opened last, or
    /// the editor's own "project1/res/".
    QString importFolder() const;
    /// A tileset was imported: the next import starts where the editor's does.
    void imported();

    /// Called after a level was opened (the crash snapshot of its project is offered then).
    std::function<void()> onOpened;

private:
    LevelDocument& document_;
    const EditorPages& pages_;
    QString openedProject_;  // ending in '/'; empty when none was opened since the last import
};

} // namespace kestrom
