// Finds what in a level makes the game throw, javac refuse it or the hero stick, each with a Russian sentence saying what to do.
#include "codegen/game_check.h"

#include <algorithm>
#include <map>
#include <set>

#include "codegen/init_code_size.h"
#include "codegen/jar_share.h"
#include "codegen/level_name.h"
#include "codegen/level_names.h"
#include "codegen/start_heap.h"
#include "model/hero_moves.h"
#include "model/number_text.h"
#include "model/split_advice.h"
#include "model/tile_slicing.h"

namespace kestrom {

namespace {

// The picture the generated level loads, as the designer finds it in the project.
std::string gameImageName(const std::string& levelName) { return "res/" + levelName + ".png"; }

// Used to put field columns, rows, tile numbers and counts into the sentences in plain decimal.
std::string num(int64_t value) { return std::to_string(value); }

std::string pointOf(int64_t x, int64_t y) { return "(" + num(x) + ", " + num(y) + ")"; }

// Starts with a space so it can be appended straight after the last word of a sentence; being a
// plain char pointer, it needs a std::string on one side of + to be concatenated.
const char* const onMarkupPage = " на странице «разметка»";

// Hands countedSize the noun in the three forms Russian counting picks from, so the size reads
// with the form that fits the number.
std::string pixelSize(int64_t width, int64_t height)
{
    return countedSize(width, height, "пиксель", "пикселя", "пикселей");
}

// known is false when neither an imported tileset nor the game's picture gave a size; the tile
// checks then have nothing to measure against and say nothing.
struct Picture {
    bool known = false;
    int32_t width = 0;
    int32_t height = 0;
};

// The imported tileset wins over the game's picture; the picture only stands in when nothing was
// imported, and with neither the result stays unknown.
Picture tilesetOf(const LevelModel& model, const PictureFacts& gameImage)
{
    if (!model.tileset.isEmpty())
        return {true, model.tileset.width, model.tileset.height};
    if (gameImage.exists)
        return {true, gameImage.width, gameImage.height};
    return {};
}

// The counts of the split that gave the model's tile size, when the tile count
// says which; 0 when the level was read back and no split is known.
std::pair<int32_t, int32_t> splitCounts(const LevelModel& model, const Picture& tileset)
{
    // Tries each column count that divides tileCount and whose rounded width matches tileWidth,
    // then asks the same of the rows; the smallest fitting column count wins. Example: tileset
    // 100×60, tileCount 6, tiles 33×30: c=1 gives 100 and c=2 gives 50, both wrong; c=3 rounds
    // 33.3 to 33, r=2 rounds 30 to 30, so (3, 2).
    for (int32_t c = 1; c <= MaxTileColumns; ++c) {
        if (model.tileCount % c != 0 || roundToInt32(double(tileset.width) / c) != model.tileWidth)
            continue;
        const int32_t r = model.tileCount / c;
        if (r >= 1 && r <= MaxTileRows && roundToInt32(double(tileset.height) / r) == model.tileHeight)
            return {c, r};
    }
    // No pair reproduces the tile size, so checkTileset falls back to the counts nearest to the
    // current tiles.
    return {0, 0};
}

// The count nearest to cutting a side into tiles of tile pixels.
int32_t countFor(int32_t side, int32_t tile, int32_t limit)
{
    // Rounds to the nearest count and keeps it between 1 and limit, so even a tile wider than the
    // side gives a usable count. Example: side 100, tile 33 gives 3; side 10, tile 40 rounds 0.25
    // to 0 and is raised to 1.
    return std::clamp(roundToInt32(double(side) / tile), 1, limit);
}

// Adds at most one finding: for a tile size below one pixel, for a split that can be repeated, or
// with advice for the nearest split.
void checkTileset(const LevelModel& model, const Picture& tileset, std::vector<Finding>& findings)
{
    const std::string thrown = " (конструктор TiledLayer бросит IllegalArgumentException)";
    // Checked first because the remainders below would divide by zero with such a tile size.
    if (model.tileWidth < 1 || model.tileHeight < 1) {
        findings.push_back({FindingKind::TilesetNotWholeTiles, -1, -1, 0, 0,
                            "Фрагмент " + sizeText(model.tileWidth, model.tileHeight) +
                                ": разбейте набор кнопкой «разбить» на странице «разработка»" + thrown});
        return;
    }
    // An unknown tileset can't be judged, and one whose sides both divide by the tile size cuts
    // into whole tiles.
    if (!tileset.known || (tileset.width % model.tileWidth == 0 && tileset.height % model.tileHeight == 0))
        return;
    // When the tile size came from a known split, the advice is built from that same split's
    // counts.
    const auto [columns, rows] = splitCounts(model, tileset);
    if (columns > 0) {
        findings.push_back({FindingKind::TilesetNotWholeTiles, -1, -1, 0, 0,
                            adviseSplit(tileset.width, tileset.height, columns, rows).text + thrown});
        return;
    }
    // adviseSplit is asked about the counts nearest to the current tiles; an advice with no
    // columns leads to the remedy of resizing the picture instead.
    const SplitAdvice advice =
        adviseSplit(tileset.width, tileset.height, countFor(tileset.width, model.tileWidth, MaxTileColumns),
                    countFor(tileset.height, model.tileHeight, MaxTileRows));
    const std::string remedy =
        advice.columns > 0 ? "разбейте на " + sizeText(advice.columns, advice.rows) + ", будет " +
                                 sizeText(tileset.width / advice.columns, tileset.height / advice.rows)
                           : "измените размер картинки, чтобы он делился на размер фрагмента";
    findings.push_back({FindingKind::TilesetNotWholeTiles, -1, -1, 0, 0,
                        "Фрагменты " + sizeText(model.tileWidth, model.tileHeight) + " не режут набор " +
                            sizeText(tileset.width, tileset.height) + " на целые: " + remedy + thrown});
}

// One finding per tile number, at its first cell in the order the game's loops set them.
void checkCells(const LevelModel& model, const Picture& tileset, std::vector<Finding>& findings)
{
    // A degenerate tile size has already been reported by checkTileset, and without a tileset size
    // there is no count of tiles to hold the cells against.
    if (!tileset.known || model.tileWidth < 1 || model.tileHeight < 1)
        return;
    // Only whole tiles count, since the leftover strip is cut off; the product is taken in 64
    // bits. Example: tileset 100×60 with 33×30 tiles gives 3 × 2 = 6.
    const int64_t wholeTiles =
        int64_t(tileset.width / model.tileWidth) * int64_t(tileset.height / model.tileHeight);
    struct Seen {
        int32_t column, row, cells;
    };
    std::map<int32_t, Seen> bad;
    // Rows outside and columns inside, as the game's loops run, so the first cell kept for a
    // number is the first the game sets; fieldMap is indexed column first.
    for (int32_t r = 0; r < model.fieldRows; ++r) {
        for (int32_t c = 0; c < model.fieldColumns; ++c) {
            const int32_t slot = model.fieldMap[c][r];
            // 0 is an empty cell and 1..wholeTiles are tiles, so wholeTiles itself is accepted;
            // negative numbers are reported too.
            if (slot >= 0 && slot <= wholeTiles)
                continue;
            // try_emplace keeps the cell of the first occurrence; later cells with the same number
            // only raise its count.
            auto [at, fresh] = bad.try_emplace(slot, Seen{c, r, 0});
            ++at->second.cells;
        }
    }
    // The map orders findings by tile number; they are re-sorted by first cell, row then column,
    // so they come in field order. Each number's first cell is a different cell, so the sort has
    // no ties.
    std::vector<std::pair<int32_t, Seen>> ordered(bad.begin(), bad.end());
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        return std::pair(a.second.row, a.second.column) < std::pair(b.second.row, b.second.column);
    });
    for (const auto& [slot, seen] : ordered) {
        std::string text = "Клетка в столбце " + num(seen.column) + ", строке " + num(seen.row) + " держит фрагмент " +
                           num(slot) + ", а целых фрагментов в наборе " + num(wholeTiles) + ": " +
                           (wholeTiles > 0 ? "положите в неё фрагмент от 1 до " + num(wholeTiles) + " или очистите её"
                                           : "очистите её") +
                           " (";
        // The number of cells is only mentioned when more than one holds that tile number.
        if (seen.cells > 1)
            text += "клеток с фрагментом " + num(slot) + ": " + num(seen.cells) + "; ";
        text += "setCell бросит IndexOutOfBoundsException)";
        findings.push_back({FindingKind::TileNumberTooLarge, seen.column, seen.row, slot, 0, text});
    }
}

