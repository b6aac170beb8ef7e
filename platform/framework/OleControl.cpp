/*
 * Implements COleControl, the base that hosts a framework control in an OLE container. Dispatch
 * goes through the control's DispatchMapCore on m_self, and persistence goes through
 * DoPropExchange. In-place activation creates a child window of a private class, and events go out
 * through m_events and the property-notify point. The window procedure finds the control through
 * GWLP_USERDATA and forwards to WindowProc, which offers each message first to the control's
 * message map and then to the built-in handling. m_extent, in HIMETRIC, carries the size across
 * activations and persistence, while m_hWnd exists only while the control is in-place active.
 */
#include "platform/framework/OleControl.h"

#include "platform/automation/StdFont.h"
#include "platform/automation/StdPicture.h"
#include "platform/core/String.h"
#include "platform/framework/PropertyNotifyPoint.h"
#include "platform/window/widgets/MessageBox.h"
#include "platform/window/widgets/WidgetMessages.h"

#include <cmath>

namespace fk::framework {

using namespace fk::win;

namespace {

constexpr const char16_t* kWindowClass = u"FormkitOleControl";

// A new control is this big until its container says otherwise.
constexpr int kDefaultWidth = 100, kDefaultHeight = 50;

// 96 pixels per inch over 2540 HIMETRIC units per inch: 2646 HIMETRIC gives round(100.006) = 100
// pixels.
std::int32_t himetric_to_pixels(std::int32_t himetric) {
    return std::int32_t(std::lround(double(himetric) * 96.0 / 2540.0));
}

} // namespace

// Every framework control window has this procedure; the control object rides in GWLP_USERDATA
// from WM_NCCREATE until WM_NCDESTROY.
LRESULT control_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // WM_NCCREATE carries the control pointer passed to CreateWindowExW; storing it here lets
    // every later message reach the control.
    if (message == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lparam);
        auto* control = static_cast<COleControl*>(cs->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
        if (control) control->m_hWnd = hwnd;
    }
    auto* control = reinterpret_cast<COleControl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Messages that arrive before WM_NCCREATE, or after the destructor has cleared the slot, get
    // default handling.
    if (!control) return DefWindowProcW(hwnd, message, wparam, lparam);
    // On the window's last message the slot and m_hWnd are cleared and m_destroying is reset, so a
    // later activation starts fresh.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        control->m_hWnd = nullptr;
        control->m_destroying = false;
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    return control->WindowProc(message, wparam, lparam);
}

