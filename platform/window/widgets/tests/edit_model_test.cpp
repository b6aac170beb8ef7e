/*
 * Tests EditModel's text, selection, limit, read-only and digits-only rules without any window.
 * Each EditCase row sets text, limit, read-only flag and selection, runs one action, then compares
 * the text, the ordered selection bounds and whether the text changed. A second table checks how
 * set_selection clamps and orders its arguments. Separate tests cover set_text, digits-only typing
 * and truncation reporting.
 */
#include "platform/window/widgets/EditModel.h"

#include <gtest/gtest.h>

#include <functional>

namespace fk::window {
namespace {

struct EditCase {
    const char* name;
    std::u16string start_text;
    // anchor and caret are signed so that rows can pass -1 the way set_selection accepts it; limit
    // 0 means no limit.
    long anchor;
    long caret;
    std::size_t limit;
    bool read_only;
    std::function<void(EditModel&)> action;
    std::u16string expected_text;
    std::size_t expected_start;
    std::size_t expected_end;
    // Compared with a before-and-after text comparison in the test body, not with any return
    // value.
    Changed expected_changed;
};

// Rows print as their names in test output.
void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

class EditModelEditing : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditModelEditing, GivesTextAndSelection) {
    EditCase const& c = GetParam();
    EditModel model;
    model.set_text(c.start_text);
    model.set_limit(c.limit);
    model.set_read_only(c.read_only);
    model.set_selection(c.anchor, c.caret);
    // Taken after the setup calls, so only the action's effect counts as a change.
    std::u16string const before = model.text();
    c.action(model);
    EXPECT_EQ(model.text(), c.expected_text);
    EXPECT_EQ(model.selection_start(), c.expected_start);
    EXPECT_EQ(model.selection_end(), c.expected_end);
    EXPECT_EQ(model.text() != before ? Changed::Yes : Changed::No, c.expected_changed);
}

auto type_text(std::u16string_view text) {
    // The view is copied into an owned string so the lambda, stored in a row, does not point at a
    // temporary once the row is built.
    return [text = std::u16string(text)](EditModel& m) {
        for (char16_t ch : text)
            m.type(ch);
    };
}
// Calls the given move member function times times, for example move_left three times with
// Extend::Yes.
auto key(void (EditModel::*move)(Extend), Extend extend, int times = 1) {
    return [=](EditModel& m) {
        for (int i = 0; i < times; ++i)
            (m.*move)(extend);
    };
}
auto replace(std::u16string_view text) {
    return [text = std::u16string(text)](EditModel& m) { m.replace_selection(text); };
}

constexpr std::size_t no_limit = 0;

INSTANTIATE_TEST_SUITE_P(
    Table, EditModelEditing,
    ::testing::Values(EditCase{"TypingInsertsAtCaret", u"ac", 1, 1, no_limit, false, type_text(u"b"), u"abc",
                               2, 2, Changed::Yes},
                      EditCase{"TypingReplacesSelection", u"hello", 1, 4, no_limit, false, type_text(u"E"),
                               u"hEo", 2, 2, Changed::Yes},
                      EditCase{"BackspaceDeletesBeforeCaret", u"abc", 2, 2, no_limit, false,
                               [](EditModel& m) { m.backspace(); }, u"ac", 1, 1, Changed::Yes},
                      EditCase{"BackspaceAtStartDoesNothing", u"abc", 0, 0, no_limit, false,
                               [](EditModel& m) { m.backspace(); }, u"abc", 0, 0, Changed::No},
                      EditCase{"BackspaceDeletesSelectionOnly", u"abcd", 3, 1, no_limit, false,
                               [](EditModel& m) { m.backspace(); }, u"ad", 1, 1, Changed::Yes},
                      EditCase{"DeleteRemovesAfterCaret", u"abc", 1, 1, no_limit, false,
                               [](EditModel& m) { m.delete_forward(); }, u"ac", 1, 1, Changed::Yes},
                      EditCase{"DeleteAtEndDoesNothing", u"abc", 3, 3, no_limit, false,
                               [](EditModel& m) { m.delete_forward(); }, u"abc", 3, 3, Changed::No},
                      EditCase{"DeleteRemovesSurrogatePairWhole", u"a\U0001F600b", 1, 1, no_limit, false,
                               [](EditModel& m) { m.delete_forward(); }, u"ab", 1, 1, Changed::Yes},
                      EditCase{"ShiftRightSelectsFromCaret", u"abcdef", 1, 1, no_limit, false,
                               key(&EditModel::move_right, Extend::Yes, 2), u"abcdef", 1, 3, Changed::No},
                      EditCase{"ShiftLeftSelectsBackwards", u"abcdef", 4, 4, no_limit, false,
                               key(&EditModel::move_left, Extend::Yes, 3), u"abcdef", 1, 4, Changed::No},
                      EditCase{"LeftCollapsesSelectionToItsStart", u"abcdef", 1, 4, no_limit, false,
                               key(&EditModel::move_left, Extend::No), u"abcdef", 1, 1, Changed::No},
                      EditCase{"RightCollapsesSelectionToItsEnd", u"abcdef", 4, 1, no_limit, false,
                               key(&EditModel::move_right, Extend::No), u"abcdef", 4, 4, Changed::No},
                      EditCase{"ShiftEndSelectsToEnd", u"abcdef", 2, 2, no_limit, false,
                               key(&EditModel::move_end, Extend::Yes), u"abcdef", 2, 6, Changed::No},
                      EditCase{"ShiftHomeSelectsToStart", u"abcdef", 2, 2, no_limit, false,
                               key(&EditModel::move_home, Extend::Yes), u"abcdef", 0, 2, Changed::No},
                      EditCase{"ShiftRightThenDeleteRemovesOne", u"12345", 2, 2, no_limit, false,
                               [](EditModel& m) {
                                   // Shift+Right from caret 2 selects "3" (2..3), so the delete
                                   // removes only that character and leaves the caret at 2.
                                   m.move_right(Extend::Yes);
                                   m.delete_forward();
                               },
                               u"1245", 2, 2, Changed::Yes},
                      EditCase{"LimitRefusesTypingWhenFull", u"abc", 3, 3, 3, false, type_text(u"d"), u"abc",
                               3, 3, Changed::No},
                      EditCase{"LimitAllowsTypingOverSelection", u"abc", 0, 1, 3, false, type_text(u"x"),
                               u"xbc", 1, 1, Changed::Yes},
                      EditCase{"LimitStopsMidTyping", u"", 0, 0, 4, false, type_text(u"123456"), u"1234", 4,
                               4, Changed::Yes},
                      EditCase{"LimitTruncatesReplacement", u"ab", 2, 2, 4, false, replace(u"cdef"), u"abcd",
                               4, 4, Changed::Yes},
                      EditCase{"ReadOnlyRefusesTyping", u"abc", 1, 1, no_limit, true, type_text(u"x"), u"abc",
                               1, 1, Changed::No},
                      EditCase{"ReadOnlyRefusesBackspace", u"abc", 1, 1, no_limit, true,
                               [](EditModel& m) { m.backspace(); }, u"abc", 1, 1, Changed::No},
                      EditCase{"ReadOnlyRefusesDelete", u"abc", 0, 3, no_limit, true,
                               [](EditModel& m) { m.delete_forward(); }, u"abc", 0, 3, Changed::No},
                      EditCase{"ReadOnlyStillMovesCaret", u"abc", 1, 1, no_limit, true,
                               key(&EditModel::move_end, Extend::Yes), u"abc", 1, 3, Changed::No},
                      EditCase{"ReadOnlyAllowsProgrammaticReplace", u"abc", 1, 2, no_limit, true,
                               replace(u"XY"), u"aXYc", 3, 3, Changed::Yes}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return info.param.name; });

struct SelectionCase {
    const char* name;
    long anchor;
    long caret;
    std::size_t start;
    std::size_t end;
    // Kept apart from start and end because a backward selection has the same bounds as a forward
    // one but its caret at the lower bound.
    std::size_t caret_after;
};

// Rows print as their names in test output.
void PrintTo(const SelectionCase& c, std::ostream* os) {
    *os << c.name;
}

class EditModelSetSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(EditModelSetSelection, ClampsAndOrders) {
    SelectionCase const& c = GetParam();
    EditModel model;
    model.set_text(u"abcdef");
    // This starting caret at 2 is what the negative-anchor row falls back to: anchor -1 drops the
    // selection and leaves the caret where it was.
    model.set_selection(2, 2);
    model.set_selection(c.anchor, c.caret);
    EXPECT_EQ(model.selection_start(), c.start);
    EXPECT_EQ(model.selection_end(), c.end);
    EXPECT_EQ(model.caret(), c.caret_after);
}

// Backward (4, 1) is ordered to 1..4 with the caret at 1; caret -1 means the end, 6; 99 is clamped
// to the text length, 6.
INSTANTIATE_TEST_SUITE_P(Table, EditModelSetSelection,
                         ::testing::Values(SelectionCase{"Forward", 1, 4, 1, 4, 4},
                                           SelectionCase{"BackwardKeepsCaretAtSecond", 4, 1, 1, 4, 1},
                                           SelectionCase{"MinusOneCaretMeansEnd", 0, -1, 0, 6, 6},
                                           SelectionCase{"BeyondTextClamps", 3, 99, 3, 6, 6},
                                           SelectionCase{"NegativeAnchorDeselects", -1, 0, 2, 2, 2}),
                         [](const ::testing::TestParamInfo<SelectionCase>& info) { return info.param.name; });

TEST(EditModel, SetTextIgnoresLimitAndPutsCaretAtStart) {
    EditModel model;
    model.set_limit(2);
    model.set_read_only(true);
    // set_text ignores both the limit of 2 and read-only, and it returns Changed::No for identical
    // text.
    EXPECT_EQ(model.set_text(u"abcdef"), Changed::Yes);
    EXPECT_EQ(model.text(), u"abcdef");
    EXPECT_EQ(model.caret(), 0u);
    EXPECT_EQ(model.set_text(u"abcdef"), Changed::No);
}

TEST(EditModel, DigitsOnlyRefusesOtherCharacters) {
    EditModel model;
    model.set_digits_only(true);
    // 'a' and '-' are refused, so only the three digits remain.
    for (char16_t ch : std::u16string(u"1a2-3"))
        model.type(ch);
    EXPECT_EQ(model.text(), u"123");
}

TEST(EditModel, ReportsTruncationAtLimit) {
    EditModel model;
    model.set_limit(3);
    model.replace_selection(u"ab");
    EXPECT_FALSE(model.last_truncated());
    // With a limit of 3 only "c" of "cd" fits, giving "abc" and setting last_truncated; the caret
    // is left at the end with nothing selected.
    model.replace_selection(u"cd");
    EXPECT_TRUE(model.last_truncated());
    EXPECT_EQ(model.selected_text(), u"");
    model.select_all();
    EXPECT_EQ(model.selected_text(), u"abc");
}

} // namespace
} // namespace fk::window
