// Snapshot JSON: laid out by hand, a field a line and a map run a line, and read back through QJsonDocument.
#include "recovery/snapshot_format.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonParseError>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <bitset>
#include <charconv>
#include <climits>
#include <cmath>
#include <type_traits>
#include <vector>

#include "codegen/level_names.h"
#include "model/number_text.h"
#include "model/tile_slicing.h"
#include "recovery/snapshot_error.h"

namespace kestrom {

namespace {

// The reader compares the "format" member with this exact text before reading anything else.
constexpr const char* formatName = "kestrom level snapshot";
// The largest table slot index, also the bound for map cell values and selectedTile.
constexpr int32_t highestSlot = TableSize - 1;

// ---- writing ----

class JsonText {
public:
    std::string text;

    void integer(int64_t value)
    {
        // 24 characters hold any int64 in decimal, sign included, so to_chars cannot run out of
        // room.
        char digits[24];
        text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    }

    // Escaped as Qt escapes it, so that reading gives the same text back.
    void string(const std::string& value)
    {
        // Qt writes a one-string array compactly as ["…"], and dropping its first and last byte
        // leaves the quoted, escaped string; a"b becomes "a\"b".
        const QByteArray json =
            QJsonDocument(QJsonArray{QString::fromStdString(value)}).toJson(QJsonDocument::Compact);
        text.append(json.constData() + 1, size_t(json.size()) - 2);
    }

    // The name is written without escaping, so it must need none.
    void key(const char* indent, const char* name)
    {
        text += indent;
        text += '"';
        text += name;
        text += "\": ";
    }

    // The order Left, Top, Right, Bottom is the order Fields::rect reads back.
    void rect(const TRect& r)
    {
        text += '[';
        integer(r.Left);
        text += ", ";
        integer(r.Top);
        text += ", ";
        integer(r.Right);
        text += ", ";
        integer(r.Bottom);
        text += ']';
    }
};

// Two spaces per depth: top members, members of level and window, then members of controls and
// entries of tables and maps.
constexpr const char* in1 = "  ";
constexpr const char* in2 = "    ";
constexpr const char* in3 = "      ";

// Each writes one member and the comma after it; the last member of an object is written by hand.
void writeInt(JsonText& out, const char* name, int64_t value, const char* indent = in2)
{
    out.key(indent, name);
    out.integer(value);
    out.text += ",\n";
}

void writeBool(JsonText& out, const char* name, bool value, const char* indent)
{
    out.key(indent, name);
    out.text += value ? "true,\n" : "false,\n";
}

void writeString(JsonText& out, const char* name, const std::string& value, const char* indent)
{
    out.key(indent, name);
    out.string(value);
    out.text += ",\n";
}

void writeRect(JsonText& out, const char* name, const TRect& value)
{
    out.key(in2, name);
    out.rect(value);
    out.text += ",\n";
}

// Ends with the line break of its closing bracket; the caller adds what follows.
void writeTable(JsonText& out, const char* name, const LevelTable& table)
{
    // A slot whose rect equals a default TRect is left out; every other one is written as [slot,
    // Left, Top, Right, Bottom] on its own line.
    out.key(in2, name);
    out.text += '[';
    bool first = true;
    for (int32_t slot = 0; slot < TableSize; ++slot) {
        const TRect& r = table[slot];
        if (r == TRect{})
            continue;
        out.text += first ? "\n" : ",\n";
        first = false;
        out.text += in3;
        out.text += '[';
        out.integer(slot);
        out.text += ", ";
        out.integer(r.Left);
        out.text += ", ";
        out.integer(r.Top);
        out.text += ", ";
        out.integer(r.Right);
        out.text += ", ";
        out.integer(r.Bottom);
        out.text += ']';
    }
    // The closing bracket gets its own indented line only when some entry was written; an empty
    // table is "[]".
    if (!first) {
        out.text += '\n';
        out.text += in2;
    }
    out.text += ']';
}

// Run-length form: each column is read top to bottom and each unbroken stretch of nonzero cells
// becomes [column, firstRow, [values]]; cells 0, 7, 7, 0, 5 in column 2 give [2, 1, [7, 7]] and
// [2, 4, [5]]. Zero cells are never written.
void writeMap(JsonText& out, const char* name, const LevelMap& map)
{
    out.key(in2, name);
    out.text += '[';
    bool first = true;
    for (int32_t column = 0; column < TableSize; ++column) {
        const int32_t* cells = map[column];
        // row advances inside the body: past a zero here, past a run in the inner loop.
        for (int32_t row = 0; row < TableSize;) {
            if (cells[row] == 0) {
                ++row;
                continue;
            }
            out.text += first ? "\n" : ",\n";
            first = false;
            out.text += in3;
            out.text += '[';
            out.integer(column);
            out.text += ", ";
            out.integer(row);
            out.text += ", [";
            out.integer(cells[row]);
            // The run ends at the first zero or at the column's end, and the outer loop goes on
            // from that row.
            for (++row; row < TableSize && cells[row] != 0; ++row) {
                out.text += ", ";
                out.integer(cells[row]);
            }
            out.text += "]]";
        }
    }
    if (!first) {
        out.text += '\n';
        out.text += in2;
    }
    out.text += ']';
}

// ---- reading ----

[[noreturn]] void refuse(const std::string& where, const std::string& what)
{
    // The message reads «path»: reason, where path is the field's place, such as level.name[3].
    throw SnapshotError("«" + where + "»: " + what);
}

// Qt JSON keeps every number as a double, so a whole number is a finite double with no fraction
// part; 3.5 and a string are refused alike, and a value outside low..high is refused with the
// number shown.
int32_t wholeNumber(const QJsonValue& value, const std::string& where, int64_t low, int64_t high)
{
    if (!value.isDouble())
        refuse(where, "ожидается целое число");
    const double number = value.toDouble();
    if (!std::isfinite(number) || number != std::trunc(number))
        refuse(where, "ожидается целое число");
    if (number < double(low) || number > double(high)) {
        char shown[32];
        // to_chars on a double writes its shortest form that reads back exactly.
        const auto end = std::to_chars(shown, shown + sizeof shown, number).ptr;
        refuse(where, std::string(shown, end) + " вне пределов " + std::to_string(low) + ".." + std::to_string(high));
    }
    return static_cast<int32_t>(number);
}

int32_t anyInt32(const QJsonValue& value, const std::string& where)
{
    return wholeNumber(value, where, INT32_MIN, INT32_MAX);
}

// After "из": "из 1 числа", "из 4 чисел".
std::string numbersText(qsizetype count) { return countText(count, "числа", "чисел", "чисел"); }

// size -1 means any length; otherwise the length must match exactly.
QJsonArray arrayOf(const QJsonValue& value, const std::string& where, qsizetype size = -1)
{
    if (!value.isArray())
        refuse(where, size < 0 ? "ожидается список" : "ожидается список из " + numbersText(size));
    QJsonArray array = value.toArray();
    if (size >= 0 && array.size() != size)
        refuse(where, "ожидается список из " + numbersText(size));
    return array;
}

/// The fields of one JSON object, each named in errors by its path from the top.
class Fields {
public:
    // where_ is empty at the top, so paths come out as "version" there and "level.tileColumns" one
    // level down.
    Fields(QJsonObject object, std::string where) : object_(std::move(object)), where_(std::move(where)) {}

