// Exporting the window's level as a map: the key and the status line.
#include "ui/map_export.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#include "levelfolder/tmx_export.h"
#include "model/level_content.h"
#include "model/level_document.h"
#include "ui/editor_pages.h"
#include "widgets/error_report.h"

namespace kestrom {

MapExport::MapExport(const LevelDocument& document, const EditorPages& pages)
    : QObject(pages.window), document_(document), pages_(pages)
{
    auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+E")), pages.window);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &MapExport::run);
    // A filter on the application sees the events of every object, so eventFilter must check which
    // window the target is in.
    qApp->installEventFilter(this);
}

bool MapExport::eventFilter(QObject* watched, QEvent* event)
{
    // A text box that takes the key for itself would keep the shortcut from ever firing there.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (key->key() == Qt::Key_E && key->modifiers() == Qt::ControlModifier && widget &&
            widget->window() == pages_.window)
            return true;
    }
    return QObject::eventFilter(watched, event);
}

void MapExport::run()
{
    // runHandler runs the export, so an exception from exportProjectMap does not escape the
    // shortcut.
    runHandler([&] {
        const LevelModel& level = document_.level();
        // Without a project folder nothing is written. The status line says how to get one.
        if (level.projectDir.empty()) {
            pages_.say(QStringLiteral("Карту TMX некуда записать: у уровня ещё нет папки проекта. Загрузите фрагменты "
                                      "(«загрузить») или откройте уровень (Ctrl+O)"));
            return;
        }
        // The window's tileset is passed as a callback, so a PixelImage is made from level.tileset
        // only if exportProjectMap calls it.
        const ProjectMapExport written = exportProjectMap(levelContentOf(level), level.projectDir,
                                                          document_.levelName(),
                                                          [&] { return PixelImage(level.tileset); });
        // The map path is made absolute, so the status line names the file wherever the project
        // lies.
        QString said = QStringLiteral("Уровень %1 записан картой Tiled в %2; набор фрагментов — %3")
                           .arg(QString::fromStdString(document_.levelName()),
                                QFileInfo(QString::fromStdString(written.mapPath)).absoluteFilePath(),
                                QString::fromStdString(written.outcome.pictureSource));
        // pictureWritten means the window's tileset was saved beside the map. Without it,
        // pictureSource names the picture used.
        if (written.outcome.pictureWritten)
            said += QStringLiteral(", записан рядом с картой из набора фрагментов окна");
        // folderMade reports that ProjectMapFolder was created by this export.
        if (written.folderMade)
            said += QStringLiteral("; папка %1 создана").arg(QString::fromLatin1(ProjectMapFolder));
        pages_.say(said);
    });
}

} // namespace kestrom
