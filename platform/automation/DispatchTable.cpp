/*
 * Holds the member lists behind a dispatch table and interprets them: invoke routes an id to a
 * property entry (get, put or putref) or to a method entry, fills omitted optional arguments, and
 * turns member errors into automation exceptions through report. The same lists feed ids_of_names
 * and the interface descriptions, which are built once on first use, and persisted orders the
 * properties for saving and loading. Values are converted with coerce_to_declared, which the typed
 * builders also use.
 */
#include "platform/automation/DispatchTable.h"

#include <algorithm>
#include <limits>

namespace fk::com {

using core::Error;

ParamDescription param(std::u16string name, VARTYPE vt, ByRef by_ref, std::u16string user_type) {
    ParamDescription p;
    p.name = std::move(name);
    p.type = TypeDesc{vt, std::move(user_type)};
    p.by_ref = by_ref;
    // Direction follows the by-reference flag: a by-reference parameter is InOut, any other In.
    p.direction = by_ref == ByRef::Yes ? ParamDirection::InOut : ParamDirection::In;
    return p;
}

// An optional parameter made here always carries a default, which invoke_method substitutes when
// the argument is omitted or missing.
ParamDescription optional_param(std::u16string name, VARTYPE vt, Variant default_value) {
    ParamDescription p = param(std::move(name), vt);
    p.optional = Optional::Yes;
    p.default_value = std::move(default_value);
    return p;
}

// Follows by-reference indirection first; variant, user-defined, void and HRESULT declarations
// take any value unchanged, and other types go through change_type, which can fail.
core::Result<Variant> coerce_to_declared(const Variant& value, VARTYPE declared) {
    switch (declared) {
    case VT_VARIANT:
    case VT_USERDEFINED:
    case VT_VOID:
    case VT_HRESULT:
        return Variant(value.deref());
    default:
        break;
    }
    // A colour is a 32-bit pattern: hosts pass &H8000000F as a negative Long to an unsigned colour
    // property, and read an unsigned colour back into a Long. The bits are kept in both directions.
    const Variant& v = value.deref();
    // Example: a Long of -1 given to a VT_UI4 property becomes 4294967295 rather than an overflow,
    // and reading it back as VT_I4 gives -1 again.
    if (declared == VT_UI4 && v.value_type() == VT_I4) return Variant(std::uint32_t(v.i4()));
    if (declared == VT_I4 && v.value_type() == VT_UI4) return Variant(std::int32_t(v.ui4()));
    return v.change_type(declared);
}

DispatchTableCore::DispatchTableCore(std::u16string interface_name, IID interface_iid,
                                     std::u16string events_name, IID events_iid)
    : m_interface_name(std::move(interface_name)), m_interface_iid(interface_iid),
      m_events_name(std::move(events_name)), m_events_iid(events_iid) {}

PropertyEntry& DispatchTableCore::add_property(PropertyEntry entry) {
    m_properties.push_back(std::move(entry));
    return m_properties.back();
}
MethodEntry& DispatchTableCore::add_method(MethodEntry entry) {
    m_methods.push_back(std::move(entry));
    return m_methods.back();
}
EventEntry& DispatchTableCore::add_event(EventEntry entry) {
    m_events.push_back(std::move(entry));
    return m_events.back();
}

const PropertyEntry* DispatchTableCore::property(DISPID id) const {
    for (const auto& p : m_properties)
        if (p.dispid == id) return &p;
    return nullptr;
}
const PropertyEntry* DispatchTableCore::property(std::u16string_view name) const {
    for (const auto& p : m_properties)
        if (names_equal(p.name, name)) return &p;
    return nullptr;
}
const MethodEntry* DispatchTableCore::method(DISPID id) const {
    for (const auto& m : m_methods)
        if (m.dispid == id) return &m;
    return nullptr;
}
const MethodEntry* DispatchTableCore::method(std::u16string_view name) const {
    for (const auto& m : m_methods)
        if (names_equal(m.name, name)) return &m;
    return nullptr;
}
const EventEntry* DispatchTableCore::event(DISPID id) const {
    for (const auto& e : m_events)
        if (e.dispid == id) return &e;
    return nullptr;
}
const EventEntry* DispatchTableCore::event(std::u16string_view name) const {
    for (const auto& e : m_events)
        if (names_equal(e.name, name)) return &e;
    return nullptr;
}

HRESULT DispatchTableCore::report(const Error& error, ExcepInfo* excep) const {
    // Dispatch-level failures (type mismatch, overflow, bad count...) are returned as they are; the
    // member's own errors become automation exceptions.
    if ((std::uint32_t(error.code) & 0xFFFF0000u) == 0x80020000u) return error.code;
    return raise_exception(excep, error, m_interface_name);
}

HRESULT DispatchTableCore::invoke(void* object, DISPID id, WORD flags, DispParams& params, Variant* result,
                                  ExcepInfo* excep) const {
    const bool is_put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    // Only DISPID_PROPERTYPUT on a put is accepted; any other named argument, or that one on a get
    // or method call, fails before any lookup.
    for (DISPID named : params.named)
        if (!(is_put && named == DISPID_PROPERTYPUT)) return core::DISP_E_PARAMNOTFOUND;
    // Properties are searched before methods, so an id declared for both is handled as a property.
    if (const PropertyEntry* p = property(id))
        return invoke_property(*p, object, flags, params, result, excep);
    if (const MethodEntry* m = method(id)) {
        // A pure put on a method id is treated as an unknown member.
        if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return core::DISP_E_MEMBERNOTFOUND;
        return invoke_method(*m, object, params, result, excep);
    }
    return core::DISP_E_MEMBERNOTFOUND;
}

HRESULT DispatchTableCore::invoke_property(const PropertyEntry& p, void* object, WORD flags,
                                           DispParams& params, Variant* result, ExcepInfo* excep) const {
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        // The count is checked before the read-only check, so a put with extra arguments fails
        // with DISP_E_BADPARAMCOUNT.
        if (params.args.size() != 1) return core::DISP_E_BADPARAMCOUNT;
        const Variant& value = params.args.back();
        if (!p.put && !p.putref) return report(Error::from(core::CTL_E_SETNOTSUPPORTED), excep);
        // Put and put-by-reference stand in for each other when only one exists and the value fits.
        const auto* setter = (flags & DISPATCH_PROPERTYPUTREF)
                                 ? (p.putref ? &p.putref : &p.put)
                                 : (p.put ? &p.put : (value.is_object() ? &p.putref : nullptr));
        // Example: a plain put on a property with only putref works only for an object value; a
        // putref on one with only put falls back to put for any value.
        if (!setter || !*setter) return core::DISP_E_MEMBERNOTFOUND;
        auto done = (*setter)(object, value);
        if (done.is_error()) return report(done.error(), excep);
        // The hook runs only after the setter succeeded, and a put always leaves *result empty.
        if (m_after_put) m_after_put(object, p);
        if (result) *result = Variant();
        return core::S_OK;
    }
    // DISPATCH_METHOD also reads a property, so calling a property as a method returns its value.
    if (!(flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD))) return core::DISP_E_MEMBERNOTFOUND;
    if (!p.get) return report(Error::from(core::CTL_E_GETNOTSUPPORTED), excep);
    if (!params.args.empty()) return core::DISP_E_BADPARAMCOUNT;
    auto value = p.get(object);
    if (value.is_error()) return report(value.error(), excep);
    if (result) *result = value.release_value();
    return core::S_OK;
}

