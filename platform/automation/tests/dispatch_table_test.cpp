/*
 * Tests DispatchTable, which lets a C++ class declare its automation members once: each property
 * with its getter and setter, and each method and event, with its dispatch id and variant type.
 * DispatchFromTable turns that declaration into IDispatch. Gauge exercises name lookup, coercion
 * of put values, the turning of control errors into automation exceptions, by-reference outputs,
 * optional parameters, and object properties put by reference. It also covers the type
 * descriptions and the persistence list that are built from the same table. Dial shows a table
 * that includes a base class's table, and Field shows per-property save, load and after-put hooks.
 * Each table is built on first use inside a function-local static.
 */
#include "platform/automation/DispatchTable.h"
#include "platform/automation/StdFont.h"
#include "platform/automation/TablePersistence.h"

#include <gtest/gtest.h>

using namespace fk::com;
using fk::core::Error;
using fk::core::Result;
using fk::core::Status;

namespace {

// Declared to the table as VT_I4 with the user type Formatar, so the numeric values are what
// crosses the interface: Cpf travels as 2.
enum class Formatar { Nenhum = 0, Moeda = 1, Cpf = 2 };

// kGaugeIid names the dispatch interface and kGaugeEventsIid the event interface. A QueryInterface
// for kGaugeIid returns the IDispatch.
constexpr IID kGaugeIid{0x0A0B0C0D, 1, 2, {1, 1, 1, 1, 1, 1, 1, 1}};
constexpr IID kGaugeEventsIid{0x0A0B0C0E, 1, 2, {1, 1, 1, 1, 1, 1, 1, 1}};

// A small control that declares its interface once, in the manner of the kit's controls.
class Gauge : public ComObject<Gauge, DispatchFromTable<Gauge>> {
public:
    Formatar m_Formato = Formatar::Nenhum;
    std::int16_t m_CasasDecimais = 0;
    std::int16_t m_AtivarCalendario = 0; // 16-bit Boolean, True = -1
    std::u16string m_Caption;
    // Each Gauge starts with its own StdFont. The persisted default for Font is another fresh
    // StdFont, made by the table's default lambda.
    ComPtr<StdFont> m_Font = StdFont::create();
    std::int32_t m_Limit = 10;
    // Unsigned, with the high bit set, which is why a put with a negative long has to keep its
    // bits.
    std::uint32_t m_BackColor = 0x8000000F;

    Formatar get_Formato() const { return m_Formato; }
    void put_Formato(Formatar v) { m_Formato = v; }
    std::int16_t get_CasasDecimais() const { return m_CasasDecimais; }
    void put_CasasDecimais(std::int16_t v) { m_CasasDecimais = v; }
    std::int16_t get_AtivarCalendario() const { return m_AtivarCalendario; }
    void put_AtivarCalendario(std::int16_t v) { m_AtivarCalendario = v; }
    const std::u16string& get_Caption() const { return m_Caption; }
    void put_Caption(const std::u16string& v) { m_Caption = v; }
    ComPtr<StdFont> get_Font() const { return m_Font; }
    // The target of put-by-reference for Font. A null font is refused with
    // CTL_E_INVALIDPROPERTYVALUE and the current font is kept.
    Status putref_Font(ComPtr<StdFont> f) {
        if (!f) return Error::from(fk::core::CTL_E_INVALIDPROPERTYVALUE, u"Invalid property value");
        m_Font = f;
        return {};
    }
    // Count has no setter in the table, so it is read-only over IDispatch.
    std::int32_t get_Count() const { return 7; }
    std::int32_t get_Limit() const { return m_Limit; }
    // Returning Status lets the table pass this error on as an automation exception carrying the
    // description; on failure m_Limit is left as it was.
    Status put_Limit(std::int32_t v) {
        if (v < 0) return Error::from(fk::core::CTL_E_INVALIDPROPERTYVALUE, u"Limit must not be negative");
        m_Limit = v;
        return {};
    }