namespace {

// Registers the window class once per process: an existing class is reused, and a registration
// that fails with ERROR_CLASS_ALREADY_EXISTS still counts as success.
bool ensure_window_class() {
    WNDCLASSW existing;
    if (GetClassInfoW(nullptr, kWindowClass, &existing)) return true;
    WNDCLASSW wc;
    wc.lpfnWndProc = control_window_proc;
    wc.lpszClassName = kWindowClass;
    // No background brush: OnDraw paints the whole control.
    return RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

} // namespace

// m_self is the derived object that the dispatch and message maps run on; the initial extent is
// the default pixel size converted to HIMETRIC.
COleControl::COleControl(const DispatchMapCore& map, void* self, const MessageMapCore* messages,
                         HINSTANCE instance)
    : m_map(map), m_self(self), m_messages(messages), m_hInstance(instance),
      m_events(map.table().events_iid()), m_notify(com::make_com<PropertyNotifyPoint>()),
      m_extent{com::pixels_to_himetric(kDefaultWidth), com::pixels_to_himetric(kDefaultHeight)} {}

COleControl::~COleControl() {
    // The derived object is gone: the window's last messages go to DefWindowProc.
    if (m_hWnd) {
        HWND hwnd = m_hWnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        m_hWnd = nullptr;
        ::fk::win::DestroyWindow(hwnd);
    }
    // The site is told of deactivation only after the window is gone, in the same order as
    // InPlaceDeactivate.
    if (m_in_place_site) m_in_place_site->OnInPlaceDeactivate();
}

// ---- IDispatch ----------------------------------------------------------------------------------

HRESULT COleControl::GetIDsOfNames(std::span<const std::u16string> names, DISPID* ids) {
    return m_map.table().ids_of_names(names, ids);
}

HRESULT COleControl::Invoke(DISPID id, com::WORD flags, com::DispParams& params, Variant* result,
                            com::ExcepInfo* excep) {
    // Dispatch runs against m_self, because the map's entries hold members of the derived type.
    return m_map.table().invoke(m_self, id, flags, params, result, excep);
}

void* COleControl::query_extra(const IID& iid) {
    // The control's own dispatch interface id names its IDispatch.
    if (iid == m_map.table().interface_iid() && !iid.is_null()) return static_cast<com::IDispatch*>(this);
    return nullptr;
}

HRESULT COleControl::GetTypeInfo(std::shared_ptr<const com::InterfaceDescription>* out) {
    if (!out) return core::E_POINTER;
    *out = m_map.table().interface_description();
    return core::S_OK;
}

HRESULT COleControl::GetClassInfo(std::shared_ptr<const com::CoclassDescription>* out) {
    if (!out) return core::E_POINTER;
    CLSID clsid;
    GetClassID(&clsid);
    // The coclass name comes from the string resource named by the derived control's
    // GetUserTypeNameID; a missing resource leaves it empty.
    std::u16string name = load_string(m_hInstance, GetUserTypeNameID());
    *out = com::describe_coclass(m_map.table(), clsid, name,
                                 com::CoclassFlag::Creatable | com::CoclassFlag::Control);
    return core::S_OK;
}

HRESULT COleControl::FindConnectionPoint(const IID& iid, com::IConnectionPoint** out) {
    if (!out) return core::E_POINTER;
    // Property-change sinks connect to the control's own notify point, with one reference added
    // for the caller; every other id is looked up among the event points.
    if (iid == IPropertyNotifySink::iid) {
        *out = m_notify.get();
        m_notify->AddRef();
        return core::S_OK;
    }
    return m_events.find(iid, out);
}

// ---- Persistence --------------------------------------------------------------------------------

HRESULT COleControl::report(const core::Status& status, core::Error* error) {
    // Turns a Status into an HRESULT, copying the error out only when the caller asked for it.
    if (status) return core::S_OK;
    if (error) *error = status.error();
    return status.code();
}

HRESULT COleControl::InitNew() {
    // A new control starts from the declared defaults through OnResetState, and then counts as
    // unmodified.
    OnResetState();
    m_bModified = FALSE;
    return core::S_OK;
}

void COleControl::load_exchange(CPropExchange& px) {
    DoPropExchange(&px);
    // Only a complete load clears the modified flag and repaints.
    if (px.status()) {
        m_bModified = FALSE;
        InvalidateControl();
    }
}

HRESULT COleControl::Load(const com::PropertyBag& bag, core::Error* error) {
    auto px = CPropExchange::loading(bag);
    load_exchange(px);
    return report(px.status(), error);
}

HRESULT COleControl::Load(com::PropertyStream& stream, core::Error* error) {
    auto px = CPropExchange::loading(stream);
    load_exchange(px);
    return report(px.status(), error);
}

HRESULT COleControl::Save(com::PropertyBag& bag, core::Error* error) {
    auto px = CPropExchange::saving(bag);
    DoPropExchange(&px);
    if (px.status()) m_bModified = FALSE;
    return report(px.status(), error);
}

HRESULT COleControl::Save(com::PropertyStream& stream, core::Error* error) {
    auto px = CPropExchange::saving(stream);
    DoPropExchange(&px);
    if (px.status()) m_bModified = FALSE;
    return report(px.status(), error);
}

// The same sequence of exchanges runs for saving, loading and resetting.
void COleControl::DoPropExchange(CPropExchange* pPX) {
    ExchangeExtent(pPX);
    ExchangeStockProps(pPX);
    ExchangeDeclaredProperties(pPX);
}

void COleControl::OnResetState() {
    auto px = CPropExchange::resetting();
    DoPropExchange(&px);
    // Resetting only writes defaults into the members; the repaint shows them.
    InvalidateControl();
}

BOOL COleControl::ExchangeVersion(CPropExchange* pPX, DWORD dwVersionDefault, BOOL) {
    Variant version{std::int32_t(dwVersionDefault)};
    if (!pPX->exchange(u"_Version", version, Variant(std::int32_t(dwVersionDefault)),
                       CPropExchange::Always::Yes))
        return FALSE;
    // The exchange records the loaded version, or otherwise the default.
    pPX->set_version(pPX->IsLoading() ? DWORD(version.i4()) : dwVersionDefault);
    return TRUE;
}

BOOL COleControl::ExchangeExtent(CPropExchange* pPX) {
    // Resetting keeps the size the container gave.
    Variant cx(m_extent.cx), cy(m_extent.cy);
    bool ok = pPX->exchange(u"_ExtentX", cx, Variant(m_extent.cx), CPropExchange::Always::Yes) &&
              pPX->exchange(u"_ExtentY", cy, Variant(m_extent.cy), CPropExchange::Always::Yes);
    if (!ok) return FALSE;
    // Saving leaves m_extent as it is; loading takes both values together, after both exchanges
    // have succeeded.
    if (pPX->IsLoading()) m_extent = SIZEL{cx.i4(), cy.i4()};
    return TRUE;
}

BOOL COleControl::ExchangeStockProps(CPropExchange* pPX) {
    // No stock property is kept by the framework: the mask is stored as 0.
    Variant mask(m_stock_props);
    if (!pPX->exchange(u"_StockProps", mask, Variant(std::int32_t(0)), CPropExchange::Always::Yes)) return FALSE;
    // Whatever mask a load brings is kept, and is written back on the next save.
    if (pPX->IsLoading()) m_stock_props = mask.i4();
    return TRUE;
}

void COleControl::ExchangeDeclaredProperties(CPropExchange* pPX) {
    const com::DispatchTableCore& table = m_map.table();
    // Visits every property marked with persist(): a member property is read and written directly
    // so its change handler does not run, while a property without a member goes through its
    // getter and setter.
    for (const com::PropertyEntry* p : table.persisted()) {
        const MemberAccess* member = m_map.member(p->dispid);
        Variant value;
        if (member) {
            value = member->get(m_self);
        } else if (p->get) {
            auto got = p->get(m_self);
            // A failing getter leaves an empty Variant to exchange.
            if (got) value = got.release_value();
        }
        Variant default_value = table.persist_default(*p, m_self);
        // The first failed exchange stops the loop, so properties after it are neither saved nor
        // loaded.
        if (!pPX->exchange(p->persist->key, value, default_value)) return;
        if (!pPX->IsLoading()) continue;
        if (member) {
            // set drops a value that cannot be coerced to the declared type, leaving the member
            // unchanged.
            member->set(m_self, value);
        } else if (p->put) {
            // A property without a member loads through its setter.
            (void)p->put(m_self, value);
        }
    }
}

// ---- IOleObject ---------------------------------------------------------------------------------

HRESULT COleControl::SetClientSite(IOleClientSite* site) {
    m_client_site = ComPtr<IOleClientSite>(site);
    return core::S_OK;
}

HRESULT COleControl::GetClientSite(IOleClientSite** out) {
    if (!out) return core::E_POINTER;
    *out = m_client_site.get();
    if (*out) (*out)->AddRef();
    return core::S_OK;
}

HRESULT COleControl::Close() {
    return InPlaceDeactivate();
}

HRESULT COleControl::DoVerb(std::int32_t verb, IOleClientSite* site, HWND parent, const RECT* position) {
    // A site passed with the verb is taken only when none is set yet.
    if (site && !m_client_site) SetClientSite(site);
    switch (verb) {
    case OLEIVERB_HIDE:
        if (m_hWnd) ShowWindow(m_hWnd, SW_HIDE);
        return core::S_OK;
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_INPLACEACTIVATE:
    case OLEIVERB_UIACTIVATE:
        // Every showing verb leads to in-place activation, while hiding keeps the window and only
        // hides it.
        return in_place_activate(parent, position);
    default:
        return core::E_NOTIMPL;
    }
}

HRESULT COleControl::in_place_activate(HWND parent_hint, const RECT* position_hint) {
    // Already active: the existing window is shown again and no site negotiation happens.
    if (m_hWnd) {
        ShowWindow(m_hWnd, SW_SHOW);
        return core::S_OK;
    }
    ComPtr<IOleInPlaceSite> site = m_client_site ? m_client_site.query<IOleInPlaceSite>() : nullptr;
    HWND parent = parent_hint;
    int cx = 0, cy = 0;
    GetControlSize(&cx, &cy);
    // The default rectangle is the control size at the origin: an extent of 2646 by 1323 HIMETRIC
    // gives 0,0 to 100,50.
    RECT position = position_hint ? *position_hint : RECT{0, 0, cx, cy};
    RECT clip = position;
    if (site) {
        // A site that refuses activation stops it before any window exists.
        if (site->CanInPlaceActivate() != core::S_OK) return core::E_FAIL;
        HWND site_window = nullptr;
        if (core::SUCCEEDED(site->GetWindow(&site_window)) && site_window) parent = site_window;
        RECT p, c;
        // The site's window and rectangles override the caller's hints.
        if (core::SUCCEEDED(site->GetWindowContext(&p, &c))) {
            position = p;
            clip = c;
        }
    }
    // Creation needs a parent window from either the caller or the site.
    if (!parent || !IsWindow(parent)) return core::E_UNEXPECTED;
    if (!ensure_window_class()) return core::E_FAIL;
    // The site hears OnInPlaceActivate before the window exists, so a creation failure below
    // undoes it with OnInPlaceDeactivate.
    if (site) site->OnInPlaceActivate();
    m_in_place_site = site;
    HWND hwnd = CreateWindowExW(0, kWindowClass, u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                position.left, position.top, position.right - position.left,
                                position.bottom - position.top, parent, nullptr, m_hInstance, this);
    if (!hwnd) {
        // Cleared in case WM_NCCREATE had already stored a handle before creation failed.
        m_hWnd = nullptr;
        if (m_in_place_site) m_in_place_site->OnInPlaceDeactivate();
        m_in_place_site = nullptr;
        return core::E_FAIL;
    }
    // The created size becomes the extent, so GetExtent and later saves report the container's
    // size.
    m_extent = SIZEL{com::pixels_to_himetric(position.right - position.left),
                     com::pixels_to_himetric(position.bottom - position.top)};
    (void)clip; // the window manager clips a child to its parent
    return core::S_OK;
}

HRESULT COleControl::GetUserClassID(CLSID* out) {
    if (!out) return core::E_POINTER;
    return GetClassID(out);
}

HRESULT COleControl::GetUserType(std::u16string* out) {
    if (!out) return core::E_POINTER;
    *out = load_string(m_hInstance, GetUserTypeNameID());
    // An empty name counts as failure.
    return out->empty() ? core::E_FAIL : core::S_OK;
}

HRESULT COleControl::SetExtent(const SIZEL& himetric) {
    // The extent is only stored here; the window itself is resized through SetObjectRects.
    if (himetric.cx < 0 || himetric.cy < 0) return core::E_INVALIDARG;
    m_extent = himetric;
    return core::S_OK;
}

HRESULT COleControl::GetExtent(SIZEL* himetric) {
    if (!himetric) return core::E_POINTER;
    *himetric = m_extent;
    return core::S_OK;
}

HRESULT COleControl::GetMiscStatus(std::uint32_t* out) {
    if (!out) return core::E_POINTER;
    *out = GetMiscStatus();
    return core::S_OK;
}

// ---- IOleInPlaceObject --------------------------------------------------------------------------

HRESULT COleControl::GetWindow(HWND* out) {
    if (!out) return core::E_POINTER;
    *out = m_hWnd;
    // E_FAIL while the control has no window, that is while it is not in-place active.
    return m_hWnd ? core::S_OK : core::E_FAIL;
}

HRESULT COleControl::InPlaceDeactivate() {
    // The window goes first; the site is then moved out of the member before it is notified, so a
    // reentrant call finds no site and does not notify it twice.
    if (m_hWnd) DestroyWindow();
    if (m_in_place_site) {
        auto site = std::move(m_in_place_site);
        site->OnInPlaceDeactivate();
    }
    return core::S_OK;
}

HRESULT COleControl::SetObjectRects(const RECT& position, const RECT& clip) {
    return OnSetObjectRects(&position, &clip) ? core::S_OK : core::E_FAIL;
}

BOOL COleControl::OnSetObjectRects(const RECT* lprcPosRect, const RECT*) {
    if (!lprcPosRect) return FALSE;
    // A rectangle from 10,20 to 110,70 gives 100 by 50 pixels, stored as HIMETRIC even when no
    // window exists yet.
    int width = lprcPosRect->right - lprcPosRect->left, height = lprcPosRect->bottom - lprcPosRect->top;
    if (width < 0 || height < 0) return FALSE;
    m_extent = SIZEL{com::pixels_to_himetric(width), com::pixels_to_himetric(height)};
    if (!m_hWnd) return TRUE;
    return MoveWindow(m_hWnd, lprcPosRect->left, lprcPosRect->top, width, height, TRUE);
}

BOOL COleControl::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    // Marks the teardown as requested so that WindowProc's WM_DESTROY branch does not call back
    // here.
    m_destroying = true;
    return ::fk::win::DestroyWindow(m_hWnd);
}

