/*
 * Implements the container side of one hosted control. attach queries the control's interfaces,
 * reads its default event interface from its class info, installs this object as client site and
 * connects an event sink and property notifications. Later calls from the control (window,
 * position, focus, accelerators, ambient properties, change notices, events) are forwarded to the
 * SiteHost. EventSink is a separate object with a raw pointer back to the site, not a reference.
 * detach clears that pointer, unadvises both connections, withdraws the client site and nulls
 * m_host, after which callbacks become no-ops or errors.
 */
#include "platform/framework/ContainerSite.h"

namespace fk::framework {

using com::ComPtr;
using com::Variant;

// Receives the control's events for its site; holds no reference back.
class ContainerSite::EventSink final : public com::ComObject<EventSink, com::IDispatch> {
public:
    explicit EventSink(ContainerSite* site) : m_site(site) {}
    HRESULT GetIDsOfNames(std::span<const std::u16string>, DISPID*) override { return core::E_NOTIMPL; }
    HRESULT Invoke(DISPID id, com::WORD, com::DispParams& params, Variant*, com::ExcepInfo*) override {
        // m_site is null after forget(), so events arriving after detach are dropped but still
        // answered S_OK.
        if (m_site) m_site->event(id, params);
        return core::S_OK;
    }
    void forget() { m_site = nullptr; }

private:
    ContainerSite* m_site;
};

ContainerSite::ContainerSite(SiteHost& host) : m_host(&host) {}

ContainerSite::~ContainerSite() = default;

core::Result<ComPtr<ContainerSite>> ContainerSite::attach(IUnknown* control, SiteHost& host) {
    if (!control) return core::Error::from(core::E_POINTER);
    auto object = com::query<IOleObject>(control);
    auto dispatch = com::query<com::IDispatch>(control);
    // Both interfaces are required: IOleObject for siting and activation, IDispatch for
    // dispatch().
    if (!object || !dispatch)
        return core::Error::from(core::E_NOINTERFACE, u"The object is not a control that can be sited in a window");
    auto site = com::make_com<ContainerSite>(host);
    site->m_object = object;
    site->m_dispatch = dispatch;
    // Class info is optional; without it m_event_names stays null and no event connection is made
    // below.
    if (auto info = com::query<IProvideClassInfo>(control)) {
        std::shared_ptr<const com::CoclassDescription> coclass;
        if (core::SUCCEEDED(info->GetClassInfo(&coclass)) && coclass) site->m_event_names = coclass->default_events;
    }
    // From this call on the control holds the site and may call back into it; a failure returns
    // the control's HRESULT.
    if (core::HRESULT hr = object->SetClientSite(site.get()); core::FAILED(hr)) return core::Error::from(hr);
    if (auto points = com::query<com::IConnectionPointContainer>(control)) {
        site->m_sink = com::make_com<EventSink>(site.get());
        if (site->m_event_names &&
            core::SUCCEEDED(points->FindConnectionPoint(site->m_event_names->iid, site->m_events.put())))
            site->m_events->Advise(site->m_sink->unknown(), &site->m_events_cookie);
        if (core::SUCCEEDED(points->FindConnectionPoint(IPropertyNotifySink::iid, site->m_notify.put())))
            site->m_notify->Advise(static_cast<IPropertyNotifySink*>(site.get()), &site->m_notify_cookie);
    }
    return site;
}

core::Status ContainerSite::activate() {
    if (!m_object || !m_host) return core::Error::from(core::E_UNEXPECTED, u"The control is not sited");
    RECT position = m_host->position();
    // The control's window is created under the host's parent window at the host's position.
    return core::Status(m_object->DoVerb(OLEIVERB_INPLACEACTIVATE, this, m_host->parent_window(), &position));
}

core::Status ContainerSite::move(const RECT& position) {
    auto in_place = m_object ? m_object.query<IOleInPlaceObject>() : nullptr;
    if (!in_place) return core::Error::from(core::E_UNEXPECTED, u"The control is not sited");
    // The same rectangle is passed as position and clip, as GetWindowContext does.
    return core::Status(in_place->SetObjectRects(position, position));
}

core::Status ContainerSite::deactivate() {
    auto in_place = m_object ? m_object.query<IOleInPlaceObject>() : nullptr;
    // Not in place active, or already detached: returns a default Status without calling the
    // control.
    if (!in_place) return {};
    return core::Status(in_place->InPlaceDeactivate());
}

void ContainerSite::detach() {
    if (!m_object) return;
    (void)deactivate();
    if (m_events && m_events_cookie) m_events->Unadvise(m_events_cookie);
    if (m_notify && m_notify_cookie) m_notify->Unadvise(m_notify_cookie);
    // forget() comes before m_sink is dropped, because the connection point may still hold the
    // sink and its raw pointer must not reach this site afterwards.
    if (m_sink) m_sink->forget();
    m_events = nullptr;
    m_notify = nullptr;
    m_sink = nullptr;
    // m_object is moved out first, so a re-entrant detach during SetClientSite(nullptr) returns at
    // the guard above.
    auto object = std::move(m_object);
    object->SetClientSite(nullptr);
    m_dispatch = nullptr;
    // With m_host null, the remaining callbacks become no-ops, S_FALSE or E_UNEXPECTED.
    m_host = nullptr;
}

HWND ContainerSite::window() const {
    auto in_place = m_object ? m_object.query<IOleInPlaceObject>() : nullptr;
    HWND hwnd = nullptr;
    if (in_place) in_place->GetWindow(&hwnd);
    return hwnd;
}

HRESULT ContainerSite::GetWindow(HWND* out) {
    if (!out) return core::E_POINTER;
    *out = m_host ? m_host->parent_window() : nullptr;
    // No host or no parent window gives E_FAIL with *out set to null.
    return *out ? core::S_OK : core::E_FAIL;
}

HRESULT ContainerSite::CanInPlaceActivate() {
    return m_host && m_host->can_activate() ? core::S_OK : core::S_FALSE;
}

HRESULT ContainerSite::GetWindowContext(RECT* position, RECT* clip) {
    if (!position || !clip) return core::E_POINTER;
    if (!m_host) return core::E_UNEXPECTED;
    *position = m_host->position();
    *clip = *position;
    return core::S_OK;
}

HRESULT ContainerSite::OnPosRectChange(const RECT& wanted) {
    if (!m_host) return core::E_UNEXPECTED;
    // The host may adjust the request, and the control is given what the host chose. For example,
    // wanted 0,0,200,100 clamped by the host to 0,0,150,100 is applied 150 wide.
    RECT given = m_host->position_requested(wanted);
    auto in_place = m_object ? m_object.query<IOleInPlaceObject>() : nullptr;
    return in_place ? in_place->SetObjectRects(given, given) : core::S_OK;
}

HRESULT ContainerSite::OnFocus(bool got_focus) {
    if (m_host) m_host->focus_changed(got_focus);
    return core::S_OK;
}

// Tab and Shift+Tab move the container's focus; the other keys stay with the control.
HRESULT ContainerSite::TranslateAccelerator(const MSG* message, DWORD modifiers) {
    if (!message || !m_host) return core::S_FALSE;
    // Only an unmodified or Shift-modified Tab key-down goes to the host; other messages, other
    // keys and Ctrl or Alt combinations return S_FALSE and stay with the control.
    if (message->message != win::WM_KEYDOWN || message->wParam != win::VK_TAB ||
        (modifiers & (KEYMOD_CONTROL | KEYMOD_ALT)))
        return core::S_FALSE;
    return m_host->dialog_key(win::VK_TAB, (modifiers & KEYMOD_SHIFT) != 0) ? core::S_OK : core::S_FALSE;
}

HRESULT ContainerSite::GetIDsOfNames(std::span<const std::u16string> names, DISPID* ids) {
    for (std::size_t i = 0; i < names.size(); ++i)
        ids[i] = com::DISPID_UNKNOWN;
    // The site exposes no names; ambient properties are reached only by DISPID, and every id slot
    // is set to DISPID_UNKNOWN.
    return core::DISP_E_UNKNOWNNAME;
}

HRESULT ContainerSite::Invoke(DISPID id, com::WORD flags, com::DispParams&, Variant* result, com::ExcepInfo*) {
    // Only property gets are served; the host's ambient() decides which DISPIDs exist, and its
    // error code is returned unchanged.
    if (!(flags & com::DISPATCH_PROPERTYGET) || !m_host) return core::DISP_E_MEMBERNOTFOUND;
    auto value = m_host->ambient(id);
    if (!value) return value.error().code;
    // With a null result pointer the value is discarded and S_OK is still returned.
    if (result) *result = value.release_value();
    return core::S_OK;
}

HRESULT ContainerSite::OnChanged(DISPID id) {
    if (m_host) m_host->property_changed(id);
    return core::S_OK;
}

void ContainerSite::event(DISPID id, com::DispParams& params) {
    if (!m_host) return;
    std::u16string name;
    if (m_event_names)
        if (const auto* member = m_event_names->find(id)) name = member->name;
    m_host->event_raised(name, id, params.args);
}

} // namespace fk::framework
