// The play-test on the markup page: the hero walked through the level by the game's own movement test, and the area it reaches.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <atomic>
#include <functional>
#include <cstdint>
#include <memory>

#include "model/hero_moves.h"
#include "model/reach_area.h"

class QKeyEvent;
class QPainter;
class QShortcut;

namespace kestrom {

class LevelDocument;
struct EditorPages;
struct LevelChange;

/// P on the markup page starts "проба": the hero's 9 x 33 box at the entrance,
/// moved by the arrows a step at a time where the generated prov lets it go; a
/// refused move names the obstacle. + and - change the step (1 to 32, 3 at
/// first), R shows or hides the area the hero reaches from the entrance, P or
/// Escape ends it. The hero and the area are drawn on screen over the picture;
/// the level, its history and the generated files never change. The area is
/// worked out away from the window's thread, so the window goes on meanwhile.
class PlayTest : public QObject {
    Q_OBJECT
public:
    /// redraw draws the markup picture anew, as the play-test found it.
    PlayTest(LevelDocument& document, const EditorPages& pages, std::function<void()> redraw);
    ~PlayTest() override;

    bool running() const { return running_; }
    QPoint hero() const { return hero_; }
    int step() const { return step_; }
    bool areaShown() const { return areaShown_; }
    /// The area last worked out, or nullptr while it is being worked out.
    const ReachArea* area() const { return area_.get(); }

    void start();
    void stop();
    /// The level changed under the play-test (a press on the picture, an undo):
    /// the flags and the area are worked out again.
    void levelChanged();
    /// A level brought in whole ends the play-test.
    void changed(const LevelChange& change);
    void paint(QPainter& painter) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool key(QKeyEvent* event);
    void move(Move move);
    void setStep(int step);
    void toggleArea();
    void computeArea();
    void areaReady(uint64_t round, std::shared_ptr<ReachArea> area);
    void report(const QString& refused = QString());
    void repaintHero(QPoint at);

    LevelDocument& document_;
    const EditorPages& pages_;
    std::function<void()> redraw_;
    QShortcut* startKey_;
    bool running_ = false;
    QPoint hero_;
    int step_ = DefaultReachStep;
    bool areaShown_ = false;
    std::shared_ptr<ReachArea> area_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    uint64_t round_ = 0;  // the newest computation; older results are dropped
};

} // namespace kestrom
