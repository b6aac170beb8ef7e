/*
 * Checks parse_key_sequence against two tables of rows. Each well-formed string must give exactly
 * the listed strokes, in order. Each malformed one must fail with CTL_E_ILLEGALFUNCTIONCALL and
 * one fixed description. A stroke is written as {key code, character, modifier}, with character 0
 * for keys that type nothing. Each row's name becomes the name of its generated test, so names
 * must stay unique and usable as identifiers.
 */
#include "platform/runtime/controls/KeySequence.h"

#include <gtest/gtest.h>

namespace fk::vb {
namespace {

// Windows virtual-key codes for the named keys the rows expect.
constexpr std::uint16_t VK_TAB = 0x09, VK_DELETE = 0x2E, VK_RIGHT = 0x27, VK_END = 0x23, VK_RETURN = 0x0D;

// One well-formed row: name labels the test, keys is parsed, and strokes is the whole expected
// result in order.
struct KeyCase {
    const char* name;
    std::u16string keys;
    std::vector<KeyStroke> strokes;
};
// A failing row is named by its name, not by a dump of its bytes.
void PrintTo(const KeyCase& row, std::ostream* os) {
    *os << row.name;
}


class KeySequenceParse : public testing::TestWithParam<KeyCase> {};

// The parser's own description is printed on failure. The whole vector is compared, so an extra or
// a missing stroke also fails.
TEST_P(KeySequenceParse, GivesTheStrokes) {
    auto parsed = parse_key_sequence(GetParam().keys);
    ASSERT_TRUE(parsed) << core::to_utf8(parsed.error().description);
    EXPECT_EQ(*parsed, GetParam().strokes);
}

// Rows cover a leading + for Shift, key names in any case, upper-case letters carrying Shift, ~ as
// Enter with character 13, braces that quote a special character, and a repeat count after a space
// ({RIGHT 3} gives three RIGHT strokes). They also cover a parenthesized group sharing one
// modifier while the next key has none, and a character with no key code, given as key 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeySequenceParse,
    testing::Values(KeyCase{"Tab", u"{TAB}", {{VK_TAB, 9, KeyModifier::None}}},
                    KeyCase{"ShiftTab", u"+{TAB}", {{VK_TAB, 9, KeyModifier::Shift}}},
                    KeyCase{"Delete", u"{DEL}", {{VK_DELETE, 0, KeyModifier::None}}},
                    KeyCase{"ShiftRightThenDelete",
                            u"+{RIGHT}{DEL}",
                            {{VK_RIGHT, 0, KeyModifier::Shift}, {VK_DELETE, 0, KeyModifier::None}}},
                    KeyCase{"EndLowerCase", u"{end}", {{VK_END, 0, KeyModifier::None}}},
                    KeyCase{"PlainCharacters",
                            u"a.1",
                            {{'A', u'a', KeyModifier::None},
                             {0xBE, u'.', KeyModifier::None},
                             {'1', u'1', KeyModifier::None}}},
                    KeyCase{"UpperCaseImpliesShift", u"B", {{'B', u'B', KeyModifier::Shift}}},
                    KeyCase{"TildeIsEnter", u"~", {{VK_RETURN, 13, KeyModifier::None}}},
                    KeyCase{"LiteralPlusInBraces", u"{+}", {{0xBB, u'+', KeyModifier::Shift}}},
                    KeyCase{"ClosingBraceInBraces", u"{}}", {{0xDD, u'}', KeyModifier::Shift}}},
                    KeyCase{"RepeatCount",
                            u"{RIGHT 3}",
                            {{VK_RIGHT, 0, KeyModifier::None},
                             {VK_RIGHT, 0, KeyModifier::None},
                             {VK_RIGHT, 0, KeyModifier::None}}},
                    KeyCase{"GroupSharesModifier",
                            u"+(ab)c",
                            {{'A', u'a', KeyModifier::Shift},
                             {'B', u'b', KeyModifier::Shift},
                             {'C', u'c', KeyModifier::None}}},
                    KeyCase{"FunctionKey", u"{F4}", {{0x73, 0, KeyModifier::None}}},
                    KeyCase{"Accented", u"\u00e7", {{0, u'\u00e7', KeyModifier::None}}}),
    [](const auto& info) { return std::string(info.param.name); });

// One malformed row; only the error is checked, so no strokes are listed.
struct MalformedKeys {
    const char* name;
    std::u16string keys;
};

// A failing row is named by its name, not by a dump of its bytes.
void PrintTo(const MalformedKeys& row, std::ostream* os) {
    *os << row.name;
}

class KeySequenceMalformed : public testing::TestWithParam<MalformedKeys> {};

// Every malformed row must give the same code and the same description text, whichever part of the
// string is wrong.
TEST_P(KeySequenceMalformed, IsError5) {
    auto parsed = parse_key_sequence(GetParam().keys);
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().code, core::CTL_E_ILLEGALFUNCTIONCALL);
    EXPECT_EQ(parsed.error().description, u"Invalid procedure call or argument");
}

// Rows cover unbalanced braces and parentheses, a name the parser does not know, a modifier with
// nothing after it, empty braces, a repeat count that is not a number, and a function key beyond
// those it accepts.
INSTANTIATE_TEST_SUITE_P(Keys, KeySequenceMalformed,
                         testing::Values(MalformedKeys{"UnclosedBrace", u"{TAB"},
                                         MalformedKeys{"UnknownKeyName", u"{NOSUCHKEY}"},
                                         MalformedKeys{"LoneClosingBrace", u"}"},
                                         MalformedKeys{"UnclosedParenthesis", u"(ab"},
                                         MalformedKeys{"LoneClosingParenthesis", u"ab)"},
                                         MalformedKeys{"ModifierWithoutKey", u"+"},
                                         MalformedKeys{"EmptyBraces", u"{}"},
                                         MalformedKeys{"BadRepeatCount", u"{RIGHT x}"},
                                         MalformedKeys{"NoSuchFunctionKey", u"{F17}"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fk::vb
