#pragma once

#include "platform/automation/ClassFactory.h"
#include "platform/automation/ComPtr.h"
#include "platform/core/Result.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

// A control module exports these four functions with C linkage (FK_MODULE_EXPORT makes them
// visible in a module built with hidden visibility):
//   FK_MODULE_EXPORT fk::core::HRESULT DllRegisterServer();
//   FK_MODULE_EXPORT fk::core::HRESULT DllUnregisterServer();
//   FK_MODULE_EXPORT fk::core::HRESULT DllGetClassObject(const fk::core::CLSID& clsid,
//                                                       const fk::core::IID& iid, void** out);
//   FK_MODULE_EXPORT fk::core::HRESULT DllCanUnloadNow();
#define FK_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace fk::com {

using DllRegisterServerFunction = core::HRESULT (*)();
using DllUnregisterServerFunction = core::HRESULT (*)();
using DllGetClassObjectFunction = core::HRESULT (*)(const core::CLSID&, const core::IID&, void**);
using DllCanUnloadNowFunction = core::HRESULT (*)();

// Codes of a module that cannot be loaded (the Windows values of ERROR_MOD_NOT_FOUND and
// ERROR_PROC_NOT_FOUND as result codes).
inline constexpr core::HRESULT E_MOD_NOT_FOUND = core::hresult(0x8007007E);
inline constexpr core::HRESULT E_PROC_NOT_FOUND = core::hresult(0x8007007F);

// One opened module with its four entry points. The library is closed on destruction only when the
// module answers DllCanUnloadNow with S_OK; otherwise it stays loaded, since live objects run its code.
class Module {
public:
    // dlopen's the path and resolves the four entry points. A missing file is E_MOD_NOT_FOUND,
    // a library that does not load CO_E_ERRORINDLL, a missing entry point E_PROC_NOT_FOUND.
    static core::Result<std::shared_ptr<Module>> open(const std::string& path);
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    const std::string& path() const { return m_path; }

    // DllRegisterServer / DllUnregisterServer inside one registry transaction: what the module writes
    // is kept only when it returns success.
    core::HRESULT register_server();
    core::HRESULT unregister_server();
    core::HRESULT get_class_object(const core::CLSID& clsid, const core::IID& iid, void** out);
    core::Result<ComPtr<IClassFactory>> class_factory(const core::CLSID& clsid);
    // DllCanUnloadNow() == S_OK.
    bool can_unload_now();

private:
    Module() = default;
    core::HRESULT run_registration(DllRegisterServerFunction function);

    std::string m_path;
    void* m_handle = nullptr;
    DllRegisterServerFunction m_register = nullptr;
    DllUnregisterServerFunction m_unregister = nullptr;
    DllGetClassObjectFunction m_get_class_object = nullptr;
    DllCanUnloadNowFunction m_can_unload_now = nullptr;
};

// Finds classes through the registry and keeps their modules loaded while they are in use.
class ModuleLoader {
public:
    // The process-wide loader.
    static ModuleLoader& instance();

    // The module at path, opened once and shared.
    core::Result<std::shared_ptr<Module>> load(const std::string& path);
    bool is_loaded(const std::string& path) const;

    // The registered module's class factory. REGDB_E_CLASSNOTREG for an unregistered class.
    core::Result<ComPtr<IClassFactory>> class_factory(const core::CLSID& clsid);
    core::Result<ComPtr<IUnknown>> create_instance(const core::CLSID& clsid);
    // CO_E_CLASSSTRING for a ProgID the registry does not know.
    core::Result<ComPtr<IUnknown>> create_instance_by_progid(std::u16string_view progid);
    core::Result<core::CLSID> clsid_from_progid(std::u16string_view progid);

    // Closes every module that nobody else holds and that answers DllCanUnloadNow with S_OK;
    // returns how many were closed.
    std::size_t free_unused_modules();

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<Module>> m_modules;
};

} // namespace fk::com
