/*
 * Checks the text helpers: letter case, quotes for messages, splitting, decoding, numbers,
 * resource texts and GUIDs. The texts mix ASCII with characters of several bytes, broken UTF-8 and
 * letters with more than one small form, where counting or comparing bytes would go wrong. Some
 * helpers are checked against each other, such as foldCase against compareNoCase, so a change to
 * one must be made in the other.
 */
#include "base/text.h"

#include <limits>
#include <optional>

#include <gmock/gmock.h>

#include "base/encoding.h"
#include "base/guid.h"
#include "base/numbers.h"
#include "base/resource_text.h"

namespace qorv {
namespace {

using testing::ElementsAre;

TEST(Text, CaseAndLengthGoByCharacter) {
    EXPECT_EQ(toUpper("kérb ø1"), "KÉRB Ø1");
    EXPECT_TRUE(equalsNoCase("Mäst", "mÄST"));
    // A text that is the beginning of another sorts before it.
    EXPECT_LT(compareNoCase("ep", "EP1"), 0);
    EXPECT_TRUE(startsWithNoCase("Ålesund", "åL"));
    EXPECT_EQ(characterCount("Ø12°"), 4u);
    // Start and count are in characters: the text has 5 characters in 7 bytes, and the third and
    // fourth are "2°". A start past the end gives an empty text.
    EXPECT_EQ(characters("Ø12°N", 2, 2), "2°");
    EXPECT_EQ(characters("Ø", 5), "");
}

TEST(Text, AQuoteInAMessageIsShortAndShowsControlCharacters) {
    // Forty characters are kept, then an ellipsis: 39 x and two degree signs are 41 characters, so
    // the quote ends after the first degree sign. Control characters, line separators and marks
    // that turn the direction of text are shown byte by byte, so U+009B becomes \xC2\x9B. A byte
    // that belongs to no whole character is shown the same way, and the letter after it stays.
    // U+00A0, U+2027 and U+202F lie next to escaped characters and are kept.
    const struct {
        std::string text, quote;
    } cases[] = {
        {"EPSG:2263", "EPSG:2263"},
        {std::string("ab\0cd\n", 6), "ab\\x00cd\\x0A"},
        {std::string(40, 'x'), std::string(40, 'x')},
        {std::string(41, 'x'), std::string(40, 'x') + "\u2026"},
        {std::string(1 << 20, 'x'), std::string(40, 'x') + "\u2026"},
        {" ~\x7F\x1F", " ~\\x7F\\x1F"},
        {"seven ~\x7F", "seven ~\\x7F"},
        {" ~eight\x1F", " ~eight\\x1F"},
        {"\x1F~eight", "\\x1F~eight"},
        {std::string(39, 'x') + "°°", std::string(39, 'x') + "°\u2026"},
        {"x\u009B2J\u0085°\u00A0", "x\\xC2\\x9B2J\\xC2\\x85°\u00A0"},
        {"a\u202Eb\u2028c\u2029d\u2066e", "a\\xE2\\x80\\xAEb\\xE2\\x80\\xA8c\\xE2\\x80\\xA9d\\xE2\\x81\\xA6e"},
        {"x\x9B"
         "2J\xC3y\xE2\x80",
         "x\\x9B2J\\xC3y\\xE2\\x80"},
        {"\u2027\u202F\u20AC", "\u2027\u202F\u20AC"},
    };
    for (const auto& c : cases) EXPECT_EQ(quoteForMessage(c.text), c.quote) << c.quote;
}

TEST(Text, AWordEqualsItsOwnCapitalsIgnoringCase) {
    // The final sigma and the micro sign lose their own forms in capitals.
    for (const std::string_view word : {"Mäst", "οδός", "5 µm", "İzmir"}) {
        // The capitals of "οδός" end in Σ, which stands for both σ and ς, so making them small
        // again need not give the word back. Comparing must treat all three as one letter.
        EXPECT_TRUE(equalsNoCase(word, toUpper(word))) << word;
        EXPECT_TRUE(endsWithNoCase(toUpper(word), word)) << word;
        EXPECT_TRUE(equalsNoCase(toLower(word), word)) << word;
    }
}

// Many names are sorted by folding each once, and then found again by comparing them ignoring case: both must give
// one order and one equality, also where a character is no ASCII one, has several small forms, or is no part of a UTF-8
// character.
TEST(Text, FoldedTextsCompareAsTheTextsDoIgnoringCase) {
    const std::string_view texts[] = {
        "",      "a.txt",         "B.txt",        "b.TXT",   "b",  "Ä.txt",  "ä",      "aé",      "AÉ",
        "ΟΔΌΣ",  "οδός",          "οδοσ",         "µm",      "μm", "\u212A", "k",      "z",       "\xC3",
        "a\xFF", "A\xFE",         "İzmir",        "izmir",   "ß",  "SS",     "photo9", "Photo10", "\xE2\x82x",
        "\xC3x", "\xEF\xBF\xBDx", "\xED\xA0\x80", "K\u212A", "kk"};
    // Comparisons promise only the sign of their result, not its size, so -3 and -1 must count as
    // the same order.
    const auto sign = [](int order) { return (order > 0) - (order < 0); };
    for (const std::string_view a : texts) {
        for (const std::string_view b : texts) {
            EXPECT_EQ(sign(foldCase(a).compare(foldCase(b))), sign(compareNoCase(a, b))) << a << " / " << b;
            // The first text is given as it is and the second already folded, so a search folds
            // its key only once.
            EXPECT_EQ(equalsFolded(a, foldCase(b)), equalsNoCase(a, b)) << a << " / " << b;
        }
    }
}

TEST(Text, Splits) {
    // Empty parts are kept, also the one after a separator at the end; splitWords drops them, and
    // splitLines starts no line after the last line end.
    EXPECT_THAT(split("a,,b,", ','), ElementsAre("a", "", "b", ""));
    EXPECT_THAT(splitWords(" EP \t B "), ElementsAre("EP", "B"));
    EXPECT_THAT(splitLines("a\r\n\nb\n"), ElementsAre("a", "", "b"));
}

TEST(Text, FilesOfAnyEncodingDecodeAlike) {
    // The same text as UTF-8, as UTF-8 with a mark, in Windows-1252, where B0 is the degree sign
    // and 80 the euro sign, and as UTF-16 with a mark. No mark may be left in the result.
    for (const std::string& bytes : {std::string("5° €"),
                                     std::string("\xEF\xBB\xBF"
                                                 "5° €"),
                                     std::string("5\xB0 \x80"), "\xFF\xFE" + toUtf16Le("5° €")}) {
        EXPECT_EQ(decodeText(bytes), "5° €");
    }
}

TEST(Numbers, OnlyFiniteDecimalsParse) {
    EXPECT_EQ(parseDouble(" +1.5e2 "), 150);
    for (const char* text : {"", "nan", "inf", "0x10", "1e999", "1,5", "+-1"}) EXPECT_FALSE(parseDouble(text)) << text;
    // This is 2 to the power of 32, plus 1, which would wrap round to 1 if the overflow went
    // unseen.
    EXPECT_FALSE(parseInteger<std::uint32_t>("4294967297"));
    // The leading parsers take the number that a text begins with and ignore the rest. They give 0
    // where there is none, and the largest int for a number above it.
    EXPECT_EQ(leadingDouble("-2.5m"), -2.5);
    EXPECT_EQ(leadingDouble("infinite"), 0);
    EXPECT_EQ(leadingInteger("99999999999"), 2147483647);
}

// What the parsers refuse for its size alone is a number out of range, not another word.
TEST(Numbers, ADecimalOfAnySizeIsKnownAsANumber) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // The largest double is about 1.8e308, so 1e309 gives infinity where parseDouble refuses such
    // a size. The exponent alone does not decide: 0.1e310 is 1e309 too. An exponent too long for
    // any integer type still gives infinity or zero by its sign. As -0.0 equals 0.0, the sign of a
    // zero is not checked.
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"1e308", 1e308},
        {" -1e309 ", -kInfinity},
        {"1e309", kInfinity},
        {"0.1e310", kInfinity},
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        {"5e99999999999999999999", kInfinity},
        {"5e-99999999999999999999", 0.0},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"1e", std::nullopt},
        {"0x10", std::nullopt},
        {"1,5", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseDecimal(c.text), c.value) << c.text;
    // Only the form counts, not the size: digits with an optional sign, and spaces around them.
    for (const char* text : {"99999999999999999999999", "-4294967297", " 7 "})
        EXPECT_TRUE(isDecimalInteger(text)) << text;
    for (const char* text : {"", "-", "1.5", "1e3", "x7"}) EXPECT_FALSE(isDecimalInteger(text)) << text;
}

