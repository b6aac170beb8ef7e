#pragma once

#include "platform/automation/ComObject.h"
#include "platform/automation/Dispatch.h"
#include "platform/core/Result.h"

#include <cstdint>
#include <vector>

namespace fk::com {

using DWORD = std::uint32_t;

struct IConnectionPoint;

// An object that raises events: it hands out one connection point per event interface.
struct IConnectionPointContainer : IUnknown {
    static constexpr IID iid{0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
    using Base = IUnknown;

    // CONNECT_E_NOCONNECTION-like failure (E_NOINTERFACE) when the object raises no such events.
    virtual HRESULT FindConnectionPoint(const IID& events_iid, IConnectionPoint** out) = 0;

protected:
    ~IConnectionPointContainer() = default;
};

// One event interface of an object; sinks are IDispatch objects (or answer a query for the event iid).
struct IConnectionPoint : IUnknown {
    static constexpr IID iid{0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
    using Base = IUnknown;

    virtual HRESULT GetConnectionInterface(IID* out) = 0;
    // Connects a sink; *cookie receives the connection's id (never 0).
    virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
    // Disconnects; E_INVALIDARG-like CONNECT_E_NOCONNECTION (E_INVALIDARG here) for an unknown cookie.
    virtual HRESULT Unadvise(DWORD cookie) = 0;

protected:
    ~IConnectionPoint() = default;
};

// The standard connection point: keeps the sinks and calls them in connection order.
class ConnectionPoint final : public ComObject<ConnectionPoint, IConnectionPoint> {
public:
    explicit ConnectionPoint(const IID& events_iid) : m_iid(events_iid) {}

    HRESULT GetConnectionInterface(IID* out) override;
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;

    const IID& events_iid() const { return m_iid; }
    std::size_t sink_count() const { return m_sinks.size(); }

    // Calls event `id` on every connected sink, synchronously and in connection order, with the
    // arguments in natural order. By-reference arguments (Variant::by_ref) come back as the sinks left
    // them; each sink sees the changes of the ones before. A sink connected or disconnected during the
    // event takes effect from the next event. Returns the last failure of a sink, after calling all.
    core::Status raise(DISPID id, std::vector<Variant>& args);
    core::Status raise(DISPID id) {
        std::vector<Variant> none;
        return raise(id, none);
    }

private:
    struct Sink {
        DWORD cookie;
        ComPtr<IDispatch> dispatch;
    };
    IID m_iid;
    std::vector<Sink> m_sinks;
    DWORD m_next_cookie = 1;
};

} // namespace fk::com
