/*
 * Checks that Variant conversions between text and numbers follow the ScopedRegionalSettings in
 * force once install_variant_conversions has run. The fixture installs them before each test and
 * resets them after it, so no test leaves them installed for the next.
 */
#include "platform/automation/TextConversions.h"
#include "platform/automation/Variant.h"
#include "platform/runtime/conversions/RegionalSettings.h"
#include "platform/runtime/conversions/VariantCoercion.h"

#include <gtest/gtest.h>

using namespace fk;

class InstalledVariantConversions : public testing::Test {
protected:
    void SetUp() override { vb::install_variant_conversions(); }
    void TearDown() override { com::reset_text_conversions(); }
};

TEST_F(InstalledVariantConversions, VariantsFollowTheBrazilianSettings) {
    vb::ScopedRegionalSettings scope(vb::RegionalSettings::brazilian_portuguese());
    EXPECT_EQ(com::Variant(u"1.234,5").to_r8().value(), 1234.5);
    EXPECT_EQ(com::Variant(2.5).to_string().value(), u"2,5");
    // Under these settings '.' is the grouping mark, so "1.5" is not read as a decimal and fails
    // with DISP_E_TYPEMISMATCH.
    EXPECT_EQ(com::Variant(u"1.5").to_r8().error().code, core::DISP_E_TYPEMISMATCH);
}

TEST_F(InstalledVariantConversions, VariantsFollowTheSettingsInForce) {
    vb::ScopedRegionalSettings scope(vb::RegionalSettings::united_states_english());
    EXPECT_EQ(com::Variant(u"1,234.5").to_r8().value(), 1234.5);
    EXPECT_EQ(com::Variant(2.5).to_string().value(), u"2.5");
}
