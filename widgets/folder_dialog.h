// The dialog that opens a project folder, a file in one or a map, with a seam that tests use in place of the real one.
#pragma once

#include <QFileDialog>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace kestrom {

/// Qt's own file dialog that lists folders and files alike and takes either:
/// "Открыть" takes the file or the folder chosen in the list (a double click
/// still goes into a folder), "Эта папка" the folder shown.
class ProjectFileDialog : public QFileDialog {
    Q_OBJECT
public:
    ProjectFileDialog(QWidget* parent, const QString& startFolder);

    /// The folder or file taken, once the dialog was accepted.
    QString taken() const;
    /// "Эта папка": takes the folder the dialog shows.
    void takeShownFolder();

    void accept() override;

private:
    void take(const QString& path);

    QString taken_;
};

/// A modal dialog choosing a project folder or any file inside one (say its
/// src/Etap0.java), or a Tiled map.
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
