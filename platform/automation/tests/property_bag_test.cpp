/*
 * Exercises PropertyBag, a keyed store of control properties, and PropertyStream, its ordered
 * binary counterpart. A bag write drops any value equal to its default, keys match regardless of
 * case and keep their first position, and unsupported types are refused with DISP_E_TYPEMISMATCH.
 * Bags convert to and from the form text tree: fonts become nested BeginProperty blocks, colours
 * are written in hex, and a rewritten loaded number keeps the spelling it had in the file. The
 * stream tests round-trip one value of each kind, then cut the bytes at every length to check that
 * a truncated stream either reads cleanly or reports STG_E_READFAULT.
 */
#include "platform/automation/PropertyBag.h"
#include "platform/automation/PropertyStream.h"
#include "platform/core/String.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fk::com;
using namespace fk::core;

namespace {
// Wraps a new StdFont built from the description in a dispatch Variant, so two calls with equal
// descriptions give distinct objects with equal settings.
Variant font_value(FontDesc desc) {
    return Variant(ComPtr<IDispatch>(StdFont::create(std::move(desc)).get()));
}
} // namespace

TEST(PropertyBag, DefaultsAreNotStoredAndAbsentKeysGiveTheDefault) {
    PropertyBag bag;
    EXPECT_EQ(bag.read(u"Caption", Variant(u"none")).value().bstr(), u"none");
    ASSERT_TRUE(bag.write(u"Caption", Variant(u""), Variant(u"")));
    ASSERT_TRUE(bag.write(u"EfetuaCalculos", Variant(false), Variant(0))); // False equals 0
    ASSERT_TRUE(bag.write(u"Enabled", Variant(true), Variant(true)));
    // A signed and an unsigned 32-bit value with the same bits count as equal, so BackColor is
    // left out as well.
    ASSERT_TRUE(
        bag.write(u"BackColor", Variant(std::int32_t(0x8000000F)), Variant(std::uint32_t(0x8000000F))));
    ASSERT_TRUE(bag.write(u"Font", font_value({}), font_value({}))); // equal settings
    // All five writes above matched their defaults, so nothing was stored.
    EXPECT_TRUE(bag.empty());

    // True is -1, so it never equals the number 1; False does not either.
    ASSERT_TRUE(bag.write(u"EstiloXP", Variant(true), Variant(1)));
    ASSERT_TRUE(bag.write(u"Other", Variant(false), Variant(1)));
    // 8.5 differs from 8, so Size is stored; together with EstiloXP and Other that makes three
    // entries.
    ASSERT_TRUE(bag.write(u"Size", Variant(8.5), Variant(8)));
    EXPECT_EQ(bag.size(), 3u);
    // Lookup ignores case, and the stored boolean comes back instead of the given default.
    EXPECT_EQ(bag.read(u"estiloxp", Variant(1)).value().boolean(), VARIANT_TRUE);

    // Written again, a key keeps its place; written at its default, it goes.
    ASSERT_TRUE(bag.write(u"EstiloXP", Variant(false), Variant(1)));
    EXPECT_EQ(bag.entries()[0].key, u"EstiloXP");
    // Other now equals its default of 1 and is removed, which leaves EstiloXP and Size.
    ASSERT_TRUE(bag.write(u"Other", Variant(1), Variant(1)));
    EXPECT_EQ(bag.size(), 2u);
    EXPECT_FALSE(bag.contains(u"Other"));
}

TEST(PropertyBag, RefusesValuesItCannotStore) {
    PropertyBag bag;
    EXPECT_EQ(bag.write(u"When", Variant::date(45000), Variant()).code(), DISP_E_TYPEMISMATCH);
    // NaN is refused even though it is a double, just as a date is refused above.
    EXPECT_EQ(bag.write(u"Nan", Variant(std::nan("")), Variant(0)).code(), DISP_E_TYPEMISMATCH);
    auto picture_like = make_com<StdFont>(FontDesc{}); // a font is fine...
    EXPECT_TRUE(bag.write(u"Font", Variant(ComPtr<IDispatch>(picture_like.get())), Variant()));
    // A null dispatch pointer is refused, unlike a real font object.
    EXPECT_EQ(bag.write(u"Nothing", Variant(ComPtr<IDispatch>()), Variant(1)).code(), DISP_E_TYPEMISMATCH);
}

