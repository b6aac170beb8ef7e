#pragma once

#include "platform/core/Guid.h"
#include "platform/core/Result.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace fk::com {

// What a class registers besides its module path.
enum class ClassFlags : std::uint32_t {
    None = 0,
    Control = 1,     // an ActiveX control ("Control" key)
    Insertable = 2,  // offered in insert-object lists ("Insertable" key)
    SimpleFrame = 4, // a container that accepts child controls ("SimpleFrame" key)
};
constexpr ClassFlags operator|(ClassFlags a, ClassFlags b) {
    return ClassFlags(std::uint32_t(a) | std::uint32_t(b));
}
constexpr bool has_flag(ClassFlags set, ClassFlags flag) {
    return (std::uint32_t(set) & std::uint32_t(flag)) != 0;
}

// One class of a module, as its DllRegisterServer registers it. module_address is any address inside
// the module (pass &DllRegisterServer): the module's path is found from it.
struct ClassRegistration {
    core::CLSID clsid;
    std::u16string progid;         // "LUMORA.LumoraCtrl.1"
    std::u16string user_type_name; // "Lumora Control"
    const void* module_address = nullptr;
    ClassFlags flags = ClassFlags::None;
    std::uint32_t misc_status = 0; // OLEMISC_* bits, 0 for none
    std::u16string threading_model = u"Apartment";
    std::optional<core::Guid> type_library; // the library that describes the class
    std::uint16_t type_library_major = 1;
    std::uint16_t type_library_minor = 0;
};

struct TypeLibraryRegistration {
    core::Guid libid;
    std::uint16_t major = 1;
    std::uint16_t minor = 0;
    std::u16string name; // the library's help string
    const void* module_address = nullptr;
};

// The entries written (registry key layout, all under the registry root):
//   CLSID\{clsid}                    "" = user type name
//   CLSID\{clsid}\InprocServer32     "" = module path, "ThreadingModel" = threading model
//   CLSID\{clsid}\ProgID             "" = ProgID
//   CLSID\{clsid}\Control, \Insertable, \SimpleFrame   (present when flagged)
//   CLSID\{clsid}\MiscStatus         "" = misc status in decimal (when not 0)
//   CLSID\{clsid}\TypeLib            "" = {libid};  CLSID\{clsid}\Version "" = "1.0"
//   ProgID                           "" = user type name;  ProgID\CLSID "" = {clsid}
//   TypeLib\{libid}\1.0              "" = name;  TypeLib\{libid}\1.0\0\linux "" = module path
// Registering again replaces the class's entries, so twice leaves the same entries as once.
// Each call is one registry transaction (and part of the caller's when one is open).
core::Status register_class(const ClassRegistration& registration);
// Removes the class key and its ProgID key (only when that ProgID names this class). Succeeds when
// nothing was registered.
core::Status unregister_class(const core::CLSID& clsid);
core::Status register_type_library(const TypeLibraryRegistration& registration);
core::Status unregister_type_library(const core::Guid& libid, std::uint16_t major, std::uint16_t minor);

// The usual body of DllRegisterServer / DllUnregisterServer: the type library first, then each class,
// all in one transaction; SELFREG_E_TYPELIB or SELFREG_E_CLASS when a step fails (and then nothing
// of it is kept), S_OK otherwise.
core::HRESULT register_server(const std::optional<TypeLibraryRegistration>& library,
                              std::span<const ClassRegistration> classes);
core::HRESULT unregister_server(const std::optional<TypeLibraryRegistration>& library,
                                std::span<const ClassRegistration> classes);

// The path of the shared library that holds `address`.
core::Result<std::string> module_path_of(const void* address);

// A class as the registry lists it.
struct RegisteredClass {
    core::CLSID clsid;
    std::u16string progid;
    std::u16string user_type_name;
    std::string module_path;
    ClassFlags flags = ClassFlags::None;
};
core::Result<std::vector<RegisteredClass>> registered_classes();

} // namespace fk::com
