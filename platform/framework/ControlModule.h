#pragma once

// The module object of a control module: its instance handle, its application name, the count of
// its live objects and server locks, its resources (strings, dialog templates, icons, type library)
// and its class factories. A module defines one, as a global object:
//
//   class CLumoraApp : public fk::framework::COleControlModule { ... };
//   CLumoraApp theApp;
//   FK_OLE_CONTROL_MODULE_ENTRY_POINTS()     // DllGetClassObject and DllCanUnloadNow
//
// Modules, factories and resources are found by the module's instance handle (the address at which
// the module is loaded), so that several control modules share the one platform library.

#include "platform/automation/ComObject.h"
#include "platform/automation/ModuleLife.h"
#include "platform/automation/ModuleLoader.h"
#include "platform/automation/TypeInfo.h"
#include "platform/core/Guid.h"
#include "platform/core/Result.h"
#include "platform/core/WinTypes.h"
#include "platform/gdi/Surface.h"
#include "platform/window/widgets/DialogTemplate.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fk::framework {

using win::HICON;
using win::HINSTANCE;
using win::UINT;

class COleObjectFactoryEx;

// The instance handle of the module holding `address` (its load address); null for none.
HINSTANCE instance_of_address(const void* address);
// The module's file name without a "lib" prefix and without its extension: "Lumora" for libLumora.so.
std::u16string app_name_of(HINSTANCE instance);

namespace detail {
// An object of the module that includes this header. Control modules are built with hidden
// visibility, so each has its own copy; the platform library itself never calls this.
inline const void* module_anchor() {
    static const char anchor = 0;
    return &anchor;
}
} // namespace detail

// The instance handle of the calling module.
inline HINSTANCE AfxGetInstanceHandle() {
    return instance_of_address(detail::module_anchor());
}

// The type library a module carries as a resource.
struct TypeLibraryResource {
    core::Guid libid;
    std::uint16_t major = 1;
    std::uint16_t minor = 0;
    std::u16string name;        // LUMORALib
    std::u16string help_string; // the library's description, registered as its name
    std::u16string help_file;
    // What the library describes (interfaces with their help strings, classes with their flags);
    // null when the module describes its classes only through their dispatch maps.
    std::shared_ptr<const com::TypeLibrary> contents;
};

// The module's version resource: numeric file and product versions and the usual strings.
struct VersionInfoResource {
    std::uint16_t file_version[4] = {0, 0, 0, 0};
    std::uint16_t product_version[4] = {0, 0, 0, 0};
    // "FileDescription", "ProductName", "InternalName", "OriginalFilename", ... in the order given.
    std::vector<std::pair<std::u16string, std::u16string>> strings;
    // The value of a string entry, or null.
    const std::u16string* string(std::u16string_view name) const {
        for (const auto& [key, value] : strings)
            if (key == name) return &value;
        return nullptr;
    }
};

class COleControlModule {
public:
    COleControlModule();
    virtual ~COleControlModule();
    COleControlModule(const COleControlModule&) = delete;
    COleControlModule& operator=(const COleControlModule&) = delete;

    HINSTANCE instance() const { return m_hInstance; }
    // The application name: the module's file name without "lib" and extension.
    const std::u16string& app_name() const { return m_pszAppName; }
    com::ModuleLife& life() { return m_life; }

    // DllCanUnloadNow: S_OK when no object of the module lives and no lock is held.
    core::HRESULT can_unload_now() const { return m_life.can_unload() ? core::S_OK : core::S_FALSE; }
    // DllGetClassObject: the one factory object of the class.
    core::HRESULT get_class_object(const core::CLSID& clsid, const core::IID& iid, void** out);
    // Registers or removes every class factory of the module (each factory's UpdateRegistry).
    bool update_registry_all(bool register_classes);

