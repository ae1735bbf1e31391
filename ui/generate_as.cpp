// Generating under a new name: the question, the generation, then the name.
#include "ui/generate_as.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#include "levelfolder/level_discovery.h"
#include "model/level_document.h"
#include "ui/editor_pages.h"
#include "ui/level_name_dialog.h"
#include "widgets/error_report.h"
#include "widgets/status_bar.h"

namespace kestrom {

GenerateAs::GenerateAs(LevelDocument& document, const EditorPages& pages,
                       std::function<void(const std::string&)> generate)
    : QObject(pages.window), document_(document), pages_(pages), generate_(std::move(generate))
{
    // WindowShortcut makes the key work anywhere in the window, not only on one page.
    auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+S")), pages.window);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &GenerateAs::run);
}

void GenerateAs::run()
{
    runHandler([&] {
        // The current name is read before the dialog so the chosen name can be compared with it
        // after generating.
        const std::string current = document_.levelName();
        std::vector<std::string> projectLevels;
        // The dialog is given the names of levels already found in the project folder.
        for (const FoundLevel& level : findProjectLevels(document_.level().projectDir))
            projectLevels.push_back(level.name);
        const std::optional<std::string> name = LevelNameDialog::ask(pages_.window, current, projectLevels);
        if (!name)
            return;
        // Generation runs before the rename. If generate_ throws, the rest of the lambda is
        // skipped and the document keeps its old name.
        generate_(*name);
        // Choosing the same name just generates, with no rename and no extra notice.
        if (*name == current)
            return;
        document_.rename(*name);
        if (onRenamed)
            onRenamed();
        // The rename notice is put in front of the status bar's current text, which is kept after
        // it.
        pages_.say(QStringLiteral("Уровень теперь называется %1. ").arg(QString::fromStdString(*name)) +
                   pages_.StatusBar1->SimpleText());
    });
}

} // namespace kestrom
