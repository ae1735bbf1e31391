// A private state folder and a project folder for the recovery tests, and levels to snapshot.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <string>

#include "model/level_document.h"
#include "model/level_model.h"
#include "recovery/level_snapshot.h"
#include "recovery/snapshot_store.h"
#include "tests/fileio/file_test_support.h"

namespace kestrom::test {

inline std::unique_ptr<LevelModel> freshModel()
{
    auto model = std::make_unique<LevelModel>();
    model->labelFontSize = 10;  // as the window sets it
    return model;
}

/// A level of the sample's size: 15 x 9 cells of 32 pixels, a few laid, two obstacles.
inline std::unique_ptr<LevelModel> sampleLevel(const std::string& projectDir)
{
    auto model = freshModel();
    model->projectDir = projectDir;
    model->tileCount = 15;
    model->tileWidth = 32;
    model->tileHeight = 32;
    for (int32_t k = 1; k <= 15; ++k) {
        model->tileRects[k] = {(k - 1) % 5 * 32, (k - 1) / 5 * 32, (k - 1) % 5 * 32 + 32, (k - 1) / 5 * 32 + 32};
        model->paletteMap[0][k - 1] = k;
    }
    model->fieldColumns = 15;
    model->fieldRows = 9;
    for (int32_t c = 0; c < 15; ++c)
        model->fieldMap[c][8] = 1 + c % 15;
    model->fieldMap[3][4] = 7;
    model->fieldMap[3][5] = 2;
    model->selectedTile = 7;
    model->obstacles[1] = {10, 20, 50, 60};
    model->obstacles[2] = {200, 100, 150, 40};
    model->obstacleCount = 2;
    model->entrance = {40, 200, 0, 0};
    return model;
}

/// The window's values after the sample's split and sizing.
inline WindowValues sampleWindow()
{
    WindowValues window;
    window.tileColumns = 5;
    window.tileRows = 3;
    window.fieldWidth = 480;
    window.fieldHeight = 288;
    window.controls.tileColumns = 5;
    window.controls.tileRows = 3;
    window.controls.maximumText = "макс.: 868 × 486 пикс.";
    window.controls.fieldText = "реал.: 480 × 288 пикс.";
    window.controls.markupWidth = 480;
    window.controls.markupHeight = 288;
    return window;
}

/// Every field cell filled, 400 tiles of a 20 x 20 split, 500 obstacles: the largest level.
inline std::unique_ptr<LevelModel> largestLevel(const std::string& projectDir)
{
    auto model = sampleLevel(projectDir);
    model->tileCount = 400;
    for (int32_t k = 1; k <= 400; ++k) {
        model->tileRects[k] = {(k - 1) % 20 * 2, (k - 1) / 20 * 2, (k - 1) % 20 * 2 + 2, (k - 1) / 20 * 2 + 2};
        model->paletteMap[(k - 1) / 15][(k - 1) % 15] = k;
    }
    model->fieldColumns = TableSize;
    model->fieldRows = TableSize;
    for (int32_t c = 0; c < TableSize; ++c)
        for (int32_t r = 0; r < TableSize; ++r)
            model->fieldMap[c][r] = 1 + (c * 7 + r) % 400;
    for (int32_t k = 1; k <= 500; ++k)
        model->obstacles[k] = {k * 3, k * 2, k * 3 + 40, k * 2 + 30};
    model->obstacleCount = 500;
    return model;
}

/// A level document holding what snapshot keeps, brought back as the window's restore brings it.
inline std::unique_ptr<LevelDocument> restoredFrom(const LevelSnapshot& snapshot)
{
    auto document = std::make_unique<LevelDocument>();
    document->restore(snapshot.level, snapshot.selectedTile, snapshot.labelFontSize, PixelImage{}, snapshot.projectDir,
                      snapshot.window.controls);
    return document;
}

/// from's level and what a snapshot keeps beside it, copied into a fixture's model.
inline void copyLevel(const LevelModel& from, LevelModel& to)
{
    std::memcpy(static_cast<void*>(static_cast<LevelData*>(&to)), static_cast<const void*>(static_cast<const LevelData*>(&from)),
                sizeof(LevelData));
    to.projectDir = from.projectDir;
    to.selectedTile = from.selectedTile;
    to.labelFontSize = from.labelFontSize;
}

/// A project folder and a state folder of the test's own, and where the snapshots go in it.
class RecoveryTest : public ProjectFolderTest {
protected:
    fs::path snapshots() const { return stateFolder.path() / "kestrom" / "snapshots"; }
    fs::path snapshotFile(const std::string& projectDir) const
    {
        return snapshots() / (snapshotKey(projectDir) + ".json");
    }
};

} // namespace kestrom::test
