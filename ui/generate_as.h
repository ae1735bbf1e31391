// Ctrl+Shift+S, "Сгенерировать как…": the level generated under a new name, which it carries from then on.
#pragma once

#include <QObject>
#include <functional>
#include <string>

namespace kestrom {

class LevelDocument;
struct EditorPages;

/// Asks for a new name (LevelNameDialog, which refuses a name that cannot
/// be a level's), runs "сгенерировать код" under it and, once both files are
/// written, names the level so: the name field, the next generation, the
/// crash snapshot and the backups follow it. A failed generation leaves the
/// level its name.
class GenerateAs : public QObject {
    Q_OBJECT
public:
    /// generate runs "сгенерировать код" under a name and raises its error.
    GenerateAs(LevelDocument& document, const EditorPages& pages, std::function<void(const std::string&)> generate);

    void run();

    /// Called once the level carries its new name.
    std::function<void()> onRenamed;

private:
    LevelDocument& document_;
    const EditorPages& pages_;
    std::function<void(const std::string&)> generate_;
};

} // namespace kestrom