HRESULT DispatchTableCore::invoke_method(const MethodEntry& m, void* object, DispParams& params,
                                         Variant* result, ExcepInfo* excep) const {
    // Fewer arguments than declared pass when the rest are optional; more is always a count error.
    if (params.args.size() > m.params.size()) return core::DISP_E_BADPARAMCOUNT;
    std::vector<Variant> args = params.args; // by-reference Variants keep pointing at the caller's values
    for (std::size_t i = 0; i < m.params.size(); ++i) {
        const ParamDescription& declared = m.params[i];
        if (i < args.size() && !args[i].is_missing()) continue;
        // Example: with (a, b optional), no arguments fails with DISP_E_BADPARAMCOUNT, while a
        // missing marker in a's slot fails with DISP_E_PARAMNOTOPTIONAL.
        if (declared.optional == Optional::No)
            return i < args.size() ? core::DISP_E_PARAMNOTOPTIONAL : core::DISP_E_BADPARAMCOUNT;
        // An optional parameter without a default gets the missing marker, so the call receives
        // exactly m.params.size() arguments.
        Variant fill = declared.default_value ? *declared.default_value : Variant::missing();
        if (i < args.size())
            args[i] = std::move(fill);
        else
            args.push_back(std::move(fill));
    }
    auto value = m.call(object, args);
    if (value.is_error()) return report(value.error(), excep);
    // A void method returns empty whatever its function produced.
    if (result) *result = m.result.vt == VT_VOID ? Variant() : value.release_value();
    return core::S_OK;
}

HRESULT DispatchTableCore::ids_of_names(std::span<const std::u16string> names, DISPID* ids) const {
    // Looks names up in the description, which builds the descriptions on first call.
    return interface_description()->ids_of_names(names, ids);
}

core::Result<Variant> DispatchTableCore::get(void* object, DISPID id) const {
    const PropertyEntry* p = property(id);
    if (!p) return Error::from(core::DISP_E_MEMBERNOTFOUND);
    if (!p->get) return Error::from(core::CTL_E_GETNOTSUPPORTED);
    return p->get(object);
}

core::Status DispatchTableCore::put(void* object, DISPID id, const Variant& value) const {
    const PropertyEntry* p = property(id);
    if (!p) return Error::from(core::DISP_E_MEMBERNOTFOUND);
    // Unlike invoke, put prefers the plain put and falls back to putref for any value, object or
    // not.
    const auto& setter = p->put ? p->put : p->putref;
    if (!setter) return Error::from(core::CTL_E_SETNOTSUPPORTED);
    FK_TRY(setter(object, value));
    if (m_after_put) m_after_put(object, *p);
    return {};
}

