/*
 * Tests the host's script-language parser. parse_value turns one word into a ScriptValue, and
 * value_text prints a value back in script form. parse_script either builds nested within blocks
 * and on handlers or returns a ParseError with a 1-based line and column. parse_key_name reads key
 * names. The parameterised suites take tables of rows; each row is shown and named by its name
 * field, not by its bytes.
 */
#include "host/KeyNames.h"
#include "host/Script.h"

#include <gtest/gtest.h>

namespace fk::host {
namespace {

// One literal row: the word's text and what parse_value must give, with nullopt where the text is
// no value at all.
struct ValueCase {
    const char* name;
    const char* text;
    std::optional<ScriptValue> expected;
};
// A failing row is named by its name, not by a dump of its bytes.
void PrintTo(const ValueCase& row, std::ostream* os) {
    *os << row.name;
}


class ScriptValueParse : public testing::TestWithParam<ValueCase> {};

TEST_P(ScriptValueParse, ReadsTheLiteral) {
    Word word{Word::Kind::Bare, GetParam().text, 1};
    EXPECT_EQ(parse_value(word, true), GetParam().expected);
}

// Hex is a 32-bit pattern, so 0x8000000F is -2^31 + 15 = -2147483633, the same value as the
// Negative row, while a ninth digit fails instead of wrapping. One past the int32 maximum falls
// back to a double. A point needs digits on both sides, and $0 is no value.
INSTANTIATE_TEST_SUITE_P(
    Literals, ScriptValueParse,
    testing::Values(
        ValueCase{"Decimal", "6000", ScriptValue{std::int32_t(6000)}},
        ValueCase{"Negative", "-2147483633", ScriptValue{std::int32_t(-2147483633)}},
        ValueCase{"HexIsA32BitPattern", "&H8000000F", ScriptValue{std::int32_t(-2147483633)}},
        ValueCase{"HexWithSuffix", "&HFFFFFFFF&", ScriptValue{std::int32_t(-1)}},
        ValueCase{"HexLowerCase", "&hff", ScriptValue{std::int32_t(255)}},
        ValueCase{"HexTooWide", "&H100000000", std::nullopt}, ValueCase{"HexEmpty", "&H", std::nullopt},
        ValueCase{"LongSuffix", "12&", ScriptValue{std::int32_t(12)}},
        ValueCase{"BeyondInt32IsDecimal", "2147483648", ScriptValue{2147483648.0}},
        ValueCase{"Point", "12.5", ScriptValue{12.5}},
        ValueCase{"NegativePoint", "-0.25", ScriptValue{-0.25}},
        ValueCase{"TrailingPoint", "1.", std::nullopt}, ValueCase{"LeadingPoint", ".5", std::nullopt},
        ValueCase{"TwoPoints", "1.2.3", std::nullopt}, ValueCase{"True", "True", ScriptValue{true}},
        ValueCase{"FalseAnyCase", "false", ScriptValue{false}},
        ValueCase{"EventArgument", "$2", ScriptValue{EventArgument{2}}},
        ValueCase{"EventArgumentZero", "$0", std::nullopt}, ValueCase{"BareWord", "Maria", std::nullopt}),
    [](const testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

// With handlers off, a bare $1 is rejected, while a quoted $1 is just text.
TEST(ScriptValueParse, EventArgumentsOnlyInsideHandlers) {
    EXPECT_EQ(parse_value(Word{Word::Kind::Bare, "$1", 1}, false), std::nullopt);
    EXPECT_EQ(parse_value(Word{Word::Kind::String, "$1", 1}, false), ScriptValue{std::string("$1")});
}

TEST(ScriptValueText, PrintsInTheScriptsOwnForms) {
    EXPECT_EQ(value_text(ScriptValue{std::int32_t(-2147483633)}), "-2147483633");
    EXPECT_EQ(value_text(ScriptValue{12.5}), "12.5");
    EXPECT_EQ(value_text(ScriptValue{true}), "True");
    // Quote, backslash, newline and tab come out as backslash escapes inside double quotes.
    EXPECT_EQ(value_text(ScriptValue{std::string("a \"b\" \\ \n\t")}), "\"a \\\"b\\\" \\\\ \\n\\t\"");
}

// An error row: the script, the expected 1-based line and column, and a fragment the message must
// contain.
struct ErrorCase {
    const char* name;
    const char* script;
    int line;
    int column;
    const char* message;
};
// A failing row is named by its name, not by a dump of its bytes.
void PrintTo(const ErrorCase& row, std::ostream* os) {
    *os << row.name;
}


class ScriptParseError : public testing::TestWithParam<ErrorCase> {};

TEST_P(ScriptParseError, NamesLineAndColumn) {
    auto parsed = parse_script(GetParam().script);
    ASSERT_TRUE(std::holds_alternative<ParseError>(parsed));
    auto const& error = std::get<ParseError>(parsed);
    EXPECT_EQ(error.line, GetParam().line);
    EXPECT_EQ(error.column, GetParam().column);
    // Only a fragment is matched; the full message is printed when it is missing.
    EXPECT_NE(error.message.find(GetParam().message), std::string::npos) << error.message;
}

// Columns point at the offending character. In "get Text1(x).Text", column 11 is the x, and in "on
// Text1.Validate setarg 0", column 26 is the 0. A missing word points one past the line's end, as
// column 17 does for the 16-character "set Form.Caption". An unclosed within is reported at its
// own opening.
INSTANTIATE_TEST_SUITE_P(
    Errors, ScriptParseError,
    testing::Values(ErrorCase{"UnknownCommand", "echo a\n  jump Form\n", 2, 3, "unknown command jump"},
                    ErrorCase{"UnclosedString", "echo \"abc\n", 1, 6, "closing quote"},
                    ErrorCase{"BadEscape", "echo \"a\\qb\"", 1, 8, "unknown escape"},
                    ErrorCase{"QuoteInsideWord", "echo ab\"c\"", 1, 8, "quote inside a word"},
                    ErrorCase{"SetWithoutValue", "set Form.Caption", 1, 17, "missing words"},
                    ErrorCase{"GetWithoutProperty", "get Text1", 1, 10, "NAME.PROPERTY"},
                    ErrorCase{"BadIndex", "get Text1(x).Text", 1, 11, "index"},
                    ErrorCase{"NotAValue", "set Form.Caption Maria", 1, 18, "expected a value"},
                    ErrorCase{"EventArgumentOutsideHandler", "set Form.Caption $1", 1, 18, "on handler"},
                    ErrorCase{"UnknownKey", "key Hyper+Q", 1, 5, "unknown key"},
                    ErrorCase{"UnknownButton", "answer Maybe", 1, 8, "unknown button"},
                    ErrorCase{"ClickWithOnlyX", "click Command1 3", 1, 16, "both X and Y"},
                    ErrorCase{"EndWithoutWithin", "echo a\nend\n", 2, 1, "end without within"},
                    ErrorCase{"WithinWithoutEnd", "within Dialogo\necho a\n", 1, 1, "has no end"},
                    ErrorCase{"HandlerCannotOpenABlock", "on Text1.Change within X", 1, 17,
                              "one simple command"},
                    ErrorCase{"SetargNumber", "on Text1.Validate setarg 0 True", 1, 26, "argument's number"}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST(ScriptParse, KeepsWithinBlocksAndHandlers) {
    // The script mixes \r\n and \n line ends, a quoted non-ASCII name and a trailing # comment,
    // and all of them must parse.
    auto parsed = parse_script("\xEF\xBB\xBFwithin \"Formatação\"\r\n  within Inner\n    apply\n  end\n"
                               "  click OK\nend\non Text1.KeyPress setarg 1 $1  # comment\n");
    // If parsing failed, the parse message is shown before the test stops.
    ASSERT_TRUE(std::holds_alternative<Script>(parsed)) << std::get<ParseError>(parsed).message;
    auto const& commands = std::get<Script>(parsed).commands;
    // Inner and click OK sit inside the outer within's body, so the top level holds only the
    // within and the handler.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].op, Op::Within);
    EXPECT_EQ(commands[0].name, "Formatação");
    ASSERT_EQ(commands[0].body.size(), 2u);
    EXPECT_EQ(commands[0].body[0].op, Op::Within);
    EXPECT_EQ(commands[0].body[0].body.at(0).op, Op::Apply);
    EXPECT_EQ(commands[0].body[1].op, Op::Click);
    EXPECT_EQ(commands[1].op, Op::On);
    // The target splits into parts, and text() joins them again with the dot.
    EXPECT_EQ(commands[1].target.text(), "Text1.KeyPress");
    ASSERT_EQ(commands[1].body.size(), 1u);
    EXPECT_EQ(commands[1].body[0].op, Op::SetArg);
    // Slot 1 holds the $1 word as an EventArgument, not as text.
    EXPECT_EQ(commands[1].body[0].values.at(1), ScriptValue{EventArgument{1}});
}

// A chord with Ctrl carries the letter's code as its virtual key and no character, while a lone
// character such as ç or + is kept as its code point. A lone + is a key, not a separator, and F13
// and multi-letter words are no names.
TEST(KeyNames, NamesModifiersAndCharacters) {
    auto tab = parse_key_name("Shift+Tab");
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->virtual_key, 0x09u);
    EXPECT_TRUE(tab->shift);
    auto select_all = parse_key_name("Ctrl+A");
    ASSERT_TRUE(select_all);
    EXPECT_EQ(select_all->virtual_key, std::uint32_t('A'));
    EXPECT_TRUE(select_all->ctrl);
    EXPECT_EQ(select_all->character, 0u);
    EXPECT_EQ(parse_key_name("F4")->virtual_key, 0x73u);
    EXPECT_EQ(parse_key_name("ç")->character, U'ç');
    EXPECT_EQ(parse_key_name("+")->character, U'+');
    EXPECT_FALSE(parse_key_name("F13"));
    EXPECT_FALSE(parse_key_name("ab"));
}

} // namespace
} // namespace fk::host
