// A flattened map into a project: the line the import prints, the game's picture written and an older one kept, and the window's open.
#include <gtest/gtest.h>

#include <sstream>

#include "codegen/generation_run.h"
#include "imageio/bmp_reader.h"
#include "imageio/png_reader.h"
#include "imageio/png_writer.h"
#include "levelfolder/folder_session.h"
#include "levelfolder/level_opening.h"
#include "levelfolder/source_backups.h"
#include "levelfolder/tmx_import.h"
#include "tests/levelfolder/level_folder_fixture.h"
#include "tests/tmx/tiled_fixtures.h"

namespace kestrom::test {
namespace {

// Maps and their tile sheets live in a folder of their own, apart from the project the import
// writes into.
class FlattenedImport : public LevelFolderTest {
protected:
    void SetUp() override
    {
        LevelFolderTest::SetUp();
        fs::create_directories(maps / "tiles");
        writePngFile((maps / "tiles/ground.png").string(), tileSheet(2, 2, 16, 16, Look::Opaque));
        // The props sheet has holes, so a prop laid over ground lets the ground show through when
        // the layers are flattened.
        writePngFile((maps / "tiles/props.png").string(), tileSheet(2, 1, 16, 16, Look::Holes, 0, 0, 4),
                     PngChannels::RgbaWhenNeeded);
    }

    /// A map of two drawn layers and two tilesets, a hidden layer, an image layer and markup of every kind.
    std::string forest(const std::vector<uint32_t>& top = {5, 0, 6, 0, 0, 5}) const
    {
        // The ground tileset starts at gid 1 with 4 tiles and props at gid 5 with 2. The hidden
        // layer, image layer, ellipses and polygon are what the import lists as skipped. The door
        // rectangle becomes the obstacle and the point named entrance becomes the entrance.
        return tiledMap(3, 2, 16, 16,
                        sheetTileset(1, 16, 16, "tiles/ground.png", 32, 32) +
                            sheetTileset(5, 16, 16, "tiles/props.png", 32, 16) +
                            tileLayer("Ground", 3, 2, {1, 2, 1, 2, 1, 3}) + tileLayer("Props", 3, 2, top) +
                            tileLayer("Old", 3, 2, {4, 4, 4, 4, 4, 4}, "visible=\"0\"") +
                            "<imagelayer name=\"Sky\"><image source=\"sky.png\"/></imagelayer>"
                            "<objectgroup name=\"Стены\" class=\"Collision\">"
                            "<object id=\"1\" type=\"door\" x=\"2\" y=\"3\" width=\"10\" height=\"5\"/>"
                            "<object id=\"2\" x=\"30\" y=\"2\" width=\"4\" height=\"4\"><ellipse/></object>"
                            "<object id=\"3\" x=\"1\" y=\"1\" width=\"4\" height=\"4\"><ellipse/></object>"
                            "<object id=\"4\" x=\"1\" y=\"1\"><polygon points=\"0,0 3,3 0,3\"/></object>"
                            "<object id=\"5\" name=\"entrance\" x=\"40\" y=\"20\"><point/></object>"
                            "</objectgroup>");
    }

    std::string writeMap(const std::string& name, const std::string& text) const
    {
        writeBytes(maps / name, text);
        return (maps / name).string();
    }

    /// The backups of level in this project, oldest first.
    std::vector<fs::path> backupsOf(const std::string& level) const
    {
        // levelBackupsFolder gives the same per-level folder that SourceBackups builds by hand
        // from the state folder.
        const fs::path folder = levelBackupsFolder(canonicalProjectPath(dir()), level);
        std::vector<fs::path> found;
        for (const std::string& name : namesIn(folder))
            if (name[0] != '.')
                found.push_back(folder / name);
        return found;
    }