// Adds one finding when the init method's estimated bytecode exceeds the method limit, naming the
// field size to shrink.
void checkInitSize(const LevelModel& model, std::vector<Finding>& findings)
{
    const int64_t bytes = levelInitCodeBytes(model);
    if (bytes <= MaxMethodCodeBytes)
        return;
    findings.push_back({FindingKind::InitCodeTooLarge, -1, -1, 0, 0,
                        "Метод init класса уровня займёт " + countText(bytes, "байт", "байта", "байт") +
                            " кода при пределе " + num(MaxMethodCodeBytes) + ": уменьшите поле " +
                            countedSize(model.fieldColumns, model.fieldRows, "клетка", "клетки", "клеток") +
                            " (javac не скомпилирует класс: code too large)"});
}

// A missing picture gives one finding and ends the check; the sizes are compared only when a
// tileset was imported.
void checkGameImage(const LevelModel& model, const PictureFacts& gameImage, const std::string& levelName,
                    std::vector<Finding>& findings)
{
    if (!gameImage.exists) {
        findings.push_back({FindingKind::GameImageMissing, -1, -1, 0, 0,
                            "В проекте нет картинки " + gameImageName(levelName) + ": положите туда набор фрагментов, из которого "
                            "составлен уровень (Image.createImage её не найдёт, и TiledLayer бросит "
                            "NullPointerException)"});
        return;
    }
    if (model.tileset.isEmpty())
        return;  // nothing imported to compare with
    if (gameImage.width != model.tileset.width || gameImage.height != model.tileset.height) {
        findings.push_back({FindingKind::GameImageSizeDiffers, -1, -1, 0, 0,
                            "Картинка " + gameImageName(levelName) + " размером " + sizeText(gameImage.width, gameImage.height) +
                                ", а загруженный набор " + sizeText(model.tileset.width, model.tileset.height) +
                                ": замените её набором, из которого составлен уровень, иначе игра нарежет фрагменты "
                                "из другой картинки"});
    }
}

