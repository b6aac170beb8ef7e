#pragma once

#include "platform/automation/Dispatch.h"
#include "platform/automation/Variant.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fk::com {

// The type of a parameter, result or property: a Variant type, or VT_USERDEFINED with the name of
// an enumeration or interface ("Formatar", "Font"). by_ref marks a by-reference parameter.
struct TypeDesc {
    VARTYPE vt = VT_VARIANT;
    std::u16string user_type;
    bool operator==(const TypeDesc&) const = default;
};

enum class ParamDirection : std::uint8_t { In, Out, InOut };
enum class ByRef : std::uint8_t { No, Yes };
enum class Optional : std::uint8_t { No, Yes };

struct ParamDescription {
    std::u16string name;
    TypeDesc type;
    ByRef by_ref = ByRef::No;
    ParamDirection direction = ParamDirection::In;
    Optional optional = Optional::No;
    std::optional<Variant> default_value;
};

enum class MemberKind : std::uint8_t { Method, PropertyGet, PropertyPut, PropertyPutRef };

// One entry of a dispatch interface. A property with a get and a put is two members with one id.
struct MemberDescription {
    DISPID dispid = DISPID_UNKNOWN;
    std::u16string name;
    MemberKind kind = MemberKind::Method;
    std::vector<ParamDescription> params; // for a put, the last is the new value
    TypeDesc result{VT_VOID, {}};
    std::u16string description;
    bool hidden = false;
};

enum class InterfaceKind : std::uint8_t { Dispatch, Events };

// A dispatch or event interface: members with dispatch ids, names and parameter names and types.
class InterfaceDescription {
public:
    IID iid;
    std::u16string name;
    InterfaceKind kind = InterfaceKind::Dispatch;
    std::vector<MemberDescription> members;
    std::u16string description; // the interface's help string

    // The first member with this name (case-insensitive, accented letters included), or nullptr.
    const MemberDescription* find(std::u16string_view name) const;
    // The first member with this id and kind (any kind when kind is nullopt), or nullptr.
    const MemberDescription* find(DISPID id, std::optional<MemberKind> kind = std::nullopt) const;
    // GetIDsOfNames by this description: ids[0] the member, ids[i] the parameter names[i].
    HRESULT ids_of_names(std::span<const std::u16string> names, DISPID* ids) const;
    // Distinct member names in declaration order (a property once).
    std::vector<std::u16string> member_names() const;
};

// A public enumeration; item names may hold spaces and accented letters ("Data e Hora").
struct EnumItem {
    std::u16string name;
    std::int32_t value = 0;
};
class EnumDescription {
public:
    std::u16string name;
    std::vector<EnumItem> items;

    std::optional<std::int32_t> value_of(std::u16string_view item_name) const; // case-insensitive
    const EnumItem* item_for(std::int32_t value) const;
};

enum class CoclassFlag : std::uint32_t {
    None = 0,
    Creatable = 1,   // may be created by the class factory
    Control = 2,     // an ActiveX control
    SimpleFrame = 4, // a container that accepts child controls
    Hidden = 8,
    Licensed = 16,
};
constexpr CoclassFlag operator|(CoclassFlag a, CoclassFlag b) {
    return CoclassFlag(std::uint32_t(a) | std::uint32_t(b));
}
constexpr bool has_flag(CoclassFlag set, CoclassFlag flag) {
    return (std::uint32_t(set) & std::uint32_t(flag)) != 0;
}

// A creatable class: its default dispatch interface and default event interface.
struct CoclassDescription {
    CLSID clsid;
    std::u16string name;
    CoclassFlag flags = CoclassFlag::Creatable;
    std::shared_ptr<const InterfaceDescription> default_interface;
    std::shared_ptr<const InterfaceDescription> default_events;
    std::u16string description;
};

// A type library: id, name, version and the descriptions it holds.
class TypeLibrary {
public:
    Guid guid;
    std::u16string name;
    std::uint16_t major_version = 1;
    std::uint16_t minor_version = 0;
    std::u16string description;
    std::vector<std::shared_ptr<const InterfaceDescription>> interfaces;
    std::vector<std::shared_ptr<const EnumDescription>> enums;
    std::vector<std::shared_ptr<const CoclassDescription>> coclasses;

    // Lookups by name (case-insensitive) or id; nullptr when absent.
    const InterfaceDescription* find_interface(std::u16string_view name) const;
    const InterfaceDescription* find_interface(const IID& iid) const;
    const EnumDescription* find_enum(std::u16string_view name) const;
    const CoclassDescription* find_coclass(std::u16string_view name) const;
    const CoclassDescription* find_coclass(const CLSID& clsid) const;
    // "1.0"
    std::u16string version_string() const;
};

// Case-insensitive name comparison for automation names: ASCII and Latin-1 letters (á = Á).
bool names_equal(std::u16string_view a, std::u16string_view b);

} // namespace fk::com