std::vector<const PropertyEntry*> DispatchTableCore::persisted() const {
    std::vector<const PropertyEntry*> list;
    for (const auto& p : m_properties)
        if (p.persist) list.push_back(&p);
    // Declared positions first, in their order; the others after them in declaration order.
    auto place = [](const PropertyEntry* p) {
        // A position of 0 or less sorts last; the stable sort keeps declaration order among
        // equals. Example: A(0), B(2), C(1) give C, B, A.
        return p->persist->position > 0 ? p->persist->position : std::numeric_limits<int>::max();
    };
    std::stable_sort(list.begin(), list.end(), [&](auto* a, auto* b) { return place(a) < place(b); });
    if (m_persist_order.empty()) return list;
    // Keys match with names_equal; unnamed keys rank after all named ones and keep their
    // first-pass order.
    auto rank = [&](const PropertyEntry* p) {
        for (std::size_t i = 0; i < m_persist_order.size(); ++i)
            if (names_equal(m_persist_order[i], p->persist->key)) return i;
        return m_persist_order.size();
    };
    // Rank decides first, so set_persist_order overrides declared positions; positions only order
    // properties of equal rank.
    std::stable_sort(list.begin(), list.end(), [&](auto* a, auto* b) { return rank(a) < rank(b); });
    return list;
}

Variant DispatchTableCore::persist_default(const PropertyEntry& entry, void* object) const {
    auto value = checked_persist_default(entry, object);
    // Any failure of a checked default is dropped for an empty Variant.
    return value ? value.release_value() : Variant();
}

core::Result<Variant> DispatchTableCore::checked_persist_default(const PropertyEntry& entry, void* object) const {
    // A checked default function wins over a plain one, which wins over the fixed default.
    if (!entry.persist) return Variant();
    if (entry.persist->checked_default_for) return entry.persist->checked_default_for(object);
    if (entry.persist->default_for) return entry.persist->default_for(object);
    return entry.persist->default_value;
}

std::shared_ptr<const InterfaceDescription> DispatchTableCore::interface_description() const {
    // Both descriptions are built together, once; entries added later never appear, and concurrent
    // first calls wait for the build.
    std::call_once(m_built, [this] {
        auto dispatch = std::make_shared<InterfaceDescription>();
        dispatch->iid = m_interface_iid;
        dispatch->name = m_interface_name;
        dispatch->kind = InterfaceKind::Dispatch;
        for (const auto& p : m_properties) {
            // Each accessor present becomes a separate member with the same dispid: a get returns
            // the property type, a put or putref takes one parameter.
            auto add = [&](MemberKind kind) {
                MemberDescription member;
                member.dispid = p.dispid;
                member.name = p.name;
                member.kind = kind;
                member.description = p.description;
                member.hidden = p.hidden;
                if (kind == MemberKind::PropertyGet) {
                    member.result = p.type;
                } else {
                    ParamDescription value;
                    value.name = u"value";
                    value.type = p.type;
                    value.by_ref = kind == MemberKind::PropertyPutRef ? ByRef::Yes : p.put_by_ref;
                    member.params.push_back(std::move(value));
                }
                dispatch->members.push_back(std::move(member));
            };
            if (p.get) add(MemberKind::PropertyGet);
            if (p.put) add(MemberKind::PropertyPut);
            if (p.putref) add(MemberKind::PropertyPutRef);
        }
        for (const auto& m : m_methods) {
            dispatch->members.push_back(MemberDescription{m.dispid, m.name, MemberKind::Method, m.params,
                                                          m.result, m.description, m.hidden});
        }
        auto events = std::make_shared<InterfaceDescription>();
        events->iid = m_events_iid;
        events->name = m_events_name;
        events->kind = InterfaceKind::Events;
        for (const auto& e : m_events) {
            // Events become void methods of the events interface, never hidden.
            events->members.push_back(MemberDescription{e.dispid, e.name, MemberKind::Method, e.params,
                                                        TypeDesc{VT_VOID, {}}, e.description, false});
        }
        m_interface = std::move(dispatch);
        m_events_interface = std::move(events);
    });
    return m_interface;
}

std::shared_ptr<const InterfaceDescription> DispatchTableCore::events_description() const {
    // Called for its effect: the events description exists only after the build has run.
    interface_description();
    return m_events_interface;
}

// The coclass shares the table's built descriptions, building them if needed.
std::shared_ptr<CoclassDescription> describe_coclass(const DispatchTableCore& table, CLSID clsid,
                                                     std::u16string name, CoclassFlag flags) {
    auto coclass = std::make_shared<CoclassDescription>();
    coclass->clsid = clsid;
    coclass->name = std::move(name);
    coclass->flags = flags;
    coclass->default_interface = table.interface_description();
    coclass->default_events = table.events_description();
    return coclass;
}

} // namespace fk::com
