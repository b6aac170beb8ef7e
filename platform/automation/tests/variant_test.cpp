/*
 * Tests for Variant. A table of change_type coercions gives each input's expected value or error
 * code, and the remaining tests cover by-reference variants that write back into the caller's
 * variant, objects coerced through their default property, copies and moves, and text conversions
 * replaced at run time. Each table row runs as its own parameterised case, named by the row's name
 * field.
 */
#include "platform/automation/StdFont.h"
#include "platform/automation/TextConversions.h"
#include "platform/automation/Variant.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fk::com;
using fk::core::DISP_E_OVERFLOW;
using fk::core::DISP_E_TYPEMISMATCH;
using fk::core::HRESULT;
using fk::core::S_OK;

namespace {

// When error is not S_OK the row expects that failure; otherwise it expects the value in expected.
struct CoercionCase {
    const char* name;
    Variant input;
    VARTYPE target;
    Variant expected; // ignored when error is set
    HRESULT error = S_OK;
};

// Lets googletest print a failing row by its name rather than as raw bytes.
void PrintTo(const CoercionCase& c, std::ostream* os) {
    *os << c.name;
}

class Coercion : public testing::TestWithParam<CoercionCase> {};

TEST_P(Coercion, GivesTheValueOrTheError) {
    const auto& c = GetParam();
    auto result = c.input.change_type(c.target);
    if (c.error != S_OK) {
        // If a value came back where an error was expected, its debug string goes into the failure
        // message.
        ASSERT_TRUE(result.is_error()) << result.value().debug_string();
        EXPECT_EQ(result.error().code, c.error);
    } else {
        // On an unexpected error the failure message shows the code in hex.
        ASSERT_TRUE(result.has_value()) << fk::core::hex(result.error().code);
        EXPECT_EQ(result.value(), c.expected) << result.value().debug_string();
    }
}

// Worked cases: 2.5 gives 2 and 3.5 gives 4 because ties round to even. 32767.5 rounds to 32768,
// which overflows I2. "&HFFFF" is 65535, taken as a 16-bit pattern, so it gives -1. 0.1+0.2 is
// 0.30000000000000004, and at fifteen digits it prints "0.3". 2000-01-01 is 36526 days after
// 30/12/1899, 18:00 is 0.75 of a day, and 2001 has no 29 February. -1.5 is day -1 plus twelve
// hours, so the time part counts forward even for negative days.
const CoercionCase kCases[] = {
    // Integers: rounding goes to the even neighbour; out of range is overflow.
    {"R8_2_5_to_I2_rounds_to_even", Variant(2.5), VT_I2, Variant(std::int16_t(2))},
    {"R8_3_5_to_I2_rounds_to_even", Variant(3.5), VT_I2, Variant(std::int16_t(4))},
    {"R8_minus_2_5_to_I2", Variant(-2.5), VT_I2, Variant(std::int16_t(-2))},
    {"I4_32767_to_I2", Variant(32767), VT_I2, Variant(std::int16_t(32767))},
    {"I4_32768_to_I2_overflows", Variant(32768), VT_I2, Variant(), DISP_E_OVERFLOW},
    {"I4_minus_32769_to_I2_overflows", Variant(-32769), VT_I2, Variant(), DISP_E_OVERFLOW},
    {"R8_32767_5_to_I2_overflows", Variant(32767.5), VT_I2, Variant(), DISP_E_OVERFLOW},
    {"R8_huge_to_I4_overflows", Variant(3e9), VT_I4, Variant(), DISP_E_OVERFLOW},
    {"I2_minus_1_to_UI1_overflows", Variant(std::int16_t(-1)), VT_UI1, Variant(), DISP_E_OVERFLOW},
    {"I4_255_to_UI1", Variant(255), VT_UI1, Variant(std::uint8_t(255))},
    {"R8_1e39_to_R4_overflows", Variant(1e39), VT_R4, Variant(), DISP_E_OVERFLOW},
    // Booleans are 16-bit, True is -1.
    {"BOOL_true_to_I2", Variant(true), VT_I2, Variant(std::int16_t(-1))},
    {"I4_5_to_BOOL_is_true", Variant(5), VT_BOOL, Variant::from_bool(VARIANT_TRUE)},
    {"R8_0_to_BOOL_is_false", Variant(0.0), VT_BOOL, Variant(false)},
    {"BOOL_true_to_BSTR", Variant(true), VT_BSTR, Variant(u"True")},
    {"BSTR_false_to_BOOL", Variant(u" false "), VT_BOOL, Variant(false)},
    {"BSTR_minus_1_to_BOOL", Variant(u"-1"), VT_BOOL, Variant(true)},
    {"BSTR_yes_to_BOOL_mismatch", Variant(u"yes"), VT_BOOL, Variant(), DISP_E_TYPEMISMATCH},
    // Text and numbers through the default conversions ("." decimal point).
    {"BSTR_decimal_to_R8", Variant(u" 12.5 "), VT_R8, Variant(12.5)},
    {"BSTR_exponent_to_R8", Variant(u"-1.5e3"), VT_R8, Variant(-1500.0)},
    {"BSTR_hex_to_I2", Variant(u"&HFFFF"), VT_I2, Variant(std::int16_t(-1))},
    {"BSTR_to_I2_rounds", Variant(u"7.5"), VT_I2, Variant(std::int16_t(8))},
    {"BSTR_40000_to_I2_overflows", Variant(u"40000"), VT_I2, Variant(), DISP_E_OVERFLOW},
    {"BSTR_letters_to_I4_mismatch", Variant(u"12a"), VT_I4, Variant(), DISP_E_TYPEMISMATCH},
    {"BSTR_empty_to_I4_mismatch", Variant(u""), VT_I4, Variant(), DISP_E_TYPEMISMATCH},
    {"BSTR_inf_to_R8_mismatch", Variant(u"inf"), VT_R8, Variant(), DISP_E_TYPEMISMATCH},
    {"R8_to_BSTR_fifteen_digits", Variant(0.1 + 0.2), VT_BSTR, Variant(u"0.3")},
    {"R8_large_to_BSTR_exponent", Variant(1e20), VT_BSTR, Variant(u"1E+20")},
    {"R4_to_BSTR_seven_digits", Variant(0.1f), VT_BSTR, Variant(u"0.1")},
    {"I4_negative_to_BSTR", Variant(-42), VT_BSTR, Variant(u"-42")},
    // Empty becomes zero, "" or False; Null only becomes Null or Empty.
    {"EMPTY_to_I2", Variant(), VT_I2, Variant(std::int16_t(0))},
    {"EMPTY_to_BSTR", Variant(), VT_BSTR, Variant(u"")},
    {"EMPTY_to_BOOL", Variant(), VT_BOOL, Variant(false)},
    {"NULL_to_I4_mismatch", Variant::null(), VT_I4, Variant(), DISP_E_TYPEMISMATCH},
    {"NULL_to_BSTR_mismatch", Variant::null(), VT_BSTR, Variant(), DISP_E_TYPEMISMATCH},
    {"ERROR_to_I4_mismatch", Variant::error(fk::core::E_FAIL), VT_I4, Variant(), DISP_E_TYPEMISMATCH},
    {"I4_to_DISPATCH_mismatch", Variant(1), VT_DISPATCH, Variant(), DISP_E_TYPEMISMATCH},
    {"EMPTY_to_DISPATCH_is_Nothing", Variant(), VT_DISPATCH, Variant(ComPtr<IDispatch>())},
    // Dates are days since 30/12/1899.
    {"BSTR_date_to_DATE", Variant(u"2000-01-01"), VT_DATE, Variant::date(36526)},
    {"BSTR_datetime_to_DATE", Variant(u"1899-12-30 18:00:00"), VT_DATE, Variant::date(0.75)},
    {"BSTR_before_1899_to_DATE", Variant(u"1899-12-29 12:00"), VT_DATE, Variant::date(-1.5)},
    {"BSTR_bad_day_to_DATE_mismatch", Variant(u"2001-02-29"), VT_DATE, Variant(), DISP_E_TYPEMISMATCH},
    {"DATE_to_BSTR", Variant::date(36526.5), VT_BSTR, Variant(u"2000-01-01 12:00:00")},
    {"DATE_time_only_to_BSTR", Variant::date(0.25), VT_BSTR, Variant(u"06:00:00")},
    {"DATE_to_R8", Variant::date(36526.5), VT_R8, Variant(36526.5)},
    {"R8_beyond_year_9999_to_DATE_overflows", Variant(3e6), VT_DATE, Variant(), DISP_E_OVERFLOW},
    {"BSTR_number_to_DATE", Variant(u"2.5"), VT_DATE, Variant::date(2.5)},
};

// Row names become test names, so each must be unique and made only of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, Coercion, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Variant, ByReferenceLetsTheCalleeChangeTheCallersValue) {
    Variant key_ascii(std::int16_t(97));
    Variant ref = Variant::by_ref(key_ascii);
    // A reference carries VT_BYREF together with the referenced variant's type, and reading
    // through it gives the caller's 97.
    EXPECT_EQ(ref.vt(), VT_BYREF | VT_I2);
    EXPECT_EQ(ref.i2(), 97);
    // The callee writes a value of another type: it is coerced to the caller's type.
    ASSERT_TRUE(ref.assign(Variant(65.0)).has_value());
    EXPECT_EQ(key_ascii.vt(), VT_I2);
    // 65.0 written through the reference becomes the I2 value 65 in the caller's variant, whose
    // type stays I2.
    EXPECT_EQ(key_ascii.i2(), 65);
}

