// Reading a project's level or a map and showing it with the boxes and texts that go with it.
#include "ui/project_opening.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "codegen/generation_run.h"
#include "codegen/level_names.h"
#include "imageio/tileset_import.h"
#include "levelfolder/folder_session.h"
#include "levelfolder/level_discovery.h"
#include "levelfolder/level_opening.h"
#include "levelfolder/tmx_import.h"
#include "model/errors.h"
#include "model/field_composition.h"
#include "model/level_document.h"
#include "ui/editor_pages.h"
#include "ui/error_advice.h"
#include "ui/level_chooser.h"
#include "widgets/draw_grid.h"
#include "widgets/number_box.h"

namespace kestrom {

ProjectOpening::ProjectOpening(LevelDocument& document, const EditorPages& pages) : document_(document), pages_(pages)
{
}

bool ProjectOpening::isMap(const QString& path)
{
    const QFileInfo file(path);
    // The suffix test ignores case, so "Forest.TMX" counts as a map, but a folder whose name ends
    // in ".tmx" does not.
    return file.suffix().compare(QStringLiteral("tmx"), Qt::CaseInsensitive) == 0 && !file.isDir();
}

QString ProjectOpening::importFolder() const
{
    // openedProject_ ends in '/', so appending "res" names its res folder; without an opened
    // project or without that folder, the editor's own folder is used.
    if (!openedProject_.isEmpty() && QFileInfo(openedProject_ + QStringLiteral("res")).isDir())
        return openedProject_ + QStringLiteral("res/");
    return QStringLiteral("project1/res/");
}

// Clearing the project sends the next import back to "project1/res/".
void ProjectOpening::imported() { openedProject_.clear(); }

std::optional<std::string> ProjectOpening::levelToOpen(const QString& path)
{
    // The path is made absolute first, so a relative choice resolves against the current directory
    // before the project folder is worked out.
    const std::string chosen = QFileInfo(path).absoluteFilePath().toStdString();
    // A file of src that names a level decides the choice, and the project's levels are not
    // searched.
    if (std::optional<std::string> named = levelNamedByFile(chosen))
        return named;
    const std::string projectDir = projectFolderForChoice(chosen);
    const std::vector<FoundLevel> levels = findProjectLevels(projectDir);
    // A project with no found level opens under the default LevelName.
    if (levels.empty())
        return LevelName;
    if (levels.size() == 1)
        return levels.front().name;
    // With several levels the designer chooses; a cancelled choice gives no value, and open(path)
    // then does nothing.
    return LevelChooser::choose(pages_.window, projectDir, levels);
}

void ProjectOpening::open(const QString& path)
{
    if (const std::optional<std::string> level = levelToOpen(path))
        open(path, *level);
}

void ProjectOpening::open(const QString& path, const std::string& levelName)
{
    // onOpening runs before anything is read, even when the project turns out to have no level
    // yet.
    if (onOpening)
        onOpening(levelName);
    const std::string projectDir = projectFolderForChoice(QFileInfo(path).absoluteFilePath().toStdString());
    const QString project = QString::fromStdString(projectDir);
    // A project made by hand has no level yet: what it needs is an import from its res.
    if (!QFileInfo::exists(QString::fromStdString(levelClassPath(projectDir, levelName))) &&
        !QFileInfo::exists(QString::fromStdString(obstacleClassPath(projectDir, levelName)))) {
        // Only the import folder changes here: the document keeps the level it had, and
        // importFolder now points into this project's res.
        openedProject_ = project;
        pages_.say(QStringLiteral("В проекте %1 ещё нет уровня: «загрузить» откроет его папку res, оттуда загрузите "
                                  "фрагменты и составьте уровень")
                       .arg(fullFolder(projectDir)));
        return;
    }

    // The tileset is required; if readProjectLevel raises, nothing below runs, so neither the
    // session, the document nor openedProject_ changes.
    ProjectLevel read = readProjectLevel(projectDir, TilesetNeed::Required, levelName);
    LevelFolderSession::ofThisProcess().rememberOpened(canonicalProjectPath(read.projectDir), read.sources, levelName);
    // The split result and tile size are copied before show moves read away, since the message
    // below needs them.
    const bool split = read.splitFound();
    const int32_t tileWidth = read.content.tileWidth;
    const int32_t tileHeight = read.content.tileHeight;
    show(std::move(read), false);
    // openedProject_ is set only after show has handed the level to the document.
    openedProject_ = project;
    const QString opened = QStringLiteral("Уровень %1 загружен из %2").arg(QString::fromStdString(levelName), project);
    // For example, with tiles of 16 × 16 and no split found, the message ends with the note that
    // the tileset cannot be split into 16 × 16 tiles.
    pages_.say(split ? opened
                     : opened + QStringLiteral(", но набор фрагментов не разбить на фрагменты %1 × %2")
                                    .arg(tileWidth)
                                    .arg(tileHeight));
    // onOpened is called last, after the document and the status line are updated.
    if (onOpened)
        onOpened();
}

void ProjectOpening::openMap(const QString& path)
{
    const QFileInfo map(path);
    const std::string mapPath = map.absoluteFilePath().toStdString();
    // The map's file names the level, as when several maps are imported at once.
    const std::string named = levelNameOfMap(mapPath);
    const std::string problem = levelNameProblem(named);
    // A file name that cannot name a level falls back to LevelName, and the problem is reported at
    // the end of the status line.
    const std::string levelName = problem.empty() ? named : LevelName;
    if (onOpening)
        onOpening(levelName);
    MapTileset imported = importMapTileset(mapPath, levelName);
    // The project folder is copied out before imported.level is moved into show.
    const QString project = QString::fromStdString(imported.level.projectDir);
    show(std::move(imported.level), true);
    openedProject_ = project;
    QString said = QStringLiteral("Карта %1 загружена как уровень %2, папка проекта %3: набор фрагментов записан в %4, "
                                  "код уровня ещё не сгенерирован")
                       .arg(map.fileName(), QString::fromStdString(levelName), fullFolder(project.toStdString()),
                            QString::fromLatin1(IntermediateBmpName));
    // The summary comes first, so the status line starts with what is said of the map itself.
    said = mapSummary(map.fileName(), imported) + said;
    if (!problem.empty())
        said += QStringLiteral(". Имя файла не годится для уровня (%1), поэтому уровень назван %2; другое имя даст "
                               "Ctrl+Shift+S")
                    .arg(QString::fromStdString(problem), QString::fromStdString(levelName));
    pages_.say(said);
    if (onOpened)
        onOpened();
}

QString ProjectOpening::mapSummary(const QString& mapName, const MapTileset& imported)
{
    // The line --import-tmx prints for the map, before what the open did.
    QString summary;
    // Each non-empty part is appended: the first after "name: ", the others after "; ". For
    // example, with only skipped set, the result is "Forest.tmx: <skipped>. ".
    for (const std::string& part : {imported.flattened, imported.skipped, imported.pictureNote})
        if (!part.empty())
            summary += (summary.isEmpty() ? mapName + QStringLiteral(": ") : QStringLiteral("; ")) +
                       QString::fromStdString(part);
    // The closing ". " is added only when some part was said; a plain map gives an empty string.
    return summary.isEmpty() ? summary : summary + QStringLiteral(". ");
}

void ProjectOpening::show(ProjectLevel&& read, bool imported)
{
    const CompositionPage& composition = pages_.composition;
    const DevelopmentPage& development = pages_.development;

    // The boxes as "разбить" and "определить" would have left them for this level.
    ControlValues shown = document_.shownControls();
    // The values start from what the window shows now; split counts are set only when the level's
    // split was found, otherwise the boxes keep their values.
    if (read.splitFound()) {
        shown.hasSplitCounts = true;
        shown.tileColumns = read.splitColumns;
        shown.tileRows = read.splitRows;
    } else {
        shown.hasSplitCounts = false;
    }
    // Sizing uses the found split, or the counts the boxes hold now when no split was found.
    const int32_t tileColumns = read.splitFound() ? read.splitColumns : development.SpinEdit1->Value();
    const int32_t tileRows = read.splitFound() ? read.splitRows : development.SpinEdit2->Value();
    // As large as the sizing would have made it; a broken tile size cannot ask for a giant picture.
    const auto width = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t(read.content.fieldColumns) * read.content.tileWidth, 0, LargestMarkupSide));
    const auto height = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t(read.content.fieldRows) * read.content.tileHeight, 0, LargestMarkupSide));
    shown.hasSizing = true;
    shown.markupWidth = width;
    shown.markupHeight = height;
    // previewSizing raises Exception for sizes it cannot work with; the texts are then left empty,
    // and the picture size above still stands.
    try {
        const SizingResult sized =
            previewSizing(read.tileset->width, read.tileset->height, tileColumns, tileRows,
                          composition.DrawGrid2->width(), composition.DrawGrid2->height(), width, height);
        shown.maximumText = sized.maximumText;
        shown.fieldText = sized.fieldText;
    } catch (const Exception&) {
        // A tile size of zero has no sizing to show.
        shown.maximumText.clear();
        shown.fieldText.clear();
    }
    // The field size boxes are set before the document takes the level.
    composition.SpinEdit3->setValue(width);
    composition.SpinEdit4->setValue(height);
    // read is moved into the document here; imported picks OpenedFrom::Import for a map and
    // OpenedFrom::Sources for a project.
    openProjectLevel(document_, std::move(read), development.DrawGrid1->RowCount(), shown,
                     imported ? OpenedFrom::Import : OpenedFrom::Sources);
}

} // namespace kestrom
