#pragma once

// The interfaces between a windowed control and the container that sites it: the control's side
// (object, in-place object, control, view, class info) and the container's side (client site,
// in-place site, control site, property notifications), with the ids and constants they use.

#include "platform/automation/ComObject.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/TypeInfo.h"
#include "platform/core/WinTypes.h"
#include "platform/window/WinUser.h"

#include <cstdint>
#include <memory>
#include <string>

namespace fk::framework {

using com::DISPID;
using com::IUnknown;
using core::CLSID;
using core::HRESULT;
using core::IID;
using win::DWORD;
using win::HDC;
using win::HWND;
using win::MSG;
using win::RECT;
using win::UINT;

// Verbs of IOleObject::DoVerb.
inline constexpr std::int32_t OLEIVERB_PRIMARY = 0;
inline constexpr std::int32_t OLEIVERB_SHOW = -1;
inline constexpr std::int32_t OLEIVERB_HIDE = -3;
inline constexpr std::int32_t OLEIVERB_UIACTIVATE = -4;
inline constexpr std::int32_t OLEIVERB_INPLACEACTIVATE = -5;

// Miscellaneous status bits a control class registers.
inline constexpr std::uint32_t OLEMISC_RECOMPOSEONRESIZE = 0x1;
inline constexpr std::uint32_t OLEMISC_CANTLINKINSIDE = 0x10;
inline constexpr std::uint32_t OLEMISC_INSIDEOUT = 0x80;
inline constexpr std::uint32_t OLEMISC_ACTIVATEWHENVISIBLE = 0x100;
inline constexpr std::uint32_t OLEMISC_SETCLIENTSITEFIRST = 0x20000;

// Ambient properties: the container's site answers these ids through its IDispatch.
inline constexpr DISPID DISPID_AMBIENT_BACKCOLOR = -701;
inline constexpr DISPID DISPID_AMBIENT_DISPLAYNAME = -702;
inline constexpr DISPID DISPID_AMBIENT_FONT = -703;
inline constexpr DISPID DISPID_AMBIENT_FORECOLOR = -704;
inline constexpr DISPID DISPID_AMBIENT_USERMODE = -709;

// The stock Error event every framework control can raise.
inline constexpr DISPID DISPID_ERROREVENT = -608;

// Sizes of a control's extent are in HIMETRIC (0.01 mm).
struct SIZEL {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    bool operator==(const SIZEL&) const = default;
};

struct IOleInPlaceSite;

// ---- The container's side ------------------------------------------------------------------------

// The site of one control in its container.
struct IOleClientSite : IUnknown {
    static constexpr IID iid{0x00000118, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    using Base = IUnknown;

    // The control asks to be saved (its persistent state changed).
    virtual HRESULT SaveObject() = 0;
    // The control asks to be made visible.
    virtual HRESULT ShowObject() = 0;

protected:
    ~IOleClientSite() = default;
};

// How a control in place learns its parent window and its rectangles.
struct IOleInPlaceSite : IUnknown {
    static constexpr IID iid{0x00000119, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    using Base = IUnknown;

    // The window the control's window becomes a child of.
    virtual HRESULT GetWindow(HWND* parent) = 0;
    // S_OK when the control may activate in place now, S_FALSE when not.
    virtual HRESULT CanInPlaceActivate() = 0;
    virtual HRESULT OnInPlaceActivate() = 0;
    // The control's position and its visible (clip) rectangle, in the parent's client pixels.
    virtual HRESULT GetWindowContext(RECT* position, RECT* clip) = 0;
    virtual HRESULT OnInPlaceDeactivate() = 0;
    // The control wants another position; the container answers with SetObjectRects.
    virtual HRESULT OnPosRectChange(const RECT& position) = 0;

protected:
    ~IOleInPlaceSite() = default;
};

// What only controls tell their site.
// TranslateAccelerator's modifier bits.
inline constexpr DWORD KEYMOD_SHIFT = 0x1, KEYMOD_CONTROL = 0x2, KEYMOD_ALT = 0x4;

struct IOleControlSite : IUnknown {
    static constexpr IID iid{0xB196B289, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
    using Base = IUnknown;

    virtual HRESULT OnControlInfoChanged() = 0;
    // The control's window took (true) or lost (false) the focus.
    virtual HRESULT OnFocus(bool got_focus) = 0;
    // A key the control does not use (Tab, Shift+Tab) offered to the container: S_OK when the
    // container used it, S_FALSE when the control keeps it.
    virtual HRESULT TranslateAccelerator(const MSG* message, DWORD modifiers) = 0;

protected:
    ~IOleControlSite() = default;
};

// A container's listener for a control's property changes, connected through the control's
// connection point for this interface id.
struct IPropertyNotifySink : IUnknown {
    static constexpr IID iid{0x9BFBBC02, 0xEFF1, 0x101A, {0x84, 0xED, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
    using Base = IUnknown;

    // DISPID_UNKNOWN: several properties, or the persistent state as a whole, changed.
    virtual HRESULT OnChanged(DISPID id) = 0;
    virtual HRESULT OnRequestEdit(DISPID id) = 0;

protected:
    ~IPropertyNotifySink() = default;
};

// ---- The control's side --------------------------------------------------------------------------

struct IOleObject : IUnknown {
    static constexpr IID iid{0x00000112, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    using Base = IUnknown;

    virtual HRESULT SetClientSite(IOleClientSite* site) = 0;
    virtual HRESULT GetClientSite(IOleClientSite** out) = 0;
    // Deactivates the control (its window is destroyed) and lets go of the site's in-place interfaces.
    virtual HRESULT Close() = 0;
    // OLEIVERB_INPLACEACTIVATE / OLEIVERB_SHOW / OLEIVERB_UIACTIVATE create the control's window as a
    // child of the in-place site's window; OLEIVERB_HIDE hides it. parent and position, when given,
    // stand in for what the site would answer.
    virtual HRESULT DoVerb(std::int32_t verb, IOleClientSite* site, HWND parent, const RECT* position) = 0;
    virtual HRESULT GetUserClassID(CLSID* out) = 0;
    virtual HRESULT GetUserType(std::u16string* out) = 0;
    virtual HRESULT SetExtent(const SIZEL& himetric) = 0;
    virtual HRESULT GetExtent(SIZEL* himetric) = 0;
    virtual HRESULT GetMiscStatus(std::uint32_t* out) = 0;

protected:
    ~IOleObject() = default;
};

struct IOleInPlaceObject : IUnknown {
    static constexpr IID iid{0x00000113, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    using Base = IUnknown;

    virtual HRESULT GetWindow(HWND* out) = 0;
    virtual HRESULT InPlaceDeactivate() = 0;
    // The container moved or resized the control: position and clip in the parent's client pixels.
    virtual HRESULT SetObjectRects(const RECT& position, const RECT& clip) = 0;

protected:
    ~IOleInPlaceObject() = default;
};

struct IOleControl : IUnknown {
    static constexpr IID iid{0xB196B288, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
    using Base = IUnknown;

    virtual HRESULT OnAmbientPropertyChange(DISPID id) = 0;
    // While frozen (counted), the control raises no events.
    virtual HRESULT FreezeEvents(bool freeze) = 0;

protected:
    ~IOleControl() = default;
};

// Drawing the control into any device context (printing, a container's own composition).
struct IViewObject : IUnknown {
    static constexpr IID iid{0x0000010D, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    using Base = IUnknown;

    virtual HRESULT Draw(HDC dc, const RECT& bounds) = 0;

protected:
    ~IViewObject() = default;
};

// The description of the control's class: its dispatch and event interfaces.
struct IProvideClassInfo : IUnknown {
    static constexpr IID iid{0xB196B283, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
    using Base = IUnknown;

    virtual HRESULT GetClassInfo(std::shared_ptr<const com::CoclassDescription>* out) = 0;

protected:
    ~IProvideClassInfo() = default;
};

} // namespace fk::framework
