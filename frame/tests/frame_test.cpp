/*
 * Checks the frame's properties through its dispatch interface and property bags. It covers the
 * defaults of a new frame, dispatch ids and descriptions, how the caption is padded into the label
 * and repaired on read, which keys a save writes, how a load takes stored values or defaults, and
 * which puts mark the form changed. Most tests place a fresh frame on the fixture's form with
 * place and then read or put properties through the site's dispatch. Load tests place with
 * Placement::Loaded and fill a PropertyBag before calling read_properties.
 */
#include "FrameFixture.h"

#include "platform/automation/PropertyBag.h"
#include "platform/automation/StdFont.h"
#include "platform/runtime/controls/TextBox.h"
#include "platform/runtime/controls/UserControlSurface.h"

#include <gmock/gmock.h>

#include <optional>

namespace fk::orvel {
namespace {

using ::testing::ElementsAre;
using testing::FrameTest;

const com::DispatchTableCore& core() {
    // Shorthand for the frame's dispatch table, where its property and event descriptions are
    // looked up.
    return Orvel::table();
}

std::vector<std::u16string> keys_of(const com::PropertyBag& bag) {
    // Collects the keys in the order entries() gives them; the save tests compare that order with
    // the expected write order.
    std::vector<std::u16string> keys;
    for (const auto& e : bag.entries())
        keys.push_back(e.key);
    return keys;
}

TEST_F(FrameTest, ANewFrameShowsItsNameBetweenSpacesInTheXPStyle) {
    com::ComPtr<Orvel> frame;
    vb::Control* site = place(frame, u"Orvel1");
    // The label shows the default name with one space on each side, while Caption reports it
    // unpadded.
    EXPECT_EQ(frame->LblTitulo().Caption(), u" Orvel1 ");
    EXPECT_EQ(get(site, u"Caption").bstr(), u"Orvel1");
    EXPECT_EQ(get(site, u"EstiloXP").boolean(), com::VARIANT_TRUE);
    EXPECT_EQ(get(site, u"Transparente").boolean(), 0);
    EXPECT_EQ(get(site, u"Enabled").boolean(), com::VARIANT_TRUE);
    // BackColor and ForeColor default to high-bit system-colour values, not RGB.
    EXPECT_EQ(frame->get_BackColor(), 0x8000000Fu);
    EXPECT_EQ(frame->get_ForeColor(), 0x80000012u);
    // The default size is 2880 by 1455 twips, 192 by 97 pixels at 15 twips per pixel.
    EXPECT_EQ(frame->Width(), 2880);
    EXPECT_EQ(frame->Height(), 1455);
}

TEST_F(FrameTest, DispatchIdsAndDescriptions) {
    // Each name must map to exactly this DISPID; Font alone has a negative id.
    const std::vector<std::pair<std::u16string, com::DISPID>> ids{{u"Caption", 0x68030005},
                                                                  {u"BackColor", 0x68030004},
                                                                  {u"Transparente", 0x68030003},
                                                                  {u"Enabled", 0x68030002},
                                                                  {u"Font", -512},
                                                                  {u"ForeColor", 0x68030001},
                                                                  {u"EstiloXP", 0x68030000}};
    for (const auto& [name, id] : ids) {
        com::DISPID got = 0;
        std::u16string names[] = {name};
        // ids_of_names fills got for the single name in the array.
        ASSERT_EQ(Orvel::table().ids_of_names(names, &got), core::S_OK) << core::to_utf8(name);
        EXPECT_EQ(got, id) << core::to_utf8(name);
    }
    EXPECT_EQ(core().property(u"Font")->description, u"Returns a Font object.");
    EXPECT_TRUE(core().property(u"Caption")->description.empty());
    // Enabled takes its value by reference on put.
    EXPECT_EQ(core().property(u"Enabled")->put_by_ref, com::ByRef::Yes);
    EXPECT_EQ(core().event(u"MouseMove")->description, u"Occurs when the user moves the mouse.");
    EXPECT_EQ(core().event(u"MouseUp")->params.size(), 4u);
}

TEST_F(FrameTest, CaptionIsPaddedWithOneSpaceAndReadingItRepairsTheLabel) {
    com::ComPtr<Orvel> frame;
    vb::Control* site = place(frame, u"Orvel1");
    ASSERT_TRUE(com::put_property(site->dispatch(), u"Caption", com::Variant(u"  Dados  ")));
    // Outer spaces are trimmed and then one space is added on each side: "  Dados  " becomes "
    // Dados ".
    EXPECT_EQ(frame->LblTitulo().Caption(), u" Dados ");
    // Moved away, hidden and sent back: reading the caption puts the label back.
    ASSERT_TRUE(frame->LblTitulo().move(900, 300, frame->LblTitulo().width(), frame->LblTitulo().height()));
    ASSERT_TRUE(frame->LblTitulo().set_visible(false));
    // ZOrder(1) sends the label behind its siblings, and Outro is added after it, so neither step
    // leaves the caption label in front.
    ASSERT_TRUE(frame->LblTitulo().ZOrder(1));
    auto& other = frame->add<vb::Label>(u"Outro");
    (void)other;
    // Reading Caption moves the label back to Left 100 and Top 0, shows it and brings it to the
    // front, then returns the trimmed text.
    EXPECT_EQ(get(site, u"Caption").bstr(), u"Dados");
    EXPECT_EQ(frame->LblTitulo().left(), 100);
    EXPECT_EQ(frame->LblTitulo().top(), 0);
    EXPECT_TRUE(frame->LblTitulo().visible());
    EXPECT_EQ(frame->surface().children().back(), &frame->LblTitulo()) << "the label is in front";

    ASSERT_TRUE(com::put_property(site->dispatch(), u"Caption", com::Variant(u"")));
    // An empty caption still gets its two spaces of padding.
    EXPECT_EQ(frame->LblTitulo().Caption(), u"  ");
    EXPECT_TRUE(frame->LblTitulo().visible()) << "hidden only at the next read or repaint";
    EXPECT_EQ(get(site, u"Caption").bstr(), u"");
    // The read finds an empty caption and hides the label.
    EXPECT_FALSE(frame->LblTitulo().visible());
}

TEST_F(FrameTest, SavingWritesTheKeysInOrderAndEstiloXPAlways) {
    com::ComPtr<Orvel> frame;
    vb::Control* site = place(frame, u"Orvel1");
    com::PropertyBag fresh;
    ASSERT_TRUE(site->write_properties(fresh));
    // A new frame writes only Caption and EstiloXP; the other properties, still at their defaults,
    // are left out.
    EXPECT_THAT(keys_of(fresh), ElementsAre(u"Caption", u"EstiloXP"));
    // The saved Caption is the padded label text, not the trimmed value Caption reports.
    EXPECT_EQ(fresh.read(u"Caption", com::Variant(u"")).value().bstr(), u" Orvel1 ");
    EXPECT_EQ(fresh.read(u"EstiloXP", com::Variant()).value().boolean(), com::VARIANT_TRUE);

    ASSERT_TRUE(frame->let_BackColor(0x000000FF));
    ASSERT_TRUE(frame->let_Enabled(false));
    auto font = com::StdFont::create();
    ASSERT_TRUE(font->set_name(u"Verdana"));
    ASSERT_TRUE(frame->set_Font(font));
    ASSERT_TRUE(frame->let_EstiloXP(false));
    ASSERT_TRUE(frame->let_ForeColor(0x0000FF00));
    com::PropertyBag full;
    ASSERT_TRUE(site->write_properties(full));
    // Each changed property is added in this fixed order, with EstiloXP last even when it is
    // False.
    EXPECT_THAT(keys_of(full),
                ElementsAre(u"Caption", u"BackColor", u"Enabled", u"Font", u"ForeColor", u"EstiloXP"));
    EXPECT_EQ(full.read(u"EstiloXP", com::Variant()).value().boolean(), 0);
    // Until a repaint, ForeColor is saved as it was set.
    EXPECT_EQ(full.read(u"ForeColor", com::Variant(0u)).value().ui4(), 0x0000FF00u);

    // A repaint sets the style's caption colour: that is what a later save stores.
    ASSERT_TRUE(frame->let_EstiloXP(true));
    ASSERT_TRUE(frame->let_ForeColor(0x000000FF));
    ASSERT_TRUE(frame->Refresh());
    com::PropertyBag repainted;
    ASSERT_TRUE(site->write_properties(repainted));
    // Refresh replaced ForeColor 0x000000FF with the XP caption colour, and that value is what
    // gets saved.
    EXPECT_EQ(repainted.read(u"ForeColor", com::Variant(0u)).value().ui4(), 0x00D54600u);
}

struct LoadCase {
    const char* name;
    // The keys written into the bag before loading; an empty list tests the defaults.
    std::vector<std::pair<std::u16string, com::Variant>> keys;
    // The label caption expected after loading. A loaded caption is used as stored, without
    // padding: "Dados" stays "Dados" and " Dados " stays " Dados ".
    std::u16string label;
    com::VARIANT_BOOL xp;
    com::VARIANT_BOOL enabled;
    std::uint32_t back;
    std::optional<com::FontDesc> font = {}; // none: the form's font
};
// A failing row is named by its name, not by a dump of its bytes.
void PrintTo(const LoadCase& row, std::ostream* os) {
    *os << row.name;
}


com::FontDesc font_desc(const char16_t* name, double size, bool bold) {
    com::FontDesc desc;
    desc.name = name;
    desc.size = size;
    // Bold maps to weight 700 and regular to 400, which bold() reads back.
    desc.weight = bold ? 700 : 400;
    return desc;
}

com::Variant font_variant(const com::FontDesc& desc) {
    // Wraps the font as an IDispatch variant, the form in which a stored Font goes into the bag.
    return com::Variant(com::ComPtr<com::IDispatch>(com::StdFont::create(desc).get()));
}

class FrameLoad : public FrameTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(FrameLoad, TakesTheStoredValuesOrTheDefaults) {
    const auto& c = GetParam();
    com::PropertyBag bag;
    for (const auto& [key, value] : c.keys)
        ASSERT_TRUE(bag.write(key, value, com::Variant()));
    com::ComPtr<Orvel> frame;
    // Unlike a new frame, a loaded frame with no Caption key ends with an empty label, not its
    // padded name.
    vb::Control* site = place(frame, u"Orvel2", vb::Form::Placement::Loaded);
    // Text1 is placed inside the frame so the test can see that loading Enabled does not reach the
    // children.
    ASSERT_TRUE(form->add(u"TextBox", u"Text1", site));
    ASSERT_TRUE(site->read_properties(bag));
    EXPECT_EQ(frame->LblTitulo().Caption(), c.label);
    EXPECT_EQ(frame->get_EstiloXP(), c.xp);
    EXPECT_EQ(frame->get_Enabled(), c.enabled);
    EXPECT_EQ(frame->get_BackColor(), c.back);
    // When the row has no font, the expected font is the form's.
    const com::FontDesc font = c.font.value_or(form->font()->desc());
    EXPECT_EQ(frame->get_Font()->name(), font.name);
    EXPECT_EQ(frame->get_Font()->size(), font.size);
    EXPECT_EQ(frame->get_Font()->bold(), font.bold());
    EXPECT_FALSE(frame->get_Transparente());
    EXPECT_TRUE(form->find(u"Text1")->enabled()) << "loading Enabled walks no control";
    EXPECT_TRUE(frame->LblTitulo().enabled()) << "nor the caption";
}

// A row without a key expects the defaults -1, -1 and 0x8000000F; each row changes one or two of
// them.
INSTANTIATE_TEST_SUITE_P(
    Bags, FrameLoad,
    ::testing::Values(
        LoadCase{"Empty", {}, u"", -1, -1, 0x8000000F},
        LoadCase{"UnpaddedCaption", {{u"Caption", com::Variant(u"Dados")}}, u"Dados", -1, -1, 0x8000000F},
        LoadCase{"Classic", {{u"EstiloXP", com::Variant(false)}}, u"", 0, -1, 0x8000000F},
        // A number converts to a Boolean: the form file's 1 is True.
        LoadCase{"StyleAsNumber", {{u"EstiloXP", com::Variant(std::int32_t(1))}}, u"", -1, -1, 0x8000000F},
        LoadCase{"SavedDisabled", {{u"Enabled", com::Variant(false)}}, u"", -1, 0, 0x8000000F},
        LoadCase{"Coloured",
                 {{u"Caption", com::Variant(u" Dados ")}, {u"BackColor", com::Variant(0x00FFFFFFu)}},
                 u" Dados ",
                 -1,
                 -1,
                 0x00FFFFFF},
        LoadCase{"Font",
                 {{u"Font", font_variant(font_desc(u"Verdana", 12, true))}},
                 u"",
                 -1,
                 -1,
                 0x8000000F,
                 font_desc(u"Verdana", 12, true)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameTest, AValueThatDoesNotConvertStopsLoadingAtItsKey) {
    com::PropertyBag bag;
    ASSERT_TRUE(bag.write(u"Caption", com::Variant(u"Dados"), com::Variant(u"")));
    // "talvez" does not convert to a Boolean, so read_properties stops at Enabled.
    ASSERT_TRUE(bag.write(u"Enabled", com::Variant(u"talvez"), com::Variant(true)));
    // ForeColor comes after the bad key, so the frame keeps its default 0x80000012.
    ASSERT_TRUE(bag.write(u"ForeColor", com::Variant(0x000000FFu), com::Variant(0x80000012u)));
    com::ComPtr<Orvel> frame;
    vb::Control* site = place(frame, u"Orvel2", vb::Form::Placement::Loaded);
    EXPECT_FALSE(site->read_properties(bag));
    // Keys read before the failure stay applied.
    EXPECT_EQ(frame->LblTitulo().Caption(), u"Dados");
    EXPECT_EQ(frame->get_ForeColor(), 0x80000012u) << "keys after the bad one are not read";
}

TEST_F(FrameTest, SetPropertiesMarkTheFormChangedExceptTransparente) {
    com::ComPtr<Orvel> frame;
    vb::Control* site = place(frame, u"Orvel1");
    ASSERT_TRUE(com::put_property(site->dispatch(), u"BackColor", com::Variant(0x000000FFu)));
    // BackColor changes the frame only; the label keeps button face.
    EXPECT_EQ(frame->LblTitulo().BackColor(), 0x8000000Fu) << "the caption keeps its own background";
    // Clears the changed flag so that only the puts below can set it.
    form->set_changed(false);
    ASSERT_TRUE(com::put_property(site->dispatch(), u"Transparente", com::Variant(false)));
    // Putting Transparente does not mark the form changed, while the other puts do.
    EXPECT_FALSE(form->changed());
    ASSERT_TRUE(com::put_property(site->dispatch(), u"ForeColor", com::Variant(0x000000FFu)));
    EXPECT_TRUE(form->changed());
    auto font = com::StdFont::create();
    ASSERT_TRUE(com::putref_property(site->dispatch(), u"Font",
                                     com::Variant(com::ComPtr<com::IDispatch>(font.get()))));
    // Font is put by reference: the label holds the very font object that was passed.
    EXPECT_EQ(frame->LblTitulo().Font().get(), font.get());
}

TEST_F(FrameTest, TransparentSavedComesBackOpaqueWithTheCopiedColour) {
    ASSERT_TRUE(form->set_back_color(0x00FFFFFF));
    com::ComPtr<Orvel> frame;
    vb::Control* site = place(frame, u"Orvel1");
    ASSERT_TRUE(com::put_property(site->dispatch(), u"Transparente", com::Variant(true)));
    com::PropertyBag bag;
    ASSERT_TRUE(site->write_properties(bag));
    // Transparente is not saved; only the BackColor it copied from the form is.
    EXPECT_FALSE(bag.contains(u"Transparente"));
    com::ComPtr<Orvel> loaded;
    vb::Control* again = place(loaded, u"Orvel2", vb::Form::Placement::Loaded);
    ASSERT_TRUE(again->read_properties(bag));
    // The loaded frame is opaque but keeps the white that Transparente had copied.
    EXPECT_FALSE(loaded->get_Transparente());
    EXPECT_EQ(loaded->get_BackColor(), 0x00FFFFFFu);
}

} // namespace
} // namespace fk::orvel
