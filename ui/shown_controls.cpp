// Showing the window's values that a change of the level brings.
#include "ui/shown_controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QVariant>

#include "model/level_document.h"
#include "model/undo_history.h"
#include "ui/editor_pages.h"
#include "widgets/image.h"
#include "widgets/number_box.h"

namespace kestrom {

void setCaption(QLabel* l, const std::string& text)
{
    l->setText(QString::fromStdString(text));
    // adjustSize resizes the label to its new text, so a longer text is not cut off.
    l->adjustSize();
    // A number alone says nothing to a reader: the label beside it names it.
    if (auto* beside = l->property("namedBy").value<QLabel*>())
        l->setAccessibleName((beside->text() + QStringLiteral(" ") + l->text()).trimmed());
}

ShownControls::ShownControls(const LevelDocument& document, const DevelopmentPage& development,
                             const CompositionPage& composition, const MarkupPage& markup,
                             const GenerationPage& generation)
    : document_(document), development_(development), composition_(composition), markup_(markup),
      generation_(generation)
{
}

void ShownControls::changed(const LevelChange& change)
{
    // Values are shown only when the change carries them, e.g. after undo, redo or an open.
    if (change.controls)
        show(*change.controls);
    // The name field is rewritten only on a Name change, so typing in it is not overwritten by
    // other changes.
    if (change.has(LevelChange::Name))
        generation_.Edit1->setText(QString::fromStdString(document_.levelName()));
}

void ShownControls::show(const ControlValues& v)
{
    // Counts are written only when the values carry a split; otherwise the boxes keep what the
    // designer set.
    if (v.hasSplitCounts) {
        development_.SpinEdit1->setValue(v.tileColumns);
        development_.SpinEdit2->setValue(v.tileRows);
    }
    // The two sizing texts and the markup picture's size are shown together, all from one sizing.
    if (v.hasSizing) {
        setCaption(composition_.Label6, v.maximumText);
        setCaption(composition_.Label8, v.fieldText);
        markup_.Image3->setSize(v.markupWidth, v.markupHeight);
    }
}

} // namespace kestrom
