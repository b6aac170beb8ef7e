#pragma once

// The module side of user controls: a module lists its classes once and its four entry points
// are a few lines.
//
//   static fk::vb::ControlModule module({fk::vb::ControlModule::of<Txt>(Txt::class_info(), u"Tessela txt")},
//                                       fk::vb::TypeLibraryInfo{libid, u"Tessela"});
//   FK_CONTROL_MODULE_EXPORTS(module)
//
// DllRegisterServer registers the type library and each class (ProgID "Library.Class", flagged as
// a control, as a simple frame for containers) with the module's own path; DllGetClassObject hands
// out a class factory whose objects count in the module's life; DllCanUnloadNow answers from it.

#include "platform/automation/ClassFactory.h"
#include "platform/automation/ModuleLoader.h"
#include "platform/runtime/controls/UserControl.h"

#include <functional>
#include <vector>

namespace fk::vb {

struct TypeLibraryInfo {
    core::Guid libid;
    core::String name;
    std::uint16_t major = 1;
    std::uint16_t minor = 0;
    // The library's descriptions (enumerations, interfaces), handed to each object the module
    // creates, so that a tool can describe the class (regctl describe).
    std::function<std::shared_ptr<const com::TypeLibrary>()> description{};
};

class ControlModule {
public:
    struct Class {
        UserControlClassInfo info;
        core::String user_type_name;
        std::function<core::Result<com::ComPtr<com::IUnknown>>(com::ModuleLife& life)> create;
    };

    // A class whose objects are `new T()` counted in the module's life.
    template <typename T>
    static Class of(UserControlClassInfo info, core::String user_type_name) {
        return Class{std::move(info), std::move(user_type_name),
                     [](com::ModuleLife& life) -> core::Result<com::ComPtr<com::IUnknown>> {
                         auto object = com::make_com_in<T>(life);
                         FK_TRY(object->construct());
                         return com::ComPtr<com::IUnknown>(object->unknown());
                     }};
    }

    ControlModule(std::vector<Class> classes, std::optional<TypeLibraryInfo> library = std::nullopt);

    com::ModuleLife& life() { return m_life; }
    const std::vector<Class>& classes() const { return m_classes; }

    // The bodies of the four entry points; module_address is an address inside the module.
    core::HRESULT register_server(const void* module_address) const;
    core::HRESULT unregister_server(const void* module_address) const;
    core::HRESULT get_class_object(const core::CLSID& clsid, const core::IID& iid, void** out);
    core::HRESULT can_unload_now() const;

private:
    std::vector<Class> m_classes;
    std::optional<TypeLibraryInfo> m_library;
    com::ModuleLife m_life;
};

} // namespace fk::vb

// Defines the module's four exported entry points on a ControlModule object.
#define FK_CONTROL_MODULE_EXPORTS(module)                                                                    \
    FK_MODULE_EXPORT fk::core::HRESULT DllRegisterServer() {                                                 \
        return (module).register_server(reinterpret_cast<const void*>(&DllRegisterServer));                  \
    }                                                                                                        \
    FK_MODULE_EXPORT fk::core::HRESULT DllUnregisterServer() {                                               \
        return (module).unregister_server(reinterpret_cast<const void*>(&DllRegisterServer));                \
    }                                                                                                        \
    FK_MODULE_EXPORT fk::core::HRESULT DllGetClassObject(const fk::core::CLSID& clsid,                       \
                                                         const fk::core::IID& iid, void** out) {             \
        return (module).get_class_object(clsid, iid, out);                                                   \
    }                                                                                                        \
    FK_MODULE_EXPORT fk::core::HRESULT DllCanUnloadNow() {                                                   \
        return (module).can_unload_now();                                                                    \
    }
