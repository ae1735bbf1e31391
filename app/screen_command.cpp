// The --screen run: read the project, check the point, compose the phone's screen, write it as PNG.
#include "app/screen_command.h"

#include <ostream>

#include "codegen/game_check.h"
#include "codegen/level_name.h"
#include "imageio/png_reader.h"
#include "imageio/png_writer.h"
#include "imageio/tileset_import.h"
#include "levelfolder/level_check.h"
#include "model/number_text.h"
#include "model/screen_picture.h"

namespace kestrom {

int runScreen(const std::string& projectDir, const std::string& levelName, int32_t x, int32_t y,
              const PhoneProfile& phone, const std::string& pngPath, std::ostream& err)
{
    try {
        CheckedLevel level = readLevelForCheck(projectDir, levelName);
        const LevelModel& model = level.level();
        const int64_t width = int64_t{model.fieldColumns} * model.tileWidth;
        const int64_t height = int64_t{model.fieldRows} * model.tileHeight;
        if (x < 0 || y < 0 || x >= width || y >= height) {
            err << "kestrom: точка (" << x << ", " << y << ") вне поля "
                << countedSize(width, height, "пиксель", "пикселя", "пикселей") << ": герой стоит только на поле\n";
            return 2;
        }
        // The phone cuts the game's picture; the imported one stands in until it is copied there.
        PixelImage tiles = level.gameImage.exists ? readPngFile(gameImagePath(model.projectDir, levelName)).image
                                                  : PixelImage(model.tileset);
        if (tiles.isEmpty()) {
            err << "kestrom: в проекте нет ни res/" << levelName << ".png, ни " << IntermediateBmpName
                << ": экрану нечего показать\n";
            return 2;
        }
        writePngFile(pngPath, phoneScreenPicture(model, tiles, phone.canvasWidth, phone.canvasHeight, x, y));
    } catch (const Exception& e) {
        err << e.what() << '\n';
        return 2;
    }
    return 0;
}

} // namespace kestrom
