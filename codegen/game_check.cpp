// Finds what in a level makes the game throw or javac refuse it, with Russian texts for each finding.
#include "codegen/game_check.h"

#include <algorithm>
#include <map>

#include "codegen/init_code_size.h"

namespace kestrom {

namespace {

std::string num(int64_t value) { return std::to_string(value); }

std::string sizeOf(int64_t width, int64_t height) { return num(width) + "×" + num(height); }

std::string pointOf(int64_t x, int64_t y) { return "(" + num(x) + ", " + num(y) + ")"; }

struct Picture {
    bool known = false;
    int32_t width = 0;
    int32_t height = 0;
};

Picture tilesetOf(const LevelModel& model, const PictureFacts& gameImage)
{
    if (!model.tileset.isEmpty())
        return {true, model.tileset.width, model.tileset.height};
    if (gameImage.exists)
        return {true, gameImage.width, gameImage.height};
    return {};
}

void checkTileset(const LevelModel& model, const Picture& tileset, std::vector<Finding>& findings)
{
    const std::string tile = sizeOf(model.tileWidth, model.tileHeight);
    const std::string thrown = ": конструктор TiledLayer бросит IllegalArgumentException, уровень не загрузится";
    if (model.tileWidth < 1 || model.tileHeight < 1) {
        findings.push_back({FindingKind::TilesetNotWholeTiles, -1, -1, 0, 0,
                            "Размер плитки " + tile + " (набор не разбит на плитки)" + thrown});
        return;
    }
    if (tileset.known && (tileset.width % model.tileWidth != 0 || tileset.height % model.tileHeight != 0)) {
        findings.push_back({FindingKind::TilesetNotWholeTiles, -1, -1, 0, 0,
                            "Набор плиток " + sizeOf(tileset.width, tileset.height) +
                                " не делится на целые плитки " + tile + thrown});
    }
}

// One finding per tile number, at its first cell in the order the game's loops set them.
void checkCells(const LevelModel& model, const Picture& tileset, std::vector<Finding>& findings)
{
    if (!tileset.known || model.tileWidth < 1 || model.tileHeight < 1)
        return;
    const int64_t wholeTiles =
        int64_t(tileset.width / model.tileWidth) * int64_t(tileset.height / model.tileHeight);
    struct Seen {
        int32_t column, row, cells;
    };
    std::map<int32_t, Seen> bad;
    for (int32_t r = 0; r < model.fieldRows; ++r) {
        for (int32_t c = 0; c < model.fieldColumns; ++c) {
            const int32_t slot = model.fieldMap[c][r];
            if (slot >= 0 && slot <= wholeTiles)
                continue;
            auto [at, fresh] = bad.try_emplace(slot, Seen{c, r, 0});
            ++at->second.cells;
        }
    }
    std::vector<std::pair<int32_t, Seen>> ordered(bad.begin(), bad.end());
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        return std::pair(a.second.row, a.second.column) < std::pair(b.second.row, b.second.column);
    });
    for (const auto& [slot, seen] : ordered) {
        std::string text = "Клетка (столбец " + num(seen.column) + ", строка " + num(seen.row) + ") держит плитку " +
                           num(slot) + ", а в наборе целых плиток " + num(wholeTiles);
        if (seen.cells > 1)
            text += " (эту плитку держат клеток: " + num(seen.cells) + ")";
        text += ": setCell бросит IndexOutOfBoundsException";
        findings.push_back({FindingKind::TileNumberTooLarge, seen.column, seen.row, slot, 0, text});
    }
}

void checkInitSize(const LevelModel& model, std::vector<Finding>& findings)
{
    const int64_t bytes = levelInitCodeBytes(model);
    if (bytes <= MaxMethodCodeBytes)
        return;
    findings.push_back({FindingKind::InitCodeTooLarge, -1, -1, 0, 0,
                        "Метод init класса уровня займёт " + num(bytes) + " байт кода при пределе " +
                            num(MaxMethodCodeBytes) + " (поле " + sizeOf(model.fieldColumns, model.fieldRows) +
                            "): javac не скомпилирует класс, code too large"});
}