// ---- IOleControl, IViewObject -------------------------------------------------------------------

HRESULT COleControl::OnAmbientPropertyChange(DISPID id) {
    OnAmbientPropertyChanged(id);
    return core::S_OK;
}

HRESULT COleControl::FreezeEvents(bool freeze) {
    // Freezes nest and must be thawed as often as they were frozen; extra thaws stop at zero, and
    // FireEvent drops events while the count is above zero.
    if (freeze)
        ++m_freeze;
    else if (m_freeze > 0)
        --m_freeze;
    return core::S_OK;
}

HRESULT COleControl::Draw(HDC dc, const RECT& bounds) {
    if (!dc) return core::E_INVALIDARG;
    // Draws into the container's DC, with the bounds serving as both the layout and the invalid
    // rectangle.
    OnDraw(dc, bounds, bounds);
    return core::S_OK;
}

void COleControl::OnDraw(HDC, const RECT&, const RECT&) {}

// ---- The window ---------------------------------------------------------------------------------

int COleControl::OnCreate(CREATESTRUCT*) {
    // 0 lets creation go on; a derived control returns -1 to fail it.
    return 0;
}

LRESULT COleControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The window goes without DestroyWindow having been called (its parent was destroyed): the
    // control's own teardown runs all the same, while its windows still exist.
    if (message == WM_DESTROY && !m_destroying) {
        // Set first so that the DestroyWindow call below, and any WM_DESTROY it causes, does not
        // enter this branch again.
        m_destroying = true;
        DestroyWindow();
    }
    // A Tab the control does not ask for (WM_GETDLGCODE) goes to the container, whose focus moves.
    if (message == WM_KEYDOWN && wParam == VK_TAB && offer_to_container(message, wParam, lParam)) return 0;
    // The derived message map wins over every built-in case below, WM_CREATE and WM_PAINT
    // included, and a map entry's result is returned without DefWindowProc.
    if (m_messages)
        if (auto handled = m_messages->dispatch(m_self, message, wParam, lParam)) return *handled;
    switch (message) {
    case WM_CREATE:
        // Any result other than -1 is normalised to 0.
        return OnCreate(reinterpret_cast<CREATESTRUCT*>(lParam)) == -1 ? -1 : 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint stay paired even when no DC comes back, so the update region is
        // always validated.
        HDC dc = BeginPaint(m_hWnd, &ps);
        if (dc) {
            RECT client;
            GetClientRect(m_hWnd, &client);
            // OnDraw gets the full client rectangle to lay out in and the invalid part to limit
            // its drawing.
            OnDraw(dc, client, ps.rcPaint);
        }
        EndPaint(m_hWnd, &ps);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (m_client_site)
            if (auto site = m_client_site.query<IOleControlSite>()) site->OnFocus(message == WM_SETFOCUS);
        break;
    default:
        break;
    }
    return DefWindowProcW(m_hWnd, message, wParam, lParam);
}

