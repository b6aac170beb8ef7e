/*
 * Keeps an ordered list of connection points, one per event interface, with the first one added
 * acting as the default. find() hands out an AddRef'd point whose interface matches, or the
 * default for IDispatch, and raise() fires events only through that default point.
 */
#include "platform/automation/EventSource.h"

namespace fk::com {

ConnectionPoint& EventSource::add(const IID& events_iid) {
    m_points.push_back(make_com<ConnectionPoint>(events_iid));
    return *m_points.back();
}

HRESULT EventSource::find(const IID& events_iid, IConnectionPoint** out) const {
    if (!out) return core::E_POINTER;
    *out = nullptr;
    for (const auto& point : m_points) {
        // IDispatch names the default event interface for hosts that only know sinks are dispatch.
        if (point->events_iid() == events_iid ||
            (events_iid == IDispatch::iid && point == m_points.front())) {
            *out = point.get();
            point->AddRef();
            return core::S_OK;
        }
    }
    return core::E_NOINTERFACE;
}

core::Status EventSource::raise(DISPID id, std::vector<Variant>& args) {
    // With no connection point added, raising is a quiet success rather than an error.
    if (m_points.empty()) return {};
    return m_points.front()->raise(id, args);
}

} // namespace fk::com
