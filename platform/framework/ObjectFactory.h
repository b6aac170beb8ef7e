#pragma once

// The class factory of a framework control: one factory object per class serves every creation, and
// registers or removes its class (UpdateRegistry, overridden by the control's factory to pass its
// registration details). A control module defines it as a global object beside its module object.

#include "platform/automation/ClassFactory.h"
#include "platform/automation/ComObject.h"
#include "platform/core/Guid.h"
#include "platform/core/Result.h"
#include "platform/core/WinTypes.h"
#include "platform/framework/ControlModule.h"

#include <functional>
#include <mutex>
#include <string>

namespace fk::framework {

using win::BOOL;
using win::HINSTANCE;

class COleObjectFactoryEx {
public:
    // Makes one object of the class; the factory counts it in the module's life.
    using Creator = std::function<core::Result<com::ComPtr<com::IUnknown>>(com::ModuleLife& life)>;

    // bMultiInstance false: one factory object serves every creation.
    COleObjectFactoryEx(const core::CLSID& clsid, Creator creator, BOOL bMultiInstance, std::u16string progid);
    virtual ~COleObjectFactoryEx();
    COleObjectFactoryEx(const COleObjectFactoryEx&) = delete;
    COleObjectFactoryEx& operator=(const COleObjectFactoryEx&) = delete;

    // A creator of `new T` counted in the module's life.
    template <typename T>
    static Creator creator_of() {
        return [](com::ModuleLife& life) -> core::Result<com::ComPtr<com::IUnknown>> {
            auto object = com::make_com_in<T>(life);
            return com::ComPtr<com::IUnknown>(object->unknown());
        };
    }

    const core::CLSID& clsid() const { return m_clsid; }
    const std::u16string& progid() const { return m_lpszProgID; }
    HINSTANCE instance() const { return m_hInstance; }

    // The factory object handed out by DllGetClassObject (the same one every time).
    core::Result<com::ComPtr<com::IClassFactory>> class_factory();

    // Registers (TRUE) or removes (FALSE) the class. The default removes only; a control's factory
    // overrides it to call AfxOleRegisterControlClass with its details.
    virtual BOOL UpdateRegistry(BOOL bRegister);

    // Every factory of the calling module; FALSE when one fails.
    static BOOL UpdateRegistryAll(BOOL bRegister, const void* module_address = detail_module_address());

protected:
    core::CLSID m_clsid;
    std::u16string m_lpszProgID;

private:
    // The calling module (evaluated where UpdateRegistryAll is called, inside the module).
    static const void* detail_module_address() { return detail::module_anchor(); }
    HINSTANCE m_hInstance = nullptr;
    Creator m_creator;
    BOOL m_bMultiInstance;
    std::mutex m_mutex;
    com::ComPtr<com::ClassFactory> m_factory;
};

} // namespace fk::framework