bool COleControl::offer_to_container(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_client_site) return false;
    auto site = m_client_site.query<IOleControlSite>();
    if (!site) return false;
    MSG msg{};
    msg.hwnd = m_hWnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    // The control's own WM_GETDLGCODE answer decides: a control that wants Tab or all keys keeps
    // the key.
    LRESULT const code = SendMessageW(m_hWnd, WM_GETDLGCODE, wParam, reinterpret_cast<LPARAM>(&msg));
    if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) return false;
    DWORD modifiers = 0;
    // A negative GetKeyState value (high bit set) means the key is down now.
    if (GetKeyState(VK_SHIFT) < 0) modifiers |= KEYMOD_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) modifiers |= KEYMOD_CONTROL;
    if (GetKeyState(VK_MENU) < 0) modifiers |= KEYMOD_ALT;
    // Only S_OK means the container used the key, and WindowProc then swallows the WM_KEYDOWN.
    return site->TranslateAccelerator(&msg, modifiers) == core::S_OK;
}

// ---- Services -----------------------------------------------------------------------------------

void COleControl::SetModifiedFlag(BOOL bModified) {
    m_bModified = bModified ? TRUE : FALSE;
    // A set flag tells property-change sinks that something changed, using DISPID_UNKNOWN for no
    // particular property; clearing the flag notifies nobody.
    if (m_bModified) m_notify->changed(com::DISPID_UNKNOWN);
}

