/*
 * Table-driven tests of number reading, fixed-decimal and general number text, Val, Str and the
 * Variant number and Boolean coercions. Rows are written once with Brazilian separators, and
 * with_separators swaps ',' and '.' for the United States run in both the input and the expected
 * text, so one table checks both settings. Each parameterized case installs its settings through
 * ScopedRegionalSettings, which restores the previous ones on exit; the unscoped tests depend on
 * the process default being Brazilian.
 */
#include "platform/runtime/conversions/Format.h"
#include "platform/runtime/conversions/Numbers.h"
#include "platform/runtime/conversions/VariantCoercion.h"
#include "platform/runtime/conversions/tests/RegionalFixture.h"

#include <cmath>
#include <optional>
#include <tuple>

using namespace fk;
using namespace fk::vb;
using namespace fk::vb::testing;

TEST(RegionalSettingsTest, StartsBrazilianAndIsRestoredByTheScope) {
    // This must hold at process start and again after the scope; a test that left other settings
    // behind would break every later unscoped test.
    EXPECT_EQ(current_regional_settings(), RegionalSettings::brazilian_portuguese());
    {
        ScopedRegionalSettings scope(RegionalSettings::united_states_english());
        EXPECT_EQ(current_regional_settings().decimal_separator, u'.');
        EXPECT_TRUE(IsNumeric(u"1,234.5"));
        EXPECT_FALSE(IsNumeric(u"1.234,5"));
    }
    EXPECT_EQ(current_regional_settings(), RegionalSettings::brazilian_portuguese());
}

// Number test and reading. Texts are Brazilian; the United States run swaps the separators.
struct NumberRow {
    const char* name;
    const char16_t* text;
    // nullopt marks a text that both IsNumeric and read_number must refuse.
    std::optional<double> value;
};
// A failing row is named by its name, not by a dump of its bytes.
void PrintTo(const NumberRow& row, std::ostream* os) {
    *os << row.name;
}


// Thousands separators are accepted only between full groups of three digits with at most three
// before the first, as ShortGroup and LongFirstGroup show, and never after the decimal separator.
// Spaces may only surround the number, a sign must lead and touch the digits, and a value beyond
// the double range fails.
const NumberRow number_rows[] = {
    {"Digits", u"1234", 1234},
    {"Grouped", u"1.234,56", 1234.56},
    {"TwoGroups", u"1.234.567", 1234567},
    {"Negative", u"-12", -12},
    {"Plus", u"+5", 5},
    {"SpacesAround", u"  12,5 ", 12.5},
    {"NoIntegerPart", u",5", 0.5},
    {"NoFraction", u"5,", 5},
    {"Exponent", u"1,5E3", 1500},
    {"NegativeExponent", u"2e-3", 0.002},
    {"TwoDecimalSeparators", u"12,5,3", std::nullopt},
    {"Operator", u"2+3", std::nullopt},
    {"PercentSign", u"12,50%", std::nullopt},
    {"Empty", u"", std::nullopt},
    {"Blank", u"   ", std::nullopt},
    {"ShortGroup", u"1.23", std::nullopt},
    {"LongFirstGroup", u"1234.567", std::nullopt},
    {"GroupInFraction", u"1,234.5", std::nullopt},
    {"TrailingGroupSeparator", u"1.", std::nullopt},
    {"CurrencySign", u"R$ 5", std::nullopt},
    {"Parentheses", u"(5)", std::nullopt},
    {"InnerSpace", u"1 234", std::nullopt},
    {"TrailingSign", u"5-", std::nullopt},
    {"SignOnly", u"-", std::nullopt},
    {"SpaceAfterSign", u"- 5", std::nullopt},
    {"ExponentWithoutDigits", u"1e", std::nullopt},
    {"OutOfDoubleRange", u"1e400", std::nullopt},
    {"Hexadecimal", u"&H10", std::nullopt},
};

class VbNumberTest : public ::testing::TestWithParam<std::tuple<Regional, NumberRow>> {};

