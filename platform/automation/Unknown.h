#pragma once

#include "platform/core/Guid.h"
#include "platform/core/HResult.h"

#include <cstdint>

namespace fk::com {

using core::CLSID;
using core::Guid;
using core::HRESULT;
using core::IID;
using core::SCODE;
using ULONG = std::uint32_t;

// The root of every automation interface: reference counting and query by interface id.
// An interface struct names its id as `static constexpr IID iid` and its parent as `using Base`,
// so that the object helpers can answer queries for the whole chain.
struct IUnknown {
    static constexpr IID iid{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    using Base = void;

    // On success stores an AddRef'ed pointer in *out; otherwise stores nullptr and returns E_NOINTERFACE.
    virtual HRESULT QueryInterface(const IID& iid, void** out) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

template <typename I>
constexpr const IID& iid_of() {
    return I::iid;
}

} // namespace fk::com
