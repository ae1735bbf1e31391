// The --check run: read the project, check the level, print and choose the exit code.
#include "app/level_check_command.h"

#include <filesystem>
#include <memory>
#include <ostream>

#include "codegen/game_check.h"
#include "codegen/level_sources_reader.h"
#include "imageio/bmp_reader.h"
#include "imageio/png_size.h"
#include "imageio/tileset_import.h"
#include "model/level_model.h"

namespace kestrom {

namespace {

constexpr const char* LevelName = "Etap0";

} // namespace

int runLevelCheck(const std::string& projectDir, std::ostream& out, std::ostream& err)
{
    std::string dir = projectDir;
    if (!dir.empty() && dir.back() != '/')
        dir += '/';

    auto model = std::make_unique<LevelModel>();
    model->projectDir = dir;
    try {
        applyGeneratedLevel(*model, readLevelSources(dir, LevelName));
        // Without an import there is no bmp/qwer.bmp; the check then cuts the
        // game's own picture, which is what the phone will cut.
        const std::string bmpPath = dir + IntermediateBmpName;
        if (std::filesystem::exists(bmpPath))
            model->tileset = readBmpFile(bmpPath);
    } catch (const Exception& e) {
        err << e.what() << '\n';
        return 2;
    }

    const std::optional<PngSize> picture = readPngSize(gameImagePath(dir, LevelName));
    const PictureFacts gameImage = picture ? PictureFacts{true, picture->width, picture->height} : PictureFacts{};
    const std::vector<Finding> findings = checkLevelForGame(*model, gameImage);
    for (const Finding& f : findings)
        out << f.text << '\n';
    if (findings.empty())
        out << "Уровень готов для игры.\n";
    return findings.empty() ? 0 : 1;
}

} // namespace kestrom
