// A flat button that stays down, one of a radio group per parent and group index.
#pragma once

#include <QToolButton>

namespace kestrom {

/// Buttons with the same non-zero GroupIndex and the same parent form one radio
/// group: a click makes the clicked one the one that is down, clicking the one
/// that is down leaves it down, and at start none is down. A button of group 0
/// never stays down. It takes the focus with Tab, not with a click, so pressing
/// it leaves a number box being edited alone; Space presses it.
class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    SpeedButton(int groupIndex, QWidget* parent);

    int GroupIndex() const { return groupIndex_; }
    bool Down() const { return isChecked(); }
    /// Putting a button down raises the others of its group.
    void setDown(bool down);

protected:
    void nextCheckState() override;

private:
    int groupIndex_;
};

} // namespace kestrom