TEST(Variant, ByReferenceAssignThatDoesNotFitLeavesTheCallersValue) {
    Variant value(std::int16_t(1));
    Variant ref = Variant::by_ref(value);
    // 100000 is beyond I2's 32767, so the assign fails with overflow and the caller keeps 1.
    auto status = ref.assign(Variant(100000));
    ASSERT_TRUE(status.is_error());
    EXPECT_EQ(status.error().code, DISP_E_OVERFLOW);
    EXPECT_EQ(value.i2(), 1);
    EXPECT_EQ(ref.assign(Variant(u"abc")).code(), DISP_E_TYPEMISMATCH);
}

TEST(Variant, ByReferenceToEmptyTakesTheNewType) {
    Variant out;
    Variant ref = Variant::by_ref(out);
    // An Empty target has no type to keep, so it takes the written value's type, here a string.
    ASSERT_TRUE(ref.assign(Variant(u"text")).has_value());
    EXPECT_EQ(out, Variant(u"text"));
    // A copy of a reference still names the caller's Variant.
    Variant copy = ref;
    // The copy writes into out, so copying a reference gives a second alias, not a new value.
    ASSERT_TRUE(copy.assign(Variant(u"again")).has_value());
    EXPECT_EQ(out.bstr(), u"again");
}

TEST(Variant, CoercionLooksThroughReferences) {
    Variant value(u"12");
    Variant ref = Variant::by_ref(value);
    EXPECT_EQ(ref.to_i4().value(), 12);
    // Equality compares the referenced value, so the reference equals a plain "12".
    EXPECT_EQ(ref, Variant(u"12"));
}

