/*
 * Turns single bytes into LaTeX text and entity names into bytes, with all lookup data built at
 * compile time. The LaTeX table is filled in layers, plain characters first and escapes over them,
 * and the typewriter table is a copy of it with a few entries replaced. Entity names go through an
 * open-addressing hash table whose builder and lookup share one hash function and one probe order.
 * The code that lookupEntity() returns can in turn index either character table.
 */
#include "latex/char_tables.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace {

// ***  LaTeX text per byte  ***

// Backing store for the entries that are the byte itself: entry i of the
// table views one character of this array.
constexpr std::array<char, 256> kIdentityBytes = [] {
    std::array<char, 256> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i);
    return bytes;
}();

// The ASCII characters that LaTeX reads as markup, and their safe forms.
constexpr std::pair<unsigned char, std::string_view> kEscapedAscii[] = {
    {'"', R"({\textquotedbl})"},          {'#', R"({\#})"},       {'$', R"({\$})"},
    {'%', R"({\%})"},         {'&', R"({\&})"},       {'<', R"($<$)"},
    {'>', R"($>$)"},          {'\\', R"($\backslash$)"},
    {'^', R"(\^{ })"},        {'_', R"({\_})"},       {'{', R"($\{$)"},
    {'|', R"($|$)"},          {'}', R"($\}$)"},       {'~', R"($\sim$)"},
};

// Bytes 128 to 255: Windows-1252 punctuation, then ISO 8859-1, one row per
// four codes, in the document's T1 font encoding. A " " stands for an unassigned code point.
constexpr std::string_view kHighBytes[128] = {
    /* 128 */ R"({\texteuro})",      R"( )",               R"({\quotesinglbase})",               R"({\textflorin})",
    /* 132 */ R"({\quotedblbase})",              R"({\dots})",         R"({\dag})",          R"({\ddag})",
    /* 136 */ R"(\^{ })",           R"( )",               R"({\v S})",          R"({\guilsinglleft})",
    /* 140 */ R"({\OE})",           R"( )",               R"({\v Z})",          R"( )",
    /* 144 */ R"( )",               R"(`)",               R"(')",               R"(``)",
    /* 148 */ R"('')",              R"($\bullet$)",       R"(--)",              R"(---)",
    /* 152 */ R"(\~{ })",           R"({\texttrademark})", R"({\v s})",         R"({\guilsinglright})",
    /* 156 */ R"({\oe})",           R"( )",               R"({\v z})",               R"(\"{Y})",
    /* 160 */ R"(~)",               R"(!`)",              R"({\textcent})",     R"({\textsterling})",
    /* 164 */ R"({\textcurrency})", R"({\textyen})",      R"({\textbrokenbar})", R"({\S})",
    /* 168 */ R"(\"{ })",           R"({\copyright})",    R"({\textordfeminine})", R"({\guillemotleft})",
    /* 172 */ R"({\textlnot})",      R"(\-)",               R"({\textregistered})", R"(\={ })",
    /* 176 */ R"({\textdegree})",   R"({\textpm})",       R"({\texttwosuperior})", R"({\textthreesuperior})",
    /* 180 */ R"(\'{ })",           R"({\textmu})",           R"({\P})",            R"({\textperiodcentered})",
    /* 184 */ R"(\c{ })",           R"({\textonesuperior})",          R"({\textordmasculine})", R"({\guillemotright})",
    /* 188 */ R"({\textonequarter})", R"({\textonehalf})", R"({\textthreequarters})",       R"(?`)",
    /* 192 */ R"({\`A})",           R"({\'A})",           R"({\^A})",           R"({\~A})",
    /* 196 */ R"({\"A})",           R"({\AA})",           R"({\AE})",           R"({\c C})",
    /* 200 */ R"({\`E})",           R"({\'E})",           R"({\^E})",           R"({\"E})",
    /* 204 */ R"({\`I})",           R"({\'I})",           R"({\^I})",           R"({\"I})",
    /* 208 */ R"({\DH})", R"({\~N})",        R"({\`O})",           R"({\'O})",
    /* 212 */ R"({\^O})",           R"({\~O})",           R"({\"O})",           R"({\texttimes})",
    /* 216 */ R"({\O})",            R"({\`U})",           R"({\'U})",           R"({\^U})",
    /* 220 */ R"({\"U})",           R"({\'Y})",           R"({\TH})",               R"({\ss})",
    /* 224 */ R"({\`a})",           R"({\'a})",           R"({\^a})",           R"({\~a})",
    /* 228 */ R"({\"a})",           R"({\aa})",           R"({\ae})",           R"({\c c})",
    /* 232 */ R"({\`e})",           R"({\'e})",           R"({\^e})",           R"({\"e})",
    /* 236 */ R"({\`i})",           R"({\'i})",           R"({\^i})",           R"({\"i})",
    /* 240 */ R"({\dh})",               R"({\~n})",           R"({\`o})",           R"({\'o})",
    /* 244 */ R"({\^o})",           R"({\~o})",           R"({\"o})",           R"({\textdiv})",
    /* 248 */ R"({\o})",            R"({\`u})",           R"({\'u})",           R"({\^u})",
    /* 252 */ R"({\"u})",           R"({\'y})",           R"({\th})",               R"({\"y})",
};

