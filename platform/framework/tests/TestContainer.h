#pragma once

// A small container for the framework's tests: a client site that answers the in-place, control
// and ambient questions of one control in a parent window, records property notifications, and an
// event sink that records what the control raises.

#include "platform/automation/ComObject.h"
#include "platform/automation/StdFont.h"
#include "platform/framework/OleInterfaces.h"

#include <vector>

namespace fk::framework::testing {

class TestSite final : public com::ComObject<TestSite, IOleClientSite, IOleInPlaceSite, IOleControlSite,
                                             com::IDispatch, IPropertyNotifySink> {
public:
    TestSite(HWND parent, RECT position) : m_parent(parent), position(position) {}

    // IOleClientSite
    HRESULT SaveObject() override { return core::S_OK; }
    HRESULT ShowObject() override { return core::S_OK; }
    // IOleInPlaceSite
    HRESULT GetWindow(HWND* out) override {
        *out = m_parent;
        return core::S_OK;
    }
    HRESULT CanInPlaceActivate() override { return allow_activation ? core::S_OK : core::S_FALSE; }
    HRESULT OnInPlaceActivate() override {
        ++activations;
        return core::S_OK;
    }
    HRESULT GetWindowContext(RECT* p, RECT* clip) override {
        *p = position;
        *clip = position;
        return core::S_OK;
    }
    HRESULT OnInPlaceDeactivate() override {
        ++deactivations;
        return core::S_OK;
    }
    HRESULT OnPosRectChange(const RECT& wanted) override {
        requested.push_back(wanted);
        position = wanted;
        if (control) return control->SetObjectRects(wanted, wanted);
        return core::S_OK;
    }
    // IOleControlSite
    HRESULT OnControlInfoChanged() override { return core::S_OK; }
    HRESULT OnFocus(bool got) override {
        focus_notices.push_back(got);
        return core::S_OK;
    }
    // IDispatch: the ambient properties.
    HRESULT GetIDsOfNames(std::span<const std::u16string>, DISPID*) override { return core::E_NOTIMPL; }
    HRESULT Invoke(DISPID id, com::WORD, com::DispParams&, com::Variant* result, com::ExcepInfo*) override {
        com::Variant value;
        switch (id) {
        case DISPID_AMBIENT_DISPLAYNAME: value = com::Variant(display_name); break;
        case DISPID_AMBIENT_USERMODE: value = com::Variant(user_mode); break;
        case DISPID_AMBIENT_BACKCOLOR: value = com::Variant(std::uint32_t(0x00C0FFEE)); break;
        case DISPID_AMBIENT_FONT:
            value = com::Variant(com::ComPtr<com::IDispatch>(com::StdFont::create(com::FontDesc{u"Verdana", 9}).get()));
            break;
        default: return core::DISP_E_MEMBERNOTFOUND;
        }
        if (result) *result = value;
        return core::S_OK;
    }
    // IPropertyNotifySink
    HRESULT OnChanged(DISPID id) override {
        changes.push_back(id);
        return core::S_OK;
    }
    HRESULT OnRequestEdit(DISPID) override { return core::S_OK; }

    IOleInPlaceObject* control = nullptr; // not owned
    RECT position;
    bool allow_activation = true;
    std::u16string display_name = u"TestCtl1";
    bool user_mode = true;
    int activations = 0, deactivations = 0;
    std::vector<RECT> requested;
    std::vector<bool> focus_notices;
    std::vector<DISPID> changes;

private:
    HWND m_parent;
};

struct RaisedEvent {
    DISPID id;
    std::vector<com::Variant> args; // values as the sink saw them
};

class EventSink final : public com::ComObject<EventSink, com::IDispatch> {
public:
    HRESULT GetIDsOfNames(std::span<const std::u16string>, DISPID*) override { return core::E_NOTIMPL; }
    HRESULT Invoke(DISPID id, com::WORD, com::DispParams& params, com::Variant*, com::ExcepInfo*) override {
        RaisedEvent e{id, {}};
        for (const auto& a : params.args)
            e.args.push_back(a.deref());
        events.push_back(std::move(e));
        if (id == DISPID_ERROREVENT && cancel_display && params.args.size() == 7)
            return params.args[6].assign(com::Variant(true)) ? core::S_OK : core::E_FAIL;
        return core::S_OK;
    }
    std::vector<RaisedEvent> events;
    bool cancel_display = false;
};

} // namespace fk::framework::testing
