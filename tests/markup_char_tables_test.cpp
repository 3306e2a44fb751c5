// The byte-to-LaTeX table and the entity table. Expected texts are written as
// ordinary escaped literals, independently of the table's own spelling.

#include "latex/char_tables.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace {

// The tests read LatexCharTable and TypewriterCharTable by byte value and ask lookupEntity for the
// code that belongs to a name. The last test joins the two steps: a name gives a code, and that
// code is the index into the byte table. For this the code of an unknown name must be a valid
// index too, which 32 is. The tests share only constant data, so they can run in any order.
struct ByteCase {
    int byte;
    const char* latex;
};

// Each byte is used as an index without a check, so a case must stay within 0 to 255. EXPECT_EQ
// rather than ASSERT_EQ lets one run report every wrong byte.
void expectBytes(const std::vector<ByteCase>& cases) {
    for (const auto& c : cases)
        EXPECT_EQ(LatexCharTable[c.byte], std::string_view(c.latex)) << "byte " << c.byte;
}

// ***  LaTeX text per byte  ***

TEST(LatexCharTable, EscapesTheFourteenLatexSpecialAsciiCharacters) {
    expectBytes({
        {34, "{\\textquotedbl}"},
        {35, "{\\#}"},
        {36, "{\\$}"},
        {37, "{\\%}"},
        {38, "{\\&}"},
        {60, "$<$"},
        {62, "$>$"},
        {92, "$\\backslash$"},
        {94, "\\^{ }"},
        {95, "{\\_}"},
        {123, "$\\{$"},
        {124, "$|$"},
        {125, "$\\}$"},
        {126, "$\\sim$"},
    });
}

TEST(LatexCharTable, OtherPrintableAsciiIsTheCharacterItself) {
    // These are the bytes of the test above. Codes 33 to 126 are 94 characters; with these 14 left
    // out, 80 must map to themselves. A byte that gains an escape has to move from one test to the
    // other.
    const std::set<int> escaped = {34, 35, 36, 37, 38, 60, 62, 92, 94, 95, 123, 124, 125, 126};
    for (int c = 33; c <= 126; ++c) {
        if (escaped.count(c))
            continue;
        EXPECT_EQ(LatexCharTable[c], std::string(1, static_cast<char>(c))) << "byte " << c;
    }
}

TEST(TypewriterCharTable, QuotesAndHyphensPrintAsTyped) {
    // In LaTeX two hyphens in a row join into a dash. The empty group after each one prevents
    // that: two typed hyphens become -{}-{} and print as two.
    EXPECT_EQ(TypewriterCharTable['\''], "{\\textquotesingle}");
    EXPECT_EQ(TypewriterCharTable['`'], "{\\textasciigrave}");
    EXPECT_EQ(TypewriterCharTable['-'], "-{}");
    // The other 253 bytes must agree in both tables, so changing a text in LatexCharTable alone
    // breaks this test.
    for (int c = 0; c < 256; ++c) {
        if (c == '\'' || c == '`' || c == '-') continue;
        EXPECT_EQ(TypewriterCharTable[c], LatexCharTable[c]) << "byte " << c;
    }
}

TEST(LatexCharTable, ControlBytesAndDeleteAreASpace) {
    for (int c = 0; c <= 31; ++c) {
        // Carriage return has a text of its own, checked in the next test; tab (9) and newline
        // (10) get no such exception.
        if (c == 13)
            continue;
        EXPECT_EQ(LatexCharTable[c], " ") << "byte " << c;
    }
    EXPECT_EQ(LatexCharTable[127], " ");
}

TEST(LatexCharTable, CarriageReturnForcesALineBreakAndSpaceIsAControlSpace) {
    EXPECT_EQ(LatexCharTable[13], "~\\newline ");
    // One tie, the eight characters of \newline and one blank make ten. The blank ends the command
    // name; without it a following letter would be read as part of the name.
    EXPECT_EQ(LatexCharTable[13].size(), 10u);
    EXPECT_EQ(LatexCharTable[32], "\\ ");
    EXPECT_EQ(LatexCharTable[32].size(), 2u);
}

