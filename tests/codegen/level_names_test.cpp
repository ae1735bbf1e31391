// Level names: which ones a level may have and the reason given for the others; the obstacle class named after its file.
#include <gtest/gtest.h>

#include "codegen/generation_run.h"
#include "codegen/level_names.h"
#include "codegen/level_sources_reader.h"
#include "tests/codegen/codegen_fixture.h"

namespace kestrom::test {
namespace {

// Checks levelNameProblem and isValidLevelName against a table of names. Each case gives the exact
// sentence of refusal, or an empty one for a name to accept, and the two functions must agree:
// valid exactly when the reason is empty. Cases cover length up to 32, a Latin letter first, only
// Latin letters, digits and "_", bytes that do not form UTF-8, Java words in their exact case,
// class names the level uses, and the "Og" prefix kept for obstacle files. obstacleClassName is
// tested alone. A fixture test shows readLevelSources and readObstacleClassText refusing files
// renamed to another level.
struct NameCase {
    const char* test;
    std::string name;
    std::string reason;  // empty for a valid name, else the whole sentence
};

// Lets gtest print a failing case by its test label.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.test; }

class LevelName : public ::testing::TestWithParam<NameCase> {};

TEST_P(LevelName, IsTakenOrRefusedNamingWhatIsNotAllowed)
{
    EXPECT_EQ(levelNameProblem(GetParam().name), GetParam().reason);
    // The boolean check must accept exactly the names the problem text finds nothing wrong with.
    EXPECT_EQ(isValidLevelName(GetParam().name), GetParam().reason.empty());
}

// The shared ending of every wrong-character reason, appended after the part that quotes the
// character.
const std::string onlyLatin = ": в имени уровня только латинские буквы, цифры и «_»";

// A reason quotes the offending character as written. A tab is named by its code 9, and a broken
// byte is shown in hex. Case matters both for Java words ("Class" passes) and for the "Og" prefix
// ("OGRE" passes).
INSTANTIATE_TEST_SUITE_P(
    Names, LevelName,
    ::testing::Values(
        NameCase{"TheDefault", "Etap0", ""},
        NameCase{"OneLetter", "A", ""},
        NameCase{"UnderscoresAndDigitsAfterALetter", "level_2_b", ""},
        NameCase{"ThirtyTwoCharacters", std::string(31, 'x') + "Y", ""},
        NameCase{"ThirtyThreeCharacters", std::string(33, 'x'),
                 "Имя уровня длиннее 32 знаков (в нём 33): сократите его"},
        NameCase{"Empty", "", "Имя уровня пусто: нужна хотя бы одна латинская буква"},
        NameCase{"DigitFirst", "2etap",
                 "Имя уровня не может начинаться с цифры «2»: первой должна быть латинская буква"},
        NameCase{"UnderscoreFirst", "_etap",
                 "Имя уровня не может начинаться с «_»: первой должна быть латинская буква"},
        NameCase{"CyrillicLetter", "Этап1", "Буква «Э» не латинская" + onlyLatin},
        NameCase{"CyrillicLetterInside", "Etapж", "Буква «ж» не латинская" + onlyLatin},
        NameCase{"LatinWithAMark", "Étape", "Буква «É» не латинская" + onlyLatin},
        NameCase{"Hyphen", "etap-2", "Знак «-» не годится для имени уровня" + onlyLatin},
        NameCase{"Dollar", "etap$", "Знак «$» не годится для имени уровня" + onlyLatin},
        NameCase{"Space", "etap 2", "Пробел не годится для имени уровня" + onlyLatin},
        NameCase{"Tab", "etap\t2", "Управляющий знак с кодом 9 не годится для имени уровня" + onlyLatin},
        NameCase{"SlashThatWouldLeaveSrc", "a/b", "Знак «/» не годится для имени уровня" + onlyLatin},
        NameCase{"BrokenUtf8", std::string("a\xD0", 2), "Байт 0xD0 не складывается в знак UTF-8" + onlyLatin},
        NameCase{"Keyword", "class", "«class» — слово языка Java, класс так не назвать: выберите другое имя уровня"},
        NameCase{"Literal", "null", "«null» — слово языка Java, класс так не назвать: выберите другое имя уровня"},
        NameCase{"RestrictedIdentifier", "record",
                 "«record» — слово языка Java, класс так не назвать: выберите другое имя уровня"},
        NameCase{"KeywordInOtherCaseIsAName", "Class", ""},
        NameCase{"TheGamesHero", "Hero",
                 "Имя «Hero» занято классом, которым пользуется уровень в игре: выберите другое"},
        NameCase{"AClassTheLevelUses", "TiledLayer",
                 "Имя «TiledLayer» занято классом, которым пользуется уровень в игре: выберите другое"},
        NameCase{"AnObstacleFileName", "Ogetap0",
                 "Имя уровня не может начинаться с «Og»: так называются файлы преград уровней"},
        NameCase{"OgInAnotherCaseIsAName", "OGRE", ""}),
    [](const auto& testCase) { return std::string(testCase.param.test); });

TEST(ObstacleClassName, IsOgAndTheLevelNameInLowerCase)
{
    // "Og" followed by the whole level name in lower case, with digits and underscores kept:
    // "ForEST_2" gives "Ogforest_2".
    EXPECT_EQ(obstacleClassName("Etap0"), "Ogetap0");
    EXPECT_EQ(obstacleClassName("ForEST_2"), "Ogforest_2");
}

// The reader expects the class its level's writer gives, so a file of another
// level's pair, renamed by hand, is refused instead of read as this level.
TEST_F(ProjectFolder, ReaderTakesOnlyTheObstacleClassOfTheLevelItReads)
{
    // The fixture's model writes a pair holding two obstacles, which the first read confirms.
    generateLevelSources(*model, "Etap1");
    const LevelContent read = readLevelSources(model->projectDir, "Etap1");
    EXPECT_EQ(read.obstacles.size(), 2u);

    // Etap7.java is a copy that still declares class Etap1. The reader, asked for Etap7, must stop
    // at that file's first line.
    fs::rename(src() / "Ogetap1.java", src() / "Ogetap7.java");
    fs::copy_file(src() / "Etap1.java", src() / "Etap7.java");
    try {
        readLevelSources(model->projectDir, "Etap7");
        FAIL() << "the level class of Etap1 was taken as Etap7's";
    } catch (const ESourceFormatError& error) {
        EXPECT_NE(std::string(error.what()).find("Etap7.java, строка 1"), std::string::npos) << error.what();
    }
    LevelContent level;
    try {
        // Read alone and told the level is Etap7, the obstacle file must expect class Ogetap7, so
        // the Ogetap1 text is refused at its first line.
        readObstacleClassText(readSourceFile((src() / "Ogetap7.java").string()), "Ogetap7.java", level, "Etap7");
        FAIL() << "the obstacle class Ogetap1 was taken as Ogetap7";
    } catch (const ESourceFormatError& error) {
        EXPECT_NE(std::string(error.what()).find("Ogetap7.java, строка 1: ожидалось «Ogetap7"), std::string::npos)
            << error.what();
    }
}

} // namespace
} // namespace kestrom::test
