// The question which level of a project to open, with a seam tests drive it through.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "levelfolder/level_discovery.h"

class QListWidget;
class QPushButton;

namespace kestrom {

/// Lists the levels of a project, one a row with its name, field size and the
/// time its sources last changed, newest first (as findProjectLevels gives
/// them), the newest chosen; "Открыть", Enter or a double click opens the one
/// chosen.
class LevelChooser : public QDialog {
    Q_OBJECT
public:
    LevelChooser(QWidget* parent, const std::string& projectDir, const std::vector<FoundLevel>& levels);

    QListWidget* list() const { return list_; }
    QPushButton* openButton() const { return open_; }
    /// The level of the row chosen, or nothing when none is.
    std::optional<std::string> chosen() const;

    /// Asks which of levels to open; nothing when the question was cancelled.
    static std::optional<std::string> choose(QWidget* parent, const std::string& projectDir,
                                             const std::vector<FoundLevel>& levels);

    /// Hands every question, shown, to runner instead of a designer (tests);
    /// an empty runner brings the designer back.
    using Runner = std::function<void(LevelChooser&)>;
    static void setRunner(Runner runner);

    /// A row's text: "Etap2 — 20 × 15 клеток, изменён 16.12.2026 14:05".
    static QString rowText(const FoundLevel& level);

private:
    QListWidget* list_;
    QPushButton* open_;
};

} // namespace kestrom
