// Tile and cell names, Russian counts and a phone's numbers, for the status line and the findings.
#include "ui/level_words.h"

#include "codegen/phone_profile.h"
#include "model/number_text.h"

namespace kestrom {

QString tileName(int32_t slot)
{
    // Slot 0 is the empty tile. Any other slot, negative ones included, is shown as its number.
    return slot == 0 ? QStringLiteral("пусто") : QStringLiteral("фрагмент %1").arg(slot);
}

// The column comes first: cellName(3, 4) is "Клетка 3, 4".
QString cellName(int32_t column, int32_t row) { return QStringLiteral("Клетка %1, %2").arg(column).arg(row); }

QString counted(int64_t count, const char* one, const char* few, const char* many)
{
    // countText agrees the noun with the count.
    return QString::fromStdString(countText(count, one, few, many));
}

QString cellsCounted(int64_t count) { return counted(count, "клетка", "клетки", "клеток"); }

QString dimensions(int64_t width, int64_t height)
{
    // The sizes are 64-bit, so large byte or pixel counts are printed without narrowing.
    return QString::number(width) + QStringLiteral(" × ") + QString::number(height);
}

QString checkedPhoneText(const PhoneProfile& phone)
{
    // The heap and JAR limits are both worded by memoryText. The screen is worded by dimensions,
    // as in "128 × 160".
    return QStringLiteral("Проверено для телефона %1: экран %2, память %3, JAR до %4; другой телефон выбирает "
                          "клавиша T в пробе на странице «разметка».")
        .arg(QString::fromStdString(phone.name), dimensions(phone.canvasWidth, phone.canvasHeight),
             QString::fromStdString(memoryText(phone.heapBytes)), QString::fromStdString(memoryText(phone.jarBytes)));
}

} // namespace kestrom