    TemporaryFolder maps;
    LevelFolderSession session;
};

TEST_F(FlattenedImport, TheLineSaysWhatWasFlattenedAndWhatWasLeftOut)
{
    const std::string map = writeMap("Forest.tmx", forest());
    std::ostringstream out, err;
    const int code = importTmxMaps({map}, dir(), std::string("Forest"), out, err);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(code, 0) << out.str();
    // Ground 1 under prop 5, ground 2 alone (twice), 1 under 6, 1 alone, 3 under 5: five distinct, laid out 3 x 2.
    EXPECT_EQ(out.str(), "Forest.tmx: 2 слоя и 2 набора сведены в один слой: 5 разных клеток из 6, картинка "
                         "res/Forest.png 48 × 32; уровень Forest записан в " + dir() +
                             ", картинка игры res/Forest.png записана; пропущено: скрытый слой «Old», слой-картинка "
                             "«Sky», 2 эллипса, 1 многоугольник; готов для игры.\n");
    const ProjectLevel level = readProjectLevel(dir(), TilesetNeed::Required, "Forest");
    // Cells are numbered by first appearance, and a repeat reuses its number: 1+5→1, 2→2, 1+6→3,
    // 2→2, 1→4, 3+5→5.
    EXPECT_EQ(level.content.cells, (std::vector<int32_t>{1, 2, 3, 2, 4, 5}));
    // The door at x 2, y 3, 10 wide and 5 high becomes {2, 3, 12, 8}, right and bottom as x+width
    // and y+height.
    EXPECT_EQ(level.content.obstacles, (std::vector<TRect>{{2, 3, 12, 8}}));
    EXPECT_EQ(level.content.entrance, (TRect{40, 20, 0, 0}));
    // 48 is 3 cells across times 16 pixels.
    EXPECT_EQ(readPngPicture(file("res/Forest.png").string()).width, 48);
}

TEST_F(FlattenedImport, AnotherPictureUnderTheLevelsNameIsKeptBeforeItIsReplaced)
{
    const std::string map = writeMap("Forest.tmx", forest());
    // The project starts empty, so the first import has no old picture or pair to keep.
    importTmxLevel(map, dir(), "Forest", session);
    const std::string first = readBytes(file("res/Forest.png"));
    const SourcePair firstPair = readSourcePair(dir(), "Forest");
    EXPECT_TRUE(backupsOf("Forest").empty());

    // The same map again: the picture is the one there, and nothing is kept twice.
    LevelFolderSession again;
    // A new session sees the pair on disk as not its own, so the generation backs it up. The
    // flattened picture is unchanged, so it is neither rewritten nor kept.
    TmxImportOutcome same = importTmxLevel(map, dir(), "Forest", again);
    EXPECT_FALSE(same.gamePictureWritten);
    EXPECT_EQ(same.pictureBackupFolder, "");
    EXPECT_EQ(backupsOf("Forest").size(), 1u) << "the generation's own backup of the pair it replaced";

    // Another map under the same name: the old picture and pair go to one backup before they are replaced.
    LevelFolderSession third;
    // A different top layer changes the flattened picture. The old picture and pair go into one
    // backup, and the generation makes none of its own, which makes two in total.
    const TmxImportOutcome changed =
        importTmxLevel(writeMap("Forest.tmx", forest({6, 6, 6, 0, 0, 0})), dir(), "Forest", third);
    EXPECT_TRUE(changed.gamePictureWritten);
    ASSERT_NE(changed.pictureBackupFolder, "");
    EXPECT_EQ(changed.generation.backupFolder, "") << "kept once, with the picture";
    EXPECT_EQ(backupsOf("Forest").size(), 2u);
    const fs::path kept = changed.pictureBackupFolder;
    EXPECT_EQ(readBytes(kept / "res/Forest.png"), first);
    // The trailing '/' gives the backup the project-folder form that readSourcePair takes.
    EXPECT_EQ(readSourcePair(kept.string() + "/", "Forest"), firstPair);
    EXPECT_NE(readBytes(file("res/Forest.png")), first);
}

TEST_F(FlattenedImport, APictureThatCannotBeKeptIsNotReplacedAndNothingIsWritten)
{
    writePngFile(file("res/Forest.png").string(), solidPicture(16, 16));
    const std::string before = readBytes(file("res/Forest.png"));
    // The state folder cannot hold a backup: a file stands where its folder would be.
    writeBytes(stateFolder / "kestrom", "in the way");
    try {
        importTmxLevel(writeMap("Forest.tmx", forest()), dir(), "Forest", session);
        ADD_FAILURE() << "imported without keeping the old picture";
    } catch (const Exception& error) {
        EXPECT_NE(std::string(error.what()).find("Картинку игры " + file("res/Forest.png").string() +
                                                 " не сохранить перед заменой"),
                  std::string::npos)
            << error.what();
    }
    // The picture's backup comes before any write, so after the failure the picture is unchanged
    // and src and bmp are still empty.
    EXPECT_EQ(readBytes(file("res/Forest.png")), before);
    EXPECT_TRUE(namesIn(file("src")).empty());
    EXPECT_TRUE(namesIn(file("bmp")).empty());
}

TEST_F(FlattenedImport, APlainMapWhosePictureTheSplitCannotCutIsFlattened)
{
    // 21 tiles across: more than the split takes, but the map uses three of them.
    writePngFile((maps / "tiles/long.png").string(), tileSheet(21, 1, 16, 16, Look::Opaque));
    // 336 is 21 tiles of 16 pixels. The gids 21, 1, 1 and 20 give three distinct cells, numbered
    // 1, 2, 2, 3, and a 2 x 2 picture of 32 x 32.
    const std::string map = writeMap("Long.tmx", tiledMap(2, 2, 16, 16, sheetTileset(1, 16, 16, "tiles/long.png", 336, 16) +
                                                                            tileLayer("L", 2, 2, {21, 1, 1, 20})));
    const TmxImportOutcome imported = importTmxLevel(map, dir(), "Long", session);
    EXPECT_EQ(imported.flattened, "1 слой и 1 набор сведены в один слой: 3 разные клетки из 4, картинка res/Long.png "
                                  "32 × 32");
    EXPECT_EQ(readProjectLevel(dir(), TilesetNeed::Required, "Long").content.cells, (std::vector<int32_t>{1, 2, 2, 3}));
}

TEST_F(FlattenedImport, TheWindowsOpenWritesTheGamesPictureOnlyWhereThereIsNone)
{
    // The project of the map is the parent of the folder that holds the first tileset's picture.
    fs::create_directory(maps / "res");
    fs::create_directory(maps / "bmp");
    const std::string map = writeMap("Forest.tmx", forest());
    const MapTileset opened = importMapTileset(map, "Forest");
    EXPECT_EQ(opened.level.projectDir, maps.path().string() + "/");
    EXPECT_EQ(opened.flattened, "2 слоя и 2 набора сведены в один слой: 5 разных клеток из 6, картинка res/Forest.png "
                                "48 × 32");
    EXPECT_EQ(opened.skipped, "пропущено: скрытый слой «Old», слой-картинка «Sky», 2 эллипса, 1 многоугольник");
    EXPECT_EQ(opened.pictureNote, "картинка игры res/Forest.png записана");
    // 3 x 2 is the 48 x 32 flattened picture cut into 16-pixel tiles.
    EXPECT_EQ(opened.level.splitColumns, 3);
    EXPECT_EQ(opened.level.splitRows, 2);
    const PixelImage picture = readPngPicture((maps / "res/Forest.png").string());
    ASSERT_TRUE(opened.level.tileset);
    EXPECT_EQ(opened.level.tileset->width, picture.width);
    // Each bitmap pixel must equal pixelOverWhite of the picture's pixel at the same index.
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        ASSERT_EQ(readBmpFile((maps / "bmp/qwer.bmp").string()).pixels[i], pixelOverWhite(picture.pixels[i])) << i;

    // Opened again, the picture is the same one; another map's is left for the designer to remove.
    EXPECT_EQ(importMapTileset(map, "Forest").pictureNote, "");
    const std::string before = readBytes(maps / "res/Forest.png");
    // A different map would need a different picture. The existing one is left byte for byte, and
    // the note tells the designer to remove it.
    const MapTileset other = importMapTileset(writeMap("Forest.tmx", forest({6, 6, 6, 0, 0, 0})), "Forest");
    EXPECT_EQ(other.pictureNote, "картинка игры res/Forest.png уже есть, и она не сведённая, её уровень из этой карты "
                                 "показал бы неверно: удалите её и откройте карту снова");
    EXPECT_EQ(readBytes(maps / "res/Forest.png"), before);

    fs::remove_all(maps / "res");
    // Without a res folder nothing is written, and the open does not create the folder.
    EXPECT_EQ(importMapTileset(map, "Forest").pictureNote,
              "папки res нет, и картинка игры res/Forest.png не записана: она понадобится уровню, сгенерированному из "
              "этой карты");
    EXPECT_FALSE(fs::exists(maps / "res")) << "the open makes no folder";
}

} // namespace
} // namespace kestrom::test
