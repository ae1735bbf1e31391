// A recorder of the region a widget repaints, for tests that check a change repaints only itself.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>

namespace kestrom::test {

/// Installed as an event filter, gathers the region of every paint event the widget gets.
struct PaintLog : QObject {
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
    QRegion region;
};

} // namespace kestrom::test
