// Properties, dispatch ids, persistence, events and layout of the text box txt.

#include "TxtFixture.h"

#include "platform/automation/PropertyBag.h"
#include "platform/automation/StdFont.h"
#include "platform/runtime/controls/RuntimeError.h"

#include <gmock/gmock.h>

namespace fk::tessela::testing {
namespace {

using ::testing::ElementsAre;

// Font comes back as an object whose face is Verdana. BackColor is read with colour_of, with 0
// standing in when it is no colour.
TEST_F(TxtTest, ANewInstanceHasTheDefaults) {
    EXPECT_EQ(i4(u"Formato"), 0);
    EXPECT_EQ(i4(u"CasasDecimais"), 0);
    EXPECT_FALSE(boolean(u"EfetuaCalculos"));
    EXPECT_FALSE(boolean(u"AceitaNegativos"));
    EXPECT_FALSE(boolean(u"AtivarCalendário"));
    EXPECT_EQ(get(u"text").bstr(), u"");
    auto font = com::StdFont::from(get(u"Font").unknown());
    ASSERT_TRUE(font);
    EXPECT_EQ(font->name(), u"Verdana");
    EXPECT_TRUE(boolean(u"Enabled"));
    EXPECT_EQ(vb::colour_of(get(u"BackColor")).value_or(0), 0x80000005u);
}

// The ids run from 0x68030000 for Formato up to 0x6803000F for BackColor, one step per property,
// with Font on -512. Pinning each id makes any reorder or insertion fail here.
TEST_F(TxtTest, DispatchIdsAndTypeLibrary) {
    struct Row {
        std::u16string name;
        com::DISPID id;
    };
    const Row rows[] = {{u"BackColor", 0x6803000F},       {u"ForeColor", 0x6803000E},
                        {u"Enabled", 0x6803000D},         {u"Font", -512},
                        {u"Locked", 0x6803000C},          {u"text", 0x6803000B},
                        {u"ToolTipText", 0x6803000A},     {u"CasasDecimais", 0x68030009},
                        {u"EfetuaCalculos", 0x68030008},  {u"MaxLength", 0x68030007},
                        {u"Alignment", 0x68030006},       {u"AtivarCalendário", 0x68030005},
                        {u"AceitaNegativos", 0x68030004}, {u"SelStart", 0x68030003},
                        {u"SelText", 0x68030002},         {u"SelLength", 0x68030001},
                        {u"Formato", 0x68030000}};
    for (const Row& row : rows) {
        std::u16string names[] = {row.name};
        com::DISPID id = 0;
        ASSERT_EQ(control->GetIDsOfNames(names, &id), core::S_OK) << core::to_utf8(row.name);
        EXPECT_EQ(id, row.id) << core::to_utf8(row.name);
    }
    // Among Formatar's 15 items, Número Inteiro is 11, the Formato the Inteiro rows use. The
    // events must come in dispid order, 1 to 6.
    auto library = txt::type_library();
    const auto* formatar = library->find_enum(u"Formatar");
    ASSERT_TRUE(formatar);
    EXPECT_EQ(formatar->items.size(), 15u);
    EXPECT_EQ(formatar->value_of(u"Número Inteiro"), 11);
    const auto* estados = library->find_enum(u"states");
    ASSERT_TRUE(estados);
    EXPECT_EQ(estados->value_of(u"ReadOnly"), 2);
    ASSERT_TRUE(library->find_coclass(u"txt"));
    std::vector<std::string> events;
    for (const auto& e : txt::table().events())
        events.push_back(core::to_utf8(e.name) + std::to_string(e.dispid));
    EXPECT_THAT(events, ElementsAre("KeyDown1", "KeyUp2", "KeyPress3", "Change4", "Resize5", "Show6"));
}

// shown is the edit field's text and got is what the text property returns. They differ only for
// percent, whose shown value ends in %.
struct TextPutRow {
    const char* name;
    std::int32_t formato;
    std::int16_t casas;
    std::u16string value;
    std::u16string shown;
    std::u16string got;
};
// A failing row is named by its name, not by a dump of its bytes.
void PrintTo(const TextPutRow& row, std::ostream* os) {
    *os << row.name;
}


class TextPut : public TxtTest, public ::testing::WithParamInterface<TextPutRow> {};

// CasasDecimais is put before the text so the row's places apply to the formatted value. take()
// clears only lines, so changed.back() checks that the text put ends by signalling Text.
TEST_P(TextPut, FormatsByFormato) {
    const auto& row = GetParam();
    put(u"Formato", row.formato);
    put(u"CasasDecimais", row.casas);
    log.take();
    put(u"text", row.value);
    EXPECT_EQ(text(), row.shown);
    EXPECT_EQ(get(u"text").bstr(), row.got);
    EXPECT_EQ(log.changed.back(), "txt1.Text");
}

// Worked cases: percent 12,5 with two places shows 12,50% yet returns 12,50. Anything that is not
// a number becomes zero in the money, percent and integer formats. -1234,56 with one place rounds
// to -1.234,6. A CPF put as text stays unmasked, unlike a typed one. Formato 99, outside the
// enumeration, leaves 1,5 untouched.
INSTANTIATE_TEST_SUITE_P(
    Rows, TextPut,
    ::testing::Values(TextPutRow{"Moeda", 1, 0, u"1234,5", u"1.234,50", u"1.234,50"},
                      TextPutRow{"MoedaNaoNumerica", 1, 0, u"abc", u"0,00", u"0,00"},
                      TextPutRow{"Percentual", 5, 2, u"12,5", u"12,50%", u"12,50"},
                      TextPutRow{"PercentualVazio", 5, 2, u"", u"0,00%", u"0,00"},
                      TextPutRow{"InteiroComCasas", 11, 2, u"7", u"7,00", u"7,00"},
                      TextPutRow{"InteiroNaoNumerico", 11, 2, u"x", u"0,00", u"0,00"},
                      TextPutRow{"FracionadoNegativo", 12, 1, u"-1234,56", u"-1.234,6", u"-1.234,6"},
                      TextPutRow{"CpfSemMascara", 2, 0, u"12345678909", u"12345678909", u"12345678909"},
                      TextPutRow{"ForaDaEnumeracao", 99, 0, u"1,5", u"1,5", u"1,5"}),
    [](const auto& info) { return std::string(info.param.name); });

// A money put assigns the edit field twice, so Change fires twice. A percent get drops the last
// character, the % of a formatted value, and on an empty field it gives empty text rather than
// failing.
TEST_F(TxtTest, TextPutAssignsTheFieldTwiceAndPercentGetDropsTheLastCharacter) {
    put(u"Formato", 1);
    log.take();
    put(u"text", u"5");
    EXPECT_EQ(log.count("txt1.Change"), 2);
    put(u"Formato", 5);
    ASSERT_TRUE(control->edit().set_Text(u""));
    EXPECT_EQ(get(u"text").bstr(), u"");
}

// AceitaNegativos, EfetuaCalculos and AtivarCalendário each write their hint into ToolTipText when
// turned on. Turning AceitaNegativos off empties the slot, taking with it a tooltip the user put
// there.
TEST_F(TxtTest, TheTooltipIsOneSharedSlot) {
    put(u"AceitaNegativos", true);
    EXPECT_EQ(get(u"ToolTipText").bstr(), DicaAceitaNegativos);
    put(u"ToolTipText", u"minha dica");
    EXPECT_EQ(get(u"ToolTipText").bstr(), u"minha dica");
    put(u"AceitaNegativos", false);
    EXPECT_EQ(get(u"ToolTipText").bstr(), u"");
    put(u"EfetuaCalculos", true);
    EXPECT_EQ(get(u"ToolTipText").bstr(), DicaEfetuaCalculos);
    put(u"AtivarCalendário", true);
    EXPECT_EQ(get(u"ToolTipText").bstr(), DicaCalendario);
}

// Successful puts notify their keys in put order. Refused values reach the dispatch caller as
// failures and leave the previous Alignment and MaxLength in place.
TEST_F(TxtTest, PutsSignalTheirChangedKeyAndFailuresReachTheCaller) {
    log.changed.clear();
    put(u"Formato", 3);
    put(u"MaxLength", 18);
    put(u"Alignment", 1);
    put(u"Locked", true);
    EXPECT_THAT(log.changed, ElementsAre("txt1.Formato", "txt1.MaxLength", "txt1.Alignment", "txt1.Locked"));
    EXPECT_FALSE(com::put_property(site->dispatch(), u"Alignment", std::int32_t(70000)));
    EXPECT_FALSE(com::put_property(site->dispatch(), u"Alignment", std::int32_t(3)));
    EXPECT_FALSE(com::put_property(site->dispatch(), u"MaxLength", std::int32_t(-1)));
    EXPECT_EQ(i4(u"Alignment"), 1);
    EXPECT_EQ(i4(u"MaxLength"), 18);
}

// Only non-default values are saved, in the control's key order rather than put order, and
// SelStart is not among them. ToolTipText is saved because AceitaNegativos wrote its hint there.
// AceitaNegativos reads back as -1, the Automation true.
TEST_F(TxtTest, PersistenceRoundTripInKeyOrder) {
    put(u"Formato", 2);
    put(u"MaxLength", 14);
    put(u"AceitaNegativos", true);
    put(u"Locked", true);
    put(u"CasasDecimais", 2);
    ASSERT_TRUE(control->edit().set_Text(u"123.456.789-09"));
    ASSERT_TRUE(control->edit().set_SelStart(0));
    com::PropertyBag bag;
    ASSERT_TRUE(control->save(bag));
    std::vector<std::string> keys;
    for (const auto& e : bag.entries())
        keys.push_back(core::to_utf8(e.key));
    // Text1's Verdana differs from the container's font, so Font is written.
    EXPECT_THAT(keys, ElementsAre("Font", "Locked", "ToolTipText", "CasasDecimais", "MaxLength",
                                  "AceitaNegativos", "Text", "Formato"));

    auto other = com::make_com<txt>();
    ASSERT_TRUE(form->add_object(com::ComPtr<com::IUnknown>(other->unknown()), u"Tessela.txt", u"txt2",
                                 nullptr, vb::Form::Placement::Loaded));
    // load is ReadProperties followed by the resize the runtime sends, as the TxtSoLeitura tests
    // below show.
    ASSERT_TRUE(other->load(bag));
    EXPECT_EQ(other->get_Formato(), 2);
    EXPECT_EQ(other->get_MaxLength(), 14);
    EXPECT_EQ(other->get_AceitaNegativos(), -1);
    EXPECT_TRUE(other->get_Locked());
    EXPECT_EQ(other->get_CasasDecimais(), 2);
    EXPECT_EQ(other->edit().Text(), u"123.456.789-09");
    EXPECT_EQ(other->get_ToolTipText(), DicaAceitaNegativos);
}

// ReadProperties alone, without the resize the runtime sends after loading.
class TxtSoLeitura : public txt {
public:
    using txt::ReadProperties;
};

// With no Font key the edit takes the container's font, here Arial 12, and every other property
// takes its default.
TEST_F(TxtTest, AnEmptyBagYieldsTheDefaultsWithTheContainersFont) {
    ASSERT_TRUE(form->font()->set_name(u"Arial"));
    ASSERT_TRUE(form->font()->set_size(12));
    com::PropertyBag bag;
    auto other = com::make_com<TxtSoLeitura>();
    ASSERT_TRUE(form->add_object(com::ComPtr<com::IUnknown>(other->unknown()), u"Tessela.txt", u"txt2",
                                 nullptr, vb::Form::Placement::Loaded));
    ASSERT_TRUE(other->ReadProperties(bag));
    EXPECT_EQ(other->edit().Font()->name(), u"Arial");
    EXPECT_EQ(other->edit().Font()->size(), 12);
    EXPECT_EQ(other->get_BackColor(), 0x80000005u);
    EXPECT_EQ(other->get_ForeColor(), 0x80000008u);
    EXPECT_TRUE(other->get_Enabled());
    EXPECT_FALSE(other->get_Locked());
    EXPECT_EQ(other->get_Formato(), 0);
    EXPECT_EQ(other->get_ToolTipText(), u"");
    EXPECT_EQ(other->edit().Text(), u"");
    com::PropertyBag saved;
    ASSERT_TRUE(other->save(saved));
    EXPECT_TRUE(saved.empty()) << "the defaults are not written";

    // The resize that follows a load brings Verdana at the container's size; only the face differs
    // from the container's font now, and so the font is saved.
    ASSERT_TRUE(other->load(bag));
    EXPECT_EQ(other->edit().Font()->name(), u"Verdana");
    EXPECT_EQ(other->edit().Font()->size(), 12);
    com::PropertyBag resaved;
    ASSERT_TRUE(other->save(resaved));
    ASSERT_EQ(resaved.size(), 1u);
    EXPECT_EQ(resaved.entries()[0].key, u"Font");
}

// load adds the resize that ReadProperties lacks. It shows and enables the button, narrows the
// edit to 2000 - 90 - 255 = 1655 twips and fires one Resize. The site is sized first, so the
// resize lays out at width 2000.
TEST_F(TxtTest, LoadingAppliesNoGeometryButTheResizeAfterItShowsTheButton) {
    com::PropertyBag bag;
    ASSERT_TRUE(bag.write(u"AtivarCalendário", com::Variant::from_bool(-1), com::Variant(false)));
    auto other = com::make_com<TxtSoLeitura>();
    auto placed = form->add_object(com::ComPtr<com::IUnknown>(other->unknown()), u"Tessela.txt", u"txt2",
                                   nullptr, vb::Form::Placement::Loaded);
    ASSERT_TRUE(placed);
    ASSERT_TRUE(placed.value()->move(120, 1200, 2000, 300));
    ASSERT_TRUE(other->ReadProperties(bag));
    EXPECT_EQ(other->get_AtivarCalendario(), -1);
    EXPECT_FALSE(other->calendar_button().visible()) << "loading lays nothing out";
    EXPECT_EQ(other->get_ToolTipText(), u"") << "no tooltip is chosen";

    log.take();
    ASSERT_TRUE(other->load(bag));
    EXPECT_TRUE(other->calendar_button().visible());
    EXPECT_TRUE(other->calendar_button().enabled());
    EXPECT_EQ(other->edit().width(), 2000 - 90 - (240 + 15));
    EXPECT_EQ(log.count("txt2.Resize"), 1);
}

// The edit sits 45 twips in from each side, 1910 wide at 2000, and the control picks its own
// height rather than the 300 asked. With the calendar on, the 240-wide button sits 20 in from the
// right and the top, is 30 shorter than the control, and takes 255 from the edit.
TEST_F(TxtTest, LayoutWithAndWithoutTheCalendarButton) {
    ASSERT_TRUE(control->set_size_twips(2000, 300));
    // The height follows one line of text plus six pixels.
    const int altura = control->Height();
    EXPECT_GT(altura, 6 * 15);
    const auto& t = control->edit();
    EXPECT_EQ(t.left(), 45);
    EXPECT_EQ(t.top(), 45);
    EXPECT_EQ(t.width(), 2000 - 90);
    EXPECT_EQ(t.height(), altura - 90);
    EXPECT_FALSE(control->calendar_button().visible());
    EXPECT_FALSE(control->calendar_button().enabled());

    put(u"AtivarCalendário", true);
    // Two different widths make sure a layout runs after AtivarCalendário is turned on.
    ASSERT_TRUE(control->set_size_twips(2001, altura));
    ASSERT_TRUE(control->set_size_twips(2000, altura));
    const auto& b = control->calendar_button();
    EXPECT_EQ(t.width(), 2000 - 90 - (240 + 15));
    EXPECT_EQ(b.left(), 2000 - 240 - 20);
    EXPECT_EQ(b.top(), 20);
    EXPECT_EQ(b.height(), altura - 30);
    EXPECT_TRUE(b.visible());
    EXPECT_TRUE(b.enabled());
}

// A resize with the calendar on leaves Enabled false and Locked true, and the button is shown
// though disabled. After enabling and another resize the button is enabled, and the frame is
// redrawn as four lines in the unfocused colour.
TEST_F(TxtTest, AResizeKeepsEnabledAndLockedAndRepaintsTheNormalFrame) {
    put(u"AtivarCalendário", true);
    put(u"Enabled", false);
    put(u"Locked", true);
    ASSERT_TRUE(control->set_size_twips(3000, 300));
    EXPECT_FALSE(control->get_Enabled());
    EXPECT_TRUE(control->get_Locked());
    EXPECT_FALSE(control->calendar_button().enabled()) << "the button follows the control's Enabled";
    EXPECT_TRUE(control->calendar_button().visible());
    put(u"Enabled", true);
    ASSERT_TRUE(control->set_size_twips(3100, 300));
    EXPECT_TRUE(control->calendar_button().enabled());

    const auto& lines = control->picture().drawing().lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(control->frame_colour(), 0x80000002u);
}

// A Font put holds Arial 14 only until the next resize, which sets Verdana but keeps 14. The
// larger font makes the control taller than before.
TEST_F(TxtTest, AFontPutKeepsItsSizeButAResizeBringsBackVerdana) {
    auto font = com::StdFont::create();
    ASSERT_TRUE(font->set_name(u"Arial"));
    ASSERT_TRUE(font->set_size(14));
    ASSERT_TRUE(com::putref_property(site->dispatch(), u"Font",
                                     com::Variant(com::ComPtr<com::IDispatch>(font.get()))));
    const int antes_altura = control->Height();
    ASSERT_TRUE(control->set_size_twips(2500, antes_altura));
    EXPECT_EQ(control->edit().Font()->name(), u"Verdana");
    EXPECT_EQ(control->edit().Font()->size(), 14);
    EXPECT_GT(control->Height(), antes_altura);
}

TEST_F(TxtTest, ResizeAndShowReachTheHost) {
    // A control placed on the shown form is shown: Show reaches the host once.
    auto other = com::make_com<txt>();
    ASSERT_TRUE(form->add_object(com::ComPtr<com::IUnknown>(other->unknown()), u"Tessela.txt", u"txt2"));
    EXPECT_EQ(log.count("txt2.Show"), 1);
    // Hiding and showing again fires no further Show.
    ASSERT_TRUE(form->find(u"txt2")->set_visible(false));
    ASSERT_TRUE(form->find(u"txt2")->set_visible(true));
    EXPECT_EQ(log.count("txt2.Show"), 1);

    // A height other than one line: the height put inside the resize brings a nested resize, and
    // the host sees two Resize events, the nested one first.
    log.take();
    ASSERT_TRUE(site->move(120, 600, 2600, 700));
    EXPECT_EQ(log.count("txt1.Resize"), 2);
    // The control keeps a height under 700, and the site is brought to that height.
    EXPECT_LT(control->Height(), 700);
    EXPECT_EQ(site->height(), control->Height());
    // The height already right: one resize, one event.
    log.take();
    // Moving with the control's own height makes no nested height change.
    ASSERT_TRUE(site->move(120, 600, 2700, control->Height()));
    EXPECT_EQ(log.count("txt1.Resize"), 1);
}

} // namespace
} // namespace fk::tessela::testing
