// The level's JAR entries from the class-size model and the picture's file size.
#include "codegen/jar_share.h"

#include <string>

#include "codegen/class_file_size.h"
#include "codegen/level_name.h"

namespace kestrom {

namespace {

int64_t entry(const std::string& name, int64_t dataBytes)
{
    return JarEntryBytesBesideName + 2 * int64_t(name.size()) + dataBytes;
}

} // namespace

JarShare levelJarShare(const LevelModel& model, int64_t pictureFileBytes)
{
    const std::string level = LevelName;
    JarShare share;
    share.levelClass = entry(level + ".class", levelClassDeflatedBytes(model));
    share.obstacleClass = entry("Ogetap0.class", obstacleClassDeflatedBytes(model));
    if (pictureFileBytes > 0)
        share.picture = entry(level + ".png", pictureFileBytes);
    return share;
}

} // namespace kestrom
