/*
 * Tests Result and the HRESULT helpers. FK_TRY in doubled returns parse_positive's error at once,
 * so a negative input reaches the caller as DISP_E_OVERFLOW with its standard description. The
 * HResult tests pin the numeric values, the hex spelling and the descriptions of several error
 * codes.
 */
#include "platform/core/Result.h"

#include <gtest/gtest.h>

using namespace fk::core;

static Result<int> parse_positive(int v) {
    if (v < 0) return Error::from(DISP_E_OVERFLOW);
    return v;
}

static Result<int> doubled(int v) {
    // FK_TRY unwraps the value or returns the error from doubled on the spot; for -1 the
    // multiplication never runs.
    int x = FK_TRY(parse_positive(v));
    return x * 2;
}

TEST(Result, TryPropagatesTheError) {
    EXPECT_EQ(doubled(4).value(), 8);
    auto failed = doubled(-1);
    ASSERT_TRUE(failed.is_error());
    EXPECT_EQ(failed.error().code, DISP_E_OVERFLOW);
    EXPECT_EQ(failed.error().description, u"Out of present range");
}

TEST(HResult, ControlErrorsCarryTheRuntimeNumber) {
    EXPECT_EQ(static_cast<std::uint32_t>(CTL_E_ILLEGALFUNCTIONCALL), 0x800A0005u);
    EXPECT_EQ(static_cast<std::uint32_t>(CTL_E_SETNOTSUPPORTED), 0x800A017Fu);
    EXPECT_EQ(control_error_number(CTL_E_OBJECTDOESNTSUPPORTPROPERTY), 438);
    EXPECT_EQ(hex(SELFREG_E_CLASS), "0x80040201");
    EXPECT_TRUE(FAILED(E_FAIL));
}

TEST(HResult, ModuleLoadingErrorsHaveTheirValues) {
    EXPECT_EQ(hex(CO_E_CLASSSTRING), "0x800401F3");
    EXPECT_EQ(hex(CO_E_DLLNOTFOUND), "0x800401F8");
    EXPECT_EQ(hex(CO_E_ERRORINDLL), "0x800401F9");
    EXPECT_EQ(describe(CO_E_DLLNOTFOUND), u"Module could not be found");
}
