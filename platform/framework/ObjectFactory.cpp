/*
 * Ties each COleObjectFactoryEx to the module it lives in and hands out one shared class factory.
 * The constructor finds the module from the factory's own address and records the factory under
 * it. class_factory builds the com::ClassFactory under a mutex on the first request and returns
 * that same object afterwards. UpdateRegistryAll delegates to the module's update_registry_all.
 */
#include "platform/framework/ObjectFactory.h"

#include "platform/automation/Registration.h"

namespace fk::framework {

COleObjectFactoryEx::COleObjectFactoryEx(const core::CLSID& clsid, Creator creator, BOOL bMultiInstance,
                                         std::u16string progid)
    : m_clsid(clsid), m_lpszProgID(std::move(progid)), m_creator(std::move(creator)),
      m_bMultiInstance(bMultiInstance) {
    // The factory is a global of its module: its own address tells which module it serves.
    m_hInstance = instance_of_address(this);
    // Undone in the destructor with the same instance handle.
    detail::register_factory(m_hInstance, this);
}

COleObjectFactoryEx::~COleObjectFactoryEx() {
    detail::unregister_factory(m_hInstance, this);
}

core::Result<com::ComPtr<com::IClassFactory>> COleObjectFactoryEx::class_factory() {
    COleControlModule* module = module_of_instance(m_hInstance);
    if (!module)
        return core::Error::from(core::CLASS_E_CLASSNOTAVAILABLE, u"The control module has no module object");
    std::lock_guard lock(m_mutex);
    // Built once under the lock; the creator lambda captures this and the module's life object by
    // reference.
    if (!m_factory) {
        com::ModuleLife& life = module->life();
        m_factory = com::ClassFactory::create(life, [this, &life]() { return m_creator(life); });
    }
    return com::ComPtr<com::IClassFactory>(m_factory.get());
}

BOOL COleObjectFactoryEx::UpdateRegistry(BOOL bRegister) {
    if (bRegister) return win::FALSE; // a class registers itself through its own factory's override
    return com::unregister_class(m_clsid) ? win::TRUE : win::FALSE;
}

BOOL COleObjectFactoryEx::UpdateRegistryAll(BOOL bRegister, const void* module_address) {
    // module_address defaults to an address inside the calling module, so this finds that module's
    // object; without one the result is FALSE.
    COleControlModule* module = module_of_instance(instance_of_address(module_address));
    if (!module) return win::FALSE;
    return module->update_registry_all(bRegister != 0) ? win::TRUE : win::FALSE;
}

} // namespace fk::framework