TEST(Variant, ObjectCoercesThroughItsDefaultProperty) {
    auto font = StdFont::create();
    Variant v(ComPtr<IDispatch>(font.get()));
    // The font's default property is its name, and a fresh font's name is "MS Sans Serif". That
    // text is not a number, so to_i4 fails, and an empty dispatch has no default property to read.
    EXPECT_EQ(v.to_string().value(), u"MS Sans Serif");
    EXPECT_EQ(v.to_i4().code(), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Variant(ComPtr<IDispatch>()).to_string().code(), DISP_E_TYPEMISMATCH);
}

TEST(Variant, CopiesKeepTheirOwnStringsAndObjects) {
    auto font = StdFont::create();
    Variant a(ComPtr<IDispatch>(font.get()));
    Variant b = a;
    EXPECT_EQ(a, b);
    a = Variant(u"x");
    // b still holds the font after a is reassigned, so a copy does not share its slot with the
    // original.
    EXPECT_EQ(b.dispatch(), static_cast<IDispatch*>(font.get()));
    Variant moved = std::move(b);
    // A move leaves the source Empty.
    EXPECT_TRUE(b.is_empty());
    EXPECT_TRUE(moved.is_object());
}

// Regional settings replace the text conversions; coercions pick them up at once.
class TextSeam : public testing::Test {
protected:
    // Restores the default conversions after every test, even a failing one, so a comma setting
    // does not leak into later tests.
    void TearDown() override { reset_text_conversions(); }
};

TEST_F(TextSeam, InstalledConversionsReplaceTheDefaults) {
    TextConversions comma;
    // Swaps commas for points and then uses the default parser, so "1,5" becomes "1.5" and then
    // 1.5.
    comma.text_to_number = [](std::u16string_view text) -> std::optional<double> {
        std::u16string s(text);
        for (auto& c : s)
            if (c == u',') c = u'.';
        return default_text_conversions().text_to_number(s);
    };
    // Formats with the default and then swaps the point for a comma: 2.25 becomes "2.25" and then
    // "2,25".
    comma.number_to_text = [](double value, int digits) {
        auto s = default_text_conversions().number_to_text(value, digits);
        for (auto& c : s)
            if (c == u'.') c = u',';
        return s;
    };
    set_text_conversions(comma);
    EXPECT_EQ(Variant(u"1,5").to_r8().value(), 1.5);
    EXPECT_EQ(Variant(2.25).to_string().value(), u"2,25");
    // Members left empty keep what was there.
    EXPECT_EQ(Variant(true).to_string().value(), u"True");
    reset_text_conversions();
    // Once the defaults are back, the comma text no longer parses.
    EXPECT_EQ(Variant(u"1,5").to_r8().code(), DISP_E_TYPEMISMATCH);
}

} // namespace
