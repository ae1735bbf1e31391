// The level name rules: a Java class name that neither the language nor the generated files already take.
#include "codegen/level_names.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdint>
#include <string_view>

#include "codegen/generation_run.h"

namespace kestrom {

namespace {

// Reserved words and the literals true, false and null cannot name anything.
// var, yield, record, sealed and permits are restricted: a class may not take
// them as its name (JLS 17, 3.8 TypeIdentifier), though a variable may.
constexpr std::array<std::string_view, 58> javaWords = {
    "abstract", "assert",    "boolean",   "break",     "byte",       "case",      "catch",    "char",
    "class",    "const",     "continue",  "default",   "do",         "double",    "else",     "enum",
    "extends",  "final",     "finally",   "float",     "for",        "goto",      "if",       "implements",
    "import",   "instanceof", "int",      "interface", "long",       "native",    "new",      "package",
    "private",  "protected", "public",    "return",    "short",      "static",    "strictfp", "super",
    "switch",   "synchronized", "this",   "throw",     "throws",     "transient", "try",      "void",
    "volatile", "while",     "true",      "false",     "null",       "var",       "yield",    "record",
    "sealed",   "permits",
};

// A level class of one of these names would replace the game's Hero.java, or
// hide a class the generated sources use, and javac would refuse them.
constexpr std::array<std::string_view, 8> takenClasses = {
    "Hero", "String", "Image", "Graphics", "Sprite", "TiledLayer", "LayerManager", "IOException",
};

bool isAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The character starting at text[at] as the user typed it (a whole UTF-8
// sequence), and its code point; a broken sequence counts as one byte.
struct Character {
    std::string text;
    uint32_t code = 0;
    bool broken = false;  // no UTF-8 sequence: code is the lone byte
};

Character characterAt(const std::string& text, size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    if (at + length > text.size())
        return {text.substr(at, 1), lead, true};
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return {text.substr(at, 1), lead, true};
        code = code << 6 | (next & 0x3F);
    }
    return {text.substr(at, length), code, length == 1 && lead >= 0x80};
}

bool isLetterElsewhere(uint32_t code)
{
    return (code >= 0xC0 && code <= 0x24F && code != 0xD7 && code != 0xF7) ||  // Latin with marks
           (code >= 0x370 && code <= 0x3FF) ||                                 // Greek
           (code >= 0x400 && code <= 0x52F);                                   // Cyrillic
}

const char* const allowed = ": в имени уровня только латинские буквы, цифры и «_»";

std::string characterProblem(const std::string& name, size_t at)
{
    const Character c = characterAt(name, at);
    if (c.broken) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(c.code));
        return std::string("Байт ") + hex + " не складывается в знак UTF-8" + allowed;
    }
    if (c.code == ' ')
        return std::string("Пробел не годится для имени уровня") + allowed;
    if (c.code < 0x20 || c.code == 0x7F)
        return "Управляющий знак с кодом " + std::to_string(c.code) + " не годится для имени уровня" + allowed;
    if (isLetterElsewhere(c.code))
        return "Буква «" + c.text + "» не латинская" + allowed;
    return "Знак «" + c.text + "» не годится для имени уровня" + allowed;
}

} // namespace

std::string levelNameProblem(const std::string& name)
{
    if (name.empty())
        return "Имя уровня пусто: нужна хотя бы одна латинская буква";
    const auto first = static_cast<unsigned char>(name[0]);
    if (isDigit(first))
        return std::string("Имя уровня не может начинаться с цифры «") + name[0] + "»: первой должна быть латинская буква";
    if (first == '_')
        return "Имя уровня не может начинаться с «_»: первой должна быть латинская буква";
    for (size_t at = 0; at < name.size(); ++at) {
        const auto c = static_cast<unsigned char>(name[at]);
        if (!isAsciiLetter(c) && !isDigit(c) && c != '_')
            return characterProblem(name, at);
    }
    if (name.size() > MaxLevelNameLength)  // all ASCII by now: bytes are characters
        return "Имя уровня длиннее " + std::to_string(MaxLevelNameLength) + " знаков (в нём " +
               std::to_string(name.size()) + "): сократите его";
    if (std::find(javaWords.begin(), javaWords.end(), name) != javaWords.end())
        return "«" + name + "» — слово языка Java, класс так не назвать: выберите другое имя уровня";
    if (std::find(takenClasses.begin(), takenClasses.end(), name) != takenClasses.end())
        return "Имя «" + name + "» занято классом, которым пользуется уровень в игре: выберите другое";
    // "Og" + a name in lower case is what an obstacle file is called: src/Ogx.java
    // would be the level "Ogx" and the obstacles of the level "X" at once.
    if (name.starts_with("Og"))
        return "Имя уровня не может начинаться с «Og»: так называются файлы преград уровней";
    return {};
}

std::string obstacleClassName(const std::string& levelName) { return "Og" + lowerCaseAscii(levelName); }

} // namespace kestrom
