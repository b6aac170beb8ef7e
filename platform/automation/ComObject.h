#pragma once

#include "platform/automation/ComPtr.h"
#include "platform/automation/ModuleLife.h"

#include <atomic>
#include <type_traits>
#include <utility>

namespace fk::com {

namespace detail {
template <typename I>
bool iid_in_chain(const IID& iid) {
    if (iid == I::iid) return true;
    if constexpr (!std::is_void_v<typename I::Base>) return iid_in_chain<typename I::Base>(iid);
    return false;
}
} // namespace detail

// Base for an object implementing one or more interfaces. QueryInterface answers for every listed
// interface and its parents; a derived class may answer more ids through query_extra.
// Create objects with make_com<T>(...) (or make_com_in<T>(life, ...) to count them in a module).
template <typename Derived, typename... Interfaces>
class ComObject : public Interfaces... {
    static_assert(sizeof...(Interfaces) > 0, "an object implements at least one interface");
    using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;

public:
    HRESULT QueryInterface(const IID& iid, void** out) override {
        if (!out) return core::E_POINTER;
        *out = nullptr;
        if (iid == IUnknown::iid) {
            *out = static_cast<IUnknown*>(static_cast<First*>(this));
        } else {
            (void)((detail::iid_in_chain<Interfaces>(iid) ? (*out = cast_to<Interfaces>(iid), true)
                                                          : false) ||
                   ...);
            if (!*out) (void)((*out = hook<Interfaces>(iid)) || ...);
            if (!*out) *out = query_extra(iid);
        }
        if (!*out) return core::E_NOINTERFACE;
        AddRef();
        return core::S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        ULONG left = --m_refs;
        if (left == 0) delete static_cast<Derived*>(this);
        return left;
    }

    IUnknown* unknown() { return static_cast<IUnknown*>(static_cast<First*>(this)); }
    ULONG ref_count() const { return m_refs.load(); }

    // Used by make_com_in: the object counts itself in `life` until it is destroyed.
    void attach_module_life(ModuleLife& life) {
        if (m_life) return;
        m_life = &life;
        life.object_created();
    }

protected:
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;
    virtual ~ComObject() {
        if (m_life) m_life->object_destroyed();
    }

    // Further interface ids (returns a pointer of the right interface type, without AddRef), or nullptr.
    virtual void* query_extra(const IID&) { return nullptr; }

private:
    // An interface helper may answer further ids through a member `void* query_interface_hook(const IID&)`.
    template <typename I>
    void* hook(const IID& iid) {
        if constexpr (requires(I & i) { i.query_interface_hook(iid); })
            return static_cast<I*>(this)->query_interface_hook(iid);
        return nullptr;
    }

    // Returns the pointer to the interface in I's chain that `iid` names.
    template <typename I>
    void* cast_to(const IID& iid) {
        return cast_chain<I>(static_cast<I*>(this), iid);
    }
    template <typename I>
    static void* cast_chain(I* p, const IID& iid) {
        if (iid == I::iid) return p;
        if constexpr (!std::is_void_v<typename I::Base>)
            return cast_chain<typename I::Base>(static_cast<typename I::Base*>(p), iid);
        return nullptr;
    }

    std::atomic<ULONG> m_refs{1};
    ModuleLife* m_life = nullptr;
};

// Creates an object with one reference, owned by the returned pointer.
template <typename T, typename... Args>
ComPtr<T> make_com(Args&&... args) {
    return ComPtr<T>::adopt(new T(std::forward<Args>(args)...));
}

// As make_com, counting the object in a module's ModuleLife while it lives.
template <typename T, typename... Args>
ComPtr<T> make_com_in(ModuleLife& life, Args&&... args) {
    auto object = make_com<T>(std::forward<Args>(args)...);
    object->attach_module_life(life);
    return object;
}

} // namespace fk::com
