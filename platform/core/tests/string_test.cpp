/*
 * Tests the UTF-8 and UTF-16 conversions: lossless round trips, including a character outside the
 * basic plane, and strict decoding that fails with E_INVALIDARG and reports the first bad offset
 * for each malformed row. Lenient decoding substitutes U+FFFD, and ASCII-only case folding leaves
 * non-ASCII letters as they are.
 */
#include "platform/core/String.h"

#include <gtest/gtest.h>

using namespace fk::core;

TEST(Utf8, RoundTripsAccentsAndAstralCharacters) {
    std::string text = "ATENÇÃO Número 😀";
    String wide = from_utf8(text);
    // substr counts UTF-16 units; each accented letter here is one unit, so the first 7 units are
    // exactly the first word.
    EXPECT_EQ(wide.substr(0, 7), u"ATENÇÃO");
    EXPECT_EQ(wide.size(), 17u); // the emoji is a surrogate pair
    EXPECT_EQ(to_utf8(wide), text);
}

struct BadUtf8 {
    const char* name;
    std::string bytes;
    std::size_t offset;
    // Makes gtest print only the row name, not the raw bytes, when a row fails.
    friend void PrintTo(const BadUtf8& row, std::ostream* os) { *os << row.name; }
};

class InvalidUtf8 : public testing::TestWithParam<BadUtf8> {};

TEST_P(InvalidUtf8, StrictDecodingNamesTheOffset) {
    const auto& row = GetParam();
    // Each row checks the two decoders agree on malformed input: strict names the offset and
    // fails, lenient still returns text holding a replacement character.
    EXPECT_EQ(first_invalid_utf8(row.bytes), row.offset);
    auto strict = from_utf8_strict(row.bytes);
    ASSERT_TRUE(strict.is_error());
    EXPECT_EQ(strict.error().code, E_INVALIDARG);
    EXPECT_NE(from_utf8(row.bytes).find(u'\uFFFD'), String::npos);
}

INSTANTIATE_TEST_SUITE_P(Rows, InvalidUtf8,
                         testing::Values(BadUtf8{"LoneContinuation", "ab\x80", 2},
                                         BadUtf8{"TruncatedSequence", "x\xC3", 1},
                                         BadUtf8{"Overlong", "\xC0\xAF", 0},
                                         BadUtf8{"Surrogate", "ok\xED\xA0\x80", 2},
                                         BadUtf8{"BeyondUnicode", "\xF4\x90\x80\x80", 0}),
                         [](const auto& info) { return info.param.name; });

TEST(Utf16, UnpairedSurrogateBecomesReplacement) {
    String broken = u"a";
    broken += char16_t(0xD800);
    // An unpaired surrogate has no UTF-8 encoding, so to_utf8 writes the replacement character's
    // three bytes instead of failing.
    EXPECT_EQ(to_utf8(broken), "a\xEF\xBF\xBD");
}

TEST(AsciiCase, ComparesIdentifiersWithoutRegardToCase) {
    EXPECT_TRUE(equals_ignoring_ascii_case(u"Formato", u"FORMATO"));
    EXPECT_FALSE(equals_ignoring_ascii_case(u"Formato", u"Format"));
    // Only A-Z are folded; the accented letter is left as it is.
    EXPECT_EQ(to_ascii_lower(u"AtivarCalendário"), u"ativarcalendário");
}
