// The question of "Сгенерировать как…": a new name for the level, with a seam tests drive it through.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrom {

/// Asks for the name to generate the level under. While the text typed can
/// name no level it says which character or word is not allowed, or which
/// level of the project already owns the obstacle file the name would write,
/// and "Сгенерировать" stays disabled; a name of another level of the project
/// is taken, with a word that its sources are replaced.
class LevelNameDialog : public QDialog {
    Q_OBJECT
public:
    /// current is the level's name now, projectLevels the levels of its project.
    LevelNameDialog(QWidget* parent, const std::string& current, std::vector<std::string> projectLevels);

    QLineEdit* nameBox() const { return name_; }
    /// What is wrong with the name typed, or what generating under it writes.
    QLabel* verdict() const { return verdict_; }
    QPushButton* generateButton() const { return generate_; }
    std::string name() const;
    /// Why the name typed cannot be taken; empty when it can.
    std::string problem() const;

    /// Closes with the name only when it can be taken.
    void accept() override;

    /// Asks; the name accepted, or nothing when the question was cancelled.
    static std::optional<std::string> ask(QWidget* parent, const std::string& current,
                                          const std::vector<std::string>& projectLevels);

    /// Hands every question, shown, to runner instead of a designer (tests):
    /// it types and presses the buttons; an empty runner brings the designer back.
    using Runner = std::function<void(LevelNameDialog&)>;
    static void setRunner(Runner runner);

private:
    void judge();

    std::vector<std::string> projectLevels_;
    QLineEdit* name_;
    QLabel* verdict_;
    QPushButton* generate_;
};

} // namespace kestrom
