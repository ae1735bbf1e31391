// A flat button that stays down, one of a radio group.
#include "ui/speed_button.h"

namespace kestrom {

SpeedButton::SpeedButton(int groupIndex, QWidget* parent) : QToolButton(parent), groupIndex_(groupIndex)
{
    setCheckable(groupIndex != 0);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void SpeedButton::nextCheckState()
{
    if (groupIndex_ == 0)
        return;
    setChecked(true);
    for (SpeedButton* other : parentWidget()->findChildren<SpeedButton*>(Qt::FindDirectChildrenOnly))
        if (other != this && other->groupIndex_ == groupIndex_)
            other->setChecked(false);
}

} // namespace kestrom
