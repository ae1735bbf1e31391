// Reads the generated level and obstacle class files back, refusing anything the writers would not write.
#include "codegen/level_sources_reader.h"

#include <cerrno>
#include <charconv>
#include <string_view>

#include "codegen/generation_run.h"
#include "codegen/level_class_text.h"
#include "codegen/level_names.h"
#include "codegen/obstacle_class_text.h"
#include "codegen/obstacle_class_writer.h"
#include "fileio/file_error.h"
#include "fileio/readable_file.h"
#include "model/number_text.h"

namespace kestrom {

namespace {

// Every line, the last one included, must end in CR LF, the ending the writers put after each
// line; a lone LF is not accepted.
constexpr std::string_view lineEnd = "\r\n";

// The expected text shown in an error is cut to this many characters.
constexpr size_t shownExpected = 40;

/// One file's lines, read from the front; every error names the file and the line.
class SourceLines {
public:
    // text_ is a view of the caller's text, so the text must outlive this reader; the file name is
    // copied for the error messages.
    SourceLines(const std::string& text, const std::string& fileName) : text_(text), fileName_(fileName) {}

    /// Moves to the next line; the file must have it, ended by CR LF.
    void nextLine()
    {
        // Before it moves on, whatever the previous line still holds after its last expected piece
        // is refused. The check runs before the line number grows, so the error names the line
        // that has the extra text. The first call has no previous line and skips it.
        if (lineNumber_ > 0 && !rest_.empty())
            fail("после ожидаемого текста лишние символы «" + shown(rest_) + "»");
        ++lineNumber_;
        if (at_ >= text_.size())
            fail("файл кончается раньше этой строки");
        const size_t end = text_.find(lineEnd, at_);
        if (end == std::string_view::npos)
            fail("строка не кончается переводом строки CR LF");
        rest_ = text_.substr(at_, end - at_);
        at_ = end + lineEnd.size();
    }

    // Compares only as much of the line as piece is long, so a line shorter than piece fails with
    // the message instead of being read past its end.
    void expect(std::string_view piece)
    {
        if (rest_.substr(0, piece.size()) != piece)
            fail("ожидалось «" + shown(piece) + "», а написано «" + shown(rest_) + "»");
        rest_.remove_prefix(piece.size());
    }

    bool startsWith(std::string_view piece) const { return rest_.substr(0, piece.size()) == piece; }

    /// A whole number written as the writers write one: plain decimal, a minus
    /// sign only before a non-zero number, no leading zeros, within 32 bits.
    int32_t number(const char* what)
    {
        // Takes an optional leading '-' and then the digits, so "-12;" gives "-12" and leaves ";"
        // for the next expect.
        size_t length = rest_.starts_with('-') ? 1 : 0;
        while (length < rest_.size() && rest_[length] >= '0' && rest_[length] <= '9')
            ++length;
        const std::string_view digits = rest_.substr(0, length);
        int32_t value = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // from_chars reports values beyond 32 bits as out of range, which this refuses. "007",
        // "-0" and "-" alone are refused too, so each value has one accepted spelling: "7" passes,
        // "07" fails.
        const bool canonical = ec == std::errc() && end == digits.data() + digits.size() &&
                               !(digits.size() > 1 && digits[0] == '0') && !digits.starts_with("-0");
        if (digits.empty() || !canonical)
            fail(std::string("ожидалось целое число (") + what + "), а написано «" + shown(rest_) + "»");
        rest_.remove_prefix(length);
        return value;
    }

    // Used where an out-of-range value would give the level a field or tile number it cannot hold.
    int32_t numberIn(const char* what, int32_t low, int32_t high)
    {
        const int32_t value = number(what);
        if (value < low || value > high)
            fail(std::string(what) + " " + std::to_string(value) + " вне пределов " + std::to_string(low) + ".." +
                 std::to_string(high));
        return value;
    }

