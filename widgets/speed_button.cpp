// A flat button that stays down, one of a radio group.
#include "widgets/speed_button.h"

namespace kestrom {

SpeedButton::SpeedButton(int groupIndex, QWidget* parent) : QToolButton(parent), groupIndex_(groupIndex)
{
    setCheckable(groupIndex != 0);
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void SpeedButton::setDown(bool down)
{
    if (groupIndex_ == 0)
        return;
    setChecked(down);
    if (!down || !parentWidget())
        return;
    for (SpeedButton* other : parentWidget()->findChildren<SpeedButton*>(Qt::FindDirectChildrenOnly))
        if (other != this && other->groupIndex_ == groupIndex_)
            other->setChecked(false);
}

// A click puts the button down whatever its state; it never raises it.
void SpeedButton::nextCheckState() { setDown(true); }

} // namespace kestrom
