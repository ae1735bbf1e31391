// The --reach run: read the project, walk the hero's moves from the entrance, print the share, draw the picture.
#include "app/reach_command.h"

#include <QImage>
#include <QSaveFile>
#include <QString>
#include <filesystem>
#include <memory>
#include <ostream>

#include "codegen/game_check.h"
#include "imageio/png_reader.h"
#include "levelfolder/level_check.h"
#include "model/hero_moves.h"
#include "model/level_model.h"
#include "model/reach_area.h"
#include "model/tile_slicing.h"
#include "ui/markup_picture.h"
#include "ui/reach_overlay.h"
#include "widgets/canvas.h"

namespace kestrom {

namespace {

constexpr int32_t PaletteRows = 15;  // the split lays the palette out for the window's grid

// The picture of the markup page: the tiles need the split that gave the
// generated tile size, as opening the project in the window makes it.
bool writePicture(LevelModel& model, const ReachArea& area, const std::string& pngPath, std::ostream& err)
{
    const int64_t width = int64_t{model.fieldColumns} * model.tileWidth;
    const int64_t height = int64_t{model.fieldRows} * model.tileHeight;
    QImage picture;
    if (width > 0 && height > 0 && width <= INT32_MAX && height <= INT32_MAX)
        picture = QImage(int(width), int(height), QImage::Format_RGB32);
    if (picture.isNull()) {
        err << "kestrom: картинку поля " << width << " × " << height << " пикселей не создать\n";
        return false;
    }
    picture.fill(Qt::white);

    PixelImage& tiles = model.tileset;
    const int32_t columns = splitCountForTile(tiles.width, model.tileWidth, MaxTileColumns);
    const int32_t rows = splitCountForTile(tiles.height, model.tileHeight, MaxTileRows);
    if (columns > 0 && rows > 0)
        splitTileset(model, tiles.width, tiles.height, columns, rows, PaletteRows);
    QImage tileImage;
    if (!tiles.isEmpty())
        tileImage = QImage(reinterpret_cast<const uchar*>(tiles.pixels.data()), tiles.width, tiles.height,
                           qsizetype(tiles.width) * 4, QImage::Format_RGB32);
    Canvas tileset(&tileImage);
    Canvas canvas(&picture);
    model.labelFontSize = MarkupLabelFontSize;
    drawMarkupPicture(canvas, tileset, model);
    shadeReach(picture, area);
    drawHero(canvas, model.entrance.Left, model.entrance.Top);

    QSaveFile file(QString::fromStdString(pngPath));
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit()) {
        err << "kestrom: картинку не записать в " << pngPath << ": " << file.errorString().toStdString() << '\n';
        return false;
    }
    return true;
}

} // namespace

int runReach(const std::string& projectDir, const std::string& levelName, int32_t step,
             const std::string& pngPath, std::ostream& out, std::ostream& err)
{
    std::unique_ptr<LevelModel> model;
    try {
        model = readLevelForCheck(projectDir, levelName).model;
        // Without an import the picture shows the tiles the phone will cut.
        const std::string gamePicture = gameImagePath(model->projectDir, levelName);
        if (model->tileset.isEmpty() && !pngPath.empty() && std::filesystem::exists(gamePicture))
            model->tileset = readPngFile(gamePicture).image;
    } catch (const Exception& e) {
        err << e.what() << '\n';
        return 2;
    }

    const ReachInput input = reachInputOf(*model, step);
    const ReachArea area = computeReach(input);
    if (area.status != ReachArea::Status::Done) {
        err << "kestrom: поле " << input.fieldWidth << " × " << input.fieldHeight << " пикселей при шаге "
            << input.step << " — больше " << MaxReachPoints << " точек; возьмите шаг крупнее\n";
        return 2;
    }
    out << "достижимо " << shareText(area.shareTenths()) << " % поля (шаг " << input.step << " пикс.)\n";
    if (!pngPath.empty() && !writePicture(*model, area, pngPath, err))
        return 2;

    if (!heroMoves(*model, model->entrance.Left, model->entrance.Top).trapped())
        return 0;
    for (const Finding& f : checkLevelForGame(*model, PictureFacts{}, levelName))
        if (f.kind == FindingKind::EntranceTrapped)
            out << f.text << '\n';
    return 1;
}

} // namespace kestrom