    // ---- Resources ----
    void add_string(UINT id, std::u16string text) { m_strings[id] = std::move(text); }
    void add_dialog(UINT id, win::DialogTemplate dialog) { m_dialogs[id] = std::move(dialog); }
    // An icon from the top-left 32 x 32 pixels of `image`; pixels of colour `transparent` are not drawn.
    void add_icon(UINT id, gdi::Surface image, std::uint32_t transparent = 0xFF00FF);
    void set_type_library(TypeLibraryResource library) { m_type_library = std::move(library); }
    // A bitmap resource (the toolbox bitmap, for instance).
    void add_bitmap(UINT id, gdi::Surface image) { m_bitmaps.insert_or_assign(id, std::move(image)); }
    void set_version_info(VersionInfoResource info) { m_version_info = std::move(info); }

    const std::u16string* string(UINT id) const;
    const win::DialogTemplate* dialog(UINT id) const;
    // A new icon of the resource (the caller destroys it), or null.
    HICON create_icon(UINT id) const;
    const std::optional<TypeLibraryResource>& type_library() const { return m_type_library; }
    const gdi::Surface* bitmap(UINT id) const {
        auto it = m_bitmaps.find(id);
        return it == m_bitmaps.end() ? nullptr : &it->second;
    }
    const std::optional<VersionInfoResource>& version_info() const { return m_version_info; }

    // The factories of the module, in the order they were made.
    std::vector<COleObjectFactoryEx*> factories() const;

private:
    HINSTANCE m_hInstance = nullptr;
    std::u16string m_pszAppName;
    com::ModuleLife m_life;
    std::map<UINT, std::u16string> m_strings;
    std::map<UINT, win::DialogTemplate> m_dialogs;
    struct Icon {
        gdi::Surface image;
        std::uint32_t transparent;
    };
    std::map<UINT, Icon> m_icons;
    std::optional<TypeLibraryResource> m_type_library;
    std::map<UINT, gdi::Surface> m_bitmaps;
    std::optional<VersionInfoResource> m_version_info;
};

// The module object of a loaded module, by its instance handle; null when none is known.
COleControlModule* module_of_instance(HINSTANCE instance);

// The application name of the calling module ("Lumora").
inline std::u16string AfxGetAppName() {
    return app_name_of(AfxGetInstanceHandle());
}

// The framework's DllGetClassObject and DllCanUnloadNow for the module holding `module_address`.
core::HRESULT AfxDllGetClassObject(const void* module_address, const core::CLSID& clsid, const core::IID& iid,
                                   void** out);
core::HRESULT AfxDllCanUnloadNow(const void* module_address);

// A string resource of the module (empty when absent).
std::u16string load_string(HINSTANCE instance, UINT id);

namespace detail {
// Module objects and factories register themselves under their module's instance handle.
void register_module(HINSTANCE instance, COleControlModule* module);
void unregister_module(HINSTANCE instance, COleControlModule* module);
void register_factory(HINSTANCE instance, COleObjectFactoryEx* factory);
void unregister_factory(HINSTANCE instance, COleObjectFactoryEx* factory);
std::vector<COleObjectFactoryEx*> factories_of(HINSTANCE instance);
} // namespace detail

} // namespace fk::framework

// Exports the framework's DllGetClassObject and DllCanUnloadNow from a control module; the module
// writes its own DllRegisterServer and DllUnregisterServer.
#define FK_OLE_CONTROL_MODULE_ENTRY_POINTS()                                                                 \
    FK_MODULE_EXPORT fk::core::HRESULT DllGetClassObject(const fk::core::CLSID& clsid,                       \
                                                         const fk::core::IID& iid, void** out) {             \
        return fk::framework::AfxDllGetClassObject(reinterpret_cast<const void*>(&DllGetClassObject), clsid, \
                                                   iid, out);                                                \
    }                                                                                                        \
    FK_MODULE_EXPORT fk::core::HRESULT DllCanUnloadNow() {                                                   \
        return fk::framework::AfxDllCanUnloadNow(reinterpret_cast<const void*>(&DllCanUnloadNow));           \
    }
