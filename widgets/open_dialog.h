// The file-open dialog, with a seam that tests use in place of the real one.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace kestrom {

/// A modal open dialog: InitialDir, a filter in "title|mask" form, and the chosen FileName.
class OpenDialog {
public:
    QString InitialDir;
    QString Filter;
    QString FileName;

    /// Runs the dialog; true when a file was confirmed, whose full path is then in FileName.
    bool Execute(QWidget* parent);

    /// The folder the dialog opens in: InitialDir when it exists, else the first
    /// existing fallback folder, else the home folder. Always a full path.
    QString startFolder() const;

    /// Folders to open in when InitialDir does not exist (the installed sample project).
    static void setFallbackFolders(const QStringList& folders);

    /// Replaces every dialog with runner (tests); an empty runner brings the real one back.
    using Runner = std::function<std::optional<QString>(const OpenDialog&)>;
    static void setRunner(Runner runner);
};

/// The filter that the picture registry builds for one picture class, e.g.
/// "Portable Network Graphics (*.png)|*.png".
QString graphicFilter(const QString& description, const QString& extension);

} // namespace kestrom