TEST(LatexCharTable, Windows1252Range) {
    // Windows-1252 assigns no character to 129, 141, 143, 144 and 157, so these are expected to be
    // a space.
    expectBytes({
        {128, "{\\texteuro}"},
        {129, " "},
        {130, "{\\quotesinglbase}"},
        {131, "{\\textflorin}"},
        {132, "{\\quotedblbase}"},
        {133, "{\\dots}"},
        {134, "{\\dag}"},
        {135, "{\\ddag}"},
        {136, "\\^{ }"},
        {137, " "},
        {138, "{\\v S}"},
        {139, "{\\guilsinglleft}"},
        {140, "{\\OE}"},
        {141, " "},
        {142, "{\\v Z}"},
        {143, " "},
        {144, " "},
        {145, "`"},
        {146, "'"},
        {147, "``"},
        {148, "''"},
        {149, "$\\bullet$"},
        {150, "--"},
        {151, "---"},
        {152, "\\~{ }"},
        {153, "{\\texttrademark}"},
        {154, "{\\v s}"},
        {155, "{\\guilsinglright}"},
        {156, "{\\oe}"},
        {157, " "},
        {158, "{\\v z}"},
        {159, "\\\"{Y}"},
    });
}

TEST(LatexCharTable, Latin1SymbolsAndLetters) {
    // This is a selection from 160 to 255. A code left out, such as 162, is still held to a
    // non-empty text by EveryByteHasText.
    expectBytes({
        {160, "~"},
        {161, "!`"},
        {163, "{\\textsterling}"},
        {168, "\\\"{ }"},
        {170, "{\\textordfeminine}"},
        {171, "{\\guillemotleft}"},
        {172, "{\\textlnot}"},
        {173, "\\-"},
        {175, "\\={ }"},
        {180, "\\'{ }"},
        {184, "\\c{ }"},
        {186, "{\\textordmasculine}"},
        {187, "{\\guillemotright}"},
        {188, "{\\textonequarter}"},
        {189, "{\\textonehalf}"},
        {190, "{\\textthreequarters}"},
        {191, "?`"},
        {192, "{\\`A}"},
        {196, "{\\\"A}"},
        {197, "{\\AA}"},
        {199, "{\\c C}"},
        {208, "{\\DH}"},
        {215, "{\\texttimes}"},
        {216, "{\\O}"},
        {222, "{\\TH}"},
        {223, "{\\ss}"},
        {228, "{\\\"a}"},
        {231, "{\\c c}"},
        {233, "{\\'e}"},
        {240, "{\\dh}"},
        {247, "{\\textdiv}"},
        {254, "{\\th}"},
        {255, "{\\\"y}"},
    });
}

TEST(LatexCharTable, UmlautIsBraceBackslashQuoteLetterBrace) {
    const std::string_view a = LatexCharTable[196];
    // The size is asserted first because reading a string_view past its end is undefined.
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[0], '{');
    EXPECT_EQ(a[1], '\\');
    EXPECT_EQ(a[2], '"');
    EXPECT_EQ(a[3], 'A');
    EXPECT_EQ(a[4], '}');
}

TEST(LatexCharTable, EveryByteHasText) {
    for (std::size_t c = 0; c < LatexCharTable.size(); ++c)
        EXPECT_FALSE(LatexCharTable[c].empty()) << "byte " << c;
}

// ***  Entities  ***

// The HTML 3.2 names in code order: the four markup entities, then one name
// for each code from 160 to 255.
const std::vector<std::string> kHtml32Names = {
    "quot", "amp", "lt", "gt",
    "nbsp", "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect",
    "uml", "copy", "ordf", "laquo", "not", "shy", "reg", "macr",
    "deg", "plusmn", "sup2", "sup3", "acute", "micro", "para", "middot",
    "cedil", "sup1", "ordm", "raquo", "frac14", "frac12", "frac34", "iquest",
    "Agrave", "Aacute", "Acirc", "Atilde", "Auml", "Aring", "AElig", "Ccedil",
    "Egrave", "Eacute", "Ecirc", "Euml", "Igrave", "Iacute", "Icirc", "Iuml",
    "ETH", "Ntilde", "Ograve", "Oacute", "Ocirc", "Otilde", "Ouml", "times",
    "Oslash", "Ugrave", "Uacute", "Ucirc", "Uuml", "Yacute", "THORN", "szlig",
    "agrave", "aacute", "acirc", "atilde", "auml", "aring", "aelig", "ccedil",
    "egrave", "eacute", "ecirc", "euml", "igrave", "iacute", "icirc", "iuml",
    "eth", "ntilde", "ograve", "oacute", "ocirc", "otilde", "ouml", "divide",
    "oslash", "ugrave", "uacute", "ucirc", "uuml", "yacute", "thorn", "yuml",
};