    std::string path(const char* key) const { return where_.empty() ? key : where_ + "." + key; }

    // A missing member is refused by name rather than read as a default.
    QJsonValue value(const char* key) const
    {
        const auto found = object_.constFind(QLatin1String(key));
        if (found == object_.constEnd())
            refuse(path(key), "поля нет");
        return *found;
    }

    int32_t integer(const char* key, int64_t low = INT32_MIN, int64_t high = INT32_MAX) const
    {
        return wholeNumber(value(key), path(key), low, high);
    }

    bool boolean(const char* key) const
    {
        const QJsonValue v = value(key);
        if (!v.isBool())
            refuse(path(key), "ожидается true или false");
        return v.toBool();
    }

    std::string text(const char* key) const
    {
        const QJsonValue v = value(key);
        if (!v.isString())
            refuse(path(key), "ожидается строка");
        return v.toString().toStdString();
    }

    Fields object(const char* key) const
    {
        const QJsonValue v = value(key);
        if (!v.isObject())
            refuse(path(key), "ожидается объект");
        return Fields(v.toObject(), path(key));
    }

    TRect rect(const char* key) const
    {
        // Exactly four numbers, each any int32, in the order JsonText::rect writes them.
        const QJsonArray a = arrayOf(value(key), path(key), 4);
        const std::string where = path(key);
        return {anyInt32(a[0], where), anyInt32(a[1], where), anyInt32(a[2], where), anyInt32(a[3], where)};
    }

