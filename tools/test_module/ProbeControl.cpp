// The test control "FormkitTest.Probe.1": a caption, a counter, an enabled flag, a colour and a font,
// all persisted; Divide returns two by-reference results and fails with an automation error on a
// zero divisor; Notify raises the Changing event, whose sinks may change its by-reference arguments.
#include "tools/test_module/ProbeIds.h"

#include "platform/automation/ClassFactory.h"
#include "platform/automation/ComObject.h"
#include "platform/automation/DispatchTable.h"
#include "platform/automation/EventSource.h"
#include "platform/automation/ModuleLoader.h"
#include "platform/automation/PersistInterfaces.h"
#include "platform/automation/Registration.h"
#include "platform/automation/StdFont.h"

#include <array>
#include <memory>

using namespace fk::com;
using namespace fk::core;
using namespace fk::test_module;

namespace {

// The factory and DllCanUnloadNow both take this object, and its address is the module address
// given in both registrations.
ModuleLife g_life;

class Probe final
    : public ComObject<Probe, DispatchFromTable<Probe>, IConnectionPointContainer, PersistFromTable<Probe>> {
public:
    static const DispatchTable<Probe>& dispatch_table();

    // Each Probe starts with its own font, created from an empty FontDesc.
    Probe() : m_events(kProbeEvents), m_font(StdFont::create(FontDesc{})) {}

    HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** out) override {
        return m_events.find(iid, out);
    }

    std::u16string caption() const { return m_caption; }
    void set_caption(std::u16string caption) { m_caption = std::move(caption); }
    std::int32_t count() const { return m_count; }
    Status set_count(std::int32_t count) {
        // A negative count fails and leaves m_count as it was: -1 is refused, while 0 is accepted.
        if (count < 0) return Error::from(CTL_E_INVALIDPROPERTYVALUE, u"Count cannot be negative");
        m_count = count;
        return {};
    }
    bool enabled() const { return m_enabled; }
    void set_enabled(bool enabled) { m_enabled = enabled; }
    std::uint32_t back_color() const { return m_back_color; }
    void set_back_color(std::uint32_t colour) { m_back_color = colour; }
    // The getter hands out the probe's own font object, so changes made through it show on the
    // probe.
    ComPtr<IDispatch> font() const { return ComPtr<IDispatch>(m_font.get()); }
    Status set_font(ComPtr<IDispatch> font) {
        auto std_font = StdFont::from(font.get());
        // Only an object that StdFont::from recognises is accepted; anything else leaves the
        // current font in place.
        if (!std_font) return Error::from(CTL_E_INVALIDPROPERTYVALUE, u"Not a font");
        m_font = std_font;
        return {};
    }

    Result<bool> divide(std::int32_t dividend, std::int32_t divisor, std::int32_t& quotient,
                        std::int32_t& remainder) {
        // The divisor is checked before dividing. Divide(7, 2) gives 3 remainder 1, and Divide(-7,
        // 2) gives -3 remainder -1, because C++ division truncates toward zero.
        if (divisor == 0) return Error::from(CTL_E_DIVISIONBYZERO, u"Division by zero");
        quotient = dividend / divisor;
        remainder = dividend % divisor;
        return true;
    }

    // Raises Changing(NewValue, Cancel) and returns the value the sinks left, or the old count
    // when a sink cancelled; the count takes the result.
    Result<std::int32_t> notify(std::int32_t value) {
        // Both values are locals passed by reference, so what the sinks write lands in them and is
        // read back after the raise.
        Variant new_value(value);
        Variant cancel(false);
        std::vector<Variant> args{Variant::by_ref(new_value), Variant::by_ref(cancel)};
        FK_TRY(m_events.raise(kChangingEventId, args));
        // With count 5, Notify(9) with a sink that sets NewValue to 12 leaves 12 and returns it.
        // If a sink sets Cancel, 5 stays and is returned.
        bool cancelled = FK_TRY(cancel.to_bool());
        if (!cancelled) m_count = FK_TRY(new_value.to_i4());
        return m_count;
    }

private:
    EventSource m_events;
    std::u16string m_caption;
    std::int32_t m_count = 0;
    bool m_enabled = true;
    // This is the same value as the persisted default of BackColor in build_table.
    std::uint32_t m_back_color = 0x8000000F;
    ComPtr<StdFont> m_font;
};

