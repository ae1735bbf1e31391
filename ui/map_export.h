// Ctrl+E: the level as the window holds it, written as a Tiled map into its project's tmx folder.
#pragma once

#include <QObject>

namespace kestrom {

class LevelDocument;
struct EditorPages;

/// Writes the level, changes not yet generated included, as tmx/NAME.tmx in
/// its project (the folder tmx made when it is missing, the project folder
/// never), its tileset the game's picture res/NAME.png or, without one, the
/// window's tileset written beside the map; the status line names the file.
/// A level without a project folder yet has nowhere to go, and says so. The
/// key reaches the window from every control: a text box's own Ctrl+E (to the
/// end of the line, on X11) gives way to it.
class MapExport : public QObject {
    Q_OBJECT
public:
    MapExport(const LevelDocument& document, const EditorPages& pages);

    void run();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const LevelDocument& document_;
    const EditorPages& pages_;
};

} // namespace kestrom
