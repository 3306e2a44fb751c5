// Character sets: the labels pages give them, the declarations found in a
// page's first bytes, and the decoder that hands the page to the scanner.

#include "markup/PageDecoder.h"
#include "markup/charset_prescan.h"
#include "markup/charsets.h"
#include "markup_test_util.h"
#include "support/diagnostics.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Labels = std::vector<std::string>;

TEST(CharsetPrescan, FindsDeclarationsAsBrowsersDo) {
    // The expected labels show the rules: a meta label comes back in lower case, an XML encoding
    // as written, and the labels keep page order. A charset inside content counts only when the
    // same tag has an http-equiv for the content type, in either order, and a charset attribute
    // beats it. A tag cut off by the end of the bytes gives nothing, even when its value looks
    // complete.
    const struct {
        const char* name;
        std::string bytes;
        Labels labels;
    } cases[] = {
        {"meta charset", "<html><head><meta charset=\"KOI8-R\">", {"koi8-r"}},
        {"after the title", "<title>Caf\xc3\xa9</title><META CHARSET=utf-8>", {"utf-8"}},
        {"content type with http-equiv",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">", {"windows-1251"}},
        {"content before http-equiv", "<meta content='text/html;charset=\"euc-kr\"' http-equiv=content-type>", {"euc-kr"}},
        {"content type without http-equiv", "<meta content=\"text/html; charset=koi8-r\">", {}},
        {"charset wins over content", "<meta content=\"charset=big5\" charset=gbk>", {"gbk"}},
        {"first of the same attribute", "<meta charset=a charset=b>", {"a"}},
        {"unquoted up to the tag's end", "<meta charset=shift_jis>x", {"shift_jis"}},
        {"every meta in order", "<meta charset=x-foo><p>text<meta charset=iso-8859-2>", {"x-foo", "iso-8859-2"}},
        {"XML declaration first", "<?xml version=\"1.0\" encoding=\"EUC-KR\"?><meta charset=utf-8>", {"EUC-KR", "utf-8"}},
        {"XML declaration without encoding", "<?xml version=\"1.0\"?><p>", {}},
        {"XML declaration not at the start", " <p><?xml version=\"1.0\" encoding=\"koi8-r\"?>", {}},
        {"in a comment", "<!-- <meta charset=koi8-r> --><p>", {}},
        {"short comment", "<!--><meta charset=koi8-r>", {"koi8-r"}},
        {"in an attribute value", "<a title=\"<meta charset=koi8-r>\">x</a>", {}},
        {"in a declaration", "<!DOCTYPE html <meta charset=koi8-r>>", {}},
        {"a longer name", "<metadata charset=koi8-r>", {}},
        {"cut by the end of the bytes", "<meta charset=\"koi8-r", {}},
        {"cut after its value", "<meta charset=koi8-r", {}},
        {"no markup", "plain text < and > and &", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(declared_charsets(c.bytes), c.labels) << c.name;
}

TEST(CharsetNames, LabelsNameTheSetPagesAreWrittenIn) {
    // Several labels lead to a wider set than they name: us-ascii and ISO-8859-1 share one reading
    // with Windows-1252, and euc-kr is converted as CP949. In these cases iconvName is filled only
    // for Converted. The labels with a double slash or a comma must come out as Unknown, since
    // iconv can take what follows a double slash as an option.
    const struct {
        const char* label;
        CharsetReading reading;
        const char* iconvName;
    } cases[] = {
        {"ISO-8859-1", CharsetReading::Latin1, ""},
        {" latin1 ", CharsetReading::Latin1, ""},
        {"us-ascii", CharsetReading::Latin1, ""},
        {"Windows-1252", CharsetReading::Latin1, ""},
        {"UTF-8", CharsetReading::Utf8, ""},
        {"utf8", CharsetReading::Utf8, ""},
        {"windows-1251", CharsetReading::Converted, "windows-1251"},
        {"KOI8-R", CharsetReading::Converted, "koi8-r"},
        {"iso-8859-2", CharsetReading::Converted, "iso-8859-2"},
        {"iso-8859-15", CharsetReading::Converted, "iso-8859-15"},
        {"euc-kr", CharsetReading::Converted, "CP949"},
        {"Shift_JIS", CharsetReading::Converted, "CP932"},
        {"gb2312", CharsetReading::Converted, "GB18030"},
        {"big5", CharsetReading::Converted, "BIG5-HKSCS"},
        {"utf-16", CharsetReading::Converted, "UTF-16LE"},
        {"x-no-such-set", CharsetReading::Unknown, ""},
        {"utf-8//IGNORE", CharsetReading::Unknown, ""},
        {"koi8-r,utf-8", CharsetReading::Unknown, ""},
        {"", CharsetReading::Unknown, ""},
    };
    for (const auto& c : cases) {
        const Charset charset = charset_named(c.label);
        EXPECT_EQ(charset.reading, c.reading) << c.label;
        EXPECT_EQ(charset.iconvName, c.iconvName) << c.label;
    }
    // A declaration inside the page is found by reading its bytes as ASCII, so it can only be true
    // of a set that keeps ASCII. UTF-16 uses two bytes for each ASCII letter, and EBCDIC gives the
    // letters other codes.
    EXPECT_TRUE(keeps_ascii(charset_named("koi8-r")));
    EXPECT_TRUE(keeps_ascii(charset_named("shift_jis")));
    EXPECT_FALSE(keeps_ascii(charset_named("utf-16")));
    EXPECT_FALSE(keeps_ascii(charset_named("cp037")));  // EBCDIC
}

TEST(CharsetNames, ContentTypeParameter) {
    // The parameter name must match whole, so "charsets" is passed over and the charset after it
    // is found. Blanks around the equals sign and either kind of quote are removed, while the
    // value keeps its case. A missing value or an unclosed quote gives an empty result.
    const struct {
        const char* contentType;
        const char* charset;
    } cases[] = {
        {"text/html; charset=KOI8-R", "KOI8-R"},
        {"text/html;charset=\"utf-8\"", "utf-8"},
        {"text/html; CHARSET = 'big5' ; x=y", "big5"},
        {"text/html; charset", ""},
        {"text/html; charsets; charset=gbk", "gbk"},
        {"text/html; charset=\"unclosed", ""},
        {"text/html", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(charset_of_content_type(c.contentType), c.charset) << c.contentType;
}

// ***  The decoder  ***

struct Decoded {
    // Holds UTF-8 when utf8 is true; otherwise the bytes are those of the page, as with the single
    // byte E9 in the first case below.
    std::string text;
    bool utf8 = false;
    bool acceptsLate = false;
    std::string messages;
};

// Reads the whole page through a decoder, `chunk` bytes at a time as the
// scanner might ask for them.
Decoded decode(const std::string& page, const std::string& httpCharset = "", bool utf8ByDefault = false,
               size_t chunk = 7) {
    // This stream lives only as long as the call, so the diagnostics must go back to std::cerr
    // before the function returns.
    std::ostringstream messages;
    diagnostics::setStream(messages);
    // Declared before the decoder and therefore destroyed after it, so the file stays open for as
    // long as the decoder exists.
    StringInput input(page);
    PageDecoder decoder;
    decoder.start(input.file(), httpCharset, utf8ByDefault);
    Decoded decoded;
    std::vector<char> buffer(chunk);
    // A read may fill less than the buffer, so only the bytes it reports are appended; zero ends
    // the page. The chunk must be at least 1, or nothing could be read.
    for (size_t got; (got = decoder.read(buffer.data(), chunk)) > 0;) decoded.text.append(buffer.data(), got);
    decoded.utf8 = decoder.readsUtf8();
    decoded.acceptsLate = decoder.acceptsLateDeclaration();
    diagnostics::setStream(std::cerr);
    decoded.messages = messages.str();
    return decoded;
}

TEST(PageDecoder, ChoosesTheSetAndConvertsIntoUtf8) {
    const std::string meta1251 = "<meta charset=windows-1251>";
    // The cases fix the order of precedence: byte order mark, HTTP header, declaration in the
    // page, then the default. A mark is removed from the text. Strings holding zero bytes are
    // built with an explicit length, as a plain literal would end at the first zero. In the
    // UTF-16BE case the surrogates D83D DE00 stand for U+1F600, which is F0 9F 98 80 in UTF-8.
    // Literals such as "a\xff" "b" are split because the hex escape would otherwise take in the b.
    const struct {
        const char* name;
        std::string page;
        std::string httpCharset;
        bool utf8ByDefault;
        std::string text;
        bool utf8;
    } cases[] = {
        {"no declaration", "caf\xe9", "", false, "caf\xe9", false},
        {"-utf8", "caf\xc3\xa9", "", true, "caf\xc3\xa9", true},
        {"windows-1251", meta1251 + "\xc6\xf3\xea", "", false, meta1251 + "\xd0\x96\xd1\x83\xd0\xba", true},
        {"koi8-r from the header", "\xea\xc1\xd6", "koi8-r", false, "\xd0\x99\xd0\xb0\xd0\xb6", true},
        {"the header before the page", meta1251 + "\xea", "koi8-r", false, meta1251 + "\xd0\x99", true},
        {"a declaration of ISO 8859-1", "<meta charset=latin1>\xe9", "", true, "<meta charset=latin1>\xe9", false},
        {"UTF-8 byte order mark", "\xef\xbb\xbf\xc3\xa9<meta charset=koi8-r>", "koi8-r", false,
         "\xc3\xa9<meta charset=koi8-r>", true},
        {"UTF-16LE byte order mark", std::string("\xff\xfe<\0p\0>\0\x16\x04", 10), "", false, "<p>\xd0\x96", true},
        {"UTF-16BE byte order mark", std::string("\xfe\xff\0a\xd8\x3d\xde\x00", 8), "", false, "a\xf0\x9f\x98\x80", true},
        {"UTF-16 declared in the page is UTF-8", "<meta charset=utf-16>\xc3\xa9", "", false,
         "<meta charset=utf-16>\xc3\xa9", true},
        {"euc-kr", "<meta charset=euc-kr>\xc7\xd1\xb1\xb9", "", false,
         "<meta charset=euc-kr>\xed\x95\x9c\xea\xb5\xad", true},
        {"shift_jis", "<meta charset=shift_jis>\x93\xfa\x96\x7b", "", false,
         "<meta charset=shift_jis>\xe6\x97\xa5\xe6\x9c\xac", true},
        {"an invalid byte", "<meta charset=euc-kr>a\xff" "b", "", false, "<meta charset=euc-kr>a\xef\xbf\xbd" "b", true},
        {"a sequence cut by the end", "<meta charset=euc-kr>a\xc7", "", false, "<meta charset=euc-kr>a\xef\xbf\xbd", true},
        {"an odd byte of UTF-16", std::string("\xff\xfe" "a\0b", 5), "", false, "a\xef\xbf\xbd", true},
        {"an unpaired surrogate", std::string("\xff\xfe\x00\xd8" "a\0", 6), "", false, "\xef\xbf\xbd" "a", true},
    };
    for (const auto& c : cases) {
        // Reading one byte at a time cuts every multi-byte character across calls, while 4096
        // takes each of these pages in one request. The text must not depend on that.
        for (size_t chunk : {1, 7, 4096}) {
            const Decoded decoded = decode(c.page, c.httpCharset, c.utf8ByDefault, chunk);
            EXPECT_EQ(decoded.text, c.text) << c.name << ", read " << chunk << " bytes at a time";
            EXPECT_EQ(decoded.utf8, c.utf8) << c.name;
            EXPECT_EQ(decoded.messages, "") << c.name;
        }
    }
}

TEST(PageDecoder, NamesItCannotUseAreReportedAndSkipped) {
    // A name that cannot be used hands the choice to the next source, and the warning tells which
    // set was taken in the end. The control character in the header's name appears as a question
    // mark. The set cp037 is known but does not keep ASCII, so the page's second declaration is
    // used.
    const struct {
        const char* name;
        std::string page;
        std::string httpCharset;
        std::string messages;
        bool utf8;
    } cases[] = {
        {"unknown", "<meta charset=x-foo>", "",
         "Warning: character set x-foo unknown, page read as ISO 8859-1\n", false},
        {"unknown in the header, known in the page", "<meta charset=utf-8>", "x-\x01",
         "Warning: character set x-? unknown, page read as UTF-8\n", true},
        {"not ASCII", "<meta charset=cp037><meta charset=koi8-r>", "",
         "Warning: character set cp037 cannot be declared in the page, page read as koi8-r\n", true},
    };
    for (const auto& c : cases) {
        const Decoded decoded = decode(c.page, c.httpCharset);
        EXPECT_EQ(decoded.messages, c.messages) << c.name;
        EXPECT_EQ(decoded.utf8, c.utf8) << c.name;
    }
}

// A page much longer than the first bytes and than a block of raw bytes is
// converted whole, characters across block boundaries included; only a page
// whose first bytes declare nothing and do not hold all of it takes a later
// declaration.
TEST(PageDecoder, LongPagesAreConvertedAsTheyAreRead) {
    std::string page = "<meta charset=euc-kr>x";
    std::string expected = page;
    // Each round adds five bytes of EUC-KR (two characters of two bytes and a blank) and seven
    // bytes of UTF-8 (two of three bytes and a blank), so the two strings grow at different rates.
    while (page.size() < 3 * PageDecoder::kPrescanBytes) {
        page += "\xc7\xd1\xb1\xb9 ";
        expected += "\xed\x95\x9c\xea\xb5\xad ";
    }
    // 16383 is 7 * 2340 + 3, so each full read ends three bytes further along in the repeated
    // seven, and characters are cut at changing places.
    const Decoded decoded = decode(page, "", false, 16383);
    EXPECT_EQ(decoded.text, expected);
    EXPECT_FALSE(decoded.acceptsLate);
    EXPECT_FALSE(decode("<p>short", "").acceptsLate);
    // The filler takes up exactly the first bytes, so the declaration starts right behind them.
    // The short page above differs in that its first bytes are the whole page, with nothing left
    // to declare later.
    EXPECT_TRUE(decode(std::string(PageDecoder::kPrescanBytes, 'x') + "<meta charset=utf-8>").acceptsLate);
}

// ***  The reader  ***

TEST(CharsetReading, TheTitleBeforeTheMetaIsReadInThePagesSet) {
    ReaderRun run;
    std::string title;
    // The title's three bytes come before the declaration, so the set has to be chosen before the
    // scanner is given any text. They are windows-1251 for three Cyrillic letters, each of two
    // bytes in UTF-8.
    StringInput input("<html><head><title>\xc6\xf3\xea</title><meta charset=windows-1251></head>"
                      "<body>\xc6</body></html>");
    run.reader.restart(input.file());
    run.reader.parseAll();
    EXPECT_EQ(run.conv.page().title(), "\xd0\x96\xd1\x83\xd0\xba");
}

TEST(CharsetReading, ALateDeclarationStillSwitchesBetweenLatin1AndUtf8) {
    // One paragraph tag plus kPrescanBytes characters pushes whatever follows beyond the bytes
    // searched in advance.
    const std::string filler = "<p>" + std::string(PageDecoder::kPrescanBytes, 'x');
    const struct {
        const char* name;
        std::string page;
        // The end of the output only, as the filler is written before it. Read as UTF-8, C3 A9 is
        // one character, code 233. When koi8-r comes too late, the bytes stay two Latin-1
        // characters, 195 and 169.
        std::string body;
        // Names are compared without case when repeats are dropped: X-Bad after x-bad adds no
        // second warning, and neither does the second x-late.
        std::string messages;
    } cases[] = {
        {"UTF-8", filler + "<meta charset=utf-8>\xc3\xa9", "{\\'e}", ""},
        {"converted", filler + "<meta charset=koi8-r>\xc3\xa9", "{\\~A}{\\copyright}",
         "Warning: character set koi8-r declared too late, page read as ISO 8859-1\n"},
        {"reported once", "<meta charset=x-bad>" + filler + "<meta charset=X-Bad><meta charset=x-late><meta charset=x-late>x",
         "x",
         "Warning: character set x-bad unknown, page read as ISO 8859-1\n"
         "Warning: character set x-late unknown, page read as ISO 8859-1\n"},
    };
    for (const auto& c : cases) {
        ReaderRun run;
        std::ostringstream messages;
        diagnostics::setStream(messages);
        StringInput input(c.page);
        run.reader.restart(input.file());
        run.reader.parseAll();
        // The last words may still be held back as pending text, so they are flushed before the
        // output is read.
        run.conv.flushText();
        diagnostics::setStream(std::cerr);
        const std::string out = run.out.str();
        EXPECT_EQ(out.substr(out.size() - c.body.size()), c.body) << c.name;
        EXPECT_EQ(messages.str(), c.messages) << c.name;
    }
}

}  // namespace