    // The three reference parameters make the description mark them ByRef. The outputs reach the
    // caller only when the arguments are by reference.
    bool GetCapStatus(std::int32_t& width, std::int32_t& height, bool& capturing) {
        width = 320;
        height = 240;
        capturing = true;
        return true;
    }
    // Always fails, so the tests can see a Result error become DISP_E_EXCEPTION with its
    // description and source filled in.
    Result<bool> Connect() {
        return Error::from(fk::core::CTL_E_ILLEGALFUNCTIONCALL, u"Couldn't connect to capture device!");
    }
    // In the table b is optional with the default 10, so Add(1) gives 11.
    std::int32_t Add(std::int32_t a, std::int32_t b) { return a + b; }
    std::uint32_t get_BackColor() const { return m_BackColor; }
    void put_BackColor(std::uint32_t v) { m_BackColor = v; }
    void Reset() { m_Limit = 0; }
    // Takes a Variant&, so the method may change the type of the caller's Variant, here from an
    // integer to a string.
    void Describe(Variant& value) { value = Variant(u"described"); }

    static const DispatchTable<Gauge>& dispatch_table();
};

const DispatchTable<Gauge>& Gauge::dispatch_table() {
    // Built on the first call and kept as a pointer in a function-local static, so every Gauge
    // shares the one table.
    static const DispatchTable<Gauge>* table = [] {
        // Takes the interface name and IID, then the event interface name and IID; the interface
        // name also becomes the exception source, as excep.source shows.
        auto* t = new DispatchTable<Gauge>(u"_Gauge", kGaugeIid, u"__Gauge", kGaugeEventsIid);
        // A property takes a name, a dispid, the declared variant type, a getter and an optional
        // setter. The chained calls add the user type name and the persistence key with its
        // default.
        t->property(u"Formato", 0x68030000, VT_I4, &Gauge::get_Formato, &Gauge::put_Formato)
            .user_type(u"Formatar")
            .persist(u"Formato", Variant(0));
        t->property(u"CasasDecimais", 0x68030001, VT_I2, &Gauge::get_CasasDecimais, &Gauge::put_CasasDecimais)
            .persist(u"CasasDecimais", Variant(std::int16_t(0)));
        // The name contains an accented letter, which name lookup must still match without regard
        // to case.
        t->property(u"AtivarCalendário", 0x68030002, VT_BOOL, &Gauge::get_AtivarCalendario,
                    &Gauge::put_AtivarCalendario)
            .persist(u"AtivarCalendário", Variant(false));
        t->property(u"Caption", 0x68030003, VT_BSTR, &Gauge::get_Caption, &Gauge::put_Caption)
            .persist(u"Caption", Variant(u""))
            .describe(u"Returns/sets the text.");
        // There is no plain setter: a put of an object falls back to putref_Font, while a put of a
        // non-object finds no member. The persisted default is computed from the object rather
        // than fixed, so each request yields a new StdFont.
        t->property(u"Font", DISPID_FONT, VT_DISPATCH, &Gauge::get_Font, nullptr)
            .putref(&Gauge::putref_Font)
            .user_type(u"Font")
            .persist_default_from(u"Font",
                                  [](const Gauge&) { return ComPtr<IDispatch>(StdFont::create().get()); });
        t->property(u"Count", 0x68030005, VT_I4, &Gauge::get_Count);
        t->property(u"Limit", 0x68030006, VT_I4, &Gauge::get_Limit, &Gauge::put_Limit);
        t->property(u"BackColor", 0x68030007, VT_UI4, &Gauge::get_BackColor, &Gauge::put_BackColor);
        // Parameter names get ids too: when GetIDsOfNames is given ImageHeight after the method
        // name, it returns 1, the parameter's position.
        t->method(
            u"GetCapStatus", 37, VT_BOOL, &Gauge::GetCapStatus,
            {param(u"ImageWidth", VT_I4), param(u"ImageHeight", VT_I4), param(u"fCapturingNow", VT_BOOL)});
        t->method(u"Connect", 38, VT_BOOL, &Gauge::Connect);
        t->method(u"Add", 39, VT_I4, &Gauge::Add,
                  {param(u"a", VT_I4), optional_param(u"b", VT_I4, Variant(10))});
        t->method(u"Reset", 40, VT_VOID, &Gauge::Reset);
        t->method(u"Describe", 41, VT_VOID, &Gauge::Describe, {param(u"value", VT_VARIANT)});
        // KeyPress has one argument, passed by reference, so that sinks may change it.
        t->event(u"KeyPress", 3, {param(u"KeyAscii", VT_I2, ByRef::Yes)});
        t->event(u"Change", 4);
        // Caption and Formato are saved first, in that order; the other persisted properties
        // follow in declaration order, as the persistence test checks.
        t->set_persist_order({u"Caption", u"Formato"});
        return t;
    }();
    return *table;
}

class GaugeTest : public testing::Test {
protected:
    // Each test gets a fresh Gauge. disp is the same object seen through IDispatch, so tests can
    // read the fields directly after a dispatch.
    ComPtr<Gauge> gauge = make_com<Gauge>();
    ComPtr<IDispatch> disp = gauge.query<IDispatch>();
};

TEST_F(GaugeTest, NamesMatchRegardlessOfCaseIncludingAccentedLetters) {
    EXPECT_EQ(dispid_of(disp.get(), u"formato").value(), 0x68030000);
    EXPECT_EQ(dispid_of(disp.get(), u"ATIVARCALENDÁRIO").value(), 0x68030002);
    EXPECT_EQ(dispid_of(disp.get(), u"getcapstatus").value(), 37);
    auto missing = dispid_of(disp.get(), u"Formatoo");
    ASSERT_TRUE(missing.is_error());
    EXPECT_EQ(missing.error().code, fk::core::DISP_E_UNKNOWNNAME);

    std::u16string names[] = {u"GetCapStatus", u"imageheight", u"nope"};
    DISPID ids[3] = {0, 0, 0};
    // One unknown name fails the whole call, yet every known id is still filled in and the unknown
    // one is set to DISPID_UNKNOWN. Names after the first are looked up as parameters of the
    // first.
    EXPECT_EQ(disp->GetIDsOfNames(names, ids), fk::core::DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 37);
    EXPECT_EQ(ids[1], 1);
    EXPECT_EQ(ids[2], DISPID_UNKNOWN);
}

TEST_F(GaugeTest, PutCoercesToTheDeclaredTypeAndGetReturnsIt) {
    // The string "3" is coerced to the declared VT_I2 before the setter runs, and the get returns
    // it as an int16.
    ASSERT_TRUE(put_property(disp.get(), u"CasasDecimais", Variant(u"3")).has_value());
    EXPECT_EQ(gauge->m_CasasDecimais, 3);
    EXPECT_EQ(get_property(disp.get(), u"CasasDecimais").value(), Variant(std::int16_t(3)));

    // An int16 value of 2 is widened to VT_I4 and converted to the enum, and the get returns the
    // enum as a plain int Variant.
    ASSERT_TRUE(put_property(disp.get(), u"Formato", Variant(std::int16_t(2))).has_value());
    EXPECT_EQ(gauge->m_Formato, Formatar::Cpf);
    EXPECT_EQ(get_property(disp.get(), u"Formato").value(), Variant(2));

    // A 16-bit Boolean field travels as VT_BOOL with True = -1.
    ASSERT_TRUE(put_property(disp.get(), u"AtivarCalendário", Variant(1)).has_value());
    // The put sent 1, and the field holds -1.
    EXPECT_EQ(gauge->m_AtivarCalendario, -1);
    auto value = get_property(disp.get(), u"AtivarCalendário").value();
    EXPECT_EQ(value.vt(), VT_BOOL);
    EXPECT_EQ(value.boolean(), VARIANT_TRUE);
}

TEST_F(GaugeTest, BadValuesGiveTypeMismatchOrOverflowAndChangeNothing) {
    gauge->m_CasasDecimais = 4;
    EXPECT_EQ(put_property(disp.get(), u"CasasDecimais", Variant(u"abc")).code(),
              fk::core::DISP_E_TYPEMISMATCH);
    // 70000 lies outside the int16 range of -32768 to 32767, so it is an overflow rather than a
    // type mismatch; after both refusals the field still holds 4.
    EXPECT_EQ(put_property(disp.get(), u"CasasDecimais", Variant(70000)).code(), fk::core::DISP_E_OVERFLOW);
    EXPECT_EQ(gauge->m_CasasDecimais, 4);
}

TEST_F(GaugeTest, ColourKeepsItsBitsWhenPassedAsANegativeLong) {
    // 0x80000012 is negative as an int32. Coercion to VT_UI4 keeps its bit pattern instead of
    // reporting an overflow, while -1.5 has no unsigned value and does overflow.
    ASSERT_TRUE(put_property(disp.get(), u"BackColor", Variant(std::int32_t(0x80000012))).has_value());
    EXPECT_EQ(gauge->m_BackColor, 0x80000012u);
    EXPECT_EQ(get_property(disp.get(), u"BackColor").value(), Variant(std::uint32_t(0x80000012)));
    EXPECT_EQ(put_property(disp.get(), u"BackColor", Variant(-1.5)).code(), fk::core::DISP_E_OVERFLOW);
}

TEST_F(GaugeTest, ReadOnlyPropertyRefusesPutWithSetNotSupported) {
    EXPECT_EQ(get_property(disp.get(), u"Count").value(), Variant(7));
    // A raw put: the named argument DISPID_PROPERTYPUT marks the single argument as the new value.
    DispParams params{{Variant(1)}, {DISPID_PROPERTYPUT}};
    ExcepInfo excep;
    // Over Invoke the refusal arrives as DISP_E_EXCEPTION with CTL_E_SETNOTSUPPORTED in the
    // exception info, while put_property reports that inner code directly.
    EXPECT_EQ(disp->Invoke(0x68030005, DISPATCH_PROPERTYPUT, params, nullptr, &excep),
              fk::core::DISP_E_EXCEPTION);
    EXPECT_EQ(excep.scode, fk::core::CTL_E_SETNOTSUPPORTED);
    EXPECT_EQ(put_property(disp.get(), u"Count", Variant(1)).code(), fk::core::CTL_E_SETNOTSUPPORTED);
}

TEST_F(GaugeTest, ErrorsOfTheControlBecomeAutomationExceptions) {
    auto put = put_property(disp.get(), u"Limit", Variant(-1));
    ASSERT_TRUE(put.is_error());
    EXPECT_EQ(put.error().code, fk::core::CTL_E_INVALIDPROPERTYVALUE);
    EXPECT_EQ(put.error().description, u"Limit must not be negative");

    DispParams none;
    ExcepInfo excep;
    // The control's error arrives wrapped, with scode, description and the table's interface name
    // as source; the scode is compared against the raw HRESULT value.
    EXPECT_EQ(disp->Invoke(38, DISPATCH_METHOD, none, nullptr, &excep), fk::core::DISP_E_EXCEPTION);
    EXPECT_EQ(excep.scode, fk::core::hresult(0x800A0005));
    EXPECT_EQ(excep.description, u"Couldn't connect to capture device!");
    EXPECT_EQ(excep.source, u"_Gauge");
    // call_method unwraps the exception into the error of its Result.
    EXPECT_EQ(call_method(disp.get(), u"Connect").error().description,
              u"Couldn't connect to capture device!");
}

TEST_F(GaugeTest, MethodWritesByReferenceOutputsBackToTheCaller) {
    Variant width(0), height(0), capturing(false);
    // The result is the method's bool, and each by-reference Variant receives the matching output
    // parameter.
    auto result = call_method(disp.get(), u"GetCapStatus",
                              {Variant::by_ref(width), Variant::by_ref(height), Variant::by_ref(capturing)});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result.value(), Variant(true));
    EXPECT_EQ(width, Variant(320));
    EXPECT_EQ(height, Variant(240));
    EXPECT_EQ(capturing, Variant(true));

