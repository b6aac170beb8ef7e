/*
 * Tests for the standard font object, driven both by property name through its dispatch interface
 * and through its typed setters. They check that property names match whatever their case, that
 * puts coerce text and numbers to each property's type, and that bold and weight are one setting.
 * They also check that rejected values leave the font as it was, that a clone is a separate object
 * without the original's listeners, and that listeners hear each real change once.
 */
#include "platform/automation/Dispatch.h"
#include "platform/automation/StdFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fk::com;

namespace {

TEST(StdFont, PropertiesThroughDispatchByTheirNames) {
    auto font = StdFont::create();
    IDispatch* disp = font.get();
    ASSERT_TRUE(put_property(disp, u"name", Variant(u"Tahoma")).has_value());
    ASSERT_TRUE(put_property(disp, u"Size", Variant(u"12")).has_value());
    ASSERT_TRUE(put_property(disp, u"Italic", Variant(true)).has_value());
    // Underline given -1 reads as true in the description below, so a nonzero integer counts as a
    // set flag.
    ASSERT_TRUE(put_property(disp, u"Underline", Variant(-1)).has_value());
    ASSERT_TRUE(put_property(disp, u"Strikethrough", Variant(true)).has_value());
    ASSERT_TRUE(put_property(disp, u"Charset", Variant(std::int16_t(1))).has_value());
    // Weight was never put, so it keeps the 400 it starts with; the 1 is the Charset put just
    // above.
    EXPECT_EQ(font->desc(), (FontDesc{u"Tahoma", 12.0, 400, 1, true, true, true}));
    EXPECT_EQ(get_property(disp, u"Name").value(), Variant(u"Tahoma"));
    EXPECT_EQ(get_property(disp, u"Size").value(), Variant(12.0));
    EXPECT_EQ(get_property(disp, u"Italic").value(), Variant(true));
    EXPECT_EQ(get_property(disp, u"Weight").value(), Variant(std::int16_t(400)));
}

TEST(StdFont, BoldAndWeightAreOneSetting) {
    auto font = StdFont::create();
    font->set_bold(true);
    EXPECT_EQ(font->weight(), 700);
    // 550 reads as not bold and 600 as bold, so the test places the bold threshold above 550 and
    // at or below 600.
    font->set_weight(550);
    EXPECT_FALSE(font->bold());
    font->set_weight(600);
    EXPECT_TRUE(font->bold());
    EXPECT_EQ(get_property(font.get(), u"Bold").value(), Variant(true));
    font->set_bold(false);
    EXPECT_EQ(font->weight(), 400);
}

TEST(StdFont, RejectsAnEmptyNameAndANonPositiveSize) {
    auto font = StdFont::create();
    // Both puts fail, and the description still equals a default FontDesc, so a rejected put
    // changes nothing.
    EXPECT_EQ(put_property(font.get(), u"Size", Variant(0)).code(), fk::core::CTL_E_INVALIDPROPERTYVALUE);
    EXPECT_EQ(put_property(font.get(), u"Name", Variant(u"")).code(), fk::core::CTL_E_INVALIDPROPERTYVALUE);
    EXPECT_EQ(font->desc(), FontDesc{});
}

TEST(StdFont, CloneIsIndependent) {
    auto font = StdFont::create(FontDesc{u"Arial", 9});
    int notices = 0;
    font->add_listener([&](std::u16string_view) { ++notices; });
    auto copy = font->clone();
    EXPECT_NE(copy.get(), font.get());
    EXPECT_TRUE(copy->is_equal(*font));
    copy->set_italic(true);
    EXPECT_FALSE(font->italic());
    // The change on the copy reaches no listener of the original, and the copy has none of its
    // own.
    EXPECT_EQ(notices, 0); // listeners are not cloned
    EXPECT_TRUE(StdFont::from(copy.get()));
}

TEST(StdFont, ListenersHearEachChangeOnceAndOnlyRealChanges) {
    auto font = StdFont::create();
    std::vector<std::u16string> heard;
    int token = font->add_listener([&](std::u16string_view name) { heard.emplace_back(name); });
    font->set_italic(true);
    font->set_italic(true); // no change, no notice
    ASSERT_TRUE(put_property(font.get(), u"Size", Variant(10.0)).has_value());
    // Assign reports only Name: the size was already 10 and italic already set, so only the name
    // really changes.
    font->assign(FontDesc{u"Verdana", 10, 400, 0, true});
    EXPECT_EQ(heard, (std::vector<std::u16string>{u"Italic", u"Size", u"Name"}));
    font->remove_listener(token);
    font->set_underline(true);
    EXPECT_EQ(heard.size(), 3u);
}

TEST(StdFont, FoundAgainFromItsDispatchInterface) {
    auto font = StdFont::create();
    Variant v(ComPtr<IDispatch>(font.get()));
    // The Variant holds the font as IDispatch, and from on its unknown pointer returns the very
    // same StdFont object.
    EXPECT_EQ(StdFont::from(v.unknown()).get(), font.get());
}

} // namespace
