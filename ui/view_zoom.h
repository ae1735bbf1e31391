// The field's and the markup picture's view: scrolling, and one zoom with its keys and Ctrl + wheel.
#pragma once

#include <QObject>
#include <QPoint>
#include <optional>

#include "model/level_change.h"

namespace kestrom {

struct EditorPages;

/// The field and the markup picture scroll when the level is larger than the
/// view, and show at one zoom, in the steps 25, 50,
/// 100, 200, 400 and 800 %: Ctrl + wheel over either (the point under the
/// pointer stays there), Ctrl+= or Ctrl++ and Ctrl+- to step, Ctrl+0 back to
/// 100 %, the design's pictures pixel for pixel. A view only: not the level, no
/// step, no snapshot; an open or an import comes back to 100 %. The keys work on
/// the two pages that show the views.
class ViewZoom : public QObject {
    Q_OBJECT
public:
    static constexpr int Steps[] = {25, 50, 100, 200, 400, 800};

    explicit ViewZoom(const EditorPages& pages);

    int percent() const { return percent_; }
    /// Moves by so many steps (up is larger), within the steps there are.
    void step(int steps);
    void reset();
    /// Sets one of the steps; fieldAnchor and markupAnchor, points of the views,
    /// keep what lies under them; each view's centre otherwise.
    void setPercent(int percent, std::optional<QPoint> fieldAnchor = std::nullopt,
                    std::optional<QPoint> markupAnchor = std::nullopt);

    /// An open or an import shows the level at 100 %.
    void changed(const LevelChange& change);

private:
    void wheel(int notches, std::optional<QPoint> fieldAnchor, std::optional<QPoint> markupAnchor);
    bool onAViewsPage() const;

    const EditorPages& pages_;
    int percent_ = 100;
};

} // namespace kestrom
