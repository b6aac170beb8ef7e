#pragma once

// The connection point through which a control tells its containers' IPropertyNotifySink objects
// that its properties changed.

#include "platform/automation/ConnectionPoint.h"
#include "platform/framework/OleInterfaces.h"

#include <vector>

namespace fk::framework {

class PropertyNotifyPoint final : public com::ComObject<PropertyNotifyPoint, com::IConnectionPoint> {
public:
    HRESULT GetConnectionInterface(IID* out) override;
    HRESULT Advise(IUnknown* sink, com::DWORD* cookie) override;
    HRESULT Unadvise(com::DWORD cookie) override;

    std::size_t sink_count() const { return m_sinks.size(); }
    // Calls OnChanged on every sink, in connection order.
    void changed(DISPID id);

private:
    struct Sink {
        com::DWORD cookie;
        com::ComPtr<IPropertyNotifySink> sink;
    };
    std::vector<Sink> m_sinks;
    com::DWORD m_next_cookie = 1;
};

} // namespace fk::framework
