// The field's and the markup picture's view: scrolling, and one zoom with its keys and Ctrl + wheel.
#include "ui/view_zoom.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>
#include <algorithm>
#include <iterator>

#include "ui/editor_pages.h"
#include "widgets/draw_grid.h"
#include "widgets/error_report.h"
#include "widgets/image.h"
#include "widgets/page_control.h"

namespace kestrom {

// The object is parented to the window, so it lives as long as the window does. Ctrl + wheel over
// the field passes the pointer's point as the field's anchor and leaves the picture's empty, so
// the picture zooms about its centre; over the picture it is the other way round.
ViewZoom::ViewZoom(const EditorPages& pages) : QObject(pages.window), pages_(pages)
{
    // A level larger than the view scrolls; one that fits shows as it always did.
    pages.composition.DrawGrid2->setScrollable(true);
    pages.markup.Image3->setScrollsInParent(true);
    pages.composition.DrawGrid2->OnZoomWheel = [this](int notches, QPoint at) { wheel(notches, at, std::nullopt); };
    pages.markup.Image3->OnZoomWheel = [this](int notches, QPoint at) { wheel(notches, std::nullopt, at); };

    // Each key sequence carries a step count: 1 zooms in, -1 zooms out, and 0 means a return to
    // 100 %.
    const struct {
        QKeySequence keys;
        int steps;
    } bindings[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), 1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Equal), 1},  // "+" where it shares the key with "="
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_0), 0},
    };
    for (const auto& b : bindings) {
        // The shortcuts belong to the window and fire on any page, so the handler checks the page
        // first and does nothing elsewhere.
        auto* shortcut = new QShortcut(b.keys, pages.window);
        connect(shortcut, &QShortcut::activated, this, [this, steps = b.steps] {
            if (!onAViewsPage())
                return;
            runHandler([&] {
                if (steps == 0)
                    reset();
                else
                    step(steps);
            });
        });
    }
}

bool ViewZoom::onAViewsPage() const
{
    const QWidget* page = pages_.PageControl1->ActivePage();
    return page == pages_.composition.TabSheet2 || page == pages_.markup.TabSheet3;
}

void ViewZoom::wheel(int notches, std::optional<QPoint> fieldAnchor, std::optional<QPoint> markupAnchor)
{
    // Finds the current step and moves by the notches, clamped to the ends of Steps. From 100 %
    // (index 2), +3 gives index 5, which is 800 %, and -4 gives -2, clamped to 0, which is 25 %.
    const auto* at = std::find(std::begin(Steps), std::end(Steps), percent_);
    const auto index = std::clamp<std::ptrdiff_t>((at - std::begin(Steps)) + notches, 0, std::size(Steps) - 1);
    setPercent(Steps[index], fieldAnchor, markupAnchor);
}

void ViewZoom::step(int steps) { wheel(steps, std::nullopt, std::nullopt); }

void ViewZoom::reset() { setPercent(100); }

void ViewZoom::setPercent(int percent, std::optional<QPoint> fieldAnchor, std::optional<QPoint> markupAnchor)
{
    const bool changedNow = percent != percent_;
    percent_ = percent;
    DrawGrid* grid = pages_.composition.DrawGrid2;
    Image* picture = pages_.markup.Image3;
    // The grid's rectangle less one border on each side; its centre is the field's anchor when
    // none is given.
    const QRect cells = grid->rect().adjusted(0, 0, -2 * DrawGrid::BorderWidth, -2 * DrawGrid::BorderWidth);
    grid->setZoom(percent, fieldAnchor.value_or(cells.center()));
    picture->setZoom(percent, markupAnchor.value_or(picture->rect().center()));
    // A change is always reported. An unchanged zoom, such as Ctrl+0 at 100 %, is reported only
    // while a views page is showing.
    if (changedNow || onAViewsPage())
        pages_.say(QStringLiteral("Масштаб %1 %").arg(percent));
}

void ViewZoom::changed(const LevelChange& change)
{
    const bool opened = change.cause == ChangeCause::Load;
    const bool imported = change.cause == ChangeCause::Edit && change.has(LevelChange::Project);
    if (!opened && !imported)
        return;
    // Set directly rather than through setPercent, so an open or an import puts nothing in the
    // status bar, and both views zoom about the point (0, 0).
    percent_ = 100;
    pages_.composition.DrawGrid2->setZoom(100, QPoint());
    pages_.markup.Image3->setZoom(100, QPoint());
    // Only an open scrolls back; an import keeps whatever scroll position setZoom leaves.
    if (opened) {
        // Another level shows from its top-left corner.
        pages_.composition.DrawGrid2->scrollTo(0, 0);
        pages_.markup.Image3->scrollToPixel(QPoint(0, 0));
    }
}

} // namespace kestrom
