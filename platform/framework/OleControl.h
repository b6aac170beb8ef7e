#pragma once

// COleControl: the base of a windowed framework control.
//
// A control class derives from it, declares its properties, methods and events once in a static
// DispatchMap<Self> and its window messages in a MessageMap<Self>, and overrides the hooks it needs
// (DoPropExchange, OnDraw, OnSetObjectRects, DestroyWindow, OnResetState, GetClassID, ...). The base
// gives it, from those declarations: IDispatch by id and by name with its type description, events
// through a connection point (FireEvent, and FireError with the stock Error event), persistence to a
// property bag and a stream (DoPropExchange), in-place activation in a container's window (the
// control's own window, painted through OnDraw), ambient properties from the client site, and
// property notifications to the container (SetModifiedFlag).
//
//   class CTestCtrl : public COleControl {
//   public:
//       static const DispatchMap<CTestCtrl>& dispatch_map();
//       CTestCtrl() : COleControl(dispatch_map(), this) {}
//       ...
//   };

#include "platform/automation/ComObject.h"
#include "platform/automation/ConnectionPoint.h"
#include "platform/automation/EventSource.h"
#include "platform/automation/PersistInterfaces.h"
#include "platform/framework/ControlModule.h"
#include "platform/framework/DispatchMap.h"
#include "platform/framework/MessageMap.h"
#include "platform/framework/OleInterfaces.h"
#include "platform/framework/PropExchange.h"
#include "platform/window/WinUser.h"

#include <string>
#include <string_view>
#include <vector>