TEST(PropertyBag, StoresFontCopiesAndColoursInHexThroughTheFormTree) {
    PropertyBag bag;
    auto font = StdFont::create(FontDesc{u"Verdana", 9.75, 700, 0, true, false, true});
    ASSERT_TRUE(bag.write(u"Font", Variant(ComPtr<IDispatch>(font.get())), font_value({})));
    ASSERT_TRUE(font->set_name(u"Arial")); // a later change of the control's font stays out of the bag
    // The colour differs from its default, so it is stored and later written in the &H…& hex form.
    ASSERT_TRUE(bag.write_colour(u"BackColor", 0x80000005, 0x8000000F));
    ASSERT_TRUE(bag.write(u"Caption", Variant(u"Olá"), Variant(u"")));
    ASSERT_TRUE(bag.write(u"Locked", Variant(true), Variant(false)));
    ASSERT_TRUE(bag.write(u"Count", Variant(std::int16_t(-3)), Variant(std::int16_t(0))));

    FormBlock block{u"Form", u"F", bag.to_form(), {}};
    // Properties appear in write order. The font comes first as a nested block with all seven
    // settings, then the colour in hex, the caption in quotes, the boolean as True, and the short
    // as a plain number.
    EXPECT_EQ(FormText::write(block), "Begin Form F\n"
                                      "   BeginProperty Font\n"
                                      "      Name = \"Verdana\"\n"
                                      "      Size = 9.75\n"
                                      "      Charset = 0\n"
                                      "      Weight = 700\n"
                                      "      Underline = False\n"
                                      "      Italic = True\n"
                                      "      Strikethrough = True\n"
                                      "   EndProperty\n"
                                      "   BackColor = &H80000005&\n"
                                      "   Caption = \"Olá\"\n"
                                      "   Locked = True\n"
                                      "   Count = -3\n"
                                      "End\n");

    // Parses the written text back with default options and rebuilds a bag; the round trip must
    // reproduce the same form tree.
    auto parsed = FormText::parse(FormText::write(block), {});
    ASSERT_TRUE(parsed);
    auto back = PropertyBag::from_form(parsed->properties);
    ASSERT_TRUE(back) << to_utf8(back.error().description);
    EXPECT_EQ(back->to_form(), bag.to_form());
    // The same stored colour takes the default's type: an unsigned default gives VT_UI4
    // 0x80000005, and a signed default gives those bits as a negative i4.
    EXPECT_EQ(back->read(u"BackColor", Variant(std::uint32_t(0))).value().vt(), VT_UI4);
    EXPECT_EQ(back->read(u"BackColor", Variant(std::uint32_t(0))).value().ui4(), 0x80000005u);
    EXPECT_EQ(back->read(u"BackColor", Variant(0)).value().i4(), std::int32_t(0x80000005));
    // StdFont::from recovers a font object from the unknown pointer that the read returns.
    auto read_font = StdFont::from(back->read(u"Font", Variant()).value().unknown());
    ASSERT_TRUE(read_font);
    EXPECT_EQ(read_font->name(), u"Verdana");
    EXPECT_TRUE(read_font->bold());
    // Every read gives a font of its own.
    EXPECT_NE(StdFont::from(back->read(u"Font", Variant()).value().unknown()).get(), read_font.get());
}

TEST(PropertyBag, FontBlockErrorsNameTheKey) {
    // A key that a Font block does not know makes from_form fail, and the error text must contain
    // that key.
    auto bad_key =
        FormText::parse("Begin X y\n   BeginProperty Font\n      Colour = 1\n   EndProperty\nEnd\n", {});
    ASSERT_TRUE(bad_key);
    auto bag = PropertyBag::from_form(bad_key->properties);
    ASSERT_FALSE(bag);
    EXPECT_NE(to_utf8(bag.error().description).find("Colour"), std::string::npos);
    auto bad_size =
        FormText::parse("Begin X y\n   BeginProperty Font\n      Size = -2\n   EndProperty\nEnd\n", {});
    // A negative font size inside a Font block is refused as well.
    EXPECT_FALSE(PropertyBag::from_form(bad_size->properties));
}

