// The folder dialog that opens a project, with a seam that tests use in place of the real one.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace kestrom {

/// A modal dialog choosing a folder, or any file inside one: it shows files too,
/// so a designer may pick the project folder or, say, its src/Etap0.java.
class FolderDialog {
public:
    QString InitialDir;
    QString Chosen;

    /// Runs the dialog; true when something was chosen, its full path then in Chosen.
    bool Execute(QWidget* parent);

    /// Replaces every dialog with runner (tests); an empty runner brings the real one back.
    using Runner = std::function<std::optional<QString>(const FolderDialog&)>;
    static void setRunner(Runner runner);
};

} // namespace kestrom