namespace fk::framework {

using com::ComPtr;
using core::SCODE;
using win::DWORD;
using win::LPARAM;
using win::LRESULT;
using win::UINT;
using win::WPARAM;

class PropertyNotifyPoint;

class COleControl
    : public com::ComObject<COleControl, com::IDispatch, com::IConnectionPointContainer, com::IPersistPropertyBag,
                            com::IPersistStreamInit, IOleObject, IOleInPlaceObject, IOleControl, IViewObject,
                            IProvideClassInfo> {
public:
    ~COleControl() override;

    // ---- IDispatch ----
    HRESULT GetIDsOfNames(std::span<const std::u16string> names, DISPID* ids) override;
    HRESULT Invoke(DISPID id, com::WORD flags, com::DispParams& params, Variant* result,
                   com::ExcepInfo* excep) override;
    HRESULT GetTypeInfo(std::shared_ptr<const com::InterfaceDescription>* out) override;
    // ---- IConnectionPointContainer: the event interface and IPropertyNotifySink ----
    HRESULT FindConnectionPoint(const IID& iid, com::IConnectionPoint** out) override;
    // ---- IPersistPropertyBag, IPersistStreamInit: through DoPropExchange ----
    HRESULT InitNew() override;
    HRESULT Load(const com::PropertyBag& bag, core::Error* error) override;
    HRESULT Save(com::PropertyBag& bag, core::Error* error) override;
    HRESULT Load(com::PropertyStream& stream, core::Error* error) override;
    HRESULT Save(com::PropertyStream& stream, core::Error* error) override;
    // ---- IOleObject ----
    HRESULT SetClientSite(IOleClientSite* site) override;
    HRESULT GetClientSite(IOleClientSite** out) override;
    HRESULT Close() override;
    HRESULT DoVerb(std::int32_t verb, IOleClientSite* site, HWND parent, const RECT* position) override;
    HRESULT GetUserClassID(CLSID* out) override;
    HRESULT GetUserType(std::u16string* out) override;
    HRESULT SetExtent(const SIZEL& himetric) override;
    HRESULT GetExtent(SIZEL* himetric) override;
    HRESULT GetMiscStatus(std::uint32_t* out) override;
    // ---- IOleInPlaceObject ----
    HRESULT GetWindow(HWND* out) override;
    HRESULT InPlaceDeactivate() override;
    HRESULT SetObjectRects(const RECT& position, const RECT& clip) override;
    // ---- IOleControl ----
    HRESULT OnAmbientPropertyChange(DISPID id) override;
    HRESULT FreezeEvents(bool freeze) override;
    // ---- IViewObject ----
    HRESULT Draw(HDC dc, const RECT& bounds) override;
    // ---- IProvideClassInfo ----
    HRESULT GetClassInfo(std::shared_ptr<const com::CoclassDescription>* out) override;

    // ---- Hooks a control overrides ----
    // Destroys the control's window (and, in an override, the windows the control made first).
    // It also runs when the window goes with its parent, before the window is destroyed.
    virtual BOOL DestroyWindow();
    // Exchanges the persistent properties. The base exchanges the extent and the stock-property mask
    // (_ExtentX, _ExtentY, _StockProps), then the map's properties declared with persist().
    virtual void DoPropExchange(CPropExchange* pPX);
    // A new control, or a reset: the base runs DoPropExchange with the defaults.
    virtual void OnResetState();
    // Paints the control: rcBounds is the control's rectangle in dc, rcInvalid the part to paint.
    virtual void OnDraw(HDC pdc, const RECT& rcBounds, const RECT& rcInvalid);
    virtual HRESULT GetClassID(CLSID* pclsid) = 0;
    // The container moved or resized the control: the base moves the window; TRUE on success.
    virtual BOOL OnSetObjectRects(const RECT* lprcPosRect, const RECT* lprcClipRect);
    // The string resource of the user type name ("Lumora Control"), and the miscellaneous status.
    virtual UINT GetUserTypeNameID() { return 0; }
    virtual DWORD GetMiscStatus() { return 0; }
    // The stock AboutBox method; the base shows nothing.
    virtual void AboutBox() {}
    // An ambient property of the container changed (DISPID_UNKNOWN: several).
    virtual void OnAmbientPropertyChanged(DISPID /*dispid*/) {}
    // The window procedure: the message map first, then the framework's handling.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // The framework's handling of WM_CREATE (a control's OnCreate calls it first); 0 to go on.
    int OnCreate(win::CREATESTRUCT* lpCreateStruct);

    // ---- Services ----
    HWND GetSafeHwnd() const { return m_hWnd; }
    HINSTANCE module_instance() const { return m_hInstance; }
    // The application name of the control's module ("Lumora").
    std::u16string app_name() const { return app_name_of(m_hInstance); }

    // Marks the persistent state changed (and tells the container) or saved.
    void SetModifiedFlag(BOOL bModified = win::TRUE);
    BOOL IsModified() const { return m_bModified; }
    // Repaints the control (the whole control when lpRect is null).
    void InvalidateControl(const RECT* lpRect = nullptr);
    // The control's size in pixels.
    void GetControlSize(int* pcx, int* pcy) const;
    BOOL SetControlSize(int cx, int cy);

    // The automation error a method or property returns to its caller: `return ThrowError(...)`.
    core::Error ThrowError(SCODE sc, std::u16string_view pszDescription);
    core::Error ThrowError(SCODE sc, const char* pszDescription);
    // Raises the stock Error event and, unless a handler set its CancelDisplay, shows the
    // description in a message box with the application name as caption.
    void FireError(SCODE scode, std::u16string_view lpszDescription, UINT nHelpID = 0);
    void FireError(SCODE scode, const char* lpszDescription, UINT nHelpID = 0);
    // Raises an event to every connected sink, synchronously; by-reference arguments come back
    // changed in args. Nothing is raised while the container froze events.
    core::Status FireEvent(DISPID dispid, std::vector<Variant>& args);
    core::Status FireEvent(DISPID dispid) {
        std::vector<Variant> none;
        return FireEvent(dispid, none);
    }

    // Exchanges the "_Version" entry (always stored); loading keeps the stored one in pPX.
    BOOL ExchangeVersion(CPropExchange* pPX, DWORD dwVersionDefault, BOOL bConvert = win::TRUE);
    BOOL ExchangeExtent(CPropExchange* pPX);
    BOOL ExchangeStockProps(CPropExchange* pPX);
    // Exchanges the map's properties declared with persist(), members directly.
    void ExchangeDeclaredProperties(CPropExchange* pPX);

    // Ambient properties from the client site (their defaults without a site).
    core::Result<Variant> GetAmbientProperty(DISPID dispid);
    std::uint32_t AmbientBackColor();
    std::u16string AmbientDisplayName();
    ComPtr<com::IDispatch> AmbientFont();
    BOOL AmbientUserMode();

    IOleClientSite* client_site() const { return m_client_site.get(); }
    bool is_in_place_active() const { return m_hWnd != nullptr; }

protected:
    // map is the class's dispatch and event map, self the derived object (`this`), messages its
    // window message map (may be null). The module is the one the derived class is compiled into.
    COleControl(const DispatchMapCore& map, void* self, const MessageMapCore* messages = nullptr,
                HINSTANCE instance = AfxGetInstanceHandle());

    HWND m_hWnd = nullptr;

private:
    void* query_extra(const IID& iid) override;
    friend LRESULT control_window_proc(HWND, UINT, WPARAM, LPARAM);
    // Offers a key the control does not ask for to its site (IOleControlSite::TranslateAccelerator).
    bool offer_to_container(UINT message, WPARAM wParam, LPARAM lParam);
    HRESULT in_place_activate(HWND parent_hint, const RECT* position_hint);
    HRESULT report(const core::Status& status, core::Error* error);
    void load_exchange(CPropExchange& px);

    const DispatchMapCore& m_map;
    void* m_self;
    const MessageMapCore* m_messages;
    HINSTANCE m_hInstance;
    com::EventSource m_events;
    ComPtr<PropertyNotifyPoint> m_notify;
    ComPtr<IOleClientSite> m_client_site;
    ComPtr<IOleInPlaceSite> m_in_place_site;
    SIZEL m_extent;
    std::int32_t m_stock_props = 0;
    BOOL m_bModified = win::FALSE;
    int m_freeze = 0;
    bool m_destroying = false; // DestroyWindow has run for the current window
};

} // namespace fk::framework
