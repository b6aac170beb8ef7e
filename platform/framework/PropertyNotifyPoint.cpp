/*
 * Keeps one control's IPropertyNotifySink connections. Advise queries each sink for that interface
 * and hands out cookies counting up from 1. Unadvise removes a connection by its cookie. changed
 * passes a property id to a snapshot of the list, so a sink that disconnects while being notified
 * does not disturb the loop.
 */
#include "platform/framework/PropertyNotifyPoint.h"

#include <algorithm>

namespace fk::framework {

HRESULT PropertyNotifyPoint::GetConnectionInterface(IID* out) {
    if (!out) return core::E_POINTER;
    *out = IPropertyNotifySink::iid;
    return core::S_OK;
}

HRESULT PropertyNotifyPoint::Advise(IUnknown* sink, com::DWORD* cookie) {
    if (!sink || !cookie) return core::E_POINTER;
    *cookie = 0;
    auto notify = com::query<IPropertyNotifySink>(sink);
    if (!notify) return core::E_NOINTERFACE;
    *cookie = m_next_cookie++;
    m_sinks.push_back(Sink{*cookie, std::move(notify)});
    return core::S_OK;
}

HRESULT PropertyNotifyPoint::Unadvise(com::DWORD cookie) {
    auto found = std::find_if(m_sinks.begin(), m_sinks.end(), [&](const Sink& s) { return s.cookie == cookie; });
    if (found == m_sinks.end()) return core::E_INVALIDARG;
    m_sinks.erase(found);
    return core::S_OK;
}

void PropertyNotifyPoint::changed(DISPID id) {
    std::vector<Sink> sinks = m_sinks; // sinks may disconnect while notified
    for (const Sink& s : sinks)
        s.sink->OnChanged(id);
}

} // namespace fk::framework
