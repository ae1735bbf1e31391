// The window's open and save keys, drops, and the question before a changed level is closed or replaced.
#include "ui/level_file_commands.h"

#include <QWidget>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMimeData>
#include <QShortcut>
#include <QUrl>

#include "model/level_document.h"
#include "ui/editor_pages.h"
#include "ui/project_opening.h"
#include "widgets/error_report.h"
#include "widgets/folder_dialog.h"
#include "widgets/open_dialog.h"
#include "widgets/question_box.h"

namespace kestrom {

namespace {

// The level and its project, as the question names them: "Etap2 проекта /home/anna/game".
QString levelOfProject(const LevelDocument& document)
{
    const QString name = QString::fromStdString(document.levelName());
    QString project = QString::fromStdString(document.level().projectDir);
    if (project.isEmpty())
        return name;
    if (project.size() > 1 && project.endsWith(QLatin1Char('/')))
        project.chop(1);
    return name + QStringLiteral(" проекта ") + project;
}

// The first local file or folder among dropped links.
QString droppedPath(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && QFileInfo::exists(url.toLocalFile()))
            return url.toLocalFile();
    return {};
}

} // namespace

LevelFileCommands::LevelFileCommands(LevelDocument& document, const EditorPages& pages, ProjectOpening& opening,
                                     std::function<void()> generate)
    : QObject(pages.window), document_(document), pages_(pages), opening_(opening), generate_(std::move(generate))
{
    const struct {
        const char* keys;
        void (LevelFileCommands::*command)();
    } bindings[] = {{"Ctrl+O", &LevelFileCommands::openChosen}, {"Ctrl+S", &LevelFileCommands::save}};
    for (const auto& b : bindings) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(b.keys)), pages.window);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, command = b.command] { (this->*command)(); });
    }
    pages.window->setAcceptDrops(true);
}

QString LevelFileCommands::dialogFolder() const
{
    const QString project = QString::fromStdString(document_.level().projectDir);
    if (!project.isEmpty() && QFileInfo(project).isDir())
        return QDir(project).absolutePath();
    // The sample: where the tileset's open dialog would start, one folder up from its res.
    OpenDialog sample;
    sample.InitialDir = QStringLiteral("project1/res/");
    const QString res = sample.startFolder();
    return QDir(res).dirName() == QStringLiteral("res") ? QFileInfo(res).absolutePath() : res;
}

void LevelFileCommands::openChosen()
{
    runHandler([&] {
        FolderDialog dialog;
        dialog.InitialDir = dialogFolder();
        if (dialog.Execute(pages_.window))
            open(dialog.Chosen);
    });
}

void LevelFileCommands::open(const QString& path)
{
    runHandler([&] {
        // Which level first: a question cancelled there leaves the level as it is, unasked.
        std::optional<std::string> level;
        if (!ProjectOpening::isMap(path)) {
            level = opening_.levelToOpen(path);
            if (!level)
                return;
        }
        if (!mayLeave(QStringLiteral("открытием другого уровня")))
            return;
        if (level)
            opening_.open(path, *level);
        else
            opening_.openMap(path);
    });
}

void LevelFileCommands::save()
{
    runHandler([&] { generate_(); });
}

bool LevelFileCommands::mayClose() { return mayLeave(QStringLiteral("выходом")); }

bool LevelFileCommands::mayLeave(const QString& before)
{
    document_.finishOpenSteps();
    if (document_.isClean())
        return true;
    const QString question = QStringLiteral("Уровень %1 изменён после последней генерации кода. Сгенерировать код перед %2?")
                                 .arg(levelOfProject(document_), before);
    switch (QuestionBox::ask(pages_.window, question)) {
    case QuestionBox::Answer::Cancel:
        return false;
    case QuestionBox::Answer::No:
        if (onChangesDropped)
            onChangesDropped();
        return true;
    case QuestionBox::Answer::Yes:
        break;
    }
    // The level goes only once it is written: a failed generation keeps it, with its error shown.
    try {
        generate_();
    } catch (const std::exception& error) {
        ErrorReport::show(error);
        return false;
    }
    return true;
}

bool LevelFileCommands::opensDrop(const QMimeData* data) { return !droppedPath(data).isEmpty(); }

void LevelFileCommands::drop(const QMimeData* data)
{
    const QString path = droppedPath(data);
    if (!path.isEmpty())
        open(path);
}

} // namespace kestrom
