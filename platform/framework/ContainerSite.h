#pragma once

// The container's side of one framework control: a ContainerSite is the control's client site
// (in-place site, control site, ambient properties, property notifications) and its event sink,
// and drives its activation. What the container itself decides (the parent window, the position,
// the ambient values) and what it is told (events, changes, focus) go through a SiteHost.
//
//   auto site = ContainerSite::attach(control, host);    // sited, sinks connected
//   site->activate();                                    // the control's window, in host.parent_window()
//   site->move(RECT{...});
//   site->detach();                                      // window destroyed, sinks and site let go
//
// The control and the site refer to each other until detach(), which the owner must call.

#include "platform/automation/ComObject.h"
#include "platform/automation/ConnectionPoint.h"
#include "platform/automation/Dispatch.h"
#include "platform/core/Result.h"
#include "platform/framework/OleInterfaces.h"

#include <string>
#include <vector>

namespace fk::framework {

class SiteHost {
public:
    virtual ~SiteHost() = default;
    // The window the control's window is a child of, and its place there (client pixels).
    virtual HWND parent_window() = 0;
    virtual RECT position() = 0;
    // An ambient property (DISPID_AMBIENT_*); DISP_E_MEMBERNOTFOUND for one the container lacks.
    virtual core::Result<com::Variant> ambient(DISPID id) { return core::Error::from(core::DISP_E_MEMBERNOTFOUND); }
    virtual bool can_activate() { return true; }
    // The control raised an event (name from its class description); by-reference arguments may be
    // changed in args.
    virtual void event_raised(std::u16string_view name, DISPID id, std::vector<com::Variant>& args) {}
    // The control's persistent state or a property changed (DISPID_UNKNOWN: not said which).
    virtual void property_changed(DISPID id) {}
    virtual void focus_changed(bool got_focus) {}
    // A dialog key (Tab, Shift+Tab) the control's window does not use: true when the container
    // used it (moved the focus).
    virtual bool dialog_key(UINT virtual_key, bool shift) { return false; }
    // The control asks for another position; the answer is where the container puts it.
    virtual RECT position_requested(const RECT& wanted) { return wanted; }
};

class ContainerSite final : public com::ComObject<ContainerSite, IOleClientSite, IOleInPlaceSite, IOleControlSite,
                                                  com::IDispatch, IPropertyNotifySink> {
public:
    // Sites `control` (an object with IOleObject): client site set, event sink and property
    // notifications connected. E_NOINTERFACE for an object that is no framework control.
    static core::Result<com::ComPtr<ContainerSite>> attach(IUnknown* control, SiteHost& host);

    // Activates the control in place: its window is created in the host's parent window.
    core::Status activate();
    // Moves and resizes the control (parent's client pixels).
    core::Status move(const RECT& position);
    // Destroys the control's window; the control stays sited.
    core::Status deactivate();
    // Deactivates, disconnects the sinks and takes the site back from the control. Idempotent.
    void detach();

    HWND window() const;
    com::IDispatch* dispatch() const { return m_dispatch.get(); }
    IOleObject* object() const { return m_object.get(); }

    // IOleClientSite
    HRESULT SaveObject() override { return core::S_OK; }
    HRESULT ShowObject() override { return core::S_OK; }
    // IOleInPlaceSite
    HRESULT GetWindow(HWND* out) override;
    HRESULT CanInPlaceActivate() override;
    HRESULT OnInPlaceActivate() override { return core::S_OK; }
    HRESULT GetWindowContext(RECT* position, RECT* clip) override;
    HRESULT OnInPlaceDeactivate() override { return core::S_OK; }
    HRESULT OnPosRectChange(const RECT& position) override;
    // IOleControlSite
    HRESULT OnControlInfoChanged() override { return core::S_OK; }
    HRESULT OnFocus(bool got_focus) override;
    HRESULT TranslateAccelerator(const MSG* message, DWORD modifiers) override;
    // IDispatch: the ambient properties.
    HRESULT GetIDsOfNames(std::span<const std::u16string> names, DISPID* ids) override;
    HRESULT Invoke(DISPID id, com::WORD flags, com::DispParams& params, com::Variant* result,
                   com::ExcepInfo* excep) override;
    // IPropertyNotifySink
    HRESULT OnChanged(DISPID id) override;
    HRESULT OnRequestEdit(DISPID) override { return core::S_OK; }

    explicit ContainerSite(SiteHost& host);
    ~ContainerSite() override;

private:
    class EventSink;
    friend class EventSink;
    void event(DISPID id, com::DispParams& params);

    SiteHost* m_host; // null once detached
    com::ComPtr<IOleObject> m_object;
    com::ComPtr<com::IDispatch> m_dispatch;
    com::ComPtr<EventSink> m_sink;
    com::ComPtr<com::IConnectionPoint> m_events;
    com::ComPtr<com::IConnectionPoint> m_notify;
    com::DWORD m_events_cookie = 0;
    com::DWORD m_notify_cookie = 0;
    std::shared_ptr<const com::InterfaceDescription> m_event_names;
};

} // namespace fk::framework