    // Passed by value, the outputs are computed but the caller's values stay.
    Variant w2(5);
    // w2 is copied into the argument list, so the method's output goes into the copy and w2 keeps
    // 5.
    ASSERT_TRUE(call_method(disp.get(), u"GetCapStatus", {w2, Variant(0), Variant(false)}).has_value());
    EXPECT_EQ(w2, Variant(5));
}

TEST_F(GaugeTest, ByReferenceVariantParameterMayChangeTheCallersType) {
    Variant value(5);
    // The caller's Variant changes from an integer to a string through the Variant& parameter.
    ASSERT_TRUE(call_method(disp.get(), u"Describe", {Variant::by_ref(value)}).has_value());
    EXPECT_EQ(value, Variant(u"described"));
}

TEST_F(GaugeTest, OptionalParametersAndParameterCounts) {
    EXPECT_EQ(call_method(disp.get(), u"Add", {Variant(1), Variant(2)}).value(), Variant(3));
    // Both a left-out b and an explicit missing b use the default 10, so 1 + 10 = 11.
    EXPECT_EQ(call_method(disp.get(), u"Add", {Variant(1)}).value(), Variant(11));
    EXPECT_EQ(call_method(disp.get(), u"Add", {Variant(1), Variant::missing()}).value(), Variant(11));
    // No arguments leave out the required a, and three exceed the two declared; both are bad
    // counts.
    EXPECT_EQ(call_method(disp.get(), u"Add").code(), fk::core::DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(call_method(disp.get(), u"Add", {Variant(1), Variant(2), Variant(3)}).code(),
              fk::core::DISP_E_BADPARAMCOUNT);
    // Missing is accepted only where a default exists, so for a it is DISP_E_PARAMNOTOPTIONAL.
    EXPECT_EQ(call_method(disp.get(), u"Add", {Variant::missing()}).code(),
              fk::core::DISP_E_PARAMNOTOPTIONAL);
    // A void method gives Empty.
    EXPECT_TRUE(call_method(disp.get(), u"Reset").value().is_empty());
    EXPECT_EQ(gauge->m_Limit, 0);
}

TEST_F(GaugeTest, FontIsPutByReferenceAndReadBackAsTheSameObject) {
    auto font = StdFont::create(FontDesc{u"Arial", 10});
    // putref stores that very StdFont, so the field's pointer equals font's.
    ASSERT_TRUE(putref_property(disp.get(), u"Font", Variant(ComPtr<IDispatch>(font.get()))).has_value());
    EXPECT_EQ(gauge->m_Font.get(), font.get());
    auto got = get_property(disp.get(), u"Font").value();
    // The get returns the font as an IDispatch, so identity is checked with same_object rather
    // than by comparing raw pointers.
    EXPECT_TRUE(same_object(got.unknown(), font.get()));
    // A plain put of an object falls back to the put-by-reference; of a number it is no member.
    auto other = StdFont::create();
    EXPECT_TRUE(put_property(disp.get(), u"Font", Variant(ComPtr<IDispatch>(other.get()))).has_value());
    EXPECT_EQ(gauge->m_Font.get(), other.get());
    EXPECT_EQ(put_property(disp.get(), u"Font", Variant(3)).code(), fk::core::DISP_E_MEMBERNOTFOUND);
    // A null object reaches putref_Font, and the error putref_Font returns comes through
    // unchanged.
    EXPECT_EQ(putref_property(disp.get(), u"Font", Variant(ComPtr<IDispatch>())).code(),
              fk::core::CTL_E_INVALIDPROPERTYVALUE);
}

TEST_F(GaugeTest, UnknownIdsAndWrongCallShapes) {
    DispParams none;
    // 999 is not in the table.
    EXPECT_EQ(disp->Invoke(999, DISPATCH_PROPERTYGET, none, nullptr, nullptr),
              fk::core::DISP_E_MEMBERNOTFOUND);
    DispParams extra{{Variant(1)}, {}};
    // A get takes no arguments, so one extra argument is a bad count; a put needs exactly one, so
    // none is a bad count too.
    EXPECT_EQ(disp->Invoke(0x68030000, DISPATCH_PROPERTYGET, extra, nullptr, nullptr),
              fk::core::DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(disp->Invoke(0x68030000, DISPATCH_PROPERTYPUT, none, nullptr, nullptr),
              fk::core::DISP_E_BADPARAMCOUNT);
    // 39 is the method Add, so a property put to that id finds no member.
    EXPECT_EQ(disp->Invoke(39, DISPATCH_PROPERTYPUT, extra, nullptr, nullptr),
              fk::core::DISP_E_MEMBERNOTFOUND);
    // A get with the method flag too, as late-bound callers send it.
    Variant result;
    EXPECT_EQ(disp->Invoke(0x68030005, DISPATCH_METHOD | DISPATCH_PROPERTYGET, none, &result, nullptr),
              fk::core::S_OK);
    EXPECT_EQ(result, Variant(7));
}

TEST_F(GaugeTest, QueryForTheTablesInterfaceIdGivesTheDispatch) {
    ComPtr<IDispatch> by_own_id;
    // The same object reached by the table's own IID rather than by IDispatch's.
    ASSERT_EQ(gauge->QueryInterface(kGaugeIid, by_own_id.put_void()), fk::core::S_OK);
    EXPECT_EQ(by_own_id.get(), disp.get());
}

TEST(DispatchTable, PersistedPropertiesInTheirOrderWithDefaults) {
    const auto& table = Gauge::dispatch_table();
    // persisted returns the entries in save order, each with its persistence key.
    auto list = table.persisted();
    std::vector<std::u16string> keys;
    for (auto* p : list)
        keys.push_back(p->persist->key);
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"Caption", u"Formato", u"CasasDecimais",
                                                 u"AtivarCalendário", u"Font"}));
    // list[1] is Formato, whose declared default is Variant(0).
    EXPECT_EQ(list[1]->persist->default_value, Variant(0));

    auto gauge = make_com<Gauge>();
    // list[4] is Font, whose default is computed for the given object; a newly made StdFont
    // reports the name MS Sans Serif.
    Variant font_default = table.persist_default(*list[4], gauge.get());
    ASSERT_TRUE(font_default.is_object());
    EXPECT_EQ(StdFont::from(font_default.unknown())->name(), u"MS Sans Serif");

    // The persistence layer reads and writes through the same entries.
    ASSERT_TRUE(table.put(*gauge, list[0]->dispid, Variant(u"Título")).has_value());
    EXPECT_EQ(table.get(*gauge, list[0]->dispid).value(), Variant(u"Título"));
}

