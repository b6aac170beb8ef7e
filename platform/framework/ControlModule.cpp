/*
 * Keeps a process-wide table, keyed by instance handle, of each loaded control module's module
 * object and class factories. It resolves handles from addresses with dladdr, so entry points,
 * resources and factories are found for the module that owns a given address. Module objects and
 * factories register in their constructors and unregister in their destructors. An entry is erased
 * only once its module pointer is null and its factory list is empty, so either may go first. The
 * exported DllGetClassObject and DllCanUnloadNow reach the module found this way.
 */
#include "platform/framework/ControlModule.h"

#include "platform/core/String.h"
#include "platform/framework/ObjectFactory.h"
#include "platform/window/widgets/Icon.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace fk::framework {

namespace {

struct ModuleEntry {
    COleControlModule* module = nullptr;
    std::vector<COleObjectFactoryEx*> factories;
};

// Module objects and factories are made by the modules' static constructors and go with their
// static destructors (dlclose), in any order relative to each other.
struct ModuleTable {
    // Every access to entries holds this mutex; factories_of returns a copy, so callers iterate
    // without it.
    std::mutex mutex;
    std::map<HINSTANCE, ModuleEntry> entries;
};

ModuleTable& table() {
    // Never deleted, so the table is still valid when static destructors unregister during dlclose
    // or process exit.
    static ModuleTable* t = new ModuleTable; // outlives every module's static destructors
    return *t;
}

} // namespace

HINSTANCE instance_of_address(const void* address) {
    Dl_info info{};
    if (!address || dladdr(address, &info) == 0) return nullptr;
    // dli_fbase is the load address, used as the instance handle; dladdr returning 0 means the
    // address is in no loaded object.
    return static_cast<HINSTANCE>(info.dli_fbase);
}

std::u16string app_name_of(HINSTANCE instance) {
    Dl_info info{};
    // The handle is itself an address inside the module, so dladdr on it finds the module's file
    // name.
    if (!instance || dladdr(instance, &info) == 0 || !info.dli_fname) return {};
    std::string name = std::filesystem::path(info.dli_fname).filename().string();
    // Everything from the first dot is cut: libFoo.so.1 becomes libFoo, then Foo on the next line;
    // a name starting with a dot is kept whole.
    if (auto dot = name.find('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    // size > 3 keeps a file named exactly lib from becoming empty.
    if (name.size() > 3 && name.rfind("lib", 0) == 0) name.erase(0, 3);
    return core::from_utf8(name);
}

namespace detail {

void register_module(HINSTANCE instance, COleControlModule* module) {
    std::lock_guard lock(table().mutex);
    // operator[] creates the entry if no factory has; a second module object for the same handle
    // replaces the first.
    table().entries[instance].module = module;
}

void unregister_module(HINSTANCE instance, COleControlModule* module) {
    std::lock_guard lock(table().mutex);
    auto found = table().entries.find(instance);
    // A module object that is not the registered one leaves the entry untouched.
    if (found == table().entries.end() || found->second.module != module) return;
    found->second.module = nullptr;
    if (found->second.factories.empty()) table().entries.erase(found);
}

void register_factory(HINSTANCE instance, COleObjectFactoryEx* factory) {
    std::lock_guard lock(table().mutex);
    table().entries[instance].factories.push_back(factory);
}

void unregister_factory(HINSTANCE instance, COleObjectFactoryEx* factory) {
    std::lock_guard lock(table().mutex);
    auto found = table().entries.find(instance);
    if (found == table().entries.end()) return;
    auto& list = found->second.factories;
    list.erase(std::remove(list.begin(), list.end(), factory), list.end());
    // The entry stays while its module object is registered, even with no factories.
    if (list.empty() && !found->second.module) table().entries.erase(found);
}

std::vector<COleObjectFactoryEx*> factories_of(HINSTANCE instance) {
    std::lock_guard lock(table().mutex);
    auto found = table().entries.find(instance);
    return found == table().entries.end() ? std::vector<COleObjectFactoryEx*>{} : found->second.factories;
}

} // namespace detail

COleControlModule* module_of_instance(HINSTANCE instance) {
    std::lock_guard lock(table().mutex);
    auto found = table().entries.find(instance);
    return found == table().entries.end() ? nullptr : found->second.module;
}

COleControlModule::COleControlModule() {
    // The module object is a global of its module: its own address tells which module it is.
    m_hInstance = instance_of_address(this);
    m_pszAppName = app_name_of(m_hInstance);
    detail::register_module(m_hInstance, this);
}

COleControlModule::~COleControlModule() {
    detail::unregister_module(m_hInstance, this);
}

std::vector<COleObjectFactoryEx*> COleControlModule::factories() const {
    return detail::factories_of(m_hInstance);
}

core::HRESULT COleControlModule::get_class_object(const core::CLSID& clsid, const core::IID& iid, void** out) {
    if (!out) return core::E_POINTER;
    *out = nullptr;
    // factories() is a snapshot, so no lock is held while factories run; the first factory with a
    // matching CLSID answers and later duplicates are never consulted.
    for (COleObjectFactoryEx* factory : factories()) {
        if (factory->clsid() != clsid) continue;
        auto object = factory->class_factory();
        if (!object) return object.error().code;
        // The interface comes from the factory's object; an unsupported IID yields
        // QueryInterface's error.
        return object.value()->QueryInterface(iid, out);
    }
    return core::CLASS_E_CLASSNOTAVAILABLE;
}

bool COleControlModule::update_registry_all(bool register_classes) {
    bool ok = true;
    for (COleObjectFactoryEx* factory : factories())
        if (!factory->UpdateRegistry(register_classes ? win::TRUE : win::FALSE)) ok = false;
    return ok;
}

void COleControlModule::add_icon(UINT id, gdi::Surface image, std::uint32_t transparent) {
    m_icons[id] = Icon{std::move(image), transparent};
}

const std::u16string* COleControlModule::string(UINT id) const {
    auto found = m_strings.find(id);
    return found == m_strings.end() ? nullptr : &found->second;
}

const win::DialogTemplate* COleControlModule::dialog(UINT id) const {
    auto found = m_dialogs.find(id);
    return found == m_dialogs.end() ? nullptr : &found->second;
}

HICON COleControlModule::create_icon(UINT id) const {
    auto found = m_icons.find(id);
    if (found == m_icons.end()) return nullptr;
    // Each call makes a new icon from the stored surface.
    return window::create_icon(found->second.image, found->second.transparent);
}

std::u16string load_string(HINSTANCE instance, UINT id) {
    COleControlModule* module = module_of_instance(instance);
    const std::u16string* text = module ? module->string(id) : nullptr;
    // An unknown module or id gives an empty string, the same as an empty resource.
    return text ? *text : std::u16string();
}

core::HRESULT AfxDllGetClassObject(const void* module_address, const core::CLSID& clsid, const core::IID& iid,
                                   void** out) {
    if (!out) return core::E_POINTER;
    *out = nullptr;
    // The address lies inside the calling module (the macro passes its own DllGetClassObject),
    // which selects that module's entry.
    HINSTANCE instance = instance_of_address(module_address);
    if (COleControlModule* module = module_of_instance(instance))
        return module->get_class_object(clsid, iid, out);
    return core::CLASS_E_CLASSNOTAVAILABLE;
}

core::HRESULT AfxDllCanUnloadNow(const void* module_address) {
    COleControlModule* module = module_of_instance(instance_of_address(module_address));
    // With no module object registered, the module reports it can be unloaded.
    return module ? module->can_unload_now() : core::S_OK;
}

} // namespace fk::framework