TEST(Text, UTF16IsKnownByItsMarkOrItsNulBytes) {
    const std::string latin = toUtf16Le("1,10,20,0,é\n");
    std::string bigEndian;
    // Swaps the two bytes of each pair; the size is even, as UTF-16 units are two bytes.
    for (std::size_t at = 0; at < latin.size(); at += 2) bigEndian += {latin[at + 1], latin[at]};
    // A letter of another script, such as α or 一, leaves one pair without a NUL or with it in the low byte.
    const std::string greek = toUtf16Le("1,10,20,0,αβγ\n");
    // 一 is U+4E00, stored as 00 4E, so its NUL comes first, while the four characters at the end
    // of the second line have no NUL at all.
    const std::string chinese = toUtf16Le("1,10,20,0,一\n2,10,20,0,中文字符\n");
    for (const std::string& start :
         {"\xFF\xFE" + latin, "\xFE\xFF" + bigEndian, latin, bigEndian, latin + "1", greek, chinese})
        EXPECT_TRUE(isUtf16Text(start)) << quoteForMessage(start);
    // A single NUL within plain text is not enough, nor are four NULs with no text.
    for (const std::string& start : {std::string(), std::string("1"), std::string("1,10,20\n"),
                                     std::string("1,1") + '\0' + "0,20\n", std::string(4, '\0')})
        EXPECT_FALSE(isUtf16Text(start)) << quoteForMessage(start);
}

TEST(ResourceTexts, InsertsAreNotRescanned) {
    static constexpr ResourceText kText{1, "%2 is 5%% of %1"};
    // The value put in for %2 is itself "%1"; scanning the result again would turn it into 20. A
    // doubled percent sign gives one.
    EXPECT_EQ(format(kText, 20, "%1"), "%1 is 5% of 20");
}

TEST(Guid, RoundTripsThroughText) {
    const Guid guid = Guid::generate();
    EXPECT_EQ(Guid::parse(toLower(guid.toString())), guid);
    // Of full length, but G is no hexadecimal digit; the lone brace below ends before any digit.
    EXPECT_FALSE(Guid::parse("{637A7A0C-A882-4455-8443-560D2FA9397G}"));
    EXPECT_FALSE(Guid::parse("{"));
}

}  // namespace
}  // namespace qorv
