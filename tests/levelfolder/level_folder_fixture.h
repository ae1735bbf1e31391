// A game project in a temporary folder with a generated level, its bitmap and the game's picture, and a private state folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "codegen/generation_run.h"
#include "imageio/bmp_file.h"
#include "model/level_model.h"
#include "tests/fileio/file_test_support.h"

namespace kestrom::test {

/// A solid tileset picture.
inline PixelImage solidPicture(int32_t width, int32_t height, uint32_t colour = 0xFF336699u)
{
    PixelImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(size_t(width) * size_t(height), colour);
    return image;
}

/// The first 24 bytes of a PNG: signature and header chunk, all the size check reads.
inline std::string pngHead(uint32_t width, uint32_t height)
{
    std::string head("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            head += char(value >> shift & 0xFF);
    return head;
}

/// A project folder and a state folder for the backups, and a small level to generate.
class LevelFolderTest : public ProjectFolderTest {
protected:
    void SetUp() override
    {
        ProjectFolderTest::SetUp();
        model->projectDir = dir();
        model->tileWidth = 32;
        model->tileHeight = 32;
        model->fieldColumns = 3;
        model->fieldRows = 2;
        model->fieldMap[1][0] = 4;
        model->obstacles[1] = {10, 20, 50, 60};
        model->obstacleCount = 1;
        model->entrance = {40, 40, 0, 0};
    }

    /// Generates the model's level, a 160 x 96 bitmap and a game picture of that size.
    void writeProject()
    {
        generateLevelSources(*model, "Etap0");
        writeBmpFile(file("bmp/qwer.bmp").string(), solidPicture(160, 96));
        writeBytes(file("res/Etap0.png"), pngHead(160, 96));
    }

    std::unique_ptr<LevelModel> model = std::make_unique<LevelModel>();
};

} // namespace kestrom::test