std::unique_ptr<DispatchTable<Probe>> build_table() {
    auto t = std::make_unique<DispatchTable<Probe>>(u"_Probe", kProbeInterface, u"__Probe", kProbeEvents);
    t->property(u"Caption", kCaptionId, VT_BSTR, &Probe::caption, &Probe::set_caption)
        .persist(u"Caption", Variant(u""));
    t->property(u"Count", kCountId, VT_I4, &Probe::count, &Probe::set_count).persist(u"Count", Variant(0));
    t->property(u"Enabled", kEnabledId, VT_BOOL, &Probe::enabled, &Probe::set_enabled)
        .persist(u"Enabled", Variant(true));
    t->property(u"BackColor", kBackColorId, VT_UI4, &Probe::back_color, &Probe::set_back_color)
        .user_type(u"OLE_COLOR")
        .persist(u"BackColor", Variant(std::uint32_t(0x8000000F)));
    // Font has no plain setter, only putref. Its persisted default comes from a lambda, so each
    // call yields a new font.
    t->property(u"Font", DISPID_FONT, VT_DISPATCH, &Probe::font, nullptr)
        .putref(&Probe::set_font)
        .persist_default_from(u"Font",
                              [](const Probe&) { return ComPtr<IDispatch>(StdFont::create().get()); });
    t->method(u"Divide", kDivideId, VT_BOOL, &Probe::divide,
              {param(u"Dividend", VT_I4), param(u"Divisor", VT_I4), param(u"Quotient", VT_I4, ByRef::Yes),
               param(u"Remainder", VT_I4, ByRef::Yes)});
    t->method(u"Notify", kNotifyId, VT_I4, &Probe::notify, {param(u"Value", VT_I4)});
    // Both parameters are by reference, matching the by_ref Variants that notify passes.
    t->event(u"Changing", kChangingEventId,
             {param(u"NewValue", VT_I4, ByRef::Yes), param(u"Cancel", VT_BOOL, ByRef::Yes)});
    return t;
}

const DispatchTable<Probe>& Probe::dispatch_table() {
    static const std::unique_ptr<DispatchTable<Probe>> table = build_table();
    return *table;
}

TypeLibraryRegistration library() {
    return {kProbeLibrary, 1, 0, u"Formkit test control", reinterpret_cast<const void*>(&g_life)};
}

std::array<ClassRegistration, 1> classes() {
    ClassRegistration c;
    c.clsid = kProbeClsid;
    c.progid = kProbeProgId;
    c.user_type_name = u"Probe Control";
    c.module_address = &g_life;
    c.flags = ClassFlags::Control | ClassFlags::SimpleFrame;
    c.misc_status = 0x20191;
    c.type_library = kProbeLibrary;
    // The module registers one class, as a control and a simple frame, tied to this module's type
    // library.
    return {c};
}

} // namespace

FK_MODULE_EXPORT HRESULT DllRegisterServer() {
    return register_server(library(), classes());
}

FK_MODULE_EXPORT HRESULT DllUnregisterServer() {
    return unregister_server(library(), classes());
}

FK_MODULE_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** out) {
    // Clearing out first leaves it null on every failure that follows.
    if (!out) return E_POINTER;
    *out = nullptr;
    if (clsid != kProbeClsid) return CLASS_E_CLASSNOTAVAILABLE;
    // The factory is tied to g_life, so the objects it makes are counted by DllCanUnloadNow.
    auto factory = ClassFactory::of<Probe>(g_life);
    return factory->QueryInterface(iid, out);
}

FK_MODULE_EXPORT HRESULT DllCanUnloadNow() {
    return can_unload_now(g_life);
}