TEST(DispatchTable, DescribesTheInterfaceItDispatches) {
    auto desc = Gauge::dispatch_table().interface_description();
    EXPECT_EQ(desc->name, u"_Gauge");
    EXPECT_EQ(desc->iid, kGaugeIid);
    // Members are looked up by dispid and kind, because one property has separate get, put and
    // putref entries under a single dispid.
    const auto* get = desc->find(0x68030000, MemberKind::PropertyGet);
    ASSERT_NE(get, nullptr);
    // The result type keeps the declared VT_I4 together with the user type name.
    EXPECT_EQ(get->result, (TypeDesc{VT_I4, u"Formatar"}));
    EXPECT_NE(desc->find(0x68030000, MemberKind::PropertyPut), nullptr);
    EXPECT_EQ(desc->find(0x68030005, MemberKind::PropertyPut), nullptr); // read-only
    EXPECT_NE(desc->find(DISPID_FONT, MemberKind::PropertyPutRef), nullptr);
    // The text given to describe is attached to the get entry.
    EXPECT_EQ(desc->find(0x68030003, MemberKind::PropertyGet)->description, u"Returns/sets the text.");

    // Lookup by name ignores case here too.
    const auto* status = desc->find(u"getcapstatus");
    ASSERT_NE(status, nullptr);
    ASSERT_EQ(status->params.size(), 3u);
    EXPECT_EQ(status->params[0].name, u"ImageWidth");
    EXPECT_EQ(status->params[0].by_ref, ByRef::Yes); // from the C++ reference parameter
    EXPECT_EQ(status->params[2].type.vt, VT_BOOL);
    EXPECT_EQ(status->result.vt, VT_BOOL);

    auto events = Gauge::dispatch_table().events_description();
    EXPECT_EQ(events->name, u"__Gauge");
    EXPECT_EQ(events->kind, InterfaceKind::Events);
    const auto* key_press = events->find(u"KeyPress");
    ASSERT_NE(key_press, nullptr);
    EXPECT_EQ(key_press->dispid, 3);
    EXPECT_EQ(key_press->params.at(0).by_ref, ByRef::Yes);

    // The coclass points at the same description objects the table returned, as the pointer checks
    // show, and records the flags it was given.
    auto coclass = describe_coclass(Gauge::dispatch_table(), CLSID{0x42}, u"Gauge",
                                    CoclassFlag::Creatable | CoclassFlag::Control);
    EXPECT_EQ(coclass->default_interface.get(), desc.get());
    EXPECT_EQ(coclass->default_events.get(), events.get());
    EXPECT_TRUE(has_flag(coclass->flags, CoclassFlag::Control));

    std::shared_ptr<const InterfaceDescription> from_object;
    auto gauge = make_com<Gauge>();
    // GetTypeInfo returns the very description that interface_description gave, not a copy.
    ASSERT_EQ(gauge->GetTypeInfo(&from_object), fk::core::S_OK);
    EXPECT_EQ(from_object.get(), desc.get());
}

