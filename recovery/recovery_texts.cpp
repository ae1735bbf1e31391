// The recovery texts, in Russian like the rest of the editor.
#include "recovery/recovery_texts.h"

namespace kestrom {

namespace {

// Strips every closing '/' but keeps a lone "/" because of the size check ("a//" gives "a", "/"
// stays "/"); an empty folder gets the no-folder wording.
std::string projectText(const std::string& projectDir)
{
    std::string folder = projectDir;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder.empty() ? "без папки" : folder;
}

} // namespace

std::string snapshotTimeText(std::time_t moment)
{
    std::tm local{};
    ::localtime_r(&moment, &local);
    // The "%d.%m.%Y %H:%M" form takes 16 characters for a four-digit year, so 32 bytes leave room
    // for the NUL.
    char text[32];
    std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", &local);
    return text;
}

// The level's name goes in as written, the folder through projectText, and writtenAt through
// snapshotTimeText.
std::string recoveryQuestion(const LeftSnapshot& left)
{
    return "Найден несохранённый уровень " + left.levelName + " проекта " + projectText(left.projectDir) + " (изменён " +
           snapshotTimeText(left.writtenAt) + "). Восстановить?\n«Нет» удалит его навсегда.";
}

std::string snapshotSetAsideText(const std::string& damage, const std::string& asidePath)
{
    return "Снимок несохранённого уровня повреждён (" + damage + ") и отложен в " + asidePath;
}

std::string snapshotOfNewerEditorText(const LeftSnapshot& left)
{
    // The reason shown is the text stored in left.damage, after the snapshot file's time.
    return "Снимок несохранённого уровня от " + snapshotTimeText(left.writtenAt) +
           " не прочитан и оставлен как есть: " + left.damage;
}

// reason is appended after the fixed text; the same holds for snapshotNotRemovedText.
std::string snapshotNotWrittenText(const std::string& reason)
{
    return "Снимок уровня на случай сбоя не записан, прежний снимок цел: " + reason;
}

std::string snapshotNotRemovedText(const std::string& reason)
{
    return "Снимок уровня на случай сбоя не удалён: " + reason;
}

} // namespace kestrom
