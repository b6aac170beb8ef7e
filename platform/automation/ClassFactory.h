#pragma once

#include "platform/automation/ComObject.h"
#include "platform/core/Result.h"

#include <functional>

namespace fk::com {

// Creates the objects of one class.
struct IClassFactory : IUnknown {
    static constexpr IID iid{0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    using Base = IUnknown;

    // Aggregation is not supported: a non-null outer gives CLASS_E_NOAGGREGATION.
    virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) = 0;
    // Keeps the module loaded while locked (counted in the module's ModuleLife).
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

// A class factory built from a creation function; the objects it makes count in `life`.
class ClassFactory final : public ComObject<ClassFactory, IClassFactory> {
public:
    using Creator = std::function<core::Result<ComPtr<IUnknown>>()>;

    static ComPtr<ClassFactory> create(ModuleLife& life, Creator creator);

    // Convenience: a factory for make_com_in<T>(life).
    template <typename T>
    static ComPtr<ClassFactory> of(ModuleLife& life) {
        return create(life, [&life]() -> core::Result<ComPtr<IUnknown>> {
            auto object = make_com_in<T>(life);
            return ComPtr<IUnknown>(object->unknown());
        });
    }

    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) override;
    HRESULT LockServer(bool lock) override;

    ClassFactory(ModuleLife& life, Creator creator) : m_life(life), m_creator(std::move(creator)) {}

private:
    ModuleLife& m_life;
    Creator m_creator;
};

// The answer of a module's DllCanUnloadNow: S_OK when nothing is alive or locked, else S_FALSE.
inline HRESULT can_unload_now(const ModuleLife& life) {
    return life.can_unload() ? core::S_OK : core::S_FALSE;
}

} // namespace fk::com
