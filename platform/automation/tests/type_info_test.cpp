/*
 * Tests for type library descriptions built by hand in make_library: an enumeration whose item
 * names hold spaces and accents, a dispatch interface with a property get and put that share one
 * dispid, and a creatable control coclass. They check lookup by name without case and by id, the
 * version string, the coclass flags, mapping of member and parameter names to ids, and case
 * folding limited to Latin letters.
 */
#include "platform/automation/DispatchTable.h"
#include "platform/automation/TypeInfo.h"

#include <gtest/gtest.h>

using namespace fk::com;

namespace {

// Each call builds new description objects, so no test sees another's changes.
std::shared_ptr<TypeLibrary> make_library() {
    auto formatar = std::make_shared<EnumDescription>();
    formatar->name = u"Formatar";
    formatar->items = {{u"Nenhum", 0}, {u"Moeda", 1}, {u"Número Inteiro", 11}, {u"Data e Hora", 14}};

    auto dispatch = std::make_shared<InterfaceDescription>();
    dispatch->iid = IID{0xAAAA0001};
    dispatch->name = u"_txt";
    MemberDescription get;
    get.dispid = 0x68030000;
    get.name = u"Formato";
    get.kind = MemberKind::PropertyGet;
    get.result = TypeDesc{VT_I4, u"Formatar"};
    // The put starts as a copy of the get, so it shares its dispid and name; only the kind, result
    // and parameters differ.
    MemberDescription put = get;
    put.kind = MemberKind::PropertyPut;
    put.result = TypeDesc{VT_VOID, {}};
    put.params = {param(u"New_Formato", VT_I4, ByRef::No, u"Formatar")};
    dispatch->members = {get, put};

    auto coclass = std::make_shared<CoclassDescription>();
    coclass->clsid = CLSID{0xBBBB0001};
    coclass->name = u"Orvel";
    coclass->flags = CoclassFlag::Creatable | CoclassFlag::Control | CoclassFlag::SimpleFrame;
    coclass->default_interface = dispatch;

    auto library = std::make_shared<TypeLibrary>();
    library->guid = Guid{0xCCCC0001};
    library->name = u"Tessela";
    library->major_version = 2;
    library->minor_version = 1;
    library->interfaces = {dispatch};
    library->enums = {formatar};
    library->coclasses = {coclass};
    return library;
}

TEST(TypeInfo, EnumerationNamesMayHoldSpacesAndAccents) {
    auto library = make_library();
    // The lowercase lookup finds "Formatar", so enum names match without case.
    const auto* formatar = library->find_enum(u"formatar");
    ASSERT_NE(formatar, nullptr);
    EXPECT_EQ(formatar->value_of(u"Data e Hora"), 14);
    // The all-caps name with Ú still finds item 11, so case folding covers accented capitals. The
    // unaccented spelling on the next line does not match.
    EXPECT_EQ(formatar->value_of(u"NÚMERO INTEIRO"), 11);
    EXPECT_EQ(formatar->value_of(u"Numero Inteiro"), std::nullopt); // the accent is part of the name
    ASSERT_NE(formatar->item_for(11), nullptr);
    EXPECT_EQ(formatar->item_for(11)->name, u"Número Inteiro");
    EXPECT_EQ(formatar->item_for(5), nullptr);
}

TEST(TypeInfo, LibraryFindsItsDescriptionsByNameAndId) {
    auto library = make_library();
    // Major 2 and minor 1 give the text "2.1".
    EXPECT_EQ(library->version_string(), u"2.1");
    ASSERT_NE(library->find_interface(u"_TXT"), nullptr);
    EXPECT_EQ(library->find_interface(IID{0xAAAA0001})->name, u"_txt");
    EXPECT_EQ(library->find_interface(IID{0xAAAA0002}), nullptr);
    const auto* orvel = library->find_coclass(CLSID{0xBBBB0001});
    ASSERT_NE(orvel, nullptr);
    EXPECT_TRUE(has_flag(orvel->flags, CoclassFlag::SimpleFrame));
    EXPECT_TRUE(has_flag(orvel->flags, CoclassFlag::Control));
    EXPECT_FALSE(has_flag(orvel->flags, CoclassFlag::Hidden));
    EXPECT_EQ(library->find_coclass(u"orvel"), orvel);
}

TEST(TypeInfo, DispatchByNameComesFromTheDescription) {
    auto library = make_library();
    const auto* txt = library->find_interface(u"_txt");
    // Names after the first are parameters of the first one's member. "new_formato" is the put's
    // parameter at position 0, so its id is 0.
    std::u16string names[] = {u"formato", u"new_formato"};
    DISPID ids[2];
    EXPECT_EQ(txt->ids_of_names(names, ids), fk::core::S_OK);
    EXPECT_EQ(ids[0], 0x68030000);
    EXPECT_EQ(ids[1], 0); // the put's first parameter
    std::u16string unknown[] = {u"Formatos"};
    // An unknown name fails the call and sets its slot to DISPID_UNKNOWN.
    EXPECT_EQ(txt->ids_of_names(unknown, ids), fk::core::DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], DISPID_UNKNOWN);
    // Formato is listed once, even though the get and the put both carry that name.
    EXPECT_EQ(txt->member_names(), (std::vector<std::u16string>{u"Formato"}));
}

TEST(TypeInfo, NamesCompareWithoutCaseForLatinLetters) {
    EXPECT_TRUE(names_equal(u"AtivarCalendário", u"ativarcalendÁrio"));
    EXPECT_TRUE(names_equal(u"Formatação", u"FORMATAÇÃO"));
    // × (U+00D7) and ÷ (U+00F7) sit 0x20 apart among the Latin-1 letters, like a capital and its
    // small letter, but they are not letters. Folding must not treat them as one case pair.
    EXPECT_FALSE(names_equal(u"a×b", u"a÷b"));
    EXPECT_FALSE(names_equal(u"Text", u"Texts"));
}

} // namespace
