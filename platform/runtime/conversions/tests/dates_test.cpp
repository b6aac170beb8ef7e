/*
 * Table-driven tests of date and time reading under both regional settings, plus checks of the
 * clock, weekdays, OLE dates and the Variant date coercions. Each parameterized case pairs a
 * Regional with a row, installs its settings with ScopedRegionalSettings and, for dates, pins
 * today with FixedClock, so rows that omit the year have a fixed answer. The unscoped tests rely
 * on the process default being Brazilian, so their texts are read day first.
 */
#include "platform/runtime/conversions/DateTime.h"
#include "platform/runtime/conversions/Format.h"
#include "platform/runtime/conversions/VariantCoercion.h"
#include "platform/runtime/conversions/tests/RegionalFixture.h"

#include <optional>
#include <tuple>

using namespace fk;
using namespace fk::vb;
using namespace fk::vb::testing;

namespace {

// A fixed today for every date test: Friday 11/12/2026.
class FixedClock {
public:
    // Today stays fixed until the destructor calls reset_clock, so the system clock returns when
    // the instance leaves scope.
    FixedClock() {
        set_clock([] { return CalendarDate{2026, 12, 11}; });
    }
    ~FixedClock() { reset_clock(); }
};

} // namespace

// Date reading. The United States text gives month and day in their order.
struct DateRow {
    const char* name;
    const char16_t* brazilian;
    const char16_t* united_states;
    // The expected date, or nullopt where both texts must be refused; one value serves both
    // regions because their texts name the same day.
    std::optional<CalendarDate> date;
};
// A failing row is named by its name, not by a dump of its bytes.
void PrintTo(const DateRow& row, std::ostream* os) {
    *os << row.name;
}


// Two-digit years are split by a window: 03 and 29 fall in this century and 45 in the last.
// WithoutYear takes the year of the fixed today, 2026.
const DateRow date_rows[] = {
    {"Full", u"01/02/2003", u"02/01/2003", CalendarDate{2003, 2, 1}},
    {"SingleDigits", u"1/2/2003", u"2/1/2003", CalendarDate{2003, 2, 1}},
    {"SpacesAround", u" 01/02/2003 ", u" 02/01/2003 ", CalendarDate{2003, 2, 1}},
    {"NoSuchDay", u"31/02/2003", u"02/31/2003", std::nullopt},
    {"LeapDay", u"29/02/2004", u"02/29/2004", CalendarDate{2004, 2, 29}},
    {"NotALeapYear", u"29/02/2003", u"02/29/2003", std::nullopt},
    {"CenturyNotLeap", u"29/02/1900", u"02/29/1900", std::nullopt},
    {"FourHundredLeap", u"29/02/2000", u"02/29/2000", CalendarDate{2000, 2, 29}},
    {"TwoDigitYearRecent", u"1/2/03", u"2/1/03", CalendarDate{2003, 2, 1}},
    {"TwoDigitYearLastCentury", u"1/2/45", u"2/1/45", CalendarDate{1945, 2, 1}},
    {"TwoDigitYearWindowEdge", u"1/2/29", u"2/1/29", CalendarDate{2029, 2, 1}},
    {"Dashes", u"01-02-2003", u"02-01-2003", CalendarDate{2003, 2, 1}},
    {"Points", u"01.02.2003", u"02.01.2003", CalendarDate{2003, 2, 1}},
    {"WithoutYear", u"1/2", u"2/1", CalendarDate{2026, 2, 1}},
    {"MixedSeparators", u"01/02-2003", u"02/01-2003", std::nullopt},
    {"DayZero", u"00/01/2003", u"01/00/2003", std::nullopt},
    {"DayTooLarge", u"32/01/2003", u"01/32/2003", std::nullopt},
    {"MonthTooLarge", u"01/13/2003", u"13/01/2003", std::nullopt},
    {"DigitsOnly", u"01022003", u"02012003", std::nullopt},
    {"ThreeDigitYear", u"1/2/003", u"2/1/003", std::nullopt},
    {"YearBeforeHundred", u"1/2/0099", u"2/1/0099", std::nullopt},
    {"ThreeDigitDay", u"001/02/2003", u"002/01/2003", std::nullopt},
    {"FourFields", u"1/2/2003/4", u"2/1/2003/4", std::nullopt},
    {"EmptyField", u"1//2003", u"1//2003", std::nullopt},
    {"Time", u"12:30", u"12:30", std::nullopt},
    {"Empty", u"", u"", std::nullopt},
    {"Letters", u"1/fev/2003", u"feb/1/2003", std::nullopt},
};