// Joins the numbers in ascending order with commas and " и " before the last. Example: {2, 5, 7}
// gives "2, 5 и 7"; a single number stands alone.
std::string obstacleList(const std::set<int32_t>& numbers)
{
    std::string text;
    size_t i = 0;
    for (int32_t n : numbers) {
        text += (i == 0 ? "" : i + 1 == numbers.size() ? " и " : ", ") + num(n);
        ++i;
    }
    return text;
}

// prov only looks 33 pixels below the hero's point, so a hero placed inside a
// wall's rectangle may well walk: it still appears drawn over the wall.
void checkEntranceInWalls(const LevelModel& model, std::vector<Finding>& findings)
{
    // Tests the entrance's corner against each rectangle half-open, taking min and max so a
    // rectangle dragged in any direction counts. k numbers the rectangles from 1, and every
    // rectangle holding the point adds its own finding.
    const int64_t x = model.entrance.Left;
    const int64_t y = model.entrance.Top;
    int32_t k = 0;
    for (const TRect& o : gameObstacles(model)) {
        ++k;
        if (x >= std::min(o.Left, o.Right) && x < std::max(o.Left, o.Right) && y >= std::min(o.Top, o.Bottom) &&
            y < std::max(o.Top, o.Bottom))
            findings.push_back({FindingKind::EntranceInsideObstacle, -1, -1, 0, k,
                                "Вход внутри преграды " + num(k) + ": герой появится в стене"});
    }
}

