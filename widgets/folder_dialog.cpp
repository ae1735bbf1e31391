// The folder dialog and its test seam.
#include "widgets/folder_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace kestrom {

namespace {
FolderDialog::Runner& runner()
{
    static FolderDialog::Runner r;
    return r;
}
} // namespace

void FolderDialog::setRunner(Runner r) { runner() = std::move(r); }

bool FolderDialog::Execute(QWidget* parent)
{
    std::optional<QString> chosen;
    if (runner()) {
        chosen = runner()(*this);
    } else {
        QFileDialog dialog(parent, QStringLiteral("Открыть уровень: папка проекта или файл в ней"), InitialDir);
        // Qt's own dialog: it can show files while choosing a folder, and one of the files may be taken too.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, false);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
    }
    if (!chosen || chosen->isEmpty())
        return false;
    Chosen = QFileInfo(*chosen).absoluteFilePath();
    return true;
}

} // namespace kestrom
