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

bool OpenDialog::Execute(QWidget* parent)
{
    std::optional<QString> chosen;
    if (runner()) {
        chosen = runner()(*this);
    } else {
        // Qt takes name filters as "title (mask)"; the title already carries the mask.
        const QString nameFilter = Filter.section(QLatin1Char('|'), 0, 0);
        QFileDialog dialog(parent, QString(), QDir(InitialDir).absolutePath(), nameFilter);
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
