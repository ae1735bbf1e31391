// The question for a size in cells: columns and rows, with a seam that tests answer through.
#pragma once

#include <QSize>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace kestrom {

/// A modal dialog with two number boxes, columns and rows, each from 1 to most.
class SizeDialog {
public:
    /// Asks for a size, starting at current; nothing when cancelled.
    static std::optional<QSize> ask(QWidget* parent, const QString& title, QSize current, int most);

    /// Answers every question with runner (tests); an empty runner brings the dialog back.
    using Runner = std::function<std::optional<QSize>(const QString& title, QSize current)>;
    static void setRunner(Runner runner);
};

} // namespace kestrom
