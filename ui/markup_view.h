// The markup picture as the level shows it, redrawn or marked from the document's notices.
#pragma once

#include "model/level_change.h"

namespace kestrom {

class Image;
class LevelDocument;
struct MarkupPage;

/// Image3, the composed field with its marks. A markup edit marks the picture
/// as the page always has: a press under the obstacle tool draws the picture
/// anew and the press marker, an obstacle added is drawn over what is there
/// with its number, the entrance draws anew. Any other change of the level
/// draws it anew while the page shows; a hidden page is drawn when it shows.
class MarkupView {
public:
    MarkupView(const LevelDocument& document, const MarkupPage& page, Image* tileset);

    void changed(const LevelChange& change);
    /// The full redraw.
    void pereris();

private:
    void mark(const MarkupMark& mark);

    const LevelDocument& document_;
    const MarkupPage& page_;
    Image* tileset_;
};

} // namespace kestrom
