// The file-open dialog and its test seam.
#include "widgets/open_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace kestrom {

namespace {
OpenDialog::Runner& runner()
{
    static OpenDialog::Runner r;
    return r;
}
} // namespace

void OpenDialog::setRunner(Runner r) { runner() = std::move(r); }

namespace {
QStringList& fallbacks()
{
    static QStringList f;
    return f;
}
} // namespace

void OpenDialog::setFallbackFolders(const QStringList& folders) { fallbacks() = folders; }

QString OpenDialog::startFolder() const
{
    QStringList candidates{InitialDir};
    candidates += fallbacks();
    for (const QString& folder : candidates)
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return QDir(folder).absolutePath();
    return QDir::homePath();
}

bool OpenDialog::Execute(QWidget* parent)
{
    std::optional<QString> chosen;
    if (runner()) {
        chosen = runner()(*this);
    } else {
        // Qt takes name filters as "title (mask)"; the title already carries the mask.
        const QString nameFilter = Filter.section(QLatin1Char('|'), 0, 0);
        // An existing folder: a missing one would leave its last part typed in the name field.
        QFileDialog dialog(parent, QString(), startFolder(), nameFilter);
        dialog.setFileMode(QFileDialog::AnyFile);  // a typed name need not exist
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
    }
    if (!chosen)
        return false;
    FileName = QFileInfo(*chosen).absoluteFilePath();
    return true;
}

QString graphicFilter(const QString& description, const QString& extension)
{
    const QString lower = extension.toLower();
    return QStringLiteral("%1 (*.%2)|*.%2").arg(description, lower);
}

} // namespace kestrom
