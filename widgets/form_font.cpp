// The font of the editor's windows.
#include "widgets/form_font.h"

namespace kestrom {

QFont formFont()
{
    // The controls were laid out for a narrow bitmap face of 11 pixels: a condensed
    // face at 10 pixels fits every caption in the same boxes ("насторойка" in 65).
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(10);
    return font;
}

} // namespace kestrom
