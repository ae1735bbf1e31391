// What the window says about snapshots: the question after a crash and the status-bar texts.
#pragma once

#include <ctime>
#include <string>

#include "recovery/snapshot_store.h"

namespace kestrom {

/// A moment in local time as the question shows it: "16.12.2026 14:05".
std::string snapshotTimeText(std::time_t moment);

/// "Найден несохранённый уровень L проекта P (изменён ДАТА ВРЕМЯ). Восстановить?" and, on a line of its
/// own, that "Нет" deletes it; L is the level's name, P the project folder
/// without its closing '/' ("без папки" for a level that had none) and the
/// file's time in local time.
std::string recoveryQuestion(const LeftSnapshot& left);

/// After a damaged snapshot was set aside to asidePath.
std::string snapshotSetAsideText(const std::string& damage, const std::string& asidePath);
/// For a snapshot of a newer editor, left where it is.
std::string snapshotOfNewerEditorText(const LeftSnapshot& left);
/// When the worker could not write a snapshot, or remove one.
std::string snapshotNotWrittenText(const std::string& reason);
std::string snapshotNotRemovedText(const std::string& reason);

} // namespace kestrom