void COleControl::InvalidateControl(const RECT* lpRect) {
    // Without a window there is nothing to repaint; TRUE asks for the background to be erased.
    if (m_hWnd) InvalidateRect(m_hWnd, lpRect, TRUE);
}

void COleControl::GetControlSize(int* pcx, int* pcy) const {
    // Without a window the size comes from the extent; with one, the client rectangle wins.
    int cx = himetric_to_pixels(m_extent.cx), cy = himetric_to_pixels(m_extent.cy);
    if (m_hWnd) {
        RECT client;
        if (GetClientRect(m_hWnd, &client)) {
            cx = client.right - client.left;
            cy = client.bottom - client.top;
        }
    }
    if (pcx) *pcx = cx;
    if (pcy) *pcy = cy;
}

BOOL COleControl::SetControlSize(int cx, int cy) {
    // Negative sizes are refused, while zero is allowed.
    if (cx < 0 || cy < 0) return FALSE;
    m_extent = SIZEL{com::pixels_to_himetric(cx), com::pixels_to_himetric(cy)};
    if (!m_hWnd) return TRUE;
    RECT window;
    GetWindowRect(m_hWnd, &window);
    POINT origin{window.left, window.top};
    // The window's current top-left corner in parent coordinates keeps the control in place while
    // only its size changes.
    ScreenToClient(GetParent(m_hWnd), &origin);
    RECT wanted{origin.x, origin.y, origin.x + cx, origin.y + cy};
    // The container decides: it answers with SetObjectRects.
    if (m_in_place_site) return core::SUCCEEDED(m_in_place_site->OnPosRectChange(wanted)) ? TRUE : FALSE;
    // Without a container the control resizes itself directly.
    return OnSetObjectRects(&wanted, &wanted);
}

