// How the editor's own controls appear to screen readers: tables, images and windows.
#pragma once

class QWidget;

namespace kestrom {

class DrawGrid;

/// Installs, once, the factory that gives the editor's grids, images, pages and
/// windows their accessibility interfaces. Safe to call again.
void installAccessibility();

/// Tells screen readers that the grid's current cell moved (or that the grid took
/// the focus), when any reader is listening.
void notifyCurrentCellMoved(DrawGrid* grid);

/// A child control that a sibling stacked above it covers entirely: it can be
/// neither seen nor pressed, and the accessibility tree leaves it out.
bool isCoveredBySibling(const QWidget* widget);

} // namespace kestrom
