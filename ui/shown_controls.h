// The window's values that go with the level: the split's counts, the sizing's texts, the markup picture's size, its name.
#pragma once

#include <string>

#include "model/level_change.h"

class QLabel;

namespace kestrom {

class LevelDocument;
struct CompositionPage;
struct ControlValues;
struct DevelopmentPage;
struct GenerationPage;
struct MarkupPage;

/// A label's text, sized to it; a label named by the one beside it ("макс."
/// 868x651) is read out with that name.
void setCaption(QLabel* label, const std::string& text);

/// Shows the values a change brings: a split's counts in "кол-во в ширину"
/// and "кол-во в высоту", a sizing's "макс." and "реал." texts and the
/// markup picture's size; undo, redo and an open bring them back the same way.
/// The name field shows the level's name.
class ShownControls {
public:
    ShownControls(const LevelDocument& document, const DevelopmentPage& development,
                  const CompositionPage& composition, const MarkupPage& markup, const GenerationPage& generation);

    void changed(const LevelChange& change);
    void show(const ControlValues& values);

private:
    const LevelDocument& document_;
    const DevelopmentPage& development_;
    const CompositionPage& composition_;
    const MarkupPage& markup_;
    const GenerationPage& generation_;
};

} // namespace kestrom
