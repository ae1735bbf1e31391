// The game check fed from a project folder; a picture that cannot be read said so rather than called missing.
#include "levelfolder/level_check.h"

#include <cerrno>
#include <memory>
#include <optional>
#include <ostream>

#include "imageio/file_errors.h"
#include "imageio/png_size.h"
#include "imageio/tileset_import.h"
#include "levelfolder/level_opening.h"
#include "model/tile_slicing.h"

namespace kestrom {

PictureFacts readGameImageFacts(const std::string& projectDir, const std::string& levelName)
{
    // readPngSize gives nothing for a missing file or a non-PNG, which becomes the empty
    // PictureFacts; a file that cannot be opened or read raises through to the caller.
    const std::optional<PngSize> picture = readPngSize(gameImagePath(projectDir, levelName));
    // The empty PictureFacts stands for a picture that is not there.
    return picture ? PictureFacts{true, picture->width, picture->height, int64_t(picture->fileBytes)} : PictureFacts{};
}

std::vector<Finding> checkGeneratedLevel(const LevelModel& model, const std::string& levelName,
                                         const PhoneProfile& phone)
{
    // When reading the picture raises, the check runs again as if it were missing, then that one
    // finding's text is replaced by the reason it could not be read.
    try {
        return checkLevelForGame(model, readGameImageFacts(model.projectDir, levelName), phone, levelName);
    } catch (const Exception& error) {
        std::vector<Finding> findings = checkLevelForGame(model, PictureFacts{}, phone, levelName);
        for (Finding& finding : findings)
            if (finding.kind == FindingKind::GameImageMissing)
                finding.text = "Картинку res/" + levelName + ".png не прочитать (" + error.what() +
                               "): положите на её место обычный файл PNG с набором фрагментов, из которого "
                               "составлен уровень (Image.createImage её не загрузит, и TiledLayer бросит "
                               "NullPointerException)";
        return findings;
    }
}

CheckedLevel readLevelForCheck(const std::string& dir, const std::string& levelName)
{
    // Without an import there is no bmp/qwer.bmp; the check then cuts the game's
    // own picture, which is what the phone will cut.
    ProjectLevel read = readProjectLevel(dir, TilesetNeed::IfThere, levelName);
    // Uses the project folder that readProjectLevel found, which the picture path is built from.
    CheckedLevel checked{std::make_unique<LevelDocument>(), readGameImageFacts(read.projectDir, levelName)};
    // read is moved into the document here, so it must not be used after this line.
    openProjectLevel(*checked.document, std::move(read), PaletteGridRows);
    return checked;
}

int checkLevelFolder(const std::string& dir, std::ostream& out, std::ostream& err, const PhoneProfile& phone,
                     const std::string& levelName)
{
    CheckedLevel checked;
    try {
        checked = readLevelForCheck(dir, levelName);
    } catch (const Exception& e) {
        err << e.what() << '\n';
        // Exit code 2 means the level could not be read, before any finding is made.
        return 2;
    }

    const std::vector<Finding> findings = checkLevelForGame(checked.level(), checked.gameImage, phone, levelName);
    for (const Finding& f : findings)
        out << f.text << '\n';
    if (findings.empty())
        out << "Уровень готов для игры.\n";
    // 0 when no finding, 1 when any.
    return findings.empty() ? 0 : 1;
}

} // namespace kestrom
