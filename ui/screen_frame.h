// The phone's screen over the markup picture: the frame around the hero, the field it hides dimmed, the void beyond the field.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include "model/field_area.h"
#include "model/level_model.h"

class QPainter;

namespace kestrom {

/// The line just outside the screen's edge; the hero's colour, since it is the hero's screen.
QColor screenFrameColour();

/// A picture pixel the phone's screen does not show: each channel halved.
inline QRgb dimmedPixel(QRgb pixel) { return qRgb(qRed(pixel) / 2, qGreen(pixel) / 2, qBlue(pixel) / 2); }

/// The pixels the game's layer covers: fieldColumns x fieldRows cells of the tile size.
FieldArea fieldPixels(const LevelModel& level);

/// The rectangle that holds every pixel the frame changes for screen: the
/// screen and the line around it, clipped to bounds.
QRect screenFrameBounds(const FieldArea& screen, const QRect& bounds);

/// Paints, over the part area of picture (picture pixels), what the phone's
/// screen shows: outside screen the picture dimmed, inside it beyond field the
/// white a GameCanvas starts with, and a one-pixel line around screen. Inside
/// both the picture shows as it is. The picture itself is only read.
void paintScreenFrame(QPainter& painter, const QImage& picture, const QRect& area, const FieldArea& screen,
                      const FieldArea& field);

} // namespace kestrom