// Control bytes and DEL become a space, except carriage return, which forces
// a line break; printable ASCII is itself unless escaped.
constexpr std::array<std::string_view, 256> buildLatexCharTable() {
    std::array<std::string_view, 256> table{};
    for (std::size_t c = 0; c < 128; ++c) {
        // Space (32) and DEL (127) fall just outside this range, as the control bytes do.
        bool printable = c >= 33 && c <= 126;
        // The view points into kIdentityBytes, which has static storage, because a view does not
        // own its characters and must outlive this function. An entry of one character equal to
        // its own byte is also what plainBytesOf() in the writer looks for when it picks the bytes
        // to copy unchanged.
        table[c] = printable ? std::string_view(&kIdentityBytes[c], 1) : std::string_view(" ");
    }
    // This and the assignments that follow must come after the loop, which would otherwise
    // overwrite them. The tie puts something on the line first, since \newline is an error where
    // no paragraph has begun.
    table[13] = R"(~\newline )";
    // A control space keeps its width, where TeX would merge a run of plain spaces into one.
    table[32] = R"(\ )";
    for (const auto& [c, text] : kEscapedAscii)
        table[c] = text;
    // Byte 233, for example, takes kHighBytes[105], the e with an acute accent.
    for (std::size_t i = 0; i < 128; ++i)
        table[128 + i] = kHighBytes[i];
    return table;
}

// Typewriter text prints as typed: quotes stay straight and hyphens do not
// join into dashes, so that code copied from the page runs.
constexpr std::array<std::string_view, 256> buildTypewriterCharTable() {
    // Starting from the finished LaTeX table means that a change to an escape there reaches
    // typewriter text as well, except for the three bytes below.
    std::array<std::string_view, 256> table = buildLatexCharTable();
    table['\''] = R"({\textquotesingle})";
    table['`'] = R"({\textasciigrave})";
    // The empty group separates neighbouring hyphens, so "--" comes out as "-{}-{}" and cannot
    // form the dash ligature.
    table['-'] = R"(-{})";
    return table;
}

// ***  Entities  ***

struct Entity {
    // Without the "&" and ";", and case-sensitive: "Agrave" is 192, "agrave" 224.
    std::string_view name;
    unsigned char code;
};

// The HTML 3.2 character entities, in code order.
constexpr Entity kEntitiesByCode[] = {
    {"quot", 34},     {"amp", 38},      {"lt", 60},       {"gt", 62},
    {"nbsp", 160},    {"iexcl", 161},   {"cent", 162},    {"pound", 163},
    {"curren", 164},  {"yen", 165},     {"brvbar", 166},  {"sect", 167},
    {"uml", 168},     {"copy", 169},    {"ordf", 170},    {"laquo", 171},
    {"not", 172},     {"shy", 173},     {"reg", 174},     {"macr", 175},
    {"deg", 176},     {"plusmn", 177},  {"sup2", 178},    {"sup3", 179},
    {"acute", 180},   {"micro", 181},   {"para", 182},    {"middot", 183},
    {"cedil", 184},   {"sup1", 185},    {"ordm", 186},    {"raquo", 187},
    {"frac14", 188},  {"frac12", 189},  {"frac34", 190},  {"iquest", 191},
    {"Agrave", 192},  {"Aacute", 193},  {"Acirc", 194},   {"Atilde", 195},
    {"Auml", 196},    {"Aring", 197},   {"AElig", 198},   {"Ccedil", 199},
    {"Egrave", 200},  {"Eacute", 201},  {"Ecirc", 202},   {"Euml", 203},
    {"Igrave", 204},  {"Iacute", 205},  {"Icirc", 206},   {"Iuml", 207},
    {"ETH", 208},     {"Ntilde", 209},  {"Ograve", 210},  {"Oacute", 211},
    {"Ocirc", 212},   {"Otilde", 213},  {"Ouml", 214},    {"times", 215},
    {"Oslash", 216},  {"Ugrave", 217},  {"Uacute", 218},  {"Ucirc", 219},
    {"Uuml", 220},    {"Yacute", 221},  {"THORN", 222},   {"szlig", 223},
    {"agrave", 224},  {"aacute", 225},  {"acirc", 226},   {"atilde", 227},
    {"auml", 228},    {"aring", 229},   {"aelig", 230},   {"ccedil", 231},
    {"egrave", 232},  {"eacute", 233},  {"ecirc", 234},   {"euml", 235},
    {"igrave", 236},  {"iacute", 237},  {"icirc", 238},   {"iuml", 239},
    {"eth", 240},     {"ntilde", 241},  {"ograve", 242},  {"oacute", 243},
    {"ocirc", 244},   {"otilde", 245},  {"ouml", 246},    {"divide", 247},
    {"oslash", 248},  {"ugrave", 249},  {"uacute", 250},  {"ucirc", 251},
    {"uuml", 252},    {"yacute", 253},  {"thorn", 254},   {"yuml", 255},
};
constexpr std::size_t kEntityCount = std::size(kEntitiesByCode);
// Catches a row lost or added by accident. The count must also stay at or below 255, because a
// slot keeps the index plus one in an unsigned char.
static_assert(kEntityCount == 100);

