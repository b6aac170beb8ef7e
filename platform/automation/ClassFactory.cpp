/*
 * Builds a class factory whose CreateInstance runs the stored creator and returns the requested
 * interface of the new object, and whose LockServer counts locks in the module's ModuleLife.
 */
#include "platform/automation/ClassFactory.h"

namespace fk::com {

ComPtr<ClassFactory> ClassFactory::create(ModuleLife& life, Creator creator) {
    return make_com<ClassFactory>(life, std::move(creator));
}

HRESULT ClassFactory::CreateInstance(IUnknown* outer, const IID& iid, void** out) {
    if (!out) return core::E_POINTER;
    *out = nullptr;
    if (outer) return core::CLASS_E_NOAGGREGATION;
    auto created = m_creator();
    // A creator's error code is passed on as it is; a null object without an error gives
    // E_UNEXPECTED.
    if (created.is_error()) return created.error().code;
    if (!created.value()) return core::E_UNEXPECTED;
    // The creator's reference goes away when `created` does; the query keeps the caller's.
    return created.value()->QueryInterface(iid, out);
}

HRESULT ClassFactory::LockServer(bool lock) {
    if (lock)
        m_life.lock();
    else
        m_life.unlock();
    return core::S_OK;
}

} // namespace fk::com
