/*
 * Implements the framework test control on COleControl. A dispatch map, built once, binds each
 * automation name and dispatch id to a member with its change handler, a getter, a method or the
 * Pinged event. A message map sends window creation to OnCreate, and the constructor hands both
 * maps to the base class. OnCreate records the create style and instance and creates a blue child
 * square, which DestroyWindow removes before the base window goes. DoPropExchange saves and loads
 * the five stored properties after the version and base properties. Each change handler counts
 * into m_handlerCalls, which HandlerCalls reports, and marks the control modified.
 */
#include "tools/test_framework_control/TestCtrl.h"

#include "platform/framework/Dialog.h"
#include "platform/gdi/Gdi.h"

#include <memory>

namespace fk::test_framework_control {

using namespace fk::win;
using com::VT_BOOL;
using com::VT_BSTR;
using com::VT_I4;

namespace {

constexpr const char16_t* kChildClass = u"FormkitTestCtrlChild";
constexpr std::int32_t kVersion = 0x00010000;

// Limit is bound with property_member, so it has no handler and is not counted in HandlerCalls;
// the get-only entries name only a getter, which makes them read-only.
std::unique_ptr<DispatchMap<CTestCtrl>> build_dispatch_map() {
    auto map = std::make_unique<DispatchMap<CTestCtrl>>(u"_DTestCtrl", kTestCtrlInterface, u"_DTestCtrlEvents",
                                                        kTestCtrlEvents);
    map->property_notify(u"Caption", kCaptionId, VT_BSTR, &CTestCtrl::m_caption, &CTestCtrl::OnCaptionChanged);
    map->property_notify(u"Rate", kRateId, VT_I4, &CTestCtrl::m_rate, &CTestCtrl::OnRateChanged);
    map->property_notify(u"Flag", kFlagId, VT_BOOL, &CTestCtrl::m_flag, &CTestCtrl::OnFlagChanged);
    map->property_member(u"Limit", kLimitId, VT_I4, &CTestCtrl::m_limit);
    map->property_notify(u"Path", kPathId, VT_BSTR, &CTestCtrl::m_path, &CTestCtrl::OnPathChanged);
    map->property(u"HandlerCalls", kHandlerCallsId, VT_I4, &CTestCtrl::GetHandlerCalls);
    map->property(u"CreateStyle", kCreateStyleId, VT_I4, &CTestCtrl::GetCreateStyle);
    map->property(u"CreatedInModule", kCreatedInModuleId, VT_BOOL, &CTestCtrl::GetCreatedInModule);
    map->property(u"ChildWindow", kChildWindowId, VT_I4, &CTestCtrl::GetChildWindow);
    map->property(u"AmbientName", kAmbientNameId, VT_BSTR, &CTestCtrl::GetAmbientName);
    // Fail returns a Result, so the error from ThrowError reaches the caller of the method.
    // ReportError returns a plain BOOL and reports only through the Error event.
    map->method(u"Fail", kFailId, VT_BOOL, &CTestCtrl::Fail, {param(u"description", VT_BSTR)});
    map->method(u"ReportError", kReportErrorId, VT_BOOL, &CTestCtrl::ReportError, {param(u"description", VT_BSTR)});
    // Both outputs are by reference, so the values GetSize writes go back into the caller's
    // variables.
    map->method(u"GetSize", kGetSizeId, VT_BOOL, &CTestCtrl::GetSize,
                {param(u"cx", VT_I4, ByRef::Yes), param(u"cy", VT_I4, ByRef::Yes)});
    map->method(u"Ping", kPingId, VT_I4, &CTestCtrl::Ping);
    map->stock_about_box();
    map->event(u"Pinged", kPingedEventId, {param(u"Count", VT_I4)});
    return map;
}

// Only default processing; the child exists to be painted and to be found through ChildWindow.
LRESULT child_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

} // namespace

// A function-local static is built on its first call, so the constructor can use the map without
// depending on the order in which globals are initialised.
const DispatchMap<CTestCtrl>& CTestCtrl::dispatch_map() {
    static const std::unique_ptr<DispatchMap<CTestCtrl>> map = build_dispatch_map();
    return *map;
}

const MessageMap<CTestCtrl>& CTestCtrl::message_map() {
    static const MessageMap<CTestCtrl> map = [] {
        MessageMap<CTestCtrl> m;
        m.on_create(&CTestCtrl::OnCreate);
        return m;
    }();
    return map;
}

CTestCtrl::CTestCtrl() : COleControl(dispatch_map(), this, &message_map()) {}

int CTestCtrl::OnCreate(CREATESTRUCT* lpCreateStruct) {
    // A failing base creation stops here, before any class is registered or child window is made.
    if (COleControl::OnCreate(lpCreateStruct) == -1) return -1;
    m_dwCreateStyle = DWORD(lpCreateStruct->style);
    m_hInstance = lpCreateStruct->hInstance;
    WNDCLASSW wc;
    wc.lpfnWndProc = child_proc;
    wc.hInstance = m_hInstance;
    wc.hbrBackground = CreateSolidBrush(RGB(0, 0, 255));
    wc.lpszClassName = kChildClass;
    // When RegisterClassW fails, no class holds the brush, so it is deleted here rather than kept.
    if (!RegisterClassW(&wc)) DeleteObject(HGDIOBJ(wc.hbrBackground)); // registered by an earlier control
    m_hWndChild = CreateWindowExW(0, kChildClass, u"", WS_CHILD | WS_VISIBLE, kChildLeft, kChildTop, kChildSide,
                                  kChildSide, m_hWnd, nullptr, m_hInstance, nullptr);
    // Returning -1 when the child could not be made fails the whole window creation.
    return m_hWndChild ? 0 : -1;
}

BOOL CTestCtrl::DestroyWindow() {
    // Clearing the handle makes a second DestroyWindow skip the child, because IsWindow fails on a
    // null handle.
    if (IsWindow(m_hWndChild)) ::fk::win::DestroyWindow(m_hWndChild);
    m_hWndChild = nullptr;
    return COleControl::DestroyWindow();
}

void CTestCtrl::DoPropExchange(CPropExchange* pPX) {
    // The version goes first, then the base properties, then these five; the last argument of each
    // call is its default.
    ExchangeVersion(pPX, kVersion);
    COleControl::DoPropExchange(pPX);
    PX_String(pPX, u"Caption", m_caption, u"Framework");
    PX_Long(pPX, u"Rate", m_rate, 15);
    PX_Bool(pPX, u"Flag", m_flag, TRUE);
    PX_Long(pPX, u"Limit", m_limit, 60);
    PX_String(pPX, u"Path", m_path, "c:\\test.txt");
}

void CTestCtrl::OnDraw(HDC pdc, const RECT& rcBounds, const RECT& rcInvalid) {
    // With left 0 and right 101, middle is 50: red fills columns 0 to 49 and green fills 50 to
    // 100, because a rectangle's right edge is exclusive.
    int middle = (rcBounds.left + rcBounds.right) / 2;
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    RECT left{rcBounds.left, rcBounds.top, middle, rcBounds.bottom};
    RECT right{middle, rcBounds.top, rcBounds.right, rcBounds.bottom};
    FillRect(pdc, &left, red);
    FillRect(pdc, &right, green);
    // The brushes are made on each paint and deleted once both fills are done.
    DeleteObject(HGDIOBJ(red));
    DeleteObject(HGDIOBJ(green));
}

HRESULT CTestCtrl::GetClassID(CLSID* pclsid) {
    *pclsid = kTestCtrlClsid;
    return core::S_OK;
}

BOOL CTestCtrl::OnSetObjectRects(const RECT* lprcPosRect, const RECT* lprcClipRect) {
    return COleControl::OnSetObjectRects(lprcPosRect, lprcClipRect);
}

void CTestCtrl::AboutBox() {
    CDialog dlgAbout(1);
    dlgAbout.DoModal();
}

void CTestCtrl::OnCaptionChanged() {
    ++m_handlerCalls;
    InvalidateControl();
    SetModifiedFlag();
}

void CTestCtrl::OnRateChanged() {
    ++m_handlerCalls;
    // A Rate of 0 is stored as 1 and 250 as 100; the call is counted even when the value is
    // clamped.
    if (m_rate < 1) m_rate = 1;
    if (m_rate > 100) m_rate = 100;
    SetModifiedFlag();
}

void CTestCtrl::OnFlagChanged() {
    ++m_handlerCalls;
    SetModifiedFlag();
}

void CTestCtrl::OnPathChanged() {
    ++m_handlerCalls;
    SetModifiedFlag();
}

BOOL CTestCtrl::GetCreatedInModule() {
    // The result is FALSE until OnCreate has recorded a handle, and TRUE only when that handle is
    // this module's own instance.
    return m_hInstance && m_hInstance == AfxGetInstanceHandle() ? TRUE : FALSE;
}

std::int32_t CTestCtrl::GetChildWindow() {
    // The window handle is cut to 32 bits to fit the VT_I4 property.
    return std::int32_t(handle_value(m_hWndChild));
}

core::Result<BOOL> CTestCtrl::Fail(std::u16string description) {
    return ThrowError(core::CTL_E_ILLEGALFUNCTIONCALL, description);
}

BOOL CTestCtrl::ReportError(std::u16string description) {
    // The call itself succeeds; the error reaches the container only as the Error event.
    FireError(core::CTL_E_ILLEGALFUNCTIONCALL, description);
    return FALSE;
}

BOOL CTestCtrl::GetSize(std::int32_t& cx, std::int32_t& cy) {
    int width = 0, height = 0;
    GetControlSize(&width, &height);
    cx = width;
    cy = height;
    return TRUE;
}

core::Result<std::int32_t> CTestCtrl::Ping() {
    // The count rises before firing, so the first Ping fires Count 1 and returns 1. If FireEvent
    // fails, the error is returned but the count stays raised.
    ++m_pings;
    std::vector<Variant> args{Variant(m_pings)};
    FK_TRY(FireEvent(kPingedEventId, args));
    return m_pings;
}

} // namespace fk::test_framework_control
