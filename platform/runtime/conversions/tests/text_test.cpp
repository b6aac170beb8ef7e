/*
 * Tests the text functions Mid, Left, Right, Trim, LTrim, RTrim, UCase and LCase, plus
 * equals_ignoring_case, on UTF-16 literals. Positions are 1-based, and lengths past the end are
 * clamped. Mid, Left and Right return a result that holds either the text, read with value(), or
 * an error, read with code(). utf8 turns each UTF-16 result into narrow text so it can be compared
 * with the expected string.
 */
#include "platform/runtime/conversions/Text.h"
#include "platform/runtime/conversions/tests/RegionalFixture.h"

using namespace fk;
using namespace fk::vb;
using fk::vb::testing::utf8;

TEST(VbTextTest, MidLeftRight) {
    // Start 2 with length 3 on "abcdef" takes the 2nd to 4th characters, "bcd".
    EXPECT_EQ(utf8(Mid(u"abcdef", 2, 3).value()), "bcd");
    EXPECT_EQ(utf8(Mid(u"abcdef", 4).value()), "def");
    EXPECT_EQ(utf8(Mid(u"abcdef", 5, 10).value()), "ef");
    // A start one past the end (7 on six characters) gives empty text, not an error.
    EXPECT_EQ(utf8(Mid(u"abcdef", 7).value()), "");
    EXPECT_EQ(utf8(Mid(u"abc", 1, 0).value()), "");
    EXPECT_EQ(utf8(Left(u"abcdef", 2).value()), "ab");
    EXPECT_EQ(utf8(Left(u"ab", 5).value()), "ab");
    EXPECT_EQ(utf8(Right(u"abcdef", 2).value()), "ef");
    EXPECT_EQ(utf8(Right(u"ab", 5).value()), "ab");
}

TEST(VbTextTest, InvalidPositionsAreErrors) {
    // Start 0 falls below the 1-based range, and a negative length is rejected the same way.
    EXPECT_EQ(Mid(u"abc", 0).code(), core::CTL_E_INVALIDPROCEDURECALL);
    EXPECT_EQ(Mid(u"abc", 1, -1).code(), core::CTL_E_INVALIDPROCEDURECALL);
    EXPECT_EQ(Left(u"abc", -1).code(), core::CTL_E_INVALIDPROCEDURECALL);
    EXPECT_EQ(Right(u"abc", -1).code(), core::CTL_E_INVALIDPROCEDURECALL);
}

TEST(VbTextTest, TrimRemovesSpacesOnly) {
    EXPECT_EQ(utf8(Trim(u"  a b  ")), "a b");
    // Tabs are not spaces, so the text comes back untouched.
    EXPECT_EQ(utf8(Trim(u"\ta\t")), "\ta\t");
    EXPECT_EQ(utf8(Trim(u"   ")), "");
    EXPECT_EQ(utf8(LTrim(u"  a ")), "a ");
    EXPECT_EQ(utf8(RTrim(u"  a ")), "  a");
}

TEST(VbTextTest, CaseCoversAccentedLetters) {
    EXPECT_EQ(utf8(UCase(u"ação é ótima")), "AÇÃO É ÓTIMA");
    EXPECT_EQ(utf8(LCase(u"ÉRICA ÇÃ Ü")), "érica çã ü");
    EXPECT_EQ(utf8(UCase(u"abc123+-")), "ABC123+-");
    // One code point for one: the length limit of a field still holds.
    EXPECT_EQ(UCase(u"straße").size(), 6u);
    // Letters beyond the basic plane and lone surrogates survive.
    EXPECT_EQ(utf8(UCase(u"\U00010428")), utf8(u"\U00010400"));
    // A lone high surrogate with no partner must pass through UCase unchanged.
    core::String lone(1, char16_t(0xD800));
    EXPECT_EQ(UCase(lone), lone);
}

TEST(VbTextTest, EqualityWithoutRegardToCaseFoldsAccentedLetters) {
    EXPECT_TRUE(equals_ignoring_case(u"Ação", u"AÇÃO"));
    // Comparison folds ß to "ss", even though UCase keeps it as one character.
    EXPECT_TRUE(equals_ignoring_case(u"Straße", u"STRASSE"));
    EXPECT_TRUE(equals_ignoring_case(u"", u""));
    EXPECT_FALSE(equals_ignoring_case(u"Acao", u"Ação")) << "accents still count";
    // A name that is a prefix of the other is not equal.
    EXPECT_FALSE(equals_ignoring_case(u"Text1", u"Text10"));
}