void checkGameImage(const LevelModel& model, const PictureFacts& gameImage, std::vector<Finding>& findings)
{
    if (!gameImage.exists) {
        findings.push_back({FindingKind::GameImageMissing, -1, -1, 0, 0,
                            "В проекте нет картинки res/Etap0.png: Image.createImage её не найдёт, и TiledLayer "
                            "бросит NullPointerException"});
        return;
    }
    if (model.tileset.isEmpty())
        return;  // nothing imported to compare with
    if (gameImage.width != model.tileset.width || gameImage.height != model.tileset.height) {
        findings.push_back({FindingKind::GameImageSizeDiffers, -1, -1, 0, 0,
                            "Картинка res/Etap0.png размером " + sizeOf(gameImage.width, gameImage.height) +
                                ", а загруженный набор плиток " +
                                sizeOf(model.tileset.width, model.tileset.height) +
                                ": игра нарежет плитки из другой картинки"});
    }
}

void checkMarkup(const LevelModel& model, std::vector<Finding>& findings)
{
    const int64_t width = int64_t(model.fieldColumns) * model.tileWidth;
    const int64_t height = int64_t(model.fieldRows) * model.tileHeight;
    const std::string field = " за пределами поля " + sizeOf(width, height) + " пикселей";

    const TRect& e = model.entrance;
    if (e.Left < 0 || e.Top < 0 || e.Left >= width || e.Top >= height) {
        findings.push_back({FindingKind::EntranceOutsideField, -1, -1, 0, 0,
                            "Вход " + pointOf(e.Left, e.Top) + field + ": герой начнёт уровень вне поля"});
    }

    for (int32_t k = 1; k <= std::clamp(model.obstacleCount, 0, TableSize - 1); ++k) {
        const TRect& o = model.obstacles[k];
        const std::string name = "Преграда " + num(k) + " " + pointOf(o.Left, o.Top) + "–" + pointOf(o.Right, o.Bottom);
        if (std::min(o.Left, o.Right) < 0 || std::min(o.Top, o.Bottom) < 0 || std::max(o.Left, o.Right) > width ||
            std::max(o.Top, o.Bottom) > height) {
            findings.push_back({FindingKind::ObstacleOutsideField, -1, -1, 0, k,
                                name + " выходит" + field + ": часть её лежит там, куда герой не попадёт"});
        }
        if (o.Top == o.Bottom) {
            findings.push_back({FindingKind::ObstacleWithoutArea, -1, -1, 0, k,
                                name + " нулевой высоты: игра никогда не остановит у неё героя"});
        } else if (o.Left == o.Right) {
            findings.push_back({FindingKind::ObstacleWithoutArea, -1, -1, 0, k,
                                name + " нулевой ширины: в игре она станет тонкой стенкой, а не прямоугольником"});
        }
        // prov's tests need Bottom - Top >= 2 and Left - Right <= 10; the corners are
        // written as they were dragged, so a drag the other way gives a rectangle it never sees.
        const std::string never = ": игра никогда не остановит у неё героя";
        if (o.Top > o.Bottom) {
            findings.push_back({FindingKind::ObstacleNeverBlocks, -1, -1, 0, k, name + " нарисована снизу вверх" + never});
        } else if (int64_t{o.Bottom} - o.Top == 1) {
            findings.push_back({FindingKind::ObstacleNeverBlocks, -1, -1, 0, k, name + " высотой в 1 пиксель" + never});
        }
        if (int64_t{o.Left} - o.Right > 10) {
            findings.push_back({FindingKind::ObstacleNeverBlocks, -1, -1, 0, k, name + " нарисована справа налево" + never});
        }
    }
}

} // namespace

std::vector<Finding> checkLevelForGame(const LevelModel& model, const PictureFacts& gameImage)
{
    std::vector<Finding> findings;
    const Picture tileset = tilesetOf(model, gameImage);
    checkTileset(model, tileset, findings);
    checkCells(model, tileset, findings);
    checkInitSize(model, findings);
    checkGameImage(model, gameImage, findings);
    checkMarkup(model, findings);
    return findings;
}

std::string gameImagePath(const std::string& projectDir, const std::string& levelName)
{
    return projectDir + "res/" + levelName + ".png";
}

} // namespace kestrom