core::Error COleControl::ThrowError(SCODE sc, std::u16string_view pszDescription) {
    // Returns the error for the caller to hand back as its Status.
    return core::Error{sc, std::u16string(pszDescription)};
}

core::Error COleControl::ThrowError(SCODE sc, const char* pszDescription) {
    // A null description becomes empty text.
    return ThrowError(sc, core::from_utf8(pszDescription ? pszDescription : ""));
}

core::Status COleControl::FireEvent(DISPID dispid, std::vector<Variant>& args) {
    // Frozen events are dropped, not queued, and count as success.
    if (m_freeze > 0) return {};
    return m_events.raise(dispid, args);
}

void COleControl::FireError(SCODE scode, std::u16string_view lpszDescription, UINT nHelpID) {
    Variant description{std::u16string(lpszDescription)};
    Variant cancel_display(false);
    // The arguments follow the stock Error event declared in DispatchMap. Number is the low 16
    // bits of the SCODE (0x800A0005 gives 5), and Description and CancelDisplay are passed by
    // reference so handlers can change them.
    std::vector<Variant> args{Variant(std::int16_t(std::uint32_t(scode) & 0xFFFF)),
                              Variant::by_ref(description),
                              Variant(std::int32_t(scode)),
                              Variant(app_name()),
                              Variant(u""),
                              Variant(std::int32_t(nHelpID)),
                              Variant::by_ref(cancel_display)};
    (void)FireEvent(DISPID_ERROREVENT, args);
    // A handler that set CancelDisplay suppresses the message box.
    if (cancel_display.boolean()) return;
    // The description as the handlers left it.
    auto text = description.to_string();
    // The box is owned by the control's window, which is null when the control is inactive; a
    // description that cannot be read as text falls back to the original.
    MessageBox(m_hWnd, text ? text.value() : std::u16string(lpszDescription), app_name(), MB_OK);
}

