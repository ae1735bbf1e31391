// The play-test's keys, the hero's moves, the phone's screen and prov's bands, and the reach worked out on a pool thread.
#include "ui/play_test.h"

#include <QWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QThreadPool>
#include <algorithm>

#include "model/level_document.h"
#include "model/phone_screen.h"
#include "ui/band_overlay.h"
#include "ui/editor_pages.h"
#include "ui/reach_overlay.h"
#include "ui/screen_frame.h"
#include "widgets/image.h"
#include "widgets/page_control.h"

namespace kestrom {

namespace {

QString yesNo(bool allowed) { return allowed ? QStringLiteral("да") : QStringLiteral("нет"); }

// The move's word for status messages; any value outside the four gives an empty string.
const char* moveName(Move move)
{
    switch (move) {
    case Move::Left: return "влево";
    case Move::Right: return "вправо";
    case Move::Up: return "вверх";
    case Move::Down: return "вниз";
    }
    return "";
}

// Appended to the status line while all four moves' bands show.
const char* bandsColours = "влево синие, вправо жёлтые, вверх голубые, вниз красные";

// The default profile's index is found by pointer difference, which holds only while
// defaultPhoneProfile() refers into the same table.
size_t defaultPhone()
{
    const std::span<const PhoneProfile> phones = phoneProfiles();
    return size_t(&defaultPhoneProfile() - phones.data());
}

// Shift does not count against a plain key, so Shift+T still takes a phone back.
bool plainKey(const QKeyEvent* event)
{
    return (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
}

} // namespace

PlayTest::PlayTest(LevelDocument& document, const EditorPages& pages)
    : QObject(pages.window), document_(document), pages_(pages), phone_(defaultPhone())
{
    // A shortcut of the markup page: it works only while that page shows.
    startKey_ = new QShortcut(QKeySequence(Qt::Key_P), pages.markup.TabSheet3);
    startKey_->setContext(Qt::WindowShortcut);
    // The same key both starts and ends the test.
    connect(startKey_, &QShortcut::activated, this, [this] { running_ ? stop() : start(); });
}

// Any reach still being worked out is told to stop; areaReady is reached only through the
// QPointer, which is null once this object is gone.
PlayTest::~PlayTest()
{
    if (cancel_)
        *cancel_ = true;
}

const PhoneProfile& PlayTest::phone() const { return phoneProfiles()[phone_]; }

FieldArea PlayTest::screen() const
{
    return phoneScreenInField(phone().canvasWidth, phone().canvasHeight, hero_.x(), hero_.y());
}

// The hero starts at the entrance's top-left corner. The filter is installed on the whole
// application, so keys reach eventFilter before the focused widget sees them. Bands are built only
// when some are to show.
void PlayTest::start()
{
    if (running_)
        return;
    document_.finishOpenSteps();
    running_ = true;
    hero_ = QPoint(document_.level().entrance.Left, document_.level().entrance.Top);
    qApp->installEventFilter(this);
    if (bands_ != BandsShown::None)
        obstacleBands_ = collisionBands(gameObstacles(document_.level()));
    // The whole picture: all of it outside the screen is dimmed.
    pages_.markup.Image3->update();
    if (areaShown_)
        computeArea();
    report();
}

// The area and bands are dropped, but the step, phone, band mode and whether the area shows are
// kept for the next start.
void PlayTest::stop()
{
    if (!running_)
        return;
    running_ = false;
    qApp->removeEventFilter(this);
    if (cancel_)
        *cancel_ = true;
    area_.reset();
    obstacleBands_.clear();
    // Nothing was drawn into the picture: it shows again as it was, marks of a drag included.
    pages_.markup.Image3->update();
    pages_.say(QStringLiteral("Проба окончена"));
}

// The play-test takes its keys first, wherever the focus is on the window, while it runs.
bool PlayTest::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses while running are looked at; everything else passes on.
    if (event->type() != QEvent::KeyPress || !running_)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Keys for other windows pass through untouched.
    if (!widget || widget->window() != pages_.window)
        return false;
    // Leaving the markup page ends the test, and the key then goes on as usual.
    if (pages_.PageControl1->ActivePage() != pages_.markup.TabSheet3) {
        stop();
        return false;
    }
    return key(static_cast<QKeyEvent*>(event));
}

// A true return swallows the key. T and B are taken only without Ctrl, Alt or Meta; the arrows and
// the other keys are taken with any modifiers, and every other key goes on to the widgets.
bool PlayTest::key(QKeyEvent* event)
{
    if (plainKey(event)) {
        switch (event->key()) {
        case Qt::Key_T: nextPhone((event->modifiers() & Qt::ShiftModifier) ? -1 : 1); return true;
        case Qt::Key_B: cycleBands(); return true;
        default: break;
        }
    }
    switch (event->key()) {
    case Qt::Key_Left: move(Move::Left); return true;
    case Qt::Key_Right: move(Move::Right); return true;
    case Qt::Key_Up: move(Move::Up); return true;
    case Qt::Key_Down: move(Move::Down); return true;
    case Qt::Key_Plus:
    // = and _ are accepted as well, since they share keys with + and -.
    case Qt::Key_Equal: setStep(step_ + 1); return true;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: setStep(step_ - 1); return true;
    case Qt::Key_R: toggleArea(); return true;
    case Qt::Key_Escape: stop(); return true;
    default: return false;
    }
}

void PlayTest::move(Move m)
{
    // lastMove_ follows every arrow, whether the move is taken or refused; only the LastMove bands
    // depend on it, so only they force a repaint.
    if (m != lastMove_) {
        lastMove_ = m;
        if (bands_ == BandsShown::LastMove)
            pages_.markup.Image3->update();
    }
    // Moves are tested at the current position; when one is refused the hero stays put and the
    // status names the obstacle that stopped it.
    const HeroMoves flags = heroMoves(document_.level(), hero_.x(), hero_.y());
    if (!flags.allows(m)) {
        report(QStringLiteral("ход %1 не дала преграда %2").arg(QString::fromUtf8(moveName(m))).arg(flags.obstacleStopping(m)));
        return;
    }
    const QPoint before = hero_;
    const FieldArea screenBefore = screen();
    const TPoint to = movedBy(m, step_, hero_.x(), hero_.y());
    hero_ = QPoint(to.X, to.Y);
    // On a level larger than the view, the hero walks into view.
    pages_.markup.Image3->scrollToPixel(hero_ + QPoint(HeroWidth / 2, HeroHeight / 2));
    // Both hero boxes and both screen frames are repainted, so the old box and the old frame are
    // cleared.
    repaintHero(before);
    repaintHero(hero_);
    repaintScreen(screenBefore);
    report();
}

// Only the frames' bounds change: beyond both the picture stays dimmed.
void PlayTest::repaintScreen(const FieldArea& before)
{
    Image* picture = pages_.markup.Image3;
    const QRect whole(QPoint(0, 0), picture->pictureArea());
    // The bounds of the old frame and the new frame are marked for repainting.
    picture->updatePicture(screenFrameBounds(before, whole));
    picture->updatePicture(screenFrameBounds(screen(), whole));
}

void PlayTest::nextPhone(int by)
{
    const FieldArea before = screen();
    const size_t count = phoneProfiles().size();
    // Stepping back adds count first, so the unsigned index never goes below zero: with 5 phones,
    // 0 by -1 gives (0+4)%5 = 4.
    phone_ = by < 0 ? (phone_ + count - 1) % count : (phone_ + 1) % count;
    repaintScreen(before);
    report();
}

void PlayTest::cycleBands()
{
    // The modes cycle None, then LastMove, then EveryMove, then back to None.
    switch (bands_) {
    case BandsShown::None: bands_ = BandsShown::LastMove; break;
    case BandsShown::LastMove: bands_ = BandsShown::EveryMove; break;
    case BandsShown::EveryMove: bands_ = BandsShown::None; break;
    }
    if (bands_ == BandsShown::None)
        obstacleBands_.clear();
    else
        obstacleBands_ = collisionBands(gameObstacles(document_.level()));
    pages_.markup.Image3->update();
    report();
}

void PlayTest::setStep(int step)
{
    // The step is held between MinReachStep and MaxReachStep; the reach depends on the step, so it
    // is worked out again.
    step_ = std::clamp(step, int(MinReachStep), int(MaxReachStep));
    if (areaShown_)
        computeArea();
    report();
}

void PlayTest::toggleArea()
{
    areaShown_ = !areaShown_;
    if (areaShown_) {
        computeArea();
    } else {
        // Hiding the area also stops any computation still running.
        if (cancel_)
            *cancel_ = true;
        area_.reset();
        pages_.markup.Image3->update();
    }
    report();
}

void PlayTest::changed(const LevelChange& change)
{
    if (change.cause == ChangeCause::Load)
        stop();
}

// Ignored when not running; otherwise the area and bands are rebuilt for the level as it now
// stands.
void PlayTest::levelChanged()
{
    if (!running_)
        return;
    if (areaShown_)
        computeArea();
    if (bands_ != BandsShown::None)
        obstacleBands_ = collisionBands(gameObstacles(document_.level()));
    pages_.markup.Image3->update();
    report();
}

// A copy of what the reach needs goes to a pool thread; the newest result comes back.
void PlayTest::computeArea()
{
    // The previous computation is told to stop and its shade cleared at once. Each run gets its
    // own cancel flag and a new round number. The input is a copy, so the pool thread never reads
    // the document.
    if (cancel_)
        *cancel_ = true;
    area_.reset();
    pages_.markup.Image3->update();
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    cancel_ = cancel;
    const uint64_t round = ++round_;
    const ReachInput input = reachInputOf(document_.level(), step_);
    QPointer<PlayTest> self(this);
    QThreadPool::globalInstance()->start([self, input, cancel, round] {
        auto area = std::make_shared<ReachArea>(computeReach(input, cancel.get()));
        // A cancelled run posts nothing back.
        if (area->status == ReachArea::Status::Cancelled)
            return;
        // The result is queued to the application object, so areaReady runs on the window's
        // thread.
        QMetaObject::invokeMethod(
            qApp, [self, round, area] {
                if (self)
                    self->areaReady(round, area);
            },
            Qt::QueuedConnection);
    });
}

void PlayTest::areaReady(uint64_t round, std::shared_ptr<ReachArea> area)
{
    // Results from older rounds, or arriving after a stop or after the area was hidden, are
    // dropped.
    if (round != round_ || !running_ || !areaShown_)
        return;
    area_ = std::move(area);
    pages_.markup.Image3->update();
    report();
}

void PlayTest::report(const QString& refused)
{
    // Nothing is reported while the test is stopped; a refusal text is added last.
    if (!running_)
        return;
    const HeroMoves flags = heroMoves(document_.level(), hero_.x(), hero_.y());
    QString line = QStringLiteral("Проба: %1, %2; шаг %3; влево %4, вправо %5, вверх %6, вниз %7")
                       .arg(hero_.x())
                       .arg(hero_.y())
                       .arg(step_)
                       .arg(yesNo(flags.allows(Move::Left)), yesNo(flags.allows(Move::Right)),
                            yesNo(flags.allows(Move::Up)), yesNo(flags.allows(Move::Down)));
    line += QStringLiteral("; экран %1").arg(QString::fromStdString(phone().name));
    if (areaShown_) {
        // A null area means the work is still under way; TooLarge asks for a coarser step.
        if (!area_)
            line += QStringLiteral("; достижимое считается");
        else if (area_->status == ReachArea::Status::TooLarge)
            line += QStringLiteral("; при этом шаге точек слишком много, возьмите шаг крупнее");
        else
            line += QStringLiteral("; достижимо %1 %").arg(QString::fromStdString(shareText(area_->shareTenths())));
    }
    if (bands_ == BandsShown::LastMove)
        line += QStringLiteral("; полосы: точки героя, откуда преграда не пустит %1")
                    .arg(QString::fromUtf8(moveName(lastMove_)));
    else if (bands_ == BandsShown::EveryMove)
        line += QStringLiteral("; полосы: точки героя, откуда преграда не пустит: %1").arg(QString::fromUtf8(bandsColours));
    if (!refused.isEmpty())
        line += QStringLiteral("; ") + refused;
    pages_.say(line);
}

void PlayTest::repaintHero(QPoint at) { pages_.markup.Image3->updatePicture(QRect(at, QSize(HeroWidth, HeroHeight))); }

void PlayTest::paint(QPainter& painter) const
{
    if (!running_)
        return;
    const Image* picture = pages_.markup.Image3;
    // Drawing is limited to the clipped region that lies inside the picture.
    const QRect exposed = painter.clipBoundingRect().toAlignedRect() & QRect(QPoint(0, 0), picture->pictureArea());
    paintScreenFrame(painter, picture->picture(), exposed, screen(), fieldPixels(document_.level()));
    if (areaShown_ && area_ && area_->status == ReachArea::Status::Done && !exposed.isEmpty()) {
        // Only what is exposed: the whole field may be thousands of pixels a side.
        QImage shade(exposed.size(), QImage::Format_ARGB32_Premultiplied);
        shade.fill(Qt::transparent);
        const HeroLattice& l = area_->lattice;
        const QColor c = reachShade();
        // The alpha of 128 is half cover, premultiplied to match the image's format.
        const QRgb half = qPremultiply(qRgba(c.red(), c.green(), c.blue(), 128));
        for (int y = 0; y < exposed.height(); ++y) {
            // A picture pixel maps to a lattice cell by (p - origin) / step; pixels before the
            // origin or past the last row or column stay transparent. With step 3 and originY 10,
            // pixel row 17 gives py 7, so lattice row 2.
            const int64_t py = exposed.top() + y - l.originY;
            // A step of zero or less would divide by zero, so such a lattice shades nothing.
            if (py < 0 || l.step <= 0)
                continue;
            const int64_t row = py / l.step;
            if (row >= l.rows)
                continue;
            auto* line = reinterpret_cast<QRgb*>(shade.scanLine(y));
            for (int x = 0; x < exposed.width(); ++x) {
                const int64_t px = exposed.left() + x - l.originX;
                if (px < 0)
                    continue;
                const int64_t column = px / l.step;
                if (column < l.columns && area_->reached(column, row))
                    line[x] = half;
            }
        }
        painter.drawImage(exposed.topLeft(), shade);
    }
    // Under LastMove, the bands get a one-element span holding lastMove_.
    if (bands_ == BandsShown::LastMove)
        paintCollisionBands(painter, exposed, obstacleBands_, std::span<const Move>(&lastMove_, 1));
    else if (bands_ == BandsShown::EveryMove)
        paintCollisionBands(painter, exposed, obstacleBands_, AllMoves);
    // The hero's box is drawn last, over the shade and the bands.
    painter.fillRect(QRect(hero_, QSize(HeroWidth, HeroHeight)), heroColour());
}

} // namespace kestrom
