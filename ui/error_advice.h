// What the error report adds to an error a handler raised: the full path involved and what to do.
#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <string>

namespace kestrom {

class LevelDocument;

/// The informative text of an error report, in Russian: which file or folder,
/// why, and what to do about it. Empty for an error it knows nothing of.
class ErrorAdvice {
public:
    /// chosenFile gives the path the tileset's open dialog last returned,
    /// levelName the level the step that failed worked on (an open, a generation).
    ErrorAdvice(const LevelDocument& document, std::function<QString()> chosenFile,
                std::function<std::string()> levelName);

    QString operator()(const std::exception& error) const;

private:
    QString generationAdvice(const std::exception& error) const;
    QString importAdvice(const std::exception& error) const;

    const LevelDocument& document_;
    std::function<QString()> chosenFile_;
    std::function<std::string()> levelName_;
};

/// A folder of the model (empty means the working folder) as a full path ending in '/'.
QString fullFolder(const std::string& folder);

} // namespace kestrom
