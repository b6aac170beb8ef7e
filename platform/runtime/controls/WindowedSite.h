#pragma once

// How a runtime form sites a control that has a window of its own (a control of the control
// framework, platform/framework). The runtime does not include the framework: the framework
// implements WindowedSite and installs its factory (windowed_site_factory) when the platform
// library loads; the runtime's ActiveXControl is the WindowedSiteHost.

#include "platform/automation/Variant.h"
#include "platform/core/Result.h"
#include "platform/core/WinTypes.h"

#include <memory>
#include <string_view>
#include <vector>

namespace fk::com {
struct IUnknown;
}

namespace fk::vb {

// The container's side: what the site asks the form.
class WindowedSiteHost {
public:
    virtual ~WindowedSiteHost() = default;
    // The window the control's window is a child of, and its rectangle there (client pixels).
    virtual win::HWND site_parent_window() = 0;
    virtual win::RECT site_position() = 0;
    // An ambient property by name (DisplayName, UserMode, Font, BackColor).
    virtual core::Result<com::Variant> site_ambient(std::u16string_view name) = 0;
    // The control raised an event; by-reference arguments may be changed in args.
    virtual void site_event(std::u16string_view name, com::DISPID id, std::vector<com::Variant>& args) = 0;
    // The control's persistent state changed.
    virtual void site_property_changed() = 0;
    virtual void site_focus_changed(bool got_focus) = 0;
    // A dialog key (Tab, Shift+Tab) the control's window does not use: true when the form used it.
    virtual bool site_dialog_key(win::UINT virtual_key, bool shift) = 0;
};

// One sited windowed control.
class WindowedSite {
public:
    virtual ~WindowedSite() = default;
    // Creates (once) the control's window in the host's parent window, at the host's position.
    virtual core::Status activate() = 0;
    virtual core::Status move(const win::RECT& position) = 0;
    // Destroys the control's window; the control stays sited.
    virtual core::Status deactivate() = 0;
    // Deactivates and lets the control go (before the host goes).
    virtual void detach() = 0;
    virtual win::HWND window() const = 0;
};

// Sites `object` when it is a windowed control; E_NOINTERFACE when it is none.
using WindowedSiteFactory = core::Result<std::unique_ptr<WindowedSite>> (*)(com::IUnknown* object,
                                                                           WindowedSiteHost& host);
// The installed factory, or null (then no object is sited as a windowed control).
WindowedSiteFactory& windowed_site_factory();

} // namespace fk::vb
