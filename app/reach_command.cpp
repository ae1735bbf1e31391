// The --reach run: read the project, walk the hero's moves from the entrance, print the share, draw the picture.
#include "app/reach_command.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>
#include <ostream>
#include <string_view>

#include "codegen/game_check.h"
#include "codegen/level_name.h"
#include "fileio/file_error.h"
#include "fileio/replacing_file.h"
#include "levelfolder/level_opening.h"
#include "model/hero_moves.h"
#include "model/errors.h"
#include "model/level_document.h"
#include "model/level_model.h"
#include "model/number_text.h"
#include "model/reach_area.h"
#include "model/tile_slicing.h"
#include "ui/markup_picture.h"
#include "ui/reach_overlay.h"
#include "widgets/canvas.h"

namespace kestrom {

namespace {

std::string pixelSize(int64_t width, int64_t height)
{
    // countedSize is given the three word forms for the count to choose among.
    return countedSize(width, height, "пиксель", "пикселя", "пикселей");
}

// The picture of the markup page, with the split that gave the generated tile
// size, as opening the project in the window makes it.
bool writePicture(const LevelModel& model, const ReachArea& area, const std::string& pngPath, std::ostream& err)
{
    // The size is computed in 64 bits so a large field cannot overflow int. Example: 100000
    // columns of 32000-pixel tiles give 3.2e9, which is above INT32_MAX, so no image is made and
    // the error below reports that size.
    const int64_t width = int64_t{model.fieldColumns} * model.tileWidth;
    const int64_t height = int64_t{model.fieldRows} * model.tileHeight;
    QImage picture;
    if (width > 0 && height > 0 && width <= INT32_MAX && height <= INT32_MAX)
        picture = QImage(int(width), int(height), QImage::Format_RGB32);
    // A null picture covers three cases: a zero-size field, a field too large for int, and a
    // failed allocation.
    if (picture.isNull()) {
        err << "kestrom: картинку поля " << pixelSize(width, height) << " не создать\n";
        return false;
    }
    picture.fill(Qt::white);

    const PixelImage& tiles = model.tileset;
    QImage tileImage;
    // The QImage wraps the tileset's own pixels, four bytes each in rows of width × 4 bytes, so it
    // must not outlive model.tileset. An empty tileset leaves it null.
    if (!tiles.isEmpty())
        tileImage = QImage(reinterpret_cast<const uchar*>(tiles.pixels.data()), tiles.width, tiles.height,
                           qsizetype(tiles.width) * 4, QImage::Format_RGB32);
    Canvas tileset(&tileImage);
    Canvas canvas(&picture);
    // The order is what layers the picture: the markup first, the reach shading over it, then the
    // hero drawn on top at the entrance.
    drawMarkupPicture(canvas, tileset, model);
    shadeReach(picture, area);
    drawHero(canvas, model.entrance.Left, model.entrance.Top);

    // The PNG is encoded in memory first, so when encoding fails, any existing file at pngPath is
    // left untouched.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
        err << "kestrom: картинку поля не закодировать в PNG\n";
        return false;
    }
    try {
        replaceFileWith(pngPath, std::string_view(png.constData(), size_t(png.size())));
    } catch (const FileError& error) {
        err << "kestrom: картинку не записать в " << pngPath << ": " << error.what() << '\n';
        return false;
    }
    return true;
}

} // namespace

int runReach(const std::string& projectDir, const std::string& levelName, int32_t step,
             const std::string& pngPath, std::ostream& out, std::ostream& err)
{
    LevelDocument document;
    try {
        ProjectLevel read = readProjectLevel(projectDir, TilesetNeed::IfThere, levelName);
        // Without an import the picture shows the tiles the phone will cut.
        if (!read.tileset && !pngPath.empty())
            useGamePicture(read, levelName);
        openProjectLevel(document, std::move(read), PaletteGridRows);
    } catch (const Exception& e) {
        err << e.what() << '\n';
        return 2;
    }
    // The label size is set before writePicture draws the labels.
    document.setLabelFontSize(MarkupLabelFontSize);
    const LevelModel& level = document.level();

    const ReachInput input = reachInputOf(level, step);
    const ReachArea area = computeReach(input);
    // A status other than Done means the field would hold more than MaxReachPoints at this step. A
    // larger step gives fewer points.
    if (area.status != ReachArea::Status::Done) {
        err << "kestrom: поле " << pixelSize(input.fieldWidth, input.fieldHeight) << " при шаге " << input.step
            << " — больше " << MaxReachPoints << " точек; возьмите шаг крупнее\n";
        return 2;
    }
    out << "достижимо " << shareText(area.shareTenths()) << " % поля (шаг " << input.step << " пикс.)\n";
    // The share has already been printed when writing the picture fails, and the exit code is
    // still 2.
    if (!pngPath.empty() && !writePicture(level, area, pngPath, err))
        return 2;

    // Exits with 0 when the hero can leave the entrance. Otherwise the full game check runs, with
    // empty picture facts and the default phone, only so that its EntranceTrapped findings are
    // printed, and the exit code is 1.
    if (!heroMoves(level, level.entrance.Left, level.entrance.Top).trapped())
        return 0;
    for (const Finding& f : checkLevelForGame(level, PictureFacts{}, defaultPhoneProfile(), levelName))
        if (f.kind == FindingKind::EntranceTrapped)
            out << f.text << '\n';
    return 1;
}

} // namespace kestrom