    QJsonArray array(const char* key) const { return arrayOf(value(key), path(key)); }

private:
    QJsonObject object_;
    std::string where_;
};

// Entries may come in any order, but each one must be five numbers with a slot from 0 to
// highestSlot, and a slot given twice is refused; slots not listed are left as they are in table.
void readTable(const Fields& level, const char* name, LevelTable& table)
{
    std::bitset<TableSize> seen;
    const QJsonArray entries = level.array(name);
    const std::string where = level.path(name);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const std::string entry = where + "[" + std::to_string(i) + "]";
        const QJsonArray e = arrayOf(entries[i], entry, 5);
        const int32_t slot = wholeNumber(e[0], entry, 0, highestSlot);
        if (seen.test(size_t(slot)))
            refuse(where, "ячейка " + std::to_string(slot) + " дана дважды");
        seen.set(size_t(slot));
        table[slot] = {anyInt32(e[1], entry), anyInt32(e[2], entry), anyInt32(e[3], entry), anyInt32(e[4], entry)};
    }
}

void readMap(const Fields& level, const char* name, LevelMap& map)
{
    std::vector<bool> seen(size_t(TableSize) * size_t(TableSize));
    const QJsonArray runs = level.array(name);
    const std::string where = level.path(name);
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const std::string entry = where + "[" + std::to_string(i) + "]";
        const QJsonValue runValue = runs[i];
        // The shape is checked before any element is read, so a short or flat run gets one clear
        // message.
        if (!runValue.isArray() || runValue.toArray().size() != 3 || !runValue.toArray()[2].isArray())
            refuse(entry, "ожидается [столбец, первая строка, [фрагменты]]");
        const QJsonArray run = runValue.toArray();
        const int32_t column = wholeNumber(run[0], entry, 0, TableSize - 1);
        const int32_t firstRow = wholeNumber(run[1], entry, 0, TableSize - 1);
        const QJsonArray tiles = run[2].toArray();
        // A run must fit its column: at most TableSize - firstRow values, so one starting at the
        // last row holds one. An empty value list is accepted and sets nothing.
        if (tiles.size() > TableSize - firstRow)
            refuse(entry, "столбец " + std::to_string(column) + " со строки " + std::to_string(firstRow) +
                              " не вмещает " + countText(tiles.size(), "клетку", "клетки", "клеток"));
        for (qsizetype k = 0; k < tiles.size(); ++k) {
            const int32_t row = firstRow + static_cast<int32_t>(k);
            const size_t cell = size_t(column) * TableSize + size_t(row);
            // A cell named by two runs is refused, overlapping runs included; cells no run names
            // are left as they are.
            if (seen[cell])
                refuse(where, "клетка " + std::to_string(column) + ", " + std::to_string(row) + " дана дважды");
            seen[cell] = true;
            // A zero inside a run is accepted, though the writer never puts one there.
            map[column][row] = wholeNumber(tiles[k], entry, 0, highestSlot);
        }
    }
}

// Every value the level lists, by its name there; older snapshots' values that
// are no part of the level (the sizing's working values, the drag's start) are passed over.
void readLevel(const Fields& level, LevelData& into)
{
    // Reads by the same eachValue list the writer uses, so every name it writes is required here
    // and members it does not list are never looked at.
    LevelScalars::eachValue([&](const char* name, auto member, ValueRange range) {
        auto& value = into.*member;
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, TRect>)
            value = level.rect(name);
        else
            value = level.integer(name, range.low, range.high);
    });
    LevelData::eachTable([&](int, const char* name, auto member) { readTable(level, name, into.*member); });
    LevelData::eachMap([&](int, const char* name, auto member) { readMap(level, name, into.*member); });
}

WindowValues readWindow(const Fields& window)
{
    WindowValues w;
    // The box counts must lie from 1 to their maximum; the field sizes may be any int32.
    w.tileColumns = window.integer("tileColumns", 1, MaxTileColumns);
    w.tileRows = window.integer("tileRows", 1, MaxTileRows);
    w.fieldWidth = window.integer("fieldWidth");
    w.fieldHeight = window.integer("fieldHeight");
    const Fields controls = window.object("controls");
    ControlValues& c = w.controls;
    c.hasSplitCounts = controls.boolean("hasSplitCounts");
    // Counts a split used come from the boxes; unused ones are whatever the history held.
    c.tileColumns = c.hasSplitCounts ? controls.integer("tileColumns", 1, MaxTileColumns) : controls.integer("tileColumns");
    c.tileRows = c.hasSplitCounts ? controls.integer("tileRows", 1, MaxTileRows) : controls.integer("tileRows");
    c.hasSizing = controls.boolean("hasSizing");
    c.maximumText = controls.text("maximumText");
    c.fieldText = controls.text("fieldText");
    c.markupWidth = controls.integer("markupWidth");
    c.markupHeight = controls.integer("markupHeight");
    return w;
}

} // namespace

