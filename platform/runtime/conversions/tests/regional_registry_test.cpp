// The regional settings kept in the registry under Control Panel\International.

#include "platform/automation/FormkitHome.h"
#include "platform/automation/Registry.h"
#include "platform/runtime/conversions/RegionalSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fk::vb {
namespace {

// Each test gets a home of its own, so that what it writes never reaches another test process
// that shares the suite's home.
class RegionalRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* home = std::getenv("FORMKIT_HOME")) m_previous = home;
        std::string pattern = (std::filesystem::temp_directory_path() / "formkit-regional-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_home = pattern;
        ::setenv("FORMKIT_HOME", m_home.c_str(), 1);
    }
    void TearDown() override {
        if (m_previous)
            ::setenv("FORMKIT_HOME", m_previous->c_str(), 1);
        else
            ::unsetenv("FORMKIT_HOME");
        std::filesystem::remove_all(m_home);
    }
    void write(std::u16string_view name, const com::RegistryValue& value) {
        auto registry = com::Registry::process_registry();
        ASSERT_TRUE(registry);
        ASSERT_TRUE(registry.value()->set_value(com::kRegionalSettingsKey, name, value));
    }

    std::filesystem::path m_home;
    std::optional<std::string> m_previous;
};

TEST_F(RegionalRegistry, WithoutARegistryTheSettingsAreBrazilianAndNoDatabaseIsMade) {
    EXPECT_EQ(read_regional_settings(), RegionalSettings::brazilian_portuguese());
    EXPECT_FALSE(std::filesystem::exists(m_home / "registry.db"));
    write(u"Other", u"value"); // a registry without the key
    EXPECT_EQ(read_regional_settings(), RegionalSettings::brazilian_portuguese());
}

TEST_F(RegionalRegistry, UnitedStatesValuesGiveTheUnitedStatesSettings) {
    write(u"sDecimal", u".");
    write(u"sThousand", u",");
    write(u"sDate", u"/");
    write(u"sTime", u":");
    write(u"iDate", u"0");
    EXPECT_EQ(read_regional_settings(), RegionalSettings::united_states_english());
    write(u"IDATE", std::uint32_t(1)); // names without regard to case; numbers as well as text
    write(u"sDate", u"-");
    write(u"iDigits", std::uint32_t(3));
    RegionalSettings expected = RegionalSettings::united_states_english();
    expected.date_order = DateOrder::DayMonthYear;
    expected.date_separator = u'-';
    expected.default_decimals = 3;
    EXPECT_EQ(read_regional_settings(), expected);
}

struct BadValue {
    const char* name;
    std::vector<std::pair<std::u16string, com::RegistryValue>> values;
};
// A failing row is named by its name, not by a dump of its bytes.
void PrintTo(const BadValue& row, std::ostream* os) {
    *os << row.name;
}


class RegionalRegistryBadValues : public RegionalRegistry, public ::testing::WithParamInterface<BadValue> {};

// A value of the wrong form keeps the default instead of making numbers unreadable.
TEST_P(RegionalRegistryBadValues, KeepTheDefault) {
    for (const auto& [name, value] : GetParam().values)
        write(name, value);
    EXPECT_EQ(read_regional_settings(), RegionalSettings::brazilian_portuguese());
}

INSTANTIATE_TEST_SUITE_P(, RegionalRegistryBadValues,
                         ::testing::Values(BadValue{"EmptySeparator", {{u"sDecimal", u""}}},
                                           BadValue{"TwoCharacters", {{u"sThousand", u".."}}},
                                           BadValue{"DigitAsSeparator", {{u"sDate", u"0"}}},
                                           BadValue{"SignAsDecimalSeparator", {{u"sDecimal", u"-"}}},
                                           BadValue{"NumberAsSeparator", {{u"sTime", std::uint32_t(58)}}},
                                           BadValue{"SameDecimalAndThousands", {{u"sDecimal", u"."}}},
                                           BadValue{"YearFirstDates", {{u"iDate", u"2"}}},
                                           BadValue{"DateOrderAsWord", {{u"iDate", u"mdy"}}},
                                           BadValue{"TooManyDigits", {{u"iDigits", std::uint32_t(12)}}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fk::vb
