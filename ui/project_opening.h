// Opening a level of a project folder, or a Tiled map, in the window.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace kestrom {

class LevelDocument;
struct EditorPages;
struct ProjectLevel;
struct MapTileset;

/// Reads a project's level once and hands it to the document; the window's
/// boxes show the split and the field size it has, the sizing's texts what
/// "определить" would show for it. A project without sources yet is not an
/// error: it is taken for an import, whose dialog then starts in its res. A
/// project of several levels asks which one, unless a file of its src names
/// it. A Tiled map comes in as after an import of its picture: changed, never
/// generated.
class ProjectOpening {
public:
    ProjectOpening(LevelDocument& document, const EditorPages& pages);

    /// Whether path is a Tiled map (a .tmx file) rather than a project.
    static bool isMap(const QString& path);

    /// The level that opening path (a project folder or a file in it) means:
    /// the one a file of src/ names, the only one of a project with one,
    /// LevelName for a project with none; for several the designer picks it in
    /// the level list, and nothing comes when that question is cancelled.
    std::optional<std::string> levelToOpen(const QString& path);

    /// Loads the level levelName of the project that path is or lies in.
    /// Raises the reader's errors, naming the file, and changes nothing then.
    void open(const QString& path, const std::string& levelName);
    /// Loads the level levelToOpen() gives, when it gives one.
    void open(const QString& path);

    /// Loads the Tiled map at path: its picture (or, for a map of several
    /// layers, tilesets or flips, the picture of its flattened cells) written
    /// to bmp/qwer.bmp of its project (the parent of the folder that holds the
    /// first tileset's picture) as "загрузить" writes it, the level named
    /// after the map's file when that can name a level, else LevelName. The
    /// status line starts with what --import-tmx says of the map. Raises the
    /// map's, the pictures' and the bitmap's errors, naming file and element,
    /// and changes nothing then.
    void openMap(const QString& path);

    /// Where "загрузить" starts: the res folder of a project opened last, or
    /// the editor's own "project1/res/".
    QString importFolder() const;
    /// A tileset was imported: the next import starts where the editor's does.
    void imported();

    /// Called after a level was opened (the crash snapshot of its level is offered then).
    std::function<void()> onOpened;
    /// Called before the files of a level are read, with its name.
    std::function<void(const std::string& levelName)> onOpening;

private:
    /// "Forest.tmx: 3 слоя и 2 набора сведены …; пропущено: …. ", or nothing for a plain map with nothing left out.
    static QString mapSummary(const QString& mapName, const MapTileset& imported);

    /// Hands read to the document with the boxes that go with it.
    void show(ProjectLevel&& read, bool imported);

    LevelDocument& document_;
    const EditorPages& pages_;
    QString openedProject_;  // ending in '/'; empty when none was opened since the last import
};

} // namespace kestrom