void COleControl::FireError(SCODE scode, const char* lpszDescription, UINT nHelpID) {
    FireError(scode, core::from_utf8(lpszDescription ? lpszDescription : ""), nHelpID);
}

core::Result<Variant> COleControl::GetAmbientProperty(DISPID dispid) {
    // Without a site, or with a site lacking IDispatch, the property reads as not found, so each
    // Ambient helper falls back to its default.
    if (!m_client_site) return core::Error::from(core::DISP_E_MEMBERNOTFOUND);
    auto dispatch = m_client_site.query<com::IDispatch>();
    if (!dispatch) return core::Error::from(core::DISP_E_MEMBERNOTFOUND);
    return com::invoke(dispatch.get(), dispid, com::DISPATCH_PROPERTYGET);
}

std::uint32_t COleControl::AmbientBackColor() {
    auto value = GetAmbientProperty(DISPID_AMBIENT_BACKCOLOR);
    if (value) {
        // Any ambient value convertible to VT_I4 is accepted as a colour.
        auto colour = value->change_type(com::VT_I4);
        if (colour) return std::uint32_t(colour->i4());
    }
    return 0x80000005; // the window background
}

static std::u16string ambient_text(core::Result<Variant> value) {
    // A missing or non-text ambient value gives empty text.
    if (!value) return {};
    auto text = value->to_string();
    return text ? text.release_value() : std::u16string();
}

std::u16string COleControl::AmbientDisplayName() {
    return ambient_text(GetAmbientProperty(DISPID_AMBIENT_DISPLAYNAME));
}

ComPtr<com::IDispatch> COleControl::AmbientFont() {
    auto value = GetAmbientProperty(DISPID_AMBIENT_FONT);
    if (value) {
        auto font = value->to_dispatch();
        // A null dispatch counts as missing, and a fresh standard font is created instead.
        if (font && font.value()) return font.release_value();
    }
    return ComPtr<com::IDispatch>(com::StdFont::create().get());
}

BOOL COleControl::AmbientUserMode() {
    auto value = GetAmbientProperty(DISPID_AMBIENT_USERMODE);
    if (value) {
        auto mode = value->to_bool();
        if (mode) return mode.value() ? TRUE : FALSE;
    }
    // Without a readable ambient value the control assumes user mode rather than design mode.
    return TRUE;
}

} // namespace fk::framework
