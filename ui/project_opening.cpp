// Reading a project's level and showing it with the boxes and texts that go with it.
#include "ui/project_opening.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <algorithm>

#include "codegen/generation_run.h"
#include "levelfolder/folder_session.h"
#include "levelfolder/level_opening.h"
#include "model/errors.h"
#include "model/field_composition.h"
#include "model/level_document.h"
#include "ui/editor_pages.h"
#include "ui/error_advice.h"
#include "widgets/draw_grid.h"
#include "widgets/number_box.h"

namespace kestrom {

ProjectOpening::ProjectOpening(LevelDocument& document, const EditorPages& pages) : document_(document), pages_(pages)
{
}

QString ProjectOpening::importFolder() const
{
    if (!openedProject_.isEmpty() && QFileInfo(openedProject_ + QStringLiteral("res")).isDir())
        return openedProject_ + QStringLiteral("res/");
    return QStringLiteral("project1/res/");
}

void ProjectOpening::imported() { openedProject_.clear(); }

void ProjectOpening::open(const QString& dir)
{
    const std::string projectDir = projectFolderForChoice(QFileInfo(dir).absoluteFilePath().toStdString());
    const std::string name = pages_.generation.Edit1->text().toStdString();
    const QString project = QString::fromStdString(projectDir);
    // A project made by hand has no level yet: what it needs is an import from its res.
    if (!QFileInfo::exists(QString::fromStdString(levelClassPath(projectDir, name))) &&
        !QFileInfo::exists(QString::fromStdString(obstacleClassPath(projectDir, name)))) {
        openedProject_ = project;
        pages_.say(QStringLiteral("В проекте %1 ещё нет уровня: «загрузить» откроет его папку res, оттуда загрузите "
                                  "фрагменты и составьте уровень")
                       .arg(fullFolder(projectDir)));
        return;
    }

    ProjectLevel read = readProjectLevel(projectDir, TilesetNeed::Required, name);
    LevelFolderSession::ofThisProcess().rememberOpened(canonicalProjectPath(read.projectDir), read.sources);
    const CompositionPage& composition = pages_.composition;
    const DevelopmentPage& development = pages_.development;

    // The boxes as "разбить" and "определить" would have left them for this level.
    ControlValues shown = document_.shownControls();
    if (read.splitFound()) {
        shown.hasSplitCounts = true;
        shown.tileColumns = read.splitColumns;
        shown.tileRows = read.splitRows;
    } else {
        shown.hasSplitCounts = false;
    }
    const int32_t tileColumns = read.splitFound() ? read.splitColumns : development.SpinEdit1->Value();
    const int32_t tileRows = read.splitFound() ? read.splitRows : development.SpinEdit2->Value();
    // As large as the sizing would have made it; a broken tile size cannot ask for a giant picture.
    constexpr int64_t largestMarkupSide = 16384;
    const auto width = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t(read.content.fieldColumns) * read.content.tileWidth, 0, largestMarkupSide));
    const auto height = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t(read.content.fieldRows) * read.content.tileHeight, 0, largestMarkupSide));
    shown.hasSizing = true;
    shown.markupWidth = width;
    shown.markupHeight = height;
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
    composition.SpinEdit3->setValue(width);
    composition.SpinEdit4->setValue(height);

    const bool split = read.splitFound();
    const int32_t tileWidth = read.content.tileWidth;
    const int32_t tileHeight = read.content.tileHeight;
    openProjectLevel(document_, std::move(read), development.DrawGrid1->RowCount(), shown);
    openedProject_ = project;
    pages_.say(split ? QStringLiteral("Уровень загружен из %1").arg(project)
                     : QStringLiteral("Уровень загружен из %1, но набор фрагментов не разбить на фрагменты %2 × %3")
                           .arg(project)
                           .arg(tileWidth)
                           .arg(tileHeight));
    if (onOpened)
        onOpened();
}

} // namespace kestrom
