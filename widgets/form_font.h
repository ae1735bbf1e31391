// The font of the editor's windows, which every control inherits.
#pragma once

#include <QFont>

namespace kestrom {

/// The windows' small sans-serif font, sized in pixels so that every caption
/// fits the box its control was laid out with, whatever the screen's dots per inch.
QFont formFont();

} // namespace kestrom