// A derived class brings the base class's members along.
class Meter {
public:
    std::int32_t m_Value = 1;
    std::int32_t get_Value() const { return m_Value; }
    void put_Value(std::int32_t v) { m_Value = v; }
};
// Dial derives from Meter, so the getter and setter in Meter's table can be called on a Dial.
class Dial : public Meter, public ComObject<Dial, DispatchFromTable<Dial>> {
public:
    std::int32_t Twice() { return m_Value * 2; }
    static const DispatchTable<Dial>& dispatch_table() {
        static const DispatchTable<Dial>* table = [] {
            // The base table is its own static table over Meter, and include merges its members
            // into Dial's table.
            static DispatchTable<Meter> base(u"_Meter", IID{});
            base.property(u"Value", 1, VT_I4, &Meter::get_Value, &Meter::put_Value);
            auto* t = new DispatchTable<Dial>(u"_Dial", IID{});
            t->include(base);
            t->method(u"Twice", 2, VT_I4, &Dial::Twice);
            return t;
        }();
        return *table;
    }
};

TEST(DispatchTable, IncludesTheMembersOfABaseClassTable) {
    auto object = make_com<Dial>();
    auto disp = object.query<IDispatch>();
    // The lower-case name finds the included Value property, and Twice reads the updated m_Value:
    // 21 * 2 = 42.
    ASSERT_TRUE(put_property(disp.get(), u"value", Variant(21)).has_value());
    EXPECT_EQ(call_method(disp.get(), u"Twice").value(), Variant(42));
}

