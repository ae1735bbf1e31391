// Fixing any obstacle on the markup page: Delete removes the one under the pointer, Ctrl+arrows move it or the entrance.
#pragma once

#include <QObject>
#include <QPoint>
#include <cstdint>
#include <functional>
#include <optional>

namespace kestrom {

class LevelDocument;
struct EditorPages;

/// On "разметка", with the pointer over the picture (or the keyboard's
/// crosshair on it): Delete removes the newest obstacle there, the later ones
/// moving down one number; Ctrl + arrows move the obstacle there, or the
/// entrance when the point is on it, by a pixel, Ctrl + Shift + arrows by a
/// tile. Each is one step; the status line says what it did. What a move took
/// stays held while the point stays put and nothing else edits the level, so a
/// tile's move that carries it off the pointer can be repeated.
class MarkupTools : public QObject {
    Q_OBJECT
public:
    /// crosshair gives the keyboard's crosshair while it shows.
    MarkupTools(LevelDocument& document, const EditorPages& pages, std::function<std::optional<QPoint>()> crosshair);
    ~MarkupTools() override;

    void deleteUnderPointer();
    void moveUnderPointer(int dx, int dy, bool byTile);

private:
    std::optional<QPoint> point() const;

    LevelDocument& document_;
    const EditorPages& pages_;
    std::function<std::optional<QPoint>()> crosshair_;
    std::optional<QPoint> pointer_;

    struct Held {
        QPoint at;
        bool entrance = false;
        int32_t k = 0;
    };
    std::optional<Held> held_;
    bool moving_ = false;
};

} // namespace kestrom
