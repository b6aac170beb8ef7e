#pragma once

// What a user control asks of the container that sites it: ambient properties, the extender
// (the container's view of the control: Name, Index, Parent, geometry ...), PropertyChanged, the
// controls placed inside it, and the window it lives in. Form implements one per control it
// creates from a ProgID; a test may implement its own.

#include "platform/automation/Dispatch.h"
#include "platform/core/Result.h"
#include "platform/core/String.h"
#include "platform/core/WinTypes.h"

#include <vector>

namespace fk::vb {

class ControlSite {
public:
    virtual ~ControlSite() = default;

    // An ambient property by name ("Font", "DisplayName", "UserMode", "BackColor", "ForeColor",
    // "ScaleUnits" ...). DISP_E_MEMBERNOTFOUND when the container has none of that name.
    virtual core::Result<com::Variant> ambient(core::StringView name) = 0;

    // The extender object of the control; calling a member it lacks fails with the runtime's
    // error 438. Not AddRef'ed; lives as long as the site.
    virtual com::IDispatch* extender() = 0;

    // The host will save the control: the form is marked changed.
    virtual void property_changed(core::StringView key) = 0;

    // The extender objects of the controls whose container is this control, in the host's order
    // (direct children only). Empty for a control that is not a container.
    virtual std::vector<com::ComPtr<com::IDispatch>> contained_controls() = 0;

    // The window the control's surface is created in.
    virtual win::HWND container_window() = 0;

    // The control raised an event: the site passes it on to the host (by-reference arguments come
    // back changed in args).
    virtual void event_raised(core::StringView name, com::DISPID id, std::vector<com::Variant>& args) = 0;

    // The control's surface took or lost the focus, or wants it (an access key, a click): the
    // container's focus handling decides.
    virtual core::Status request_focus() = 0;
};

} // namespace fk::vb
