#pragma once

#include "platform/automation/ConnectionPoint.h"

#include <vector>

namespace fk::com {

// The connection points of an object that raises events. An object deriving from
// IConnectionPointContainer forwards FindConnectionPoint to find() and raises through raise().
class EventSource {
public:
    EventSource() = default;
    explicit EventSource(const IID& events_iid) { add(events_iid); }

    // Adds a connection point for one event interface; returns it.
    ConnectionPoint& add(const IID& events_iid);
    HRESULT find(const IID& events_iid, IConnectionPoint** out) const;
    // The first (default) event interface's connection point; nullptr if none was added.
    ConnectionPoint* primary() const { return m_points.empty() ? nullptr : m_points.front().get(); }

    // Raises on the default event interface.
    core::Status raise(DISPID id, std::vector<Variant>& args);
    core::Status raise(DISPID id) {
        std::vector<Variant> none;
        return raise(id, none);
    }

private:
    std::vector<ComPtr<ConnectionPoint>> m_points;
};

} // namespace fk::com
