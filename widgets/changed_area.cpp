// The part of a widget waiting to be repainted after drawing on its picture.
#include "widgets/changed_area.h"

#include <QWidget>

namespace kestrom {

void ChangedArea::add(QWidget& widget, const QRect& area)
{
    // A hidden widget paints all of itself when shown.
    if (area.isEmpty() || !widget.isVisible() || pending_.contains(area))
        return;
    pending_ |= area;
    widget.update(pending_);
}

} // namespace kestrom
