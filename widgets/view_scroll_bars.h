// The two scroll bars of a view that holds more than its room shows, and the wheel that moves them.
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

class QScrollBar;
class QWheelEvent;
class QWidget;

namespace kestrom {

/// Scroll bars inside a host widget, along the right and bottom of an area.
/// They show only where the content is larger than what fits beside them; a
/// content that fits shows none and leaves the whole area to the view. Values
/// are in the host's own units (cells, pixels): 0 .. content - page.
class ViewScrollBars : public QObject {
    Q_OBJECT
public:
    explicit ViewScrollBars(QWidget* host);

    /// Decides which bars show for content within area (host coordinates), page
    /// giving how many units a viewport of the given pixel size shows whole;
    /// returns the viewport left beside the bars. The values are kept within
    /// their new ranges.
    QRect layOut(const QRect& area, QSize content, const std::function<QSize(QSize viewport)>& page);

    QPoint value() const;
    /// Sets both values, kept within range; onScroll is not called.
    void setValue(QPoint value);
    bool horizontalShown() const;
    bool verticalShown() const;
    /// The corner between two shown bars, in host coordinates, or an empty rectangle.
    QRect corner() const { return corner_; }

    /// A wheel without Ctrl: up and down, or across with Shift or a sideways
    /// wheel, by `step` units a line. False when nothing could move.
    bool wheel(QWheelEvent* event, QPoint step);

    /// A bar moved by the user or the wheel: the new values.
    std::function<void(QPoint value)> onScroll;

private:
    QScrollBar* across_;
    QScrollBar* down_;
    QRect corner_;
    QPoint wheelRest_;  // eighths of a degree not yet a whole line
};

} // namespace kestrom
