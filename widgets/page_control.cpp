// Pages with a handler for when they become visible.
#include "widgets/page_control.h"

#include <QShowEvent>

#include "widgets/error_report.h"

namespace kestrom {

void TabSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The page's children have had their show events: grids are erased before the handler paints.
    if (!event->spontaneous())
        runHandler(OnShow);
}

} // namespace kestrom