TEST(PropertyStream, KeepsValuesInOrderAndReportsDamage) {
    PropertyStream out;
    // Each write appends one value, and reads return the values in the same order.
    ASSERT_TRUE(out.write(Variant(u"c:\\capture.avi")));
    ASSERT_TRUE(out.write(Variant(15)));
    ASSERT_TRUE(out.write(Variant(true)));
    ASSERT_TRUE(out.write_colour(0x8000000F));
    ASSERT_TRUE(out.write(Variant(std::int16_t(-2))));
    ASSERT_TRUE(out.write(Variant(2.5)));
    ASSERT_TRUE(out.write(font_value(FontDesc{u"Arial", 12, 400, 1, false, true, false})));
    // A date is refused here just as it is in the bag.
    EXPECT_EQ(out.write(Variant::date(1)).code(), DISP_E_TYPEMISMATCH);

    auto in = PropertyStream::from_bytes(out.bytes());
    ASSERT_TRUE(in);
    EXPECT_EQ(in->read(Variant(u"")).value().bstr(), u"c:\\capture.avi");
    EXPECT_EQ(in->read(Variant(0)).value().i4(), 15);
    EXPECT_EQ(in->read(Variant(false)).value().boolean(), VARIANT_TRUE);
    // The value written by write_colour reads back as an unsigned 32-bit number.
    EXPECT_EQ(in->read(Variant(std::uint32_t(0))).value().ui4(), 0x8000000Fu);
    EXPECT_EQ(in->read(Variant(0)).value().i4(), -2); // converted to the default's type
    // An empty default keeps the stored type, so 2.5 comes back as a double.
    EXPECT_EQ(in->read(Variant()).value().r8(), 2.5);
    auto font = StdFont::from(in->read(Variant()).value().unknown());
    ASSERT_TRUE(font);
    EXPECT_EQ(font->desc(), (FontDesc{u"Arial", 12, 400, 1, false, true, false}));
    EXPECT_TRUE(in->at_end());
    EXPECT_EQ(in->read(Variant(60)).value().i4(), 60); // past the end: the default

    // Every cut of the bytes either reads cleanly up to a value or reports damage; never more.
    for (std::size_t cut = 6; cut < out.bytes().size(); ++cut) {
        std::vector<std::uint8_t> part(out.bytes().begin(), out.bytes().begin() + std::ptrdiff_t(cut));
        auto stream = PropertyStream::from_bytes(part).value();
        Result<Variant> r = Variant();
        // Reads until the stream ends or a read fails; r keeps the last result.
        while (!stream.at_end() && (r = stream.read(Variant())).has_value()) {
        }
        // If reading stopped before the end, the cause must be a read fault and not some other
        // error.
        if (!stream.at_end()) {
            EXPECT_EQ(r.code(), STG_E_READFAULT) << "cut " << cut;
        }
    }
    // Two bytes are too short to hold the header, so opening the stream fails.
    EXPECT_EQ(PropertyStream::from_bytes({'X', 'Y'}).code(), STG_E_READFAULT);
    std::vector<std::uint8_t> bad_tag = {'F', 'K', 'P', 'S', 1, 0, 0x99, 0};
    // The header is accepted, but the bytes after it form no known value, so the first read fails.
    EXPECT_EQ(PropertyStream::from_bytes(bad_tag).value().read(Variant()).code(), STG_E_READFAULT);
}

// A host loads a bag from a file, the control writes its values back over it, the host saves:
// numbers keep the spelling the file had.
TEST(PropertyBag, RewritingLoadedKeysKeepsTheirSpelling) {
    const char* text = "Begin Form F\n"
                       "   BackColor = &H8000000F&\n"
                       "   Mask = &H10\n"
                       "   Ratio = 12.50\n"
                       "   Width = 100\n"
                       "End\n";
    auto form = FormText::parse(text, {});
    ASSERT_TRUE(form);
    auto bag = PropertyBag::from_form(form->properties).value();
    // Writing back the same number keeps its loaded hex spelling with the trailing ampersand.
    ASSERT_TRUE(bag.write(u"BackColor", Variant(std::int32_t(0x8000000F)), Variant(0)));
    // Mask changes to 17 but keeps the hex form of the file, so it is written as &H11.
    ASSERT_TRUE(bag.write(u"Mask", Variant(std::int16_t(17)), Variant(0)));
    // 12.5 equals the loaded 12.50, so the trailing zero survives.
    ASSERT_TRUE(bag.write(u"Ratio", Variant(12.5), Variant(0)));
    // write_colour on a key that was loaded as decimal keeps it decimal.
    ASSERT_TRUE(bag.write_colour(u"Width", 100, 0));
    FormBlock block{u"Form", u"F", bag.to_form(), {}};
    EXPECT_EQ(FormText::write(block), "Begin Form F\n"
                                      "   BackColor = &H8000000F&\n"
                                      "   Mask = &H11\n"
                                      "   Ratio = 12.50\n"
                                      "   Width = 100\n"
                                      "End\n");
    ASSERT_TRUE(bag.write(u"Ratio", Variant(3.25), Variant(0)));
    // A new value drops the old spelling; Ratio is still the third entry, so it sits at index 2
    // and is formatted as a plain 3.25.
    EXPECT_EQ(FormText::format_value(bag.to_form()[2].value), "3.25");
}