// The checks are independent, so one entrance may draw several findings; an unset (0, 0) lies on
// any field that has at least one pixel, so it is reported only as unset there.
void checkEntrance(const LevelModel& model, int64_t width, int64_t height, std::vector<Finding>& findings)
{
    const TRect& e = model.entrance;
    const std::string entrance = "Вход " + pointOf(e.Left, e.Top);
    if (e.Left == 0 && e.Top == 0) {
        findings.push_back({FindingKind::EntranceNeverSet, -1, -1, 0, 0,
                            "Вход не задан и стоит в (0, 0): поставьте его кнопкой «входа»" +
                                std::string(onMarkupPage)});
    }
    if (e.Left < 0 || e.Top < 0 || e.Left >= width || e.Top >= height) {
        findings.push_back({FindingKind::EntranceOutsideField, -1, -1, 0, 0,
                            entrance + " за пределами поля " + pixelSize(width, height) +
                                ": поставьте его на поле кнопкой «входа»" + onMarkupPage});
    }
    // The set sorts and removes duplicates among the obstacles that stop the hero, and the finding
    // carries the lowest of them.
    const HeroMoves moves = heroMoves(model, e.Left, e.Top);
    if (moves.trapped()) {
        const std::set<int32_t> trapping(moves.stoppedBy.begin(), moves.stoppedBy.end());
        // The wording turns to the plural once more than one obstacle traps the entrance.
        const std::string which = trapping.size() == 1 ? "в преграде " + obstacleList(trapping)
                                                       : "между преградами " + obstacleList(trapping);
        const std::string redraw = trapping.size() == 1 ? "перерисуйте эту преграду" : "перерисуйте эти преграды";
        findings.push_back({FindingKind::EntranceTrapped, -1, -1, 0, *trapping.begin(),
                            entrance + " стоит " + which +
                                ", и игра не даст герою шагнуть ни в одну сторону: перенесите вход или " + redraw});
    }
    checkEntranceInWalls(model, findings);
}

// What the game does with obstacle k: outside the field, without area, or never seen by prov.
void checkObstacle(const LevelModel& model, int32_t k, int64_t width, int64_t height, std::vector<Finding>& findings)
{
    const std::string field = "поля " + pixelSize(width, height);
    const TRect& o = model.obstacles[k];
    const std::string name = "Преграда " + num(k) + " " + pointOf(o.Left, o.Top) + "–" + pointOf(o.Right, o.Bottom);
    auto find = [&](FindingKind kind, const std::string& text) { findings.push_back({kind, -1, -1, 0, k, name + text}); };
    // Uses min and max so the direction of the drag doesn't matter; an edge lying exactly on the
    // field's right or bottom border still counts as inside.
    if (std::min(o.Left, o.Right) < 0 || std::min(o.Top, o.Bottom) < 0 || std::max(o.Left, o.Right) > width ||
        std::max(o.Top, o.Bottom) > height) {
        find(FindingKind::ObstacleOutsideField,
             " выходит за пределы " + field + ", куда герой не попадёт: перерисуйте её внутри поля");
    }
    // A rectangle with neither height nor width is reported only for its zero height.
    if (o.Top == o.Bottom) {
        find(FindingKind::ObstacleWithoutArea,
             " нулевой высоты, и игра никогда не остановит у неё героя: перерисуйте её с высотой");
    } else if (o.Left == o.Right) {
        find(FindingKind::ObstacleWithoutArea,
             " нулевой ширины станет в игре тонкой стенкой: перерисуйте её прямоугольником");
    }
    // prov's tests need Bottom - Top >= 2 and Left - Right <= 10; the corners are
    // written as they were dragged, so a drag the other way gives a rectangle it never sees.
    const std::string never = ", и игра её не видит: перерисуйте её ";
    // Differences are taken in 64 bits so extreme corners can't overflow. Example: Top 40, Bottom
    // 41 gives a 1-pixel height; Left 50, Right 30 gives 20, over 10, so it is drawn right to
    // left, while Left 35, Right 30 gives 5 and passes.
    if (o.Top > o.Bottom)
        find(FindingKind::ObstacleNeverBlocks, " нарисована снизу вверх" + never + "сверху вниз");
    else if (int64_t{o.Bottom} - o.Top == 1)
        find(FindingKind::ObstacleNeverBlocks, " высотой в 1 пиксель" + never + "выше");
    if (int64_t{o.Left} - o.Right > 10)
        find(FindingKind::ObstacleNeverBlocks, " нарисована справа налево" + never + "слева направо");
}

