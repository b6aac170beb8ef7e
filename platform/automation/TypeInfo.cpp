/*
 * Implements case-insensitive lookups over type descriptions: members by name or DISPID, parameter
 * ids, enum items, and a library's interfaces, enums and coclasses. Every lookup is a linear scan
 * that returns the first match. Names are compared through fold, so A and a, or À and à, count as
 * the same name.
 */
#include "platform/automation/TypeInfo.h"

#include "platform/core/String.h"

namespace fk::com {

namespace {

// Lower case for ASCII and the Latin-1 letters (À-Þ except ×), enough for the names automation uses.
char16_t fold(char16_t c) {
    if (c >= u'A' && c <= u'Z') return char16_t(c + 32);
    // 0xD7 is skipped because it is not a letter; 0xDF and above are left unchanged.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return char16_t(c + 32);
    return c;
}

} // namespace

bool names_equal(std::u16string_view a, std::u16string_view b) {
    // Strings of different lengths can never match, since fold maps each unit to exactly one unit.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

const MemberDescription* InterfaceDescription::find(std::u16string_view member_name) const {
    for (const auto& m : members)
        if (names_equal(m.name, member_name)) return &m;
    return nullptr;
}

const MemberDescription* InterfaceDescription::find(DISPID id, std::optional<MemberKind> member_kind) const {
    for (const auto& m : members)
        if (m.dispid == id && (!member_kind || m.kind == *member_kind)) return &m;
    return nullptr;
}

HRESULT InterfaceDescription::ids_of_names(std::span<const std::u16string> names, DISPID* ids) const {
    if (names.empty()) return core::E_INVALIDARG;
    if (!ids) return core::E_POINTER;
    for (std::size_t i = 0; i < names.size(); ++i)
        ids[i] = DISPID_UNKNOWN;
    const MemberDescription* member = find(names[0]);
    // An unknown member name fails the whole call, and the parameter names are never looked at.
    if (!member) return core::DISP_E_UNKNOWNNAME;
    ids[0] = member->dispid;
    HRESULT hr = core::S_OK;
    for (std::size_t i = 1; i < names.size(); ++i) {
        // Parameter names are looked up in every member of that name (get and put differ in params).
        bool found = false;
        for (const auto& m : members) {
            if (!names_equal(m.name, names[0])) continue;
            for (std::size_t p = 0; p < m.params.size() && !found; ++p) {
                if (names_equal(m.params[p].name, names[i])) {
                    // A parameter's id is its position in that member's list; e.g. the second
                    // parameter gets 1.
                    ids[i] = DISPID(p);
                    found = true;
                }
            }
            if (found) break;
        }
        // A missing parameter name makes the result DISP_E_UNKNOWNNAME, but the loop goes on, so
        // the other ids are still filled.
        if (!found) hr = core::DISP_E_UNKNOWNNAME;
    }
    return hr;
}

std::vector<std::u16string> InterfaceDescription::member_names() const {
    std::vector<std::u16string> names;
    for (const auto& m : members) {
        bool seen = false;
        for (const auto& n : names)
            seen = seen || names_equal(n, m.name);
        if (!seen) names.push_back(m.name);
    }
    return names;
}

std::optional<std::int32_t> EnumDescription::value_of(std::u16string_view item_name) const {
    for (const auto& item : items)
        if (names_equal(item.name, item_name)) return item.value;
    return std::nullopt;
}

const EnumItem* EnumDescription::item_for(std::int32_t value) const {
    for (const auto& item : items)
        if (item.value == value) return &item;
    return nullptr;
}

const InterfaceDescription* TypeLibrary::find_interface(std::u16string_view interface_name) const {
    for (const auto& i : interfaces)
        if (names_equal(i->name, interface_name)) return i.get();
    return nullptr;
}

const InterfaceDescription* TypeLibrary::find_interface(const IID& iid) const {
    for (const auto& i : interfaces)
        if (i->iid == iid) return i.get();
    return nullptr;
}

const EnumDescription* TypeLibrary::find_enum(std::u16string_view enum_name) const {
    for (const auto& e : enums)
        if (names_equal(e->name, enum_name)) return e.get();
    return nullptr;
}

const CoclassDescription* TypeLibrary::find_coclass(std::u16string_view class_name) const {
    for (const auto& c : coclasses)
        if (names_equal(c->name, class_name)) return c.get();
    return nullptr;
}

const CoclassDescription* TypeLibrary::find_coclass(const CLSID& clsid) const {
    for (const auto& c : coclasses)
        if (c->clsid == clsid) return c.get();
    return nullptr;
}

std::u16string TypeLibrary::version_string() const {
    // E.g. major 2 and minor 0 give 2.0.
    return core::from_utf8(std::to_string(major_version) + "." + std::to_string(minor_version));
}

} // namespace fk::com
