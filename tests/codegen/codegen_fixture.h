// A throw-away project folder with a src folder, and the models the generation tests share.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "model/level_model.h"
#include "tests/fileio/file_test_support.h"

namespace kestrom::test {

/// The lines of a generated file, split at CR LF; the text after the last CR LF
/// comes last (empty for a complete file).
inline std::vector<std::string> crlfLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(text.substr(start, at - start));
    lines.push_back(text.substr(start));
    return lines;
}

/// A fresh model on the heap, as the editor holds it.
inline std::unique_ptr<LevelModel> freshModel() { return std::make_unique<LevelModel>(); }

/// Lays a field of rows given top row first, each row left to right.
inline void layField(LevelModel& model, std::initializer_list<std::vector<int32_t>> rows)
{
    model.fieldRows = static_cast<int64_t>(rows.size());
    model.fieldColumns = static_cast<int64_t>(rows.begin()->size());
    int32_t r = 0;
    for (const auto& row : rows) {
        for (size_t c = 0; c < row.size(); ++c)
            model.fieldMap[c][r] = row[c];
        ++r;
    }
}

inline void setObstacles(LevelModel& model, const std::vector<TRect>& obstacles)
{
    for (size_t i = 0; i < obstacles.size(); ++i)
        model.obstacles[i + 1] = obstacles[i];
    model.obstacleCount = static_cast<int32_t>(obstacles.size());
}

/// The level of the two worked examples: a 3 x 2 field of 24 x 16 tiles, two
/// obstacles and the entrance at (200, 150).
inline std::unique_ptr<LevelModel> workedExampleModel()
{
    auto model = freshModel();
    layField(*model, {{1, 2, 3}, {0, 4, 4}});
    model->tileWidth = 24;
    model->tileHeight = 16;
    setObstacles(*model, {{10, 20, 50, 60}, {100, 0, 130, 40}});
    model->entrance = {200, 150, 0, 0};
    return model;
}

/// A project folder with an empty src folder, removed afterwards.
class ProjectFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "kestrom-codegen-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directory(src());
        model = workedExampleModel();
        model->projectDir = root.string() + "/";
    }

    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    fs::path src() const { return root / "src"; }
    fs::path levelFile() const { return src() / "Etap0.java"; }
    fs::path obstacleFile() const { return src() / "Ogetap0.java"; }

    fs::path root;
    std::unique_ptr<LevelModel> model;
};

} // namespace kestrom::test
