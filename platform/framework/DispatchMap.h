#pragma once

// A framework control's dispatch and event maps: a com::DispatchTable with the builders a control
// needs, each property declared once and serving dispatch by id and by name, the type description
// and (with .persist(key, default)) the default property exchange:
//
//   map.property_notify(u"PreviewRate", 8, VT_I4, &CLumoraCtrl::m_previewRate,
//                       &CLumoraCtrl::OnPreviewRateChanged);
//   map.property_member(u"CapTimeLimit", 4, VT_I4, &CLumoraCtrl::m_capTimeLimit);   // stored only
//   map.property(u"GetNumDrivers", 18, VT_I4, &CLumoraCtrl::GetGetNumDrivers);      // read-only
//   map.method(u"GetCapStatus", 37, VT_BOOL, &CLumoraCtrl::GetCapStatus, {...});
//   map.stock_about_box();
//   map.event(u"CaptureStart", 1);
//
// Member types: BOOL with VT_BOOL (a set stores exactly 1 for any non-zero automation Boolean and 0
// otherwise; a get answers an automation Boolean), std::int32_t with VT_I4, std::u16string, or
// std::string (8-bit text in the system code page), with VT_BSTR. A change handler runs after the
// converted value is stored, on every set; it returns void or core::Status (an error reaches the
// caller as an automation exception). The set of a read-only property fails with 0x800A017F.
// Every map has the framework's stock Error event (-608), which FireError raises.

#include "platform/automation/DispatchTable.h"
#include "platform/core/String.h"
#include "platform/framework/OleInterfaces.h"

#include <map>
#include <string>
#include <type_traits>

namespace fk::framework {

using com::ByRef;
using com::DispatchTable;
using com::param;
using com::ParamDescription;
using com::Variant;
using com::VARTYPE;

// Reads and writes a property's member without running its change handler (for property exchange).
struct MemberAccess {
    std::function<Variant(void* object)> get;
    std::function<void(void* object, const Variant& value)> set;
};

// The untyped part the control base uses.
class DispatchMapCore {
public:
    virtual ~DispatchMapCore() = default;
    virtual const com::DispatchTableCore& table() const = 0;
    // The member behind a declared member property, or nullptr.
    virtual const MemberAccess* member(DISPID id) const = 0;
};

namespace detail {

template <typename M>
Variant member_value(const M& value, VARTYPE vt) {
    if constexpr (std::is_same_v<M, std::string>) {
        return Variant(core::from_utf8(value));
    } else if constexpr (std::is_integral_v<M>) {
        if (vt == com::VT_BOOL) return Variant(value != 0);
        return Variant(std::int32_t(value));
    } else {
        return com::to_variant(value);
    }
}

// Stores an already-coerced value (of type vt) in a member.
template <typename M>
core::Status store_member(M& member, const Variant& coerced, VARTYPE vt) {
    if constexpr (std::is_same_v<M, std::string>) {
        member = core::to_utf8(coerced.bstr());
    } else if constexpr (std::is_integral_v<M>) {
        if (vt == com::VT_BOOL)
            member = coerced.boolean() ? 1 : 0;
        else
            member = M(FK_TRY(coerced.to_i4()));
    } else {
        member = FK_TRY(com::from_variant<M>(coerced));
    }
    return {};
}

template <typename T, typename H>
core::Status run_handler(T& object, H handler) {
    if constexpr (std::is_same_v<std::invoke_result_t<H, T&>, void>) {
        std::invoke(handler, object);
        return {};
    } else {
        return std::invoke(handler, object);
    }
}

} // namespace detail

template <typename T>
class DispatchMap final : public DispatchTable<T>, public DispatchMapCore {
public:
    using PropertyRef = typename DispatchTable<T>::PropertyRef;

    DispatchMap(std::u16string interface_name, core::IID interface_iid, std::u16string events_name,
                core::IID events_iid)
        : DispatchTable<T>(std::move(interface_name), interface_iid, std::move(events_name), events_iid) {
        // The stock Error event, raised by FireError.
        this->event(u"Error", DISPID_ERROREVENT,
                    {param(u"Number", com::VT_I2), param(u"Description", com::VT_BSTR, ByRef::Yes),
                     param(u"Scode", com::VT_I4), param(u"Source", com::VT_BSTR),
                     param(u"HelpFile", com::VT_BSTR), param(u"HelpContext", com::VT_I4),
                     param(u"CancelDisplay", com::VT_BOOL, ByRef::Yes)});
    }

    const com::DispatchTableCore& table() const override { return *this; }
    const MemberAccess* member(DISPID id) const override {
        auto found = m_members.find(id);
        return found == m_members.end() ? nullptr : &found->second;
    }

    // A property kept in a member; `handler` runs after every set through dispatch.
    template <typename M, typename H>
    PropertyRef property_notify(std::u16string name, DISPID id, VARTYPE vt, M T::*member, H handler) {
        return add_member(std::move(name), id, vt, member, [handler](T& object) {
            return detail::run_handler(object, handler);
        });
    }
    // A property kept in a member without change handler (stored only).
    template <typename M>
    PropertyRef property_member(std::u16string name, DISPID id, VARTYPE vt, M T::*member) {
        return add_member(std::move(name), id, vt, member, nullptr);
    }
    using DispatchTable<T>::property;

    // The stock AboutBox method (-552), which calls the control's AboutBox().
    void stock_about_box() {
        this->method(u"AboutBox", com::DISPID_ABOUTBOX, com::VT_VOID, &T::AboutBox);
    }

private:
    template <typename M>
    PropertyRef add_member(std::u16string name, DISPID id, VARTYPE vt, M T::*member,
                           std::function<core::Status(T&)> handler) {
        com::PropertyEntry entry;
        entry.dispid = id;
        entry.name = std::move(name);
        entry.type = com::TypeDesc{vt, {}};
        entry.get = [member, vt](void* object) -> core::Result<Variant> {
            return detail::member_value(static_cast<T*>(object)->*member, vt);
        };
        entry.put = [member, vt, handler](void* object, const Variant& value) -> core::Status {
            Variant coerced = FK_TRY(com::coerce_to_declared(value.deref(), vt));
            T& self = *static_cast<T*>(object);
            FK_TRY(detail::store_member(self.*member, coerced, vt));
            if (handler) return handler(self);
            return {};
        };
        m_members[id] = MemberAccess{
            [member, vt](void* object) { return detail::member_value(static_cast<T*>(object)->*member, vt); },
            [member, vt](void* object, const Variant& value) {
                auto coerced = com::coerce_to_declared(value.deref(), vt);
                if (coerced) (void)detail::store_member(static_cast<T*>(object)->*member, coerced.value(), vt);
            }};
        return PropertyRef(this->add_property(std::move(entry)));
    }

    std::map<DISPID, MemberAccess> m_members;
};

} // namespace fk::framework
