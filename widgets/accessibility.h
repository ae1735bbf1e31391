// How the editor's own controls appear to screen readers: tables, images and windows.
#pragma once

class QAccessibleEvent;
class QWidget;

namespace kestrom {

class DrawGrid;

/// Installs, once, the factory that gives the editor's grids, images, pages and
/// windows their accessibility interfaces. Safe to call again.
void installAccessibility();

/// Tells screen readers that the grid's current cell moved (or that the grid took
/// the focus), when any reader is listening: a focus event for the cell while the
/// grid has the focus, otherwise a selection event, as the cell is the grid's
/// selected one.
void notifyCurrentCellMoved(DrawGrid* grid);

/// Sends the grids' accessibility events to newListener instead of the platform's
/// screen reader bridge, whether or not a reader is active; nullptr gives them
/// back to the bridge. For tests: Qt drops every event while no reader is
/// active, and the offscreen platform has none.
void setAccessibilityListener(void (*newListener)(QAccessibleEvent*));

/// A child control that a sibling stacked above it covers entirely: it can be
/// neither seen nor pressed, and the accessibility tree leaves it out.
bool isCoveredBySibling(const QWidget* widget);

} // namespace kestrom
