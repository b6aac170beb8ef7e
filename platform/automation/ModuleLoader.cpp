/*
 * Loads control modules with dlopen, binds their four exported entry points and caches them by
 * path in a process-wide loader. ModuleLoader turns a CLSID or ProgID into a module path through
 * the process registry, loads or reuses that module, asks it for a class factory and creates the
 * object. Registration entry points run inside a registry transaction. free_unused_modules drops
 * cache entries that nothing else holds and whose module agrees to unload.
 */
#include "platform/automation/ModuleLoader.h"

#include "platform/automation/Registry.h"
#include "platform/core/String.h"

#include <dlfcn.h>

#include <filesystem>

namespace fk::com {

using namespace fk::core;

Result<std::shared_ptr<Module>> Module::open(const std::string& path) {
    std::error_code ec;
    // Checking first gives a missing file E_MOD_NOT_FOUND instead of a dlerror text.
    if (!std::filesystem::is_regular_file(path, ec))
        return Error::from(E_MOD_NOT_FOUND, from_utf8("Module not found: " + path));
    std::string canonical = std::filesystem::canonical(path, ec).string();
    if (ec) canonical = path;
    // RTLD_NOW makes an unresolved symbol fail here rather than at the first call. RTLD_LOCAL
    // keeps the module's symbols out of later symbol lookups in other libraries.
    void* handle = dlopen(canonical.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        return Error::from(CO_E_ERRORINDLL,
                           from_utf8("Cannot load module " + path + ": " + (why ? why : "")));
    }
    // The Module owns the handle before the entry points are bound. If one is missing, the
    // returned error destroys the Module, and its destructor closes the handle because
    // m_can_unload_now is still unset.
    std::shared_ptr<Module> module(new Module());
    module->m_path = canonical;
    module->m_handle = handle;
    // Casts the symbol to the function-pointer type of the given slot. A missing symbol yields
    // E_PROC_NOT_FOUND naming it.
    auto resolve = [&](const char* name, auto& slot) -> Status {
        void* symbol = dlsym(handle, name);
        if (!symbol)
            return Error::from(E_PROC_NOT_FOUND,
                               from_utf8("Module " + path + " has no entry point " + std::string(name)));
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(symbol);
        return {};
    };
    // All four entry points are required. This order decides which missing name is reported first.
    FK_TRY(resolve("DllRegisterServer", module->m_register));
    FK_TRY(resolve("DllUnregisterServer", module->m_unregister));
    FK_TRY(resolve("DllGetClassObject", module->m_get_class_object));
    FK_TRY(resolve("DllCanUnloadNow", module->m_can_unload_now));
    return module;
}

Module::~Module() {
    if (!m_handle) return;
    // A module whose objects may still be alive keeps its code mapped.
    if (m_can_unload_now && m_can_unload_now() != S_OK) return;
    dlclose(m_handle);
}

HRESULT Module::run_registration(DllRegisterServerFunction function) {
    auto registry = Registry::process_registry();
    if (!registry) return registry.code();
    HRESULT hr = S_OK;
    auto status = (*registry)->transaction([&]() -> Status {
        // A failed HRESULT becomes an error so that the transaction sees the failure.
        hr = function();
        if (FAILED(hr)) return Error::from(hr);
        return {};
    });
    // The registration's own failure code takes precedence. A transaction failure is reported only
    // when the entry point itself succeeded.
    if (SUCCEEDED(hr) && !status) hr = status.code();
    return hr;
}

HRESULT Module::register_server() {
    return run_registration(m_register);
}
HRESULT Module::unregister_server() {
    return run_registration(m_unregister);
}

HRESULT Module::get_class_object(const CLSID& clsid, const IID& iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return m_get_class_object(clsid, iid, out);
}

Result<ComPtr<IClassFactory>> Module::class_factory(const CLSID& clsid) {
    ComPtr<IClassFactory> factory;
    HRESULT hr = get_class_object(clsid, IClassFactory::iid, factory.put_void());
    // Success with a null factory is reported as CLASS_E_CLASSNOTAVAILABLE.
    if (FAILED(hr) || !factory)
        return Error::from(FAILED(hr) ? hr : CLASS_E_CLASSNOTAVAILABLE,
                           u"Module " + from_utf8(m_path) + u" has no class " + clsid.to_string());
    return factory;
}

bool Module::can_unload_now() {
    // Calls without a null check: open returns a Module only after all four entry points are
    // bound.
    return m_can_unload_now() == S_OK;
}

ModuleLoader& ModuleLoader::instance() {
    // Never destroyed: modules stay mapped until the process ends, as objects may outlive main.
    static ModuleLoader* loader = new ModuleLoader();
    return *loader;
}

Result<std::shared_ptr<Module>> ModuleLoader::load(const std::string& path) {
    std::error_code ec;
    // Keys are weakly canonical so that different spellings of one file share an entry. If
    // canonicalisation fails, the path is used as given.
    std::string key = std::filesystem::weakly_canonical(path, ec).string();
    if (ec) key = path;
    // The lock is held across Module::open, so two threads loading one path open it only once.
    std::lock_guard lock(m_mutex);
    if (auto it = m_modules.find(key); it != m_modules.end()) return it->second;
    auto module = FK_TRY(Module::open(path));
    m_modules.emplace(key, module);
    return module;
}

bool ModuleLoader::is_loaded(const std::string& path) const {
    std::error_code ec;
    std::string key = std::filesystem::weakly_canonical(path, ec).string();
    std::lock_guard lock(m_mutex);
    // Builds the key by the same rule as load.
    return m_modules.count(ec ? path : key) != 0;
}

Result<ComPtr<IClassFactory>> ModuleLoader::class_factory(const CLSID& clsid) {
    Registry* registry = FK_TRY(Registry::process_registry());
    std::string path = FK_TRY(registry->module_for_class(clsid));
    auto module = FK_TRY(load(path));
    return module->class_factory(clsid);
}

Result<ComPtr<IUnknown>> ModuleLoader::create_instance(const CLSID& clsid) {
    auto factory = FK_TRY(class_factory(clsid));
    ComPtr<IUnknown> object;
    // Asks the factory for IUnknown with no outer object.
    HRESULT hr = factory->CreateInstance(nullptr, IUnknown::iid, object.put_void());
    if (FAILED(hr) || !object)
        return Error::from(FAILED(hr) ? hr : E_UNEXPECTED,
                           u"Cannot create an object of class " + clsid.to_string() + u": " + describe(hr));
    return object;
}

Result<CLSID> ModuleLoader::clsid_from_progid(std::u16string_view progid) {
    Registry* registry = FK_TRY(Registry::process_registry());
    return registry->class_for_progid(progid);
}

Result<ComPtr<IUnknown>> ModuleLoader::create_instance_by_progid(std::u16string_view progid) {
    CLSID clsid = FK_TRY(clsid_from_progid(progid));
    return create_instance(clsid);
}

std::size_t ModuleLoader::free_unused_modules() {
    std::lock_guard lock(m_mutex);
    std::size_t closed = 0;
    for (auto it = m_modules.begin(); it != m_modules.end();) {
        // A use_count of 1 means only the cache holds the module. Erasing it runs the destructor,
        // which asks DllCanUnloadNow again before calling dlclose.
        if (it->second.use_count() == 1 && it->second->can_unload_now()) {
            it = m_modules.erase(it);
            ++closed;
        } else {
            ++it;
        }
    }
    // Counts the cache entries removed, whether or not their libraries were actually closed.
    return closed;
}

} // namespace fk::com