class VbDateTest : public ::testing::TestWithParam<std::tuple<Regional, DateRow>> {};

TEST_P(VbDateTest, ReadingRewriteAndTestAgree) {
    auto [regional, row] = GetParam();
    ScopedRegionalSettings scope(settings_of(regional));
    FixedClock clock;
    const char16_t* text = regional == Regional::Brazil ? row.brazilian : row.united_states;
    auto date = read_date(text, current_regional_settings());
    // IsDate must accept exactly the texts read_date reads; the ASSERT then stops before a missing
    // date is dereferenced.
    EXPECT_EQ(IsDate(text), row.date.has_value());
    ASSERT_EQ(date.has_value(), row.date.has_value());
    if (!date) return;
    EXPECT_EQ(*date, *row.date);
    // Writing the date in the short form and reading it back must give the same date: 1/2/03 read
    // in Brazil becomes 01/02/2003, which reads as 1 February 2003 again.
    core::String written = short_date_text(*date, current_regional_settings());
    EXPECT_EQ(read_date(written, current_regional_settings()), date) << "the rewrite reads back";
}

INSTANTIATE_TEST_SUITE_P(Rows, VbDateTest,
                         ::testing::Combine(::testing::Values(Regional::Brazil, Regional::UnitedStates),
                                            ::testing::ValuesIn(date_rows)),
                         [](const auto& info) {
                             // Case names join region and row, such as ptBR_LeapDay, so one case
                             // can be picked with a gtest filter.
                             return regional_name(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST(VbDateTest, ShortDateFollowsTheSettingsOrder) {
    CalendarDate date{2003, 2, 1};
    EXPECT_EQ(utf8(short_date_text(date, RegionalSettings::brazilian_portuguese())), "01/02/2003");
    EXPECT_EQ(utf8(short_date_text(date, RegionalSettings::united_states_english())), "02/01/2003");
    EXPECT_EQ(utf8(Format(date, u"dd/mm/yyyy").value()), "01/02/2003");
    // Format of a text first reads it as a date under the default Brazilian settings; 31/02/2003
    // is no date and comes back as it was.
    EXPECT_EQ(utf8(Format(u"1/2/03", u"d/m/yy").value()), "1/2/03");
    EXPECT_EQ(utf8(Format(u"31/02/2003", u"dd/mm/yyyy").value()), "31/02/2003") << "no date: unchanged";
}

struct TimeRow {
    const char* name;
    const char16_t* text;
    bool accepted;
};
// A failing row is named by its name, not by a dump of its bytes.
void PrintTo(const TimeRow& row, std::ostream* os) {
    *os << row.name;
}


// A bare number such as 7 counts as an hour; hours run 0 to 23 and minutes and seconds 0 to 59, so
// 24:00:00 and 12:60:00 are refused.
const TimeRow time_rows[] = {
    {"HoursMinutesSeconds", u"12:30:00", true},
    {"HourAndMinutes", u"12:00", true},
    {"HourAlone", u"7", true},
    {"Midnight", u"0:0:0", true},
    {"LastSecond", u"23:59:59", true},
    {"SingleDigits", u"1:5:00", true},
    {"HourTooLarge", u"25:00:00", false},
    {"TwentyFour", u"24:00:00", false},
    {"MinuteTooLarge", u"12:60:00", false},
    {"SecondTooLarge", u"12:30:60", false},
    {"FourFields", u"12:30:15:00", false},
    {"ThreeDigitHour", u"123:00", false},
    {"EmptyField", u"12::00", false},
    {"TrailingSeparator", u"12:", false},
    {"Empty", u"", false},
    {"Letters", u"12h30", false},
};

class VbTimeTest : public ::testing::TestWithParam<std::tuple<Regional, TimeRow>> {};

TEST_P(VbTimeTest, HoursMinutesSeconds) {
    auto [regional, row] = GetParam();
    ScopedRegionalSettings scope(settings_of(regional));
    EXPECT_EQ(is_time(row.text), row.accepted);
}

INSTANTIATE_TEST_SUITE_P(Rows, VbTimeTest,
                         ::testing::Combine(::testing::Values(Regional::Brazil, Regional::UnitedStates),
                                            ::testing::ValuesIn(time_rows)),
                         [](const auto& info) {
                             return regional_name(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST(VbClockTest, TodayComesFromTheSettableClock) {
    {
        // Inside the block the fixed clock answers Date; once it ends, Date must again give a
        // valid system date.
        FixedClock clock;
        EXPECT_EQ(Date(), (CalendarDate{2026, 12, 11}));
        EXPECT_EQ(utf8(Format(Date(), u"dd/mm/yyyy").value()), "11/12/2026");
    }
    EXPECT_TRUE(is_valid_date(Date())) << "the system clock after reset";
}

TEST(WeekdayTest, SundayIsOne) {
    // Sunday is 1 and Saturday 7: 13/12/2026 is the Sunday after the fixed Friday 11/12/2026,
    // which gives 6.
    EXPECT_EQ(Weekday({2026, 12, 13}), 1);
    EXPECT_EQ(Weekday({2026, 12, 11}), 6);
    EXPECT_EQ(Weekday({2000, 1, 1}), 7);
    EXPECT_EQ(Weekday({1900, 1, 1}), 2);
    EXPECT_EQ(Weekday({2004, 2, 29}), 1);
}

TEST(OleDateTest, EpochAndRoundTrip) {
    // OLE day 0 is 30/12/1899 and the fraction is the time of day, so noon on that day is 0.5;
    // 1e12 lies beyond any calendar date.
    EXPECT_DOUBLE_EQ(to_ole_date({1899, 12, 31}), 1);
    EXPECT_DOUBLE_EQ(to_ole_date({1900, 1, 1}), 2);
    EXPECT_DOUBLE_EQ(to_ole_date({1899, 12, 30}, {12, 0, 0}), 0.5);
    EXPECT_EQ(date_of_ole_date(to_ole_date({2003, 2, 1})), (CalendarDate{2003, 2, 1}));
    EXPECT_EQ(time_of_ole_date(to_ole_date({2003, 2, 1}, {13, 45, 10})), (TimeOfDay{13, 45, 10}));
    EXPECT_EQ(date_of_ole_date(1e12), std::nullopt);
}

TEST(OleDateTest, VariantCoercion) {
    FixedClock clock;
    // No settings scope here, so the Brazilian default reads 01/02/2003 as 1 February 2003, and a
    // time with no date is written back without a date part.
    double value = coerce_text_to_date(u"01/02/2003").value();
    EXPECT_EQ(utf8(coerce_date_to_text(value)), "01/02/2003");
    EXPECT_EQ(utf8(coerce_date_to_text(coerce_text_to_date(u"13:05").value())), "13:05:00");
    EXPECT_EQ(utf8(coerce_date_to_text(to_ole_date({2003, 2, 1}, {8, 0, 5}))), "01/02/2003 08:00:05");
    EXPECT_EQ(coerce_text_to_date(u"31/02/2003").code(), core::DISP_E_TYPEMISMATCH);
}
