// A generated level to a TMX map and back into a fresh project gives the same sources byte for byte; a refused map writes nothing.
#include <gtest/gtest.h>

#include "codegen/generation_run.h"
#include "imageio/bmp_reader.h"
#include "imageio/png_writer.h"
#include "levelfolder/folder_session.h"
#include "levelfolder/tmx_export.h"
#include "levelfolder/tmx_import.h"
#include "imageio/file_errors.h"
#include "model/errors.h"
#include "model/level_content.h"
#include "tests/codegen/level_table.h"
#include "tests/levelfolder/level_folder_fixture.h"

namespace kestrom::test {
namespace {

// A generated level paired with the level name it is generated, exported and imported under. The
// same level can be tried under more than one name.
struct RoundTripCase {
    NamedLevel level;
    std::string levelName;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.level.name << "_as_" << c.levelName; }

class TmxRoundTrip : public LevelFolderTest, public ::testing::WithParamInterface<RoundTripCase> {
protected:
    // An empty project folder, so everything found there after the import was written by the
    // import.
    TemporaryFolder fresh;
    LevelFolderSession session;
};

TEST_P(TmxRoundTrip, ExportThenImportIntoAFreshFolderGivesTheSameSources)
{
    const std::string& name = GetParam().levelName;
    auto level = std::make_unique<LevelModel>();
    level->projectDir = dir();
    GetParam().level.lay(*level);
    // The laid level may leave the tile size unset. 32 × 32 is used then, because the picture size
    // below is counted in tiles.
    if (level->tileWidth < 1 || level->tileHeight < 1) {
        level->tileWidth = 32;
        level->tileHeight = 32;
    }
    generateLevelSources(*level, name);
    // The game's picture cut into 5 x 3 of the level's tiles.
    writePngFile(file("res/" + name + ".png").string(), solidPicture(level->tileWidth * 5, level->tileHeight * 3));
    // The map goes into tmx/, so its picture source is expected to be ../res/<name>.png, relative
    // to the map's folder.
    fs::create_directory(file("tmx"));
    const std::string map = file("tmx/" + name + ".tmx").string();

    const TmxExportOutcome exported = exportTmxLevel(dir(), name, map);
    EXPECT_EQ(exported.pictureSource, "../res/" + name + ".png");
    // The export wrote no picture because the game picture already exists.
    EXPECT_FALSE(exported.pictureWritten);

    const TmxImportOutcome imported = importTmxLevel(map, fresh.path().string(), name, session);
    // The fresh folder held no level, so nothing was backed up.
    EXPECT_EQ(imported.generation.backupFolder, "") << "nothing was there to back up";
    // The fresh project had no res/<name>.png, so the import wrote one from the map's picture.
    EXPECT_TRUE(imported.gamePictureWritten);
    // The level class, the obstacle class and the game picture must come back byte for byte as the
    // generator made them.
    for (const std::string& source : {levelClassPath("", name), obstacleClassPath("", name), "res/" + name + ".png"})
        EXPECT_TRUE(readBytes(fresh / source) == readBytes(file(source))) << source;
    // The tileset bitmap written by the import is as wide as the 5 tiles of the game picture.
    EXPECT_EQ(readBmpFile((fresh / "bmp/qwer.bmp").string()).width, level->tileWidth * 5);
}

std::vector<RoundTripCase> roundTripCases()
{
    std::vector<RoundTripCase> cases;
    // Every generated level is tried as Etap0, and the first one is also tried as Forest_2.
    for (const NamedLevel& level : generatedLevels())
        cases.push_back({level, "Etap0"});
    cases.push_back({generatedLevels()[0], "Forest_2"});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(GeneratedLevels, TmxRoundTrip, ::testing::ValuesIn(roundTripCases()),
                         [](const auto& testCase) { return testCase.param.level.name + "_as_" + testCase.param.levelName; });

class TmxFolders : public LevelFolderTest {
protected:
    TemporaryFolder fresh;
    LevelFolderSession session;
};

TEST_F(TmxFolders, WithoutTheGamePictureTheExportWritesTheBitmapBesideTheMapAndThatImports)
{
    // The entrance lies outside the obstacle, so the level is ready for the game and the import
    // reports no findings about it.
    model->entrance = {70, 40, 0, 0};  // beside the obstacle, not in it: a level ready for the game
    generateLevelSources(*model, "Etap0");
    // Only the bitmap exists and there is no res/Etap0.png, so the export has to write the picture
    // itself beside the map.
    writeBmpFile(file("bmp/qwer.bmp").string(), solidPicture(96, 64, 0xFF102030u));
    const std::string map = (fresh / "out.tmx").string();
    const TmxExportOutcome exported = exportTmxLevel(dir(), "Etap0", map);
    EXPECT_EQ(exported.pictureSource, "out_tileset.png");
    EXPECT_TRUE(exported.pictureWritten);

    fs::create_directory(fresh / "project");
    const TmxImportOutcome imported = importTmxLevel(map, (fresh / "project").string(), "Etap0", session);
    const PixelImage bitmap = readBmpFile((fresh / "project/bmp/qwer.bmp").string());
    EXPECT_EQ(bitmap.width, 96);
    EXPECT_EQ(bitmap.pixel(5, 5), 0xFF102030u);
    // The sources and the game picture written into the new project must match the originals and
    // the PNG that the export wrote.
    EXPECT_TRUE(readBytes(fresh / "project/src/Etap0.java") == readBytes(file("src/Etap0.java")));
    EXPECT_TRUE(readBytes(fresh / "project/res/Etap0.png") == readBytes(fresh / "out_tileset.png"));
    // gtest evaluates the message only when the check fails, so front() is read only when findings
    // is not empty.
    EXPECT_TRUE(imported.findings.empty()) << imported.findings.front().text;
}

TEST_F(TmxFolders, AnExportWithNeitherPictureOrSourcesIsRefusedAndWritesNothing)
{
    const std::string map = (fresh / "out.tmx").string();
    // With no sources and no picture yet, the export is refused.
    EXPECT_THROW(exportTmxLevel(dir(), "Etap0", map), Exception);
    generateLevelSources(*model, "Etap0");
    try {
        // Now the sources exist, but neither the game picture nor the bitmap does, and the message
        // must name both.
        exportTmxLevel(dir(), "Etap0", map);
        ADD_FAILURE() << "exported without a picture";
    } catch (const Exception& error) {
        EXPECT_NE(std::string(error.what()).find("нет ни картинки игры res/Etap0.png, ни набора bmp/qwer.bmp"),
                  std::string::npos)
            << error.what();
    }
    // Neither refusal may leave a map file in the output folder.
    EXPECT_TRUE(namesIn(fresh.path()).empty());
}

TEST_F(TmxFolders, AnImportOverALevelBacksItsPairUpAndLeavesTheGamePicture)
{
    // writeProject provides an existing Etap0, and importing Other's map over it has to back that
    // level up first.
    writeProject();
    writePngFile(file("res/tiles.png").string(), solidPicture(160, 96));
    const std::string before = readBytes(file("res/Etap0.png"));
    model->entrance = {70, 30, 0, 0};
    generateLevelSources(*model, "Other");
    fs::create_directory(file("tmx"));
    writePngFile(file("res/Other.png").string(), solidPicture(160, 96));
    exportTmxLevel(dir(), "Other", file("tmx/Other.tmx").string());

    // The import is called with Etap0 as the level name, so Other's map lands on Etap0's files.
    const TmxImportOutcome imported = importTmxLevel(file("tmx/Other.tmx").string(), dir(), "Etap0", session);
    EXPECT_NE(imported.generation.backupFolder, "");
    EXPECT_FALSE(imported.gamePictureWritten);
    // An existing game picture is left as it was, byte for byte.
    EXPECT_EQ(readBytes(file("res/Etap0.png")), before);
    // Etap0's obstacle source now holds Other's entrance, 70 and 30.
    EXPECT_NE(readBytes(file("src/Ogetap0.java")).find("bx=70;by=30;"), std::string::npos);
}

TEST_F(TmxFolders, ARefusedMapWritesNothing)
{
    generateLevelSources(*model, "Etap0");
    writePngFile(file("res/Etap0.png").string(), solidPicture(160, 96));
    fs::create_directory(file("tmx"));
    const std::string map = file("tmx/Etap0.tmx").string();
    // A valid map from this project is the starting point for each refused variant below.
    exportTmxLevel(dir(), "Etap0", map);
    const std::string good = readBytes(map);
    const fs::path target = fresh / "project";
    fs::create_directory(target);

    struct Case {
        std::string name, mapText, levelName, reason;
        std::function<void()> before;
    };
    // A flipped tile is flattened, but this one lies beyond the 15 tiles of the picture.
    std::string flipped = good;
    // The first cell of the first layer's csv is swapped for a flipped gid whose tile lies outside
    // the picture.
    flipped.replace(flipped.find("csv\">\n0,"), 8, "csv\">\n2147483747,");
    std::string hexagonal = good;
    // Replaces the first "orthogonal", the map's orientation, so the map is refused as hexagonal.
    hexagonal.replace(hexagonal.find("orthogonal"), 10, "hexagonal");
    // The cases run in order and their setup steps stay in effect. PictureMissing moves the
    // picture away, PictureNoPng writes a non-PNG in its place, and the picture is moved back only
    // after the loop.
    for (const Case& c : std::vector<Case>{
             {"InvalidName", good, "2etap", "не может начинаться с цифры «2»", {}},
             {"FlippedTileBeyondThePicture", flipped, "Etap0",
              "Etap0.tmx, <layer name=\"Фон\">: клетка в столбце 0, строке 0 держит фрагмент 98 набора", {}},
             {"Hexagonal", hexagonal, "Etap0", "Etap0.tmx, <map>: карта шестиугольная", {}},
             {"PictureMissing", good, "Etap0", "Etap0.tmx, <image source=\"../res/Etap0.png\">: картинку набора не "
                                                "прочитать: Cannot open file",
              [&] { fs::rename(file("res/Etap0.png"), file("res/moved.png")); }},
             {"PictureNoPng", good, "Etap0", "картинку набора не прочитать",
              [&] { writeBytes(file("res/Etap0.png"), "not a picture"); }},
         }) {
        if (c.before)
            c.before();
        // The map is rewritten for each case, so a variant never carries over into the next one.
        writeBytes(map, c.mapText);
        try {
            importTmxLevel(map, target.string(), c.levelName, session);
            ADD_FAILURE() << c.name << " was imported";
        } catch (const Exception& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << c.name << ": " << error.what();
        }
        // A refused import must leave the target project completely empty.
        EXPECT_TRUE(namesIn(target).empty()) << c.name << " wrote into the project";
    }
    // The moved picture comes back over PictureNoPng's bytes, and the good map is restored for the
    // missing-folder check.
    fs::rename(file("res/moved.png"), file("res/Etap0.png"));
    writeBytes(map, good);
    try {
        // A project folder that does not exist is refused and must not be created.
        importTmxLevel(map, (fresh / "nowhere").string(), "Etap0", session);
        ADD_FAILURE() << "imported into a folder that is not there";
    } catch (const Exception& error) {
        EXPECT_NE(std::string(error.what()).find("Папки проекта"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(fs::exists(fresh / "nowhere"));
}

TEST_F(TmxFolders, TheWindowsExportMakesTheMapsFolderButNeverTheProject)
{
    model->projectDir = dir();
    writePngFile(file("res/Etap0.png").string(), solidPicture(160, 96));
    const auto tileset = [] { return solidPicture(160, 96); };
    // The window's export works from the in-memory level. It makes tmx/ on first use, and the
    // second call finds it already there.
    const ProjectMapExport first = exportProjectMap(levelContentOf(*model), dir(), "Etap0", tileset);
    EXPECT_TRUE(first.folderMade);
    EXPECT_EQ(first.mapPath, dir() + "tmx/Etap0.tmx");
    EXPECT_EQ(first.outcome.pictureSource, "../res/Etap0.png");
    EXPECT_FALSE(exportProjectMap(levelContentOf(*model), dir(), "Etap0", tileset).folderMade);
    // What the generated sources export to is the same map.
    generateLevelSources(*model, "Etap0");
    exportTmxLevel(dir(), "Etap0", (fresh / "from-sources.tmx").string());
    std::string fromSources = readBytes(fresh / "from-sources.tmx");
    // The sources export was written to the fresh folder, so its picture path differs. It is
    // replaced with the tmx/ form before comparing the two maps.
    const std::string picture = "\"" + fs::relative(file("res/Etap0.png"), fresh.path()).string() + "\"";
    fromSources.replace(fromSources.find(picture), picture.size(), "\"../res/Etap0.png\"");
    EXPECT_EQ(readBytes(first.mapPath), fromSources);

    const std::string gone = (fresh / "gone").string() + "/";
    // When the project folder is missing, creating tmx/ fails with EFCreateError, and nothing is
    // created.
    EXPECT_THROW(exportProjectMap(levelContentOf(*model), gone, "Etap0", tileset), EFCreateError);
    EXPECT_FALSE(fs::exists(fresh / "gone"));
    // No picture of the game and no tileset in the window: nothing to point the map at.
    fs::remove(file("res/Etap0.png"));
    fs::remove_all(file("tmx"));
    // Once the game picture is removed and the window's tileset is empty, the export is refused.
    EXPECT_THROW(exportProjectMap(levelContentOf(*model), dir(), "Etap0", [] { return PixelImage{}; }), Exception);
    EXPECT_FALSE(fs::exists(file("tmx"))) << "a refused export leaves no folder behind";
}

} // namespace
} // namespace kestrom::test