    // For a number written twice in a file, which must repeat the one read earlier: the loop line
    // must repeat the field's rows and columns from the layer line.
    void expectNumber(const char* what, int32_t wanted)
    {
        const int32_t value = number(what);
        if (value != wanted)
            fail(std::string(what) + " " + std::to_string(value) + " расходится с " + std::to_string(wanted) +
                 " выше в файле");
    }

    /// The file must end right after the current line.
    void expectEnd()
    {
        // The ninth line must be empty: after the eighth line's CR LF comes one more CR LF, and
        // then nothing.
        nextLine();
        if (!rest_.empty())
            fail("ожидалась пустая последняя строка");
        if (at_ != text_.size())
            fail("после последней пустой строки лишний текст");
    }

    // Every refusal goes through here, so each message starts with the file name and the current
    // line number.
    [[noreturn]] void fail(const std::string& what) const
    {
        throw ESourceFormatError(fileName_ + ", строка " + std::to_string(lineNumber_) + ": " + what);
    }

private:
    // Texts longer than shownExpected are cut and end in "…", so a very long line does not fill
    // the message.
    static std::string shown(std::string_view text)
    {
        return text.size() <= shownExpected ? std::string(text) : std::string(text.substr(0, shownExpected)) + "…";
    }

    std::string_view text_;
    std::string fileName_;
    size_t at_ = 0;
    int lineNumber_ = 0;
    std::string_view rest_;
};

} // namespace

void readLevelClassText(const std::string& text, const std::string& fileName, const std::string& levelName,
                        LevelContent& level)
{
    using namespace level_class_text;
    SourceLines lines(text, fileName);

    lines.nextLine();
    lines.expect(headerStart);
    lines.expect(levelName);
    lines.expect(headerEnd);

    lines.nextLine();
    lines.expect(fieldsStart);
    lines.expect(levelName);
    lines.expect(fieldsEnd);

    lines.nextLine();
    lines.expect(layerStart);
    // Columns and rows are limited to 1..TableSize. Their product is therefore positive and small
    // enough for the size_t product below.
    level.fieldColumns = lines.numberIn("число столбцов поля", 1, TableSize);
    lines.expect(layerSeparator);
    level.fieldRows = lines.numberIn("число строк поля", 1, TableSize);
    lines.expect(layerImage);
    // The tile sizes get only the plain number check, with no range.
    level.tileWidth = lines.number("ширина фрагмента");
    lines.expect(layerSeparator);
    level.tileHeight = lines.number("высота фрагмента");
    lines.expect(layerEnd);

    lines.nextLine();
    lines.expect(poleStart);
    // One value per cell, in the order the file lists them. A 3×2 field, for example, needs
    // exactly 6 values.
    const size_t cellCount = static_cast<size_t>(level.fieldColumns) * static_cast<size_t>(level.fieldRows);
    level.cells.assign(cellCount, 0);
    for (int32_t& cell : level.cells) {
        // Checked before each value, so a map that ends early gets this message rather than a
        // number error. A map with too many values fails at the expect(poleEnd) after the loop,
        // because a number stands where the end is expected.
        if (lines.startsWith(poleEnd))
            lines.fail("в карте меньше значений, чем клеток в поле " + std::to_string(level.fieldColumns) + "×" +
                       std::to_string(level.fieldRows));
        // A level holds tile slots 0 to 500: a number beyond could not be laid, shown or kept.
        cell = lines.numberIn("номер фрагмента", 0, TableSize - 1);
        lines.expect(poleValueEnd);
    }
    lines.expect(poleEnd);

    lines.nextLine();
    lines.expect(loopStart);
    lines.expectNumber("число строк поля", level.fieldRows);
    lines.expect(loopColumns);
    lines.expectNumber("число столбцов поля", level.fieldColumns);
    lines.expect(loopStride);
    lines.expectNumber("число столбцов поля", level.fieldColumns);
    lines.expect(loopEnd);

    for (std::string_view fixed : {layersAndRun, runAndPaint, paintAndKeys}) {
        lines.nextLine();
        lines.expect(fixed);
    }
    lines.expectEnd();
}

void readObstacleClassText(const std::string& text, const std::string& fileName, LevelContent& level,
                           const std::string& levelName)
{
    using namespace obstacle_class_text;
    SourceLines lines(text, fileName);

    lines.nextLine();
    lines.expect(classHeaderStart);
    lines.expect(obstacleClassName(levelName));
    lines.expect(classHeaderEnd);

    lines.nextLine();
    lines.expect(arrayStart);
    const int32_t rows = lines.number("число строк массива преград");
    lines.expect(arrayCount);
    const int32_t count = lines.numberIn("число преград", 0, TableSize - 1);
    // The array size must be exactly what the writer would choose for this count: 5 obstacles need
    // 20 rows, and 25 need 26.
    if (rows != obstacleArrayRows(count))
        lines.fail("для " + countText(count, "преграды", "преград", "преград") + " массив должен иметь " +
                   countText(obstacleArrayRows(count), "строку", "строки", "строк") + ", а не " + std::to_string(rows));
    lines.expect(statementEnd);

    lines.nextLine();
    // The file numbers obstacles from 1, and level.obstacles holds them from index 0, so file slot
    // k goes to index k−1.
    level.obstacles.assign(static_cast<size_t>(count), TRect{});
    for (int32_t k = 1; k <= count; ++k) {
        TRect& obstacle = level.obstacles[static_cast<size_t>(k - 1)];
        // Columns 1 to 4 are Left, Top, Right and Bottom, in the order the writer emits them. Each
        // assignment must also name its own slot and column.
        int32_t* corners[] = {&obstacle.Left, &obstacle.Top, &obstacle.Right, &obstacle.Bottom};
        for (int32_t column = 1; column <= 4; ++column) {
            lines.expect(cornerStart);
            lines.expectNumber("номер преграды", k);
            lines.expect(cornerColumn);
            lines.expectNumber("номер угла преграды", column);
            lines.expect(cornerValue);
            *corners[column - 1] = lines.number("координата преграды");
            lines.expect(statementEnd);
        }
    }
    // Only the entrance's Left and Top are in the file.
    lines.expect(entranceX);
    level.entrance.Left = lines.number("X входа");
    lines.expect(entranceY);
    level.entrance.Top = lines.number("Y входа");
    lines.expect(statementEnd);

    for (std::string_view fixed : {provStart, provLeftRight, provDownUp}) {
        lines.nextLine();
        lines.expect(fixed);
    }
    lines.expectEnd();
}

// Far more than the largest level's class file (501 x 501 cells of 11 characters).
constexpr uint64_t largestSourceBytes = uint64_t(64) << 20;

std::string readSourceFile(const std::string& path)
{
    // readWholeFile reads at most largestSourceBytes, and its FileError is turned into the
    // messages described in the header.
    try {
        return readWholeFile(path, largestSourceBytes);
    } catch (const FileError& error) {
        if (error.step() == FileStep::Open)
            throw ESourceFormatError(path + ": файл не открывается");
        // EFBIG is the error for a file over the limit. The message gives the limit in MB: 64.
        if (error.errorNumber() == EFBIG)
            throw ESourceFormatError(path + ": файл больше " + std::to_string(largestSourceBytes >> 20) +
                                     " МБ, такого генерация не пишет");
        throw ESourceFormatError(path + ": файл не читается");
    }
}

// The level class file is read and checked first. An error there raises before the obstacle file
// is opened.
LevelContent readLevelSources(const std::string& projectDir, const std::string& levelName)
{
    LevelContent level;
    const std::string levelPath = levelClassPath(projectDir, levelName);
    readLevelClassText(readSourceFile(levelPath), levelPath, levelName, level);
    const std::string obstaclePath = obstacleClassPath(projectDir, levelName);
    readObstacleClassText(readSourceFile(obstaclePath), obstaclePath, level, levelName);
    return level;
}

} // namespace kestrom