void checkObstacles(const LevelModel& model, int64_t width, int64_t height, std::vector<Finding>& findings)
{
    // Obstacles are numbered from 1 up to obstacleCount, capped below TableSize; a negative count
    // checks none.
    for (int32_t k = 1; k <= std::clamp(model.obstacleCount, 0, TableSize - 1); ++k)
        checkObstacle(model, k, width, height, findings);
}

// The field's size in pixels is columns times tile width and rows times tile height, multiplied in
// 64 bits.
void checkMarkup(const LevelModel& model, std::vector<Finding>& findings)
{
    const int64_t width = int64_t(model.fieldColumns) * model.tileWidth;
    const int64_t height = int64_t(model.fieldRows) * model.tileHeight;
    checkEntrance(model, width, height, findings);
    checkObstacles(model, width, height, findings);
}

/// share of whole in percent, rounded up to a tenth so that a share over a
/// limit never reads as the limit itself: "60,1", "820".
std::string percentText(int64_t share, int64_t whole)
{
    // Rounds up in tenths of a percent, then quotientText prints them. Example: 6001 of 10000 is
    // 60.01 %, (6001000 + 9999) / 10000 = 601, printed "60,1"; plain rounding would print "60,0",
    // as if within a 60 % budget.
    return quotientText((share * 1000 + whole - 1) / whole, 10);
}

// name is borrowed, not owned: in checkJar it points into strings that must outlive the Part.
struct Part {
    const char* name;
    int64_t bytes;
};

// max_element keeps the first of equal maxima, so on a tie the part listed earlier is named.
Part largestOf(std::initializer_list<Part> parts)
{
    return *std::max_element(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.bytes < b.bytes; });
}

// The phone decodes the game's picture; before it is copied there, the imported one stands for it.
void checkHeap(const LevelModel& model, const PictureFacts& gameImage, const PhoneProfile& phone,
               std::vector<Finding>& findings)
{
    const PixelImage& imported = model.tileset;
    // The picture's size is the game's when that file exists, else the imported tileset's.
    const StartHeap heap = levelStartHeap(model, gameImage.exists ? gameImage.width : imported.width,
                                          gameImage.exists ? gameImage.height : imported.height, phone.bitsPerPixel);
    const int64_t total = heap.total();
    // Compared as products to avoid division. Example: with a 1,000,000-byte heap the level may
    // take 600,000 bytes; 600,001 is reported.
    if (total * 100 <= HeapPercentForLevel * phone.heapBytes)
        return;
    const Part largest = largestOf({{"картинка фрагментов", heap.tileset},
                                    {"клетки слоя", heap.cells},
                                    {"массив pole", heap.pole},
                                    {"таблицы фрагментов", heap.tileTables}});
    // The remedy follows the part that takes most: a smaller picture when it is the tileset,
    // otherwise a smaller field.
    const std::string remedy = largest.bytes == heap.tileset ? "уменьшите картинку фрагментов или разбейте уровень"
                                                             : "уменьшите поле или разбейте уровень";
    findings.push_back({FindingKind::HeapOverBudget, -1, -1, 0, 0,
                        "Уровню нужно " + memoryText(total) + " памяти при запуске (из них " + largest.name + " " +
                            memoryText(largest.bytes) + "), а у телефона " + phone.name + " всего " +
                            memoryText(phone.heapBytes) + " (уровню можно не больше " + num(HeapPercentForLevel) +
                            " %, а нужно " + percentText(total, phone.heapBytes) + " %): " + remedy});
}

