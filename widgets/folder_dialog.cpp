// The project dialog, taking a folder or a file, and its test seam.
#include "widgets/folder_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

namespace kestrom {

namespace {
FolderDialog::Runner& runner()
{
    static FolderDialog::Runner r;
    return r;
}
} // namespace

ProjectFileDialog::ProjectFileDialog(QWidget* parent, const QString& startFolder)
    : QFileDialog(parent, QStringLiteral("Открыть уровень: папка проекта, файл в ней или карта TMX"), startFolder)
{
    setObjectName(QStringLiteral("ProjectFileDialog"));
    // Qt's own dialog: its accept() can be taught to take a folder as well as a file.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setNameFilters({QStringLiteral("Все файлы (*)"), QStringLiteral("Карты Tiled (*.tmx)")});
    setLabelText(QFileDialog::Accept, QStringLiteral("Открыть"));
    setLabelText(QFileDialog::Reject, QStringLiteral("Отмена"));
    if (auto* buttons = findChild<QDialogButtonBox*>()) {
        QPushButton* here = buttons->addButton(QStringLiteral("Эта папка"), QDialogButtonBox::ActionRole);
        here->setObjectName(QStringLiteral("shownFolderButton"));
        here->setAutoDefault(false);
        here->setToolTip(QStringLiteral("Открыть папку, которую показывает окно, как папку проекта"));
        connect(here, &QPushButton::clicked, this, &ProjectFileDialog::takeShownFolder);
    }
}

QString ProjectFileDialog::taken() const { return taken_; }

void ProjectFileDialog::takeShownFolder() { take(directory().absolutePath()); }

void ProjectFileDialog::take(const QString& path)
{
    taken_ = QFileInfo(path).absoluteFilePath();
    QDialog::accept();
}

void ProjectFileDialog::accept()
{
    // Qt's own accept would go into a chosen folder: a project folder is what is being looked for.
    const QStringList chosen = selectedFiles();
    if (chosen.size() == 1 && QFileInfo(chosen.constFirst()).isDir()) {
        take(chosen.constFirst());
        return;
    }
    QFileDialog::accept();
    if (result() == QDialog::Accepted && !selectedFiles().isEmpty())
        taken_ = QFileInfo(selectedFiles().constFirst()).absoluteFilePath();
}

void FolderDialog::setRunner(Runner r) { runner() = std::move(r); }

bool FolderDialog::Execute(QWidget* parent)
{
    std::optional<QString> chosen;
    if (runner()) {
        chosen = runner()(*this);
    } else {
        ProjectFileDialog dialog(parent, InitialDir);
        if (dialog.exec() == QDialog::Accepted)
            chosen = dialog.taken();
    }
    if (!chosen || chosen->isEmpty())
        return false;
    Chosen = QFileInfo(*chosen).absoluteFilePath();
    return true;
}

} // namespace kestrom