TEST_P(VbNumberTest, TestAndReadingAgree) {
    auto [regional, row] = GetParam();
    ScopedRegionalSettings scope(settings_of(regional));
    core::String text = with_separators(row.text, regional);
    // The number test and the reader must agree row by row, so IsNumeric can never accept a text
    // read_number cannot read.
    EXPECT_EQ(IsNumeric(text), row.value.has_value());
    auto value = read_number(text, current_regional_settings());
    ASSERT_EQ(value.has_value(), row.value.has_value());
    if (value) {
        EXPECT_DOUBLE_EQ(*value, *row.value);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, VbNumberTest,
                         ::testing::Combine(::testing::Values(Regional::Brazil, Regional::UnitedStates),
                                            ::testing::ValuesIn(number_rows)),
                         [](const auto& info) {
                             return regional_name(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param).name;
                         });

// Fixed decimals on the decimal value of a text: ties away from zero.
struct FixedRow {
    const char* name;
    const char16_t* text;
    int decimals;
    const char16_t* expected;
};
// A failing row is named by its name, not by a dump of its bytes.
void PrintTo(const FixedRow& row, std::ostream* os) {
    *os << row.name;
}


// Ties round away from zero on the decimal value of the text, so 2,5 gives 3 and -2,5 gives -3. A
// carry can add a digit and a group, as 999,995 becomes 1.000,00, and a result of zero carries no
// minus sign.
const FixedRow fixed_rows[] = {
    {"DecimalTieUp", u"2,675", 2, u"2,68"},
    {"TieAwayFromZeroNegative", u"-2,5", 0, u"-3"},
    {"HalfBecomesOne", u"0,5", 0, u"1"},
    {"TieNotToEven", u"2,5", 0, u"3"},
    {"BelowTie", u"1,2349", 3, u"1,235"},
    {"CarryIntoNewGroup", u"999,995", 2, u"1.000,00"},
    {"Grouping", u"1234567,891", 2, u"1.234.567,89"},
    {"PadsDecimals", u"0,5", 3, u"0,500"},
    {"RoundsToWhole", u"1234,6", 0, u"1.235"},
    {"NegativeRounded", u"-1234,567", 2, u"-1.234,57"},
    {"NegativeRoundedToZeroHasNoSign", u"-0,4", 0, u"0"},
    {"TinyIsZero", u"1e-300", 2, u"0,00"},
    {"ExponentInteger", u"1,5E6", 0, u"1.500.000"},
};

class VbFixedTest : public ::testing::TestWithParam<std::tuple<Regional, FixedRow>> {};

TEST_P(VbFixedTest, FormatNumberOfText) {
    auto [regional, row] = GetParam();
    ScopedRegionalSettings scope(settings_of(regional));
    // The expected text is swapped too, so the United States run expects 1,234,567.89 where Brazil
    // expects 1.234.567,89.
    auto text = FormatNumber(with_separators(row.text, regional), row.decimals);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(utf8(*text), utf8(with_separators(row.expected, regional)));
}

INSTANTIATE_TEST_SUITE_P(Rows, VbFixedTest,
                         ::testing::Combine(::testing::Values(Regional::Brazil, Regional::UnitedStates),
                                            ::testing::ValuesIn(fixed_rows)),
                         [](const auto& info) {
                             return regional_name(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST(FormatNumberTest, RoundsTheShownDecimalValueOfADouble) {
    // 2.675 and 1.005 are stored slightly below the tie; their shown value is the tie itself.
    EXPECT_EQ(utf8(FormatNumber(2.675, 2)), "2,68");
    EXPECT_EQ(utf8(FormatNumber(1.005, 2)), "1,01");
    // 0.125 is exact in binary, so it tests the tie itself: away from zero gives 0,13.
    EXPECT_EQ(utf8(FormatNumber(0.125, 2)), "0,13");
}

TEST(FormatNumberTest, Options) {
    // LeadingZero::No drops the zero before the decimal separator, and NegativeParentheses::Yes
    // writes a negative as (5,00) without the minus.
    EXPECT_EQ(utf8(FormatNumber(0.5, 2, LeadingZero::No)), ",50");
    EXPECT_EQ(utf8(FormatNumber(-5.0, 2, LeadingZero::Yes, NegativeParentheses::Yes)), "(5,00)");
    EXPECT_EQ(utf8(FormatNumber(1234.5, 1, LeadingZero::Yes, NegativeParentheses::No, DigitGrouping::No)),
              "1234,5");
    EXPECT_EQ(utf8(FormatNumber(1234.5)), "1.234,50") << "a negative count takes the regional default";
    // A text that is not a number is refused with CTL_E_TYPEMISMATCH rather than formatted.
    auto refused = FormatNumber(u"abc");
    ASSERT_TRUE(refused.is_error());
    EXPECT_EQ(refused.code(), core::CTL_E_TYPEMISMATCH);
}

TEST(VbFormatTest, NamedAndPicturePatterns) {
    EXPECT_EQ(utf8(Format(u"1234,5", u"Standard").value()), "1.234,50");
    EXPECT_EQ(utf8(Format(u"-1234,567", u"Standard").value()), "-1.234,57");
    EXPECT_EQ(utf8(Format(u"abc", u"Standard").value()), "abc") << "not a number: unchanged";
    // A 00 picture pads to at least two digits and never cuts a longer number, as 12345 shows.
    EXPECT_EQ(utf8(Format(5.0, u"00").value()), "05");
    EXPECT_EQ(utf8(Format(u"7", u"0000").value()), "0007");
    EXPECT_EQ(utf8(Format(12345.0, u"00").value()), "12345");
    // The > and < patterns change the case of every letter, accented ones included.
    EXPECT_EQ(utf8(Format(u"ação", u">").value()), "AÇÃO");
    EXPECT_EQ(utf8(Format(u"AÇÃO", u"<").value()), "ação");
    EXPECT_EQ(utf8(Format(0.1 + 0.2, u"General Number").value()), "0,3");
    // The picture #,##0.00 is expected to be refused with CTL_E_INVALIDPROCEDURECALL.
    EXPECT_EQ(Format(u"5", u"#,##0.00").code(), core::CTL_E_INVALIDPROCEDURECALL);
}

// The general text form of a double.
struct GeneralRow {
    const char* name;
    double value;
    const char16_t* expected;
};
// A failing row is named by its name, not by a dump of its bytes.
void PrintTo(const GeneralRow& row, std::ostream* os) {
    *os << row.name;
}


// Up to 15 significant digits are kept, rounding the fifteenth. Fixed notation runs from 0.0001 up
// to 15 integer digits; outside that an exponent with a sign and at least two digits is used, as
// in 1E-05 and 1E+300. Negative zero prints as 0.
const GeneralRow general_rows[] = {
    {"OneThird", 1.0 / 3.0, u"0,333333333333333"},
    {"TwoAndAHalf", 10.0 / 4.0, u"2,5"},
    {"Negative", -3, u"-3"},
    {"Zero", 0, u"0"},
    {"NegativeZero", -0.0, u"0"},
    {"BinaryNoiseHidden", 0.1 + 0.2, u"0,3"},
    {"FifteenDigits", 123456789012345.0, u"123456789012345"},
    {"LargeUsesExponent", 1e15, u"1E+15"},
    {"LargeMantissa", 1.5e20, u"1,5E+20"},
    {"SmallStaysFixed", 0.0001, u"0,0001"},
    {"SmallUsesExponent", 0.00001, u"1E-05"},
    {"SmallNegative", -1.5e-7, u"-1,5E-07"},
    {"Huge", 1e300, u"1E+300"},
    {"RoundsFifteenthDigit", 2.0 / 3.0, u"0,666666666666667"},
};

class VbGeneralTextTest : public ::testing::TestWithParam<std::tuple<Regional, GeneralRow>> {};

TEST_P(VbGeneralTextTest, FifteenDigitsWithTheRegionalSeparator) {
    auto [regional, row] = GetParam();
    RegionalSettings settings = settings_of(regional);
    core::String text = general_number_text(row.value, settings);
    EXPECT_EQ(utf8(text), utf8(with_separators(row.expected, regional)));
    // The general form always passes the number test, so the calculator can go on with it.
    auto back = read_number(text, settings);
    ASSERT_TRUE(back.has_value());
    // The tolerance is relative, 1e-14 of the value, allowing for digits cut beyond the fifteenth;
    // for zero it is exact.
    EXPECT_NEAR(*back, row.value, std::fabs(row.value) * 1e-14);
}

INSTANTIATE_TEST_SUITE_P(Rows, VbGeneralTextTest,
                         ::testing::Combine(::testing::Values(Regional::Brazil, Regional::UnitedStates),
                                            ::testing::ValuesIn(general_rows)),
                         [](const auto& info) {
                             return regional_name(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param).name;
                         });

struct ValRow {
    const char* name;
    const char16_t* text;
    double value;
};
// A failing row is named by its name, not by a dump of its bytes.
void PrintTo(const ValRow& row, std::ostream* os) {
    *os << row.name;
}


// Val reads with a point whatever the settings, skips blanks even inside the number and stops at
// the first character it cannot use, so 1615 198th reads 1615198 and 1,5 reads 1. &H and &O read
// hexadecimal and octal; &HFFFF reads as the 16-bit -1, while &H10000 is 65536.
const ValRow val_rows[] = {
    {"BlanksSkippedEverywhere", u"  1615 198th Street", 1615198},
    {"StopsAtLetter", u"12.5abc", 12.5},
    {"CommaStops", u"1,5", 1},
    {"SignAndExponent", u"-3.5e2", -350},
    {"ExponentWithD", u"2D3", 2000},
    {"LoneExponentLetterStops", u"7e", 7},
    {"Hex", u"&HFF", 255},
    {"HexSixteenBit", u"&HFFFF", -1},
    {"HexThirtyTwoBit", u"&H10000", 65536},
    {"Octal", u"&O17", 15},
    {"NoNumber", u"abc", 0},
    {"Empty", u"", 0},
    {"DatePart", u"02/2003", 2},
    {"LeadingPoint", u".5", 0.5},
};

class VbValTest : public ::testing::TestWithParam<ValRow> {};

TEST_P(VbValTest, ReadsTheLeadingNumberWithAPoint) {
    // The Brazilian scope shows that the comma decimal separator has no effect on Val.
    ScopedRegionalSettings scope(RegionalSettings::brazilian_portuguese());
    auto value = Val(GetParam().text);
    ASSERT_TRUE(value.has_value());
    EXPECT_DOUBLE_EQ(*value, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Rows, VbValTest, ::testing::ValuesIn(val_rows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VbValTest, OverflowIsAnError) {
    // Too large an exponent is an overflow error, while too small a one gives 0.
    EXPECT_EQ(Val(u"1e999").code(), core::CTL_E_OVERFLOW);
    EXPECT_DOUBLE_EQ(Val(u"1e-999").value(), 0);
}

TEST(VbStrTest, BlankBeforeNonNegativeAndAPointWhateverTheSettings) {
    // Str puts a blank before any value that is not negative, zero included, and keeps the point
    // and exponent form under the Brazilian default.
    EXPECT_EQ(utf8(Str(5)), " 5");
    EXPECT_EQ(utf8(Str(0)), " 0");
    EXPECT_EQ(utf8(Str(-5)), "-5");
    EXPECT_EQ(utf8(Str(2.5)), " 2.5");
    EXPECT_EQ(utf8(Str(1e20)), " 1E+20");
}

TEST(VariantCoercionTest, NumbersFollowTheSettings) {
    EXPECT_DOUBLE_EQ(coerce_text_to_double(u"1.234,5").value(), 1234.5);
    EXPECT_EQ(coerce_text_to_double(u"abc").code(), core::DISP_E_TYPEMISMATCH);
    EXPECT_EQ(utf8(coerce_double_to_text(2.5)), "2,5");
    // From here to the end the United States settings hold, so the Brazilian grouped text becomes
    // a type mismatch.
    ScopedRegionalSettings scope(RegionalSettings::united_states_english());
    EXPECT_DOUBLE_EQ(coerce_text_to_double(u"1,234.5").value(), 1234.5);
    EXPECT_EQ(coerce_text_to_double(u"1.234,5").code(), core::DISP_E_TYPEMISMATCH);
    EXPECT_EQ(utf8(coerce_double_to_text(2.5)), "2.5");
}

TEST(VariantCoercionTest, Booleans) {
    // Spaces around a word are trimmed and its case ignored; -1 is true as a non-zero number, and
    // 0,0 is false as zero under the Brazilian default.
    EXPECT_TRUE(coerce_text_to_bool(u" true ").value());
    EXPECT_FALSE(coerce_text_to_bool(u"False").value());
    EXPECT_TRUE(coerce_text_to_bool(u"-1").value());
    EXPECT_FALSE(coerce_text_to_bool(u"0,0").value());
    EXPECT_EQ(coerce_text_to_bool(u"sim").code(), core::DISP_E_TYPEMISMATCH);
    EXPECT_EQ(utf8(coerce_bool_to_text(true)), "True");
}
