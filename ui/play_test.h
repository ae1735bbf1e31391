// The play-test on the markup page: the hero walked through the level by the game's own movement test, and the area it reaches.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "codegen/phone_profile.h"
#include "model/collision_bands.h"
#include "model/hero_moves.h"
#include "model/reach_area.h"

class QKeyEvent;
class QPainter;
class QShortcut;

namespace kestrom {

class LevelDocument;
struct EditorPages;
struct LevelChange;

/// Which of prov's bands the play-test shows over the obstacles.
enum class BandsShown { None, LastMove, EveryMove };

/// P on the markup page starts "проба": the hero's 9 x 33 box at the entrance,
/// moved by the arrows a step at a time where the generated prov lets it go; a
/// refused move names the obstacle. The phone's screen around the hero is
/// framed, the field it does not show dimmed. + and - change the step (1 to 32,
/// 3 at first), R shows or hides the area the hero reaches from the entrance,
/// T (Shift+T back) takes the next phone, B cycles prov's bands (the last
/// move's, all four, none), P or Escape ends it. Everything is drawn on screen
/// over the picture, which stays as it was; the level, its history and the
/// generated files never change. The area is worked out away from the window's
/// thread, so the window goes on meanwhile.
class PlayTest : public QObject {
    Q_OBJECT
public:
    PlayTest(LevelDocument& document, const EditorPages& pages);
    ~PlayTest() override;

    bool running() const { return running_; }
    QPoint hero() const { return hero_; }
    int step() const { return step_; }
    bool areaShown() const { return areaShown_; }
    /// The phone whose screen is framed; the window's findings judge against it too.
    const PhoneProfile& phone() const;
    BandsShown bandsShown() const { return bands_; }
    /// The move whose bands show under BandsShown::LastMove: the last arrow
    /// pressed, taken or refused; down before the first.
    Move lastMove() const { return lastMove_; }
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
    /// by 1 the next phone of the table, -1 the one before; round the table.
    void nextPhone(int by);
    void cycleBands();
    /// What the hero's screen covers in picture pixels, for the phone in force.
    FieldArea screen() const;
    void repaintScreen(const FieldArea& before);
    void computeArea();
    void areaReady(uint64_t round, std::shared_ptr<ReachArea> area);
    void report(const QString& refused = QString());
    void repaintHero(QPoint at);

    LevelDocument& document_;
    const EditorPages& pages_;
    QShortcut* startKey_;
    bool running_ = false;
    QPoint hero_;
    int step_ = DefaultReachStep;
    bool areaShown_ = false;
    size_t phone_;  // in phoneProfiles()
    BandsShown bands_ = BandsShown::None;
    Move lastMove_ = Move::Down;
    std::vector<CollisionBands> obstacleBands_;  // of the level as it stands, while they show
    std::shared_ptr<ReachArea> area_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    uint64_t round_ = 0;  // the newest computation; older results are dropped
};

} // namespace kestrom
