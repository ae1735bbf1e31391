// The game check of a project's level: after a generation in the window, and for kestrom --check.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "codegen/game_check.h"
#include "codegen/level_name.h"
#include "model/level_document.h"
#include "model/level_model.h"

namespace kestrom {

/// What the check needs of the game's picture res/<level>.png below projectDir:
/// not there (missing, or no PNG) or its size. A picture that is there but
/// cannot be read, or is no regular file (refused at once), raises EFOpenError
/// or EFReadError naming it.
PictureFacts readGameImageFacts(const std::string& projectDir, const std::string& levelName);

/// The findings for model after a generation, with the game's picture of its
/// project folder, judged against phone. A picture that cannot be read is one
/// finding that says so, in place of the one for a missing picture.
std::vector<Finding> checkGeneratedLevel(const LevelModel& model, const std::string& levelName,
                                         const PhoneProfile& phone = defaultPhoneProfile());

/// A level as --check reads it: the sources of levelName generated into dir
/// opened in a level document (bmp/qwer.bmp as its tileset when the project
/// has one, with the split that gives the tile size), and what was found about
/// res/<levelName>.png. Raises the editor's exceptions, naming the file, for a
/// source, the bitmap or the picture that cannot be read.
struct CheckedLevel {
    std::unique_ptr<LevelDocument> document;
    PictureFacts gameImage;
    const LevelModel& level() const { return document->level(); }
};
CheckedLevel readLevelForCheck(const std::string& dir, const std::string& levelName = LevelName);

/// kestrom --check: reads the sources of levelName generated into dir, the
/// tileset bmp/qwer.bmp when the project has one and the size of
/// res/<levelName>.png, all through the safe read, and writes the findings
/// against phone one a line to out ("Уровень готов для игры." when there are
/// none). Returns 0 when the level is ready for the game, 1 when the game would
/// fail, and 2, with the reason naming the file on err, when a source, the
/// bitmap or the picture cannot be read (a FIFO, device or folder included).
int checkLevelFolder(const std::string& dir, std::ostream& out, std::ostream& err,
                     const PhoneProfile& phone = defaultPhoneProfile(), const std::string& levelName = LevelName);

} // namespace kestrom
