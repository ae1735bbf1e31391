// Reading a page's tools, and the status line every page shares.
#include "ui/editor_pages.h"

#include "widgets/page_control.h"
#include "widgets/speed_button.h"
#include "widgets/status_bar.h"

namespace kestrom {

MarkupTool MarkupPage::tool() const
{
    // The buttons are checked in this fixed order. The first one down wins, and toolNone results
    // when none is down.
    if (SpeedButton1->Down())
        return toolObstacle;
    if (SpeedButton11->Down())
        return toolGuardPost;
    if (SpeedButton17->Down())
        return toolGuardSetup;
    if (SpeedButton4->Down())
        return toolEntrance;
    if (SpeedButton7->Down())
        return toolExitZone;
    return toolNone;
}

// False while another page is current or the window is hidden.
bool MarkupPage::shown() const { return TabSheet3->isVisible(); }

void EditorPages::say(const QString& text) const { StatusBar1->setSimpleText(text); }

} // namespace kestrom