TEST(EntityTable, HoldsTheHundredHtml32Entities) {
    ASSERT_EQ(kHtml32Names.size(), 100u);
    const int markupCodes[] = {34, 38, 60, 62};
    for (std::size_t i = 0; i < kHtml32Names.size(); ++i) {
        // The first four names have scattered codes; from there on the position gives the code.
        // Index 4 (nbsp) gives 160 and index 99 (yuml) gives 255, so a name missing from the list
        // would shift all codes after it.
        int expected = i < 4 ? markupCodes[i] : static_cast<int>(160 + (i - 4));
        EXPECT_EQ(lookupEntity(kHtml32Names[i]), expected) << kHtml32Names[i];
    }
}

TEST(EntityTable, FirstAndLast) {
    EXPECT_EQ(kHtml32Names.front(), "quot");
    EXPECT_EQ(lookupEntity("quot"), 34);
    EXPECT_EQ(kHtml32Names.back(), "yuml");
    EXPECT_EQ(lookupEntity("yuml"), 255);
}

TEST(EntityTable, Examples) {
    EXPECT_EQ(lookupEntity("auml"), 228);
    EXPECT_EQ(lookupEntity("nbsp"), 160);
    EXPECT_EQ(lookupEntity("amp"), 38);
    EXPECT_EQ(lookupEntity("lt"), 60);
    EXPECT_EQ(lookupEntity("gt"), 62);
}

TEST(EntityTable, CaseIsSignificant) {
    // Auml and auml are two entries, 196 and 228, so the lookup cannot fold case. A spelling such
    // as AMP, which has no entry, gives a space.
    EXPECT_EQ(lookupEntity("Auml"), 196);
    EXPECT_EQ(lookupEntity("auml"), 228);
    EXPECT_EQ(lookupEntity("ETH"), 208);
    EXPECT_EQ(lookupEntity("eth"), 240);
    EXPECT_EQ(lookupEntity("AMP"), 32);
    EXPECT_EQ(lookupEntity("Quot"), 32);
    EXPECT_EQ(lookupEntity("NBSP"), 32);
}

TEST(EntityTable, UnknownNamesGiveASpace) {
    // Besides names outside the hundred, the list has near misses of real ones: a prefix (aum), a
    // longer name (aumll) and quot with a blank on either side.
    for (const char* name : {"euro", "apos", "hellip", "mdash", "trade", "", "a", "zzzz", "aum",
                             "aumll", "quot ", " quot"})
        EXPECT_EQ(lookupEntity(name), 32) << '"' << name << '"';
}

TEST(EntityTable, NameNeedNotBeNullTerminated) {
    const std::string_view text = "aumlaut";
    // The view ends after four characters while the memory goes on with "aut". A lookup that
    // ignored the view's length would search for aumlaut and return 32.
    EXPECT_EQ(lookupEntity(text.substr(0, 4)), 228);
}

// ***  Entities through the byte table  ***

TEST(EntityAndByteTables, ReferencesBecomeLatexText) {
    EXPECT_EQ(LatexCharTable[lookupEntity("auml")], "{\\\"a}");
    EXPECT_EQ(LatexCharTable[lookupEntity("nbsp")], "~");
    EXPECT_EQ(LatexCharTable[lookupEntity("euro")], "\\ ");
    EXPECT_EQ(LatexCharTable[233], "{\\'e}");
    // Keeping the low eight bits turns 428 into 428 - 256 = 172, the not sign.
    EXPECT_EQ(LatexCharTable[428 & 0xFF], "{\\textlnot}");
}

}  // namespace