// A control that declares each property once: where it stands in the saving order, what is saved
// when it is not the get's value, how loading assigns it, and a notice after every put.
struct Field : public ComObject<Field, DispatchFromTable<Field>> {
    std::int32_t width = 0;
    std::u16string text;
    // notices receives the name of each property whose put succeeded, from the after_put hook;
    // loads counts calls of Text's load hook.
    std::vector<std::u16string> notices;
    int loads = 0;

    std::int32_t get_Width() const { return width; }
    Status put_Width(std::int32_t v) {
        if (v < 0) return Error::from(fk::core::CTL_E_INVALIDPROPERTYVALUE);
        width = v;
        return {};
    }
    // The get adds brackets, so saving through the get would store them; the saves hook stores the
    // raw text instead.
    std::u16string get_Text() const { return u"[" + text + u"]"; }
    void put_Text(std::u16string v) { text = std::move(v); }

    static const DispatchTable<Field>& dispatch_table() {
        static const DispatchTable<Field>* table = [] {
            auto* t = new DispatchTable<Field>(u"_Field", IID{});
            // saved_at fixes a property's place in the save order, so Width, at 1, is written
            // before Text, at 2, even though it is declared after it.
            t->property(u"Text", 1, VT_BSTR, &Field::get_Text, &Field::put_Text)
                .persist(u"Text", Variant(u""))
                .saved_at(2)
                .saves([](Field& f) { return Variant(f.text); })
                .loads([](Field& f, const Variant& v) -> Status {
                    f.text = FK_TRY(v.to_string());
                    ++f.loads;
                    return {};
                });
            t->property(u"Width", 2, VT_I4, &Field::get_Width, &Field::put_Width)
                .persist(u"Width", Variant(std::int32_t(0)))
                .saved_at(1);
            // Runs after each put that succeeds; the failing put of -1 to Width adds no notice.
            t->after_put([](Field& f, const PropertyEntry& p) { f.notices.push_back(p.name); });
            return t;
        }();
        return *table;
    }
};