// A class javac refuses has no size to count; that finding says what to do first.
void checkJar(const LevelModel& model, const PictureFacts& gameImage, const PhoneProfile& phone,
              const std::string& levelName, std::vector<Finding>& findings)
{
    if (levelInitCodeBytes(model) > MaxMethodCodeBytes)
        return;
    // With no game picture its share is 0, so only the two classes are counted.
    const JarShare share = levelJarShare(model, gameImage.exists ? gameImage.fileBytes : 0);
    const int64_t total = share.total();
    // The level may take at most half the phone's JAR limit: a total of exactly half passes.
    if (total * 2 <= phone.jarBytes)
        return;
    const std::string picture = "картинка " + gameImageName(levelName);
    const std::string levelClass = "класс " + levelName;
    const std::string obstacleClass = "класс " + obstacleClassName(levelName);
    // The names point into the three strings above, which live until the finding's text is built.
    const Part largest = largestOf({{picture.c_str(), share.picture},
                                    {levelClass.c_str(), share.levelClass},
                                    {obstacleClass.c_str(), share.obstacleClass}});
    // Each remedy matches the entry that takes most: the picture, the level class's field, or the
    // obstacles.
    const std::string remedy = largest.bytes == share.picture ? "уменьшите картинку фрагментов или разбейте уровень"
                               : largest.bytes == share.levelClass ? "уменьшите поле или разбейте уровень"
                                                                   : "уберите лишние преграды или разбейте уровень";
    findings.push_back({FindingKind::JarOverBudget, -1, -1, 0, 0,
                        "Классы и картинка уровня займут в JAR " + memoryText(total) + " (из них " + largest.name +
                            " " + memoryText(largest.bytes) + "), а телефон " + phone.name +
                            " примет JAR не больше " + memoryText(phone.jarBytes) +
                            " (уровню можно не больше половины, а нужно " + percentText(total, phone.jarBytes) +
                            " %): " + remedy});
}

} // namespace

// Findings come in the order of these calls; the tileset is worked out once and shared by the two
// tile checks.
std::vector<Finding> checkLevelForGame(const LevelModel& model, const PictureFacts& gameImage,
                                       const PhoneProfile& phone, const std::string& levelName)
{
    std::vector<Finding> findings;
    const Picture tileset = tilesetOf(model, gameImage);
    checkTileset(model, tileset, findings);
    checkCells(model, tileset, findings);
    checkInitSize(model, findings);
    checkGameImage(model, gameImage, levelName, findings);
    checkMarkup(model, findings);
    checkHeap(model, gameImage, phone, findings);
    checkJar(model, gameImage, phone, levelName, findings);
    return findings;
}

std::vector<Finding> checkObstacleForGame(const LevelModel& model, int32_t k)
{
    std::vector<Finding> findings;
    // k must lie in the same range checkObstacles walks; outside it the result is empty.
    if (k >= 1 && k <= std::min(model.obstacleCount, TableSize - 1))
        checkObstacle(model, k, int64_t(model.fieldColumns) * model.tileWidth, int64_t(model.fieldRows) * model.tileHeight,
                      findings);
    return findings;
}

std::string gameImagePath(const std::string& projectDir, const std::string& levelName)
{
    // projectDir is joined as it is, so it must already end in a '/'.
    return projectDir + "res/" + levelName + ".png";
}

} // namespace kestrom