constexpr bool nameBefore(const Entity& a, const Entity& b) { return a.name < b.name; }

// The same entries sorted by name, where a name given twice would stand out.
constexpr std::array<Entity, kEntityCount> kEntitiesByName = [] {
    // Sorting works on a copy because the hash slots hold positions in kEntitiesByCode, whose
    // order has to stay as it is.
    std::array<Entity, kEntityCount> sorted{};
    std::copy(std::begin(kEntitiesByCode), std::end(kEntitiesByCode), sorted.begin());
    std::sort(sorted.begin(), sorted.end(), nameBefore);
    return sorted;
}();
// Comparing neighbours is enough, as sorting brings equal names together. A second entry with the
// same name could never be found: the lookup stops at the first match.
static_assert(std::adjacent_find(kEntitiesByName.begin(), kEntitiesByName.end(),
                                 [](const Entity& a, const Entity& b) { return a.name == b.name; })
                  == kEntitiesByName.end(),
              "entity names must be unique");

// A hash table over the names, built at compile time: slot i holds one more
// than the index of its entity in kEntitiesByCode, 0 when empty. Collisions
// take the next free slot.
constexpr std::size_t kEntitySlotCount = 256;
// With 100 of 256 slots taken there are always empty ones, which is what ends the probe loops in
// the builder and in lookupEntity(). The margin also keeps the chains of collisions short.
static_assert(kEntitySlotCount > 2 * kEntityCount);

// The 32-bit FNV-1a hash; its multiplication wraps modulo 2^32, which is well defined for unsigned
// values. The remainder by 256 keeps just the low eight bits, so the shift first folds higher bits
// into them. Reading the name as unsigned char gives the same slot whether or not plain char is
// signed.
constexpr std::size_t entitySlot(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
    return (hash ^ (hash >> 15)) % kEntitySlotCount;
}

constexpr std::array<unsigned char, kEntitySlotCount> kEntitySlots = [] {
    std::array<unsigned char, kEntitySlotCount> slots{};
    for (std::size_t i = 0; i < kEntityCount; ++i) {
        // The first choice of slot; if it is taken, the search moves up and wraps from 255 to 0.
        // lookupEntity() has to step in the same way, or names that were moved would be missed.
        std::size_t slot = entitySlot(kEntitiesByCode[i].name);
        while (slots[slot] != 0) slot = (slot + 1) % kEntitySlotCount;
        // "quot", at index 0, is stored as 1 and "yuml", at index 99, as 100, which leaves 0 free
        // to mean empty.
        slots[slot] = static_cast<unsigned char>(i + 1);
    }
    return slots;
}();

}  // namespace

// Being constant-initialized, both tables are ready before any dynamic initializer runs, so the
// writer's own global tables can be computed from them at startup.
constexpr std::array<std::string_view, 256> LatexCharTable = buildLatexCharTable();
constexpr std::array<std::string_view, 256> TypewriterCharTable = buildTypewriterCharTable();

// Gives the byte for an entity name, or a space for an unknown one. No entity has code 32, so a
// caller can tell a space from a match.
unsigned char lookupEntity(std::string_view name) {
    for (std::size_t slot = entitySlot(name);; slot = (slot + 1) % kEntitySlotCount) {
        unsigned char index = kEntitySlots[slot];
        // Entries are never removed, so an empty slot proves that the name is not further along
        // the chain.
        if (index == 0) return ' ';
        const Entity& entity = kEntitiesByCode[index - 1];
        // The whole name is compared because different names can share a slot; on a mismatch the
        // probe goes on to the next one.
        if (entity.name == name) return entity.code;
    }
}