TEST(DispatchTable, ADeclarationDrivesSavingLoadingAndTheNoticeAfterAPut) {
    auto field = make_com<Field>();
    auto disp = field.query<IDispatch>();
    ASSERT_TRUE(put_property(disp.get(), u"Text", Variant(u"abc")).has_value());
    EXPECT_FALSE(put_property(disp.get(), u"Width", Variant(-1)).has_value());
    ASSERT_TRUE(put_property(disp.get(), u"Width", Variant(7)).has_value());
    EXPECT_EQ(field->notices, (std::vector<std::u16string>{u"Text", u"Width"})) << "a failed put gives no notice";

    PropertyBag bag;
    // The bag holds Width first and then Text's raw value, taken from the saves hook.
    ASSERT_TRUE(save_properties(Field::dispatch_table(), field.get(), bag).has_value());
    ASSERT_EQ(bag.entries().size(), 2u);
    EXPECT_EQ(bag.entries()[0].key, u"Width") << "the declared place, not the declaration order";
    EXPECT_EQ(bag.entries()[1].value, Variant(u"abc")) << "the saved value, not the get's";

    auto copy = make_com<Field>();
    // Text is loaded through its hook exactly once and Width is assigned through the table;
    // neither runs after_put, so notices stays empty.
    ASSERT_TRUE(load_properties(Field::dispatch_table(), copy.get(), bag).has_value());
    EXPECT_EQ(copy->text, u"abc");
    EXPECT_EQ(copy->loads, 1);
    EXPECT_EQ(copy->width, 7);
    EXPECT_TRUE(copy->notices.empty()) << "loading is not a put";
}

} // namespace