// Members go in a fixed order: format, version, projectDir, levelName, level, window; the reserve
// is only a starting size for the text.
std::string snapshotJson(const LevelSnapshot& s)
{
    JsonText out;
    out.text.reserve(4096);
    out.text += "{\n";
    writeString(out, "format", formatName, in1);
    writeInt(out, "version", SnapshotVersion, in1);
    writeString(out, "projectDir", s.projectDir, in1);
    writeString(out, "levelName", s.levelName, in1);

    out.key(in1, "level");
    out.text += "{\n";
    const LevelData& level = *s.level;
    LevelScalars::eachValue([&](const char* name, auto member, ValueRange) {
        const auto& value = level.*member;
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, TRect>)
            writeRect(out, name, value);
        else
            writeInt(out, name, int32_t(value));
    });
    // selectedTile and labelFontSize sit inside the level object, and readSnapshotJson reads them
    // from there.
    writeInt(out, "selectedTile", s.selectedTile);
    writeInt(out, "labelFontSize", s.labelFontSize);
    LevelData::eachTable([&](int, const char* name, auto member) {
        writeTable(out, name, level.*member);
        // Every table takes a comma because the maps follow it; the maps get commas only between
        // them, since the level object closes after the last one.
        out.text += ",\n";
    });
    bool firstMap = true;
    LevelData::eachMap([&](int, const char* name, auto member) {
        if (!firstMap)
            out.text += ",\n";
        firstMap = false;
        writeMap(out, name, level.*member);
    });
    out.text += "\n  },\n";

    const WindowValues& w = s.window;
    const ControlValues& c = w.controls;
    out.key(in1, "window");
    out.text += "{\n";
    writeInt(out, "tileColumns", w.tileColumns);
    writeInt(out, "tileRows", w.tileRows);
    writeInt(out, "fieldWidth", w.fieldWidth);
    writeInt(out, "fieldHeight", w.fieldHeight);
    out.key(in2, "controls");
    out.text += "{\n";
    writeBool(out, "hasSplitCounts", c.hasSplitCounts, in3);
    writeInt(out, "tileColumns", c.tileColumns, in3);
    writeInt(out, "tileRows", c.tileRows, in3);
    writeBool(out, "hasSizing", c.hasSizing, in3);
    writeString(out, "maximumText", c.maximumText, in3);
    writeString(out, "fieldText", c.fieldText, in3);
    writeInt(out, "markupWidth", c.markupWidth, in3);
    // The last member is written without a comma, since JSON allows none before a closing brace.
    out.key(in3, "markupHeight");
    out.integer(c.markupHeight);
    out.text += "\n    }\n  }\n}\n";
    return std::move(out.text);
}

LevelSnapshot readSnapshotJson(std::string_view text)
{
    QJsonParseError parse{};
    // fromRawData wraps text without copying it.
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())), &parse);
    // A parse failure reports Qt's reason and the byte offset where parsing stopped.
    if (parse.error != QJsonParseError::NoError)
        throw SnapshotError("не разбирается как JSON: " + parse.errorString().toStdString() + " (байт " +
                            std::to_string(parse.offset) + ")");
    if (!document.isObject())
        throw SnapshotError("не объект JSON");
    const Fields root(document.object(), "");
    // The format is checked before the version, so JSON of any other kind is refused before
    // anything else is read.
    if (document.object().value(QLatin1String("format")) != QJsonValue(QLatin1String(formatName)))
        throw SnapshotError("не снимок уровня Kestrom: нет «format»: \"" + std::string(formatName) + "\"");
    // A version above SnapshotVersion is marked newerFormat, so the caller leaves the file alone
    // instead of setting it aside.
    const int32_t version = root.integer("version", 1, INT32_MAX);
    if (version > SnapshotVersion)
        throw SnapshotError("снимок записан более новой версией редактора (формат " + std::to_string(version) +
                                "), эта версия читает форматы до " + std::to_string(SnapshotVersion),
                            true);

    // A snapshot of version 1 keeps the default window values, and one below version 4 keeps the
    // default levelName.
    LevelSnapshot snapshot;
    snapshot.projectDir = root.text("projectDir");
    // Before levels had names every snapshot was of the one level.
    if (version >= 4) {
        snapshot.levelName = root.text("levelName");
        if (const std::string problem = levelNameProblem(snapshot.levelName); !problem.empty())
            refuse("levelName", problem);
    }
    const Fields level = root.object("level");
    readLevel(level, snapshot.level.edit());
    // selectedTile must name a slot from 0 to highestSlot; labelFontSize may be any int32.
    snapshot.selectedTile = level.integer("selectedTile", 0, highestSlot);
    snapshot.labelFontSize = level.integer("labelFontSize");
    if (version >= 2)
        snapshot.window = readWindow(root.object("window"));
    return snapshot;
}

} // namespace kestrom
