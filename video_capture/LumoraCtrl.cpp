/*
 * Implements an embeddable control around a Video for Windows capture window. The dispatch map
 * publishes properties, methods and events, and most property handlers forward values through
 * SendToCapture, which does nothing and answers 0 while no capture window exists. Setting
 * Connected to TRUE creates the capture window, connects the chosen driver, applies the stored
 * settings, creates a helper window and installs a status callback. That callback posts capture
 * begin and end notices to the helper window, whose procedure fires CaptureStart and CaptureEnd.
 * Disconnecting, reconnecting and DestroyWindow all go through DestroyCaptureWindows, and the
 * frame methods hand the capture window, or null, to lumora's export functions.
 */
#include "video_capture/LumoraCtrl.h"

#include "platform/framework/Dialog.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/LastError.h"
#include "platform/window/widgets/MessageBox.h"
#include "platform/window/widgets/WidgetMessages.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace lumora {

using namespace fk::win;
using fk::com::VT_BOOL;
using fk::com::VT_BSTR;
using fk::com::VT_DISPATCH;
using fk::com::VT_I4;
using fk::com::VT_VOID;

namespace {

// ExchangeVersion in DoPropExchange stores and checks this as the version of the persisted
// properties.
constexpr std::int32_t kVersion = 0x00010000; // 1.0
// This is the status code that ThrowError gets when connecting, preview or overlay fails.
constexpr fk::core::SCODE kCaptureError = 0x800A0005;
// CreateIPCWindow uses this both as the class name it registers and as the window title.
constexpr const char* kIPCWindowClass = "LumoraIPCWND";
// StartCapture adds this atom and uses its value as the id of the Escape hot key.
constexpr const char* kHotKeyAtom = "LumoraHotKeyAtom";

// The map is built once, because dispatch_map keeps it in a static. property_member entries expose
// plain fields. property_notify entries also run their handler, which reads the new value from the
// field. property entries are read through a getter. method entries bind a dispatch id to a member
// with its parameter list. event entries declare what FireEvent may raise.
std::unique_ptr<DispatchMap<CLumoraCtrl>> build_dispatch_map() {
    using C = CLumoraCtrl;
    auto map =
        std::make_unique<DispatchMap<C>>(u"_DLumora", kLumoraDispatch, u"_DLumoraEvents", kLumoraEvents);
    map->property_member(u"CapAbortLeftMouse", dispidCapAbortLeftMouse, VT_BOOL, &C::m_capAbortLeftMouse);
    map->property_member(u"CapAbortRightMouse", dispidCapAbortRightMouse, VT_BOOL, &C::m_capAbortRightMouse);
    map->property_member(u"CapTimeLimitEnabled", dispidCapTimeLimitEnabled, VT_BOOL,
                         &C::m_capTimeLimitEnabled);
    map->property_member(u"CapTimeLimit", dispidCapTimeLimit, VT_I4, &C::m_capTimeLimit);
    map->property_member(u"CapAbortESCKey", dispidCapAbortESCKey, VT_BOOL, &C::m_capAbortESCKey);
    map->property_notify(u"CapFilename", dispidCapFilename, VT_BSTR, &C::m_capFilename,
                         &C::OnCapFilenameChanged);
    map->property_notify(u"PreviewScale", dispidPreviewScale, VT_BOOL, &C::m_previewScale,
                         &C::OnPreviewScaleChanged);
    map->property_notify(u"PreviewRate", dispidPreviewRate, VT_I4, &C::m_previewRate,
                         &C::OnPreviewRateChanged);
    map->property_notify(u"CaptureAudio", dispidCaptureAudio, VT_BOOL, &C::m_captureAudio,
                         &C::OnCaptureAudioChanged);
    map->property_notify(u"DriverNumber", dispidDriverNumber, VT_I4, &C::m_driverNumber,
                         &C::OnDriverNumberChanged);
    map->property_notify(u"HitOKToCapture", dispidHitOKToCapture, VT_BOOL, &C::m_hitOKToCapture,
                         &C::OnHitOKToCaptureChanged);
    map->property_notify(u"Connected", dispidConnected, VT_BOOL, &C::m_connected, &C::OnConnectedChanged);
    map->property_notify(u"Preview", dispidPreview, VT_BOOL, &C::m_preview, &C::OnPreviewChanged);
    map->property_notify(u"Overlay", dispidOverlay, VT_BOOL, &C::m_overlay, &C::OnOverlayChanged);
    map->property_notify(u"CaptureRate", dispidCaptureRate, VT_I4, &C::m_captureRate,
                         &C::OnCaptureRateChanged);
    map->property_notify(u"PercentDropForError", dispidPercentDropForError, VT_I4, &C::m_percentDropForError,
                         &C::OnPercentDropForErrorChanged);
    map->property(u"DriverHasOverlay", dispidDriverHasOverlay, VT_BOOL, &C::GetDriverHasOverlay);
    map->property(u"GetNumDrivers", dispidGetNumDrivers, VT_I4, &C::GetGetNumDrivers);
    map->property(u"DriverHasVideoFormatDlg", dispidDriverHasVideoFormatDlg, VT_BOOL,
                  &C::GetDriverHasVideoFormatDlg);
    map->property(u"DriverHasVideoDisplayDlg", dispidDriverHasVideoDisplayDlg, VT_BOOL,
                  &C::GetDriverHasVideoDisplayDlg);
    map->property(u"DriverHasVideoSourceDlg", dispidDriverHasVideoSourceDlg, VT_BOOL,
                  &C::GetDriverHasVideoSourceDlg);

    map->method(u"CopyFrame", dispidCopyFrame, VT_BOOL, &C::CopyFrame);
    map->method(u"SaveFrame", dispidSaveFrame, VT_BOOL, &C::SaveFrame, {param(u"filename", VT_BSTR)});
    map->method(u"ShowVideoFormatDlg", dispidShowVideoFormatDlg, VT_BOOL, &C::ShowVideoFormatDlg);
    map->method(u"StartCapture", dispidStartCapture, VT_BOOL, &C::StartCapture);
    map->method(u"StopCapture", dispidStopCapture, VT_BOOL, &C::StopCapture);
    map->method(u"AbortCapture", dispidAbortCapture, VT_BOOL, &C::AbortCapture);
    map->method(u"SingleFrameOpen", dispidSingleFrameOpen, VT_BOOL, &C::SingleFrameOpen);
    map->method(u"SingleFrameClose", dispidSingleFrameClose, VT_BOOL, &C::SingleFrameClose);
    map->method(u"SingleFrameCapture", dispidSingleFrameCapture, VT_BOOL, &C::SingleFrameCapture);
    map->method(u"SetScrollPos", dispidSetScrollPos, VT_BOOL, &C::SetScrollPos,
                {param(u"x", VT_I4), param(u"y", VT_I4)});
    map->method(u"ShowVideoDisplayDlg", dispidShowVideoDisplayDlg, VT_BOOL, &C::ShowVideoDisplayDlg);
    map->method(u"ShowVideoSourceDlg", dispidShowVideoSourceDlg, VT_BOOL, &C::ShowVideoSourceDlg);
    map->method(u"GetDriverDescription", dispidGetDriverDescription, VT_BSTR, &C::GetDriverDescription,
                {param(u"id", VT_I4)});
    map->method(u"ShowVideoCompressionDlg", dispidShowVideoCompressionDlg, VT_BOOL,
                &C::ShowVideoCompressionDlg);
    map->method(u"SetVideoFormat", dispidSetVideoFormat, VT_BOOL, &C::SetVideoFormat,
                {param(u"width", VT_I4), param(u"height", VT_I4)});
    // All six parameters are by reference, so the caller receives the status values filled in by
    // GetCapStatus.
    map->method(u"GetCapStatus", dispidGetCapStatus, VT_BOOL, &C::GetCapStatus,
                {param(u"ImageWidth", VT_I4, ByRef::Yes), param(u"ImageHeight", VT_I4, ByRef::Yes),
                 param(u"CurrentVideoFrame", VT_I4, ByRef::Yes),
                 param(u"CurrentVideoFramesDropped", VT_I4, ByRef::Yes),
                 param(u"CurrentTimeElapsedMS", VT_I4, ByRef::Yes),
                 param(u"fCapturingNow", VT_BOOL, ByRef::Yes)});
    // The result is described as a Picture object rather than as a plain dispatch pointer.
    map->method(u"GrabFrame", dispidGrabFrame, VT_DISPATCH, &C::GrabFrame).result.user_type = u"Picture";
    map->method(u"SaveFrameJPG", dispidSaveFrameJPG, VT_BOOL, &C::SaveFrameJPG,
                {param(u"filename", VT_BSTR), param(u"quality", VT_I4)});
    map->method(u"UploadFrame", dispidUploadFrame, VT_BOOL, &C::UploadFrame,
                {param(u"server", VT_BSTR), param(u"username", VT_BSTR), param(u"password", VT_BSTR),
                 param(u"path", VT_BSTR), param(u"filename", VT_BSTR), param(u"port", VT_I4),
                 param(u"quality", VT_I4)});
    map->method(u"AllocFile", dispidAllocFile, VT_BOOL, &C::AllocFile, {param(u"size", VT_I4)});
    map->method(u"GetDriverName", dispidGetDriverName, VT_BSTR, &C::GetDriverName,
                {param(u"driver_index", VT_I4)});
    // This adds the stock about-box method, served by AboutBox.
    map->stock_about_box();

    map->event(u"CaptureStart", eventidCaptureStart);
    map->event(u"CaptureEnd", eventidCaptureEnd);
    // The device context travels as a 32-bit integer; fire_process_frame narrows it to fit.
    map->event(u"ProcessFrame", eventidProcessFrame, {param(u"HDC", VT_I4)});
    return map;
}

// The value is kept within 1 to 100: 0 becomes 1, 150 becomes 100, and 42 stays 42.
std::int32_t clamp_percent(std::int32_t value) {
    if (value < 1) return 1;
    if (value > 100) return 100;
    return value;
}

} // namespace

// A function-local static is built on the first call, and C++ initialises it only once even under
// concurrent first calls.
const DispatchMap<CLumoraCtrl>& CLumoraCtrl::dispatch_map() {
    static const std::unique_ptr<DispatchMap<CLumoraCtrl>> map = build_dispatch_map();
    return *map;
}

const MessageMap<CLumoraCtrl>& CLumoraCtrl::message_map() {
    static const MessageMap<CLumoraCtrl> map = [] {
        MessageMap<CLumoraCtrl> m;
        m.on_create(&CLumoraCtrl::OnCreate);
        m.on_palette_changed(&CLumoraCtrl::OnPaletteChanged);
        return m;
    }();
    return map;
}

// The base class gets both static tables, so all instances share one dispatch map and one message
// map.
CLumoraCtrl::CLumoraCtrl() : COleControl(dispatch_map(), this, &message_map()) {}

CLumoraCtrl::~CLumoraCtrl() = default;

// ---- Window ---------------------------------------------------------------------------------------

int CLumoraCtrl::OnCreate(CREATESTRUCT* lpCreateStruct) {
    // The base class creates first, and its -1 aborts the whole creation.
    if (COleControl::OnCreate(lpCreateStruct) == -1) return -1;
    // OnConnectedChanged adds WS_CHILD to this saved style for the capture window, and
    // CreateIPCWindow registers its class under the saved instance.
    m_dwCreateStyle = DWORD(lpCreateStruct->style);
    m_hInstance = lpCreateStruct->hInstance;

    // Count the capture drivers: the first index without one ends the list.
    char szDeviceName[255];
    char szDeviceVersion[20];
    // With drivers at 0 and 1 and none at 2, the count is 2; a driver after a gap is never
    // counted.
    int index = 0;
    while (capGetDriverDescriptionA(UINT(index), szDeviceName, sizeof szDeviceName, szDeviceVersion,
                                    sizeof szDeviceVersion))
        ++index;
    m_nNumDrivers = index;
    return 0;
}

// Only the invalid area is painted, in black. Where the capture window does not cover the control,
// for example around an unscaled centred image, that black shows.
void CLumoraCtrl::OnDraw(HDC pdc, const RECT&, const RECT& rcInvalid) {
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(pdc, &rcInvalid, black);
    DeleteObject(HGDIOBJ(black));
}

// Each time the host moves or resizes the control, the capture window is fitted again to the new
// size.
BOOL CLumoraCtrl::OnSetObjectRects(const RECT* lprcPosRect, const RECT* lprcClipRect) {
    BOOL result = COleControl::OnSetObjectRects(lprcPosRect, lprcClipRect);
    PositionCaptureWindow();
    return result;
}

void CLumoraCtrl::OnPaletteChanged(HWND pFocusWnd) {
    // The framework has nothing of its own to do for a palette change; the preview realises its
    // palette again when another window changed the system palette.
    if (pFocusWnd != m_hWndCap) SendToCapture(WM_PALETTECHANGED, WPARAM(handle_value(pFocusWnd)), 0);
}

// Capture and helper windows are torn down while the control window they belong to still exists.
BOOL CLumoraCtrl::DestroyWindow() {
    DestroyCaptureWindows();
    return COleControl::DestroyWindow();
}

HRESULT CLumoraCtrl::GetClassID(CLSID* pclsid) {
    *pclsid = kLumoraClsid;
    return fk::core::S_OK;
}

void CLumoraCtrl::AboutBox() {
    CDialog dlgAbout(IDD_ABOUTBOX_LUMORA);
    dlgAbout.DoModal();
}

// ---- Persistence ----------------------------------------------------------------------------------

void CLumoraCtrl::DoPropExchange(CPropExchange* pPX) {
    // The version is exchanged first, then the base properties, then these. Each default applies
    // when a property is missing: a fresh control captures at 15 frames a second into the given
    // file, with Escape as the abort key.
    ExchangeVersion(pPX, kVersion);
    COleControl::DoPropExchange(pPX);
    PX_String(pPX, u"CapFilename", m_capFilename, "c:\\capture.avi");
    PX_Long(pPX, u"PercentDropForError", m_percentDropForError, 10);
    PX_Long(pPX, u"CaptureRate", m_captureRate, 15);
    PX_Long(pPX, u"PreviewRate", m_previewRate, 100);
    PX_Long(pPX, u"DriverNumber", m_driverNumber, 0);
    PX_Bool(pPX, u"PreviewScale", m_previewScale, TRUE);
    PX_Bool(pPX, u"CaptureAudio", m_captureAudio, TRUE);
    PX_Bool(pPX, u"HitOKToCapture", m_hitOKToCapture, FALSE);
    PX_Bool(pPX, u"CapAbortLeftMouse", m_capAbortLeftMouse, FALSE);
    PX_Bool(pPX, u"CapAbortRightMouse", m_capAbortRightMouse, FALSE);
    PX_Bool(pPX, u"CapAbortESCKey", m_capAbortESCKey, TRUE);
    PX_Bool(pPX, u"CapTimeLimitEnabled", m_capTimeLimitEnabled, FALSE);
    PX_Long(pPX, u"CapTimeLimit", m_capTimeLimit, 60);
}

// ---- Capture window helpers -------------------------------------------------------------------------

bool CLumoraCtrl::HasCaptureWindow() const {
    // A handle whose window has been destroyed elsewhere counts as no capture window.
    return m_hWndCap && IsWindow(m_hWndCap);
}

// Every capture request passes through here. The 0 answer without a window reads as failure to
// callers, so setters that only forward a value just store it while disconnected.
LRESULT CLumoraCtrl::SendToCapture(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!HasCaptureWindow()) return 0;
    return SendMessage(m_hWndCap, message, wParam, lParam);
}

// The structure starts zeroed, so every capability flag reads FALSE when there is no window to
// fill it.
CAPDRIVERCAPS CLumoraCtrl::QueryDriverCaps() {
    CAPDRIVERCAPS caps{};
    SendToCapture(WM_CAP_DRIVER_GET_CAPS, sizeof(CAPDRIVERCAPS), reinterpret_cast<LPARAM>(&caps));
    return caps;
}

// With PreviewScale the capture window fills the control. Otherwise it keeps the image size and is
// centred: a 400x300 control with a 320x240 image gives x=40 and y=30. The unsigned comparisons
// give offset 0 on a side where the control is smaller than the image.
void CLumoraCtrl::PositionCaptureWindow() {
    int cx = 0, cy = 0;
    GetControlSize(&cx, &cy);
    if (m_previewScale) {
        if (HasCaptureWindow()) MoveWindow(m_hWndCap, 0, 0, cx, cy, TRUE);
        return;
    }
    CAPSTATUS status{};
    // Without an answer about the status, the window stays where it is.
    if (!SendToCapture(WM_CAP_GET_STATUS, sizeof(CAPSTATUS), reinterpret_cast<LPARAM>(&status))) return;
    UINT const w = status.uiImageWidth, h = status.uiImageHeight;
    int const x = UINT(cx) > w ? int((UINT(cx) - w) / 2) : 0;
    int const y = UINT(cy) > h ? int((UINT(cy) - h) / 2) : 0;
    MoveWindow(m_hWndCap, x, y, int(w), int(h), TRUE);
    // The control is repainted so the area around the moved window turns black.
    InvalidateControl();
}

// The window belongs to hWndOwner, the control window, and its procedure turns posted capture
// notices into events on the thread that runs it.
void CLumoraCtrl::CreateIPCWindow(HWND hWndOwner, CLumoraCtrl* pCtrl) {
    WNDCLASSEXA wc;
    wc.style = 0;
    wc.lpfnWndProc = &CLumoraCtrl::IPCWindowProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = m_hInstance;
    wc.hIcon = nullptr;
    wc.hCursor = nullptr;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(std::intptr_t(COLOR_WINDOW + 1));
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = kIPCWindowClass;
    wc.hIconSm = nullptr;
    RegisterClassExA(&wc); // already registered from the second connect on
    (void)pCtrl;           // the notices carry the control object themselves
    // The handle is stored in m_hWndIPC, read with load(); CapStatusCallback posts to it, so
    // clearing it stops new notices.
    m_hWndIPC = CreateWindowExA(0, kIPCWindowClass, kIPCWindowClass, WS_OVERLAPPEDWINDOW, 100, 100, 100, 100,
                                hWndOwner, nullptr, m_hInstance, nullptr);
}

// Capture is stopped and the driver disconnected before the status callback is removed. The helper
// window's queue is then drained through IPCWindowProc, so CaptureStart and CaptureEnd stay
// paired. m_captureStarted still true afterwards means the host saw a start without an end, and it
// gets one here.
void CLumoraCtrl::DestroyCaptureWindows() {
    if (HasCaptureWindow()) {
        // A capture still running ends with the connection.
        CAPSTATUS status{};
        if (SendToCapture(WM_CAP_GET_STATUS, sizeof(CAPSTATUS), reinterpret_cast<LPARAM>(&status)) &&
            status.fCapturingNow)
            SendToCapture(WM_CAP_STOP);
        SendToCapture(WM_CAP_DRIVER_DISCONNECT);
        SendToCapture(WM_CAP_SET_CALLBACK_STATUS, 0, 0);
    }
    HWND ipc = m_hWndIPC.load();
    if (ipc) {
        // Notices already posted still reach the host, and a capture whose start the host saw gets
        // its end before the window that would carry it goes.
        MSG msg;
        // Queued notices between WM_IPC_CAPTURESTART and WM_IPC_CAPTUREEND are removed and handled
        // at once, in the order they were posted.
        while (PeekMessage(&msg, ipc, WM_IPC_CAPTURESTART, WM_IPC_CAPTUREEND, PM_REMOVE))
            IPCWindowProc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
        if (m_captureStarted) {
            m_captureStarted = false;
            (void)FireEvent(eventidCaptureEnd);
        }
        if (IsWindow(ipc)) ::fk::win::DestroyWindow(ipc);
    }
    // Both handles end up null even when no window existed, so the next connect starts fresh.
    m_hWndIPC = nullptr;
    if (HasCaptureWindow()) ::fk::win::DestroyWindow(m_hWndCap);
    m_hWndCap = nullptr;
}

// ---- Change handlers -------------------------------------------------------------------------------

void CLumoraCtrl::OnCapFilenameChanged() {
    // The name is stored in any case, and OnConnectedChanged hands it to the capture window on the
    // next connect.
    SetModifiedFlag();
    SendToCapture(WM_CAP_FILE_SET_CAPTURE_FILE, 0, reinterpret_cast<LPARAM>(m_capFilename.c_str()));
}

// Scaling changes how much room the preview needs, so the window is positioned again right after.
void CLumoraCtrl::OnPreviewScaleChanged() {
    if (HasCaptureWindow()) {
        SendToCapture(WM_CAP_SET_SCALE, WPARAM(m_previewScale), 0);
        PositionCaptureWindow();
    }
    SetModifiedFlag();
}

void CLumoraCtrl::OnPreviewRateChanged() {
    // The rate is the time between preview frames in milliseconds; the default of 100 gives about
    // ten a second.
    SendToCapture(WM_CAP_SET_PREVIEWRATE, WPARAM(m_previewRate), 0);
    SetModifiedFlag();
}

// CaptureAudio, DriverNumber and HitOKToCapture are read only when a capture starts or a driver
// connects, so changing them only marks the control modified.
void CLumoraCtrl::OnCaptureAudioChanged() {
    SetModifiedFlag();
}

void CLumoraCtrl::OnDriverNumberChanged() {
    SetModifiedFlag();
}

void CLumoraCtrl::OnHitOKToCaptureChanged() {
    SetModifiedFlag();
}

void CLumoraCtrl::OnCaptureRateChanged() {
    // The clamp runs after the host stored the value, so setting 0 leaves 1 in the property.
    m_captureRate = clamp_percent(m_captureRate);
    SetModifiedFlag();
}

void CLumoraCtrl::OnPercentDropForErrorChanged() {
    m_percentDropForError = clamp_percent(m_percentDropForError);
    SetModifiedFlag();
}

fk::core::Status CLumoraCtrl::OnConnectedChanged() {
    // Setting Connected to FALSE only tears down; it never fails.
    if (!m_connected) {
        DestroyCaptureWindows();
        SetModifiedFlag();
        return {};
    }

    // Connecting again while connected lets go of the old window first, so a host can switch to
    // another DriverNumber.
    if (HasCaptureWindow() || m_hWndIPC.load()) DestroyCaptureWindows();

    // The window starts at 100x100 under the control window with child id 1, and
    // PositionCaptureWindow sizes it once the driver is connected.
    m_hWndCap = capCreateCaptureWindowA("", m_dwCreateStyle | WS_CHILD, 0, 0, 100, 100, m_hWnd, 1);
    if (!m_hWndCap) {
        char* lpMsgBuf = nullptr;
        // The system allocates the text of the error message, which is why LocalFree releases it
        // after the message box.
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                           FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, GetLastError(), 0x400, reinterpret_cast<char*>(&lpMsgBuf), 0, nullptr);
        MessageBoxA(m_hWnd, lpMsgBuf ? lpMsgBuf : "", "CaptureCreate error", MB_ICONINFORMATION | MB_OK);
        LocalFree(lpMsgBuf);
        SetModifiedFlag();
        return {};
    }

    // The control pointer is stored in the window before the driver connects, so CapStatusCallback
    // can get from the window handle back to this control.
    SendToCapture(WM_CAP_SET_USER_DATA, 0, reinterpret_cast<LPARAM>(this));
    // A connect failure reaches the host as an error with the message shown. The window created
    // above stays until the next connect or disconnect removes it.
    if (!SendToCapture(WM_CAP_DRIVER_CONNECT, WPARAM(m_driverNumber), 0))
        return ThrowError(kCaptureError, "Couldn't connect to capture device!");

    // The unscaled layout needs the image size, which the capture window reports only once a
    // driver is connected.
    PositionCaptureWindow();
    SendToCapture(WM_CAP_FILE_SET_CAPTURE_FILE, 0, reinterpret_cast<LPARAM>(m_capFilename.c_str()));
    SendToCapture(WM_CAP_SET_SCALE, WPARAM(m_previewScale), 0);
    SendToCapture(WM_CAP_SET_PREVIEWRATE, WPARAM(m_previewRate), 0);
    // The helper window exists before the status callback is installed, so the very first notice
    // has somewhere to go.
    CreateIPCWindow(m_hWnd, this);
    SendToCapture(WM_CAP_SET_CALLBACK_STATUS, 0, reinterpret_cast<LPARAM>(&CLumoraCtrl::CapStatusCallback));
    SetModifiedFlag();
    return {};
}

fk::core::Status CLumoraCtrl::OnPreviewChanged() {
    LRESULT answer = 0;
    // Scale and rate are applied before preview starts, so changes made while preview was off take
    // effect.
    if (m_preview) {
        SendToCapture(WM_CAP_SET_SCALE, WPARAM(m_previewScale), 0);
        SendToCapture(WM_CAP_SET_PREVIEWRATE, WPARAM(m_previewRate), 0);
        answer = SendToCapture(WM_CAP_SET_PREVIEW, TRUE, 0);
    } else {
        answer = SendToCapture(WM_CAP_SET_PREVIEW, FALSE, 0);
    }
    // If there is no window or the capture window refuses, the property is flipped back so it
    // tells the real state: setting Preview to TRUE while disconnected leaves it FALSE and raises
    // the error.
    if (!HasCaptureWindow() || !answer) {
        m_preview = m_preview ? FALSE : TRUE;
        return ThrowError(kCaptureError, "Preview failed!");
    }
    SetModifiedFlag();
    return {};
}

fk::core::Status CLumoraCtrl::OnOverlayChanged() {
    // Overlay follows the same rule as Preview: when the request fails, the property goes back to
    // its old value before the error is raised.
    LRESULT answer = SendToCapture(WM_CAP_SET_OVERLAY, WPARAM(m_overlay), 0);
    if (!HasCaptureWindow() || !answer) {
        m_overlay = m_overlay ? FALSE : TRUE;
        return ThrowError(kCaptureError, "Overlay function failed!");
    }
    SetModifiedFlag();
    return {};
}

// ---- Capabilities, dialogs, format and status ----------------------------------------------------------

BOOL CLumoraCtrl::GetDriverHasOverlay() {
    // Each getter asks the driver again on every read; while disconnected all of them answer
    // FALSE.
    return QueryDriverCaps().fHasOverlay;
}
BOOL CLumoraCtrl::GetDriverHasVideoFormatDlg() {
    return QueryDriverCaps().fHasDlgVideoFormat;
}
BOOL CLumoraCtrl::GetDriverHasVideoDisplayDlg() {
    return QueryDriverCaps().fHasDlgVideoDisplay;
}
BOOL CLumoraCtrl::GetDriverHasVideoSourceDlg() {
    return QueryDriverCaps().fHasDlgVideoSource;
}

BOOL CLumoraCtrl::ShowVideoFormatDlg() {
    // The dialog opens only when the driver says it has one; otherwise the answer is FALSE without
    // sending anything.
    if (!QueryDriverCaps().fHasDlgVideoFormat) return FALSE;
    BOOL result = SendToCapture(WM_CAP_DLG_VIDEOFORMAT) ? TRUE : FALSE;
    // The dialog may change the image size, so the capture window is positioned again after it
    // closes.
    PositionCaptureWindow(); // the image size may have changed
    return result;
}

BOOL CLumoraCtrl::ShowVideoSourceDlg() {
    if (!QueryDriverCaps().fHasDlgVideoSource) return FALSE;
    return SendToCapture(WM_CAP_DLG_VIDEOSOURCE) ? TRUE : FALSE;
}

BOOL CLumoraCtrl::ShowVideoDisplayDlg() {
    if (!QueryDriverCaps().fHasDlgVideoDisplay) return FALSE;
    return SendToCapture(WM_CAP_DLG_VIDEODISPLAY) ? TRUE : FALSE;
}

BOOL CLumoraCtrl::ShowVideoCompressionDlg() {
    // Unlike the other dialog methods, no capability is checked; the capture window's answer alone
    // decides.
    return SendToCapture(WM_CAP_DLG_VIDEOCOMPRESSION) ? TRUE : FALSE;
}

BOOL CLumoraCtrl::SetVideoFormat(std::int32_t width, std::int32_t height) {
    // A first request with no buffer asks for the size of the format, which begins with a
    // BITMAPINFOHEADER. The second request fills a buffer of that size. A size of 0, as while
    // disconnected, ends the method with FALSE.
    DWORD const dwSize = DWORD(SendToCapture(WM_CAP_GET_VIDEOFORMAT, 0, 0));
    if (dwSize == 0) return FALSE;
    std::unique_ptr<unsigned char[], decltype(&std::free)> buffer(
        static_cast<unsigned char*>(std::malloc(dwSize)), &std::free);
    if (!buffer) return FALSE;
    SendToCapture(WM_CAP_GET_VIDEOFORMAT, dwSize, reinterpret_cast<LPARAM>(buffer.get()));
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(buffer.get());
    // A 0 keeps the current value: SetVideoFormat(640, 0) changes only the width.
    if (height != 0) header->biHeight = height;
    if (width != 0) header->biWidth = width;
    BOOL result =
        SendToCapture(WM_CAP_SET_VIDEOFORMAT, dwSize, reinterpret_cast<LPARAM>(buffer.get())) ? TRUE : FALSE;
    PositionCaptureWindow();
    return result;
}

BOOL CLumoraCtrl::SetScrollPos(std::int32_t x, std::int32_t y) {
    // The point goes to the capture window as its new scroll position.
    POINT pt{x, y};
    return SendToCapture(WM_CAP_SET_SCROLL, 0, reinterpret_cast<LPARAM>(&pt)) ? TRUE : FALSE;
}

BOOL CLumoraCtrl::GetCapStatus(std::int32_t& ImageWidth, std::int32_t& ImageHeight,
                               std::int32_t& CurrentVideoFrame, std::int32_t& CurrentVideoFramesDropped,
                               std::int32_t& CurrentTimeElapsedMS, BOOL& fCapturingNow) {
    CAPSTATUS status{};
    LRESULT answer = SendToCapture(WM_CAP_GET_STATUS, sizeof(CAPSTATUS), reinterpret_cast<LPARAM>(&status));
    // When the status request fails, the output parameters stay as the caller passed them.
    if (!answer) return FALSE;
    ImageWidth = std::int32_t(status.uiImageWidth);
    ImageHeight = std::int32_t(status.uiImageHeight);
    CurrentVideoFrame = std::int32_t(status.dwCurrentVideoFrame);
    CurrentVideoFramesDropped = std::int32_t(status.dwCurrentVideoFramesDropped);
    CurrentTimeElapsedMS = std::int32_t(status.dwCurrentTimeElapsedMS);
    fCapturingNow = status.fCapturingNow;
    return BOOL(answer);
}

std::u16string CLumoraCtrl::GetDriverDescription(std::int32_t id) {
    char szDeviceName[255] = "";
    char szDeviceVersion[20] = "";
    // No driver at that index: the texts stay empty.
    capGetDriverDescriptionA(UINT(id), szDeviceName, sizeof szDeviceName, szDeviceVersion,
                             sizeof szDeviceVersion);
    // The version text is read but dropped; only the name is returned.
    return fk::core::from_utf8(szDeviceName);
}

std::u16string CLumoraCtrl::GetDriverName(std::int32_t driver_index) {
    char szDeviceName[255] = "";
    char szDeviceVersion[20] = "";
    // An unknown index returns an empty string. Otherwise name and version are joined with one
    // space.
    if (!capGetDriverDescriptionA(UINT(driver_index), szDeviceName, sizeof szDeviceName, szDeviceVersion,
                                  sizeof szDeviceVersion))
        return {};
    return fk::core::from_utf8(std::string(szDeviceName) + " " + szDeviceVersion);
}

// ---- Capture sequence ------------------------------------------------------------------------------------

BOOL CLumoraCtrl::StartCapture() {
    CAPTUREPARMS parms{};
    // The current setup is read first, so every field not set below keeps the capture window's
    // value.
    if (!SendToCapture(WM_CAP_GET_SEQUENCE_SETUP, sizeof(CAPTUREPARMS), reinterpret_cast<LPARAM>(&parms)))
        return FALSE;

    // A stored rate of 0 or below (loading does not clamp) counts as one frame a second.
    std::int32_t const rate = m_captureRate > 0 ? m_captureRate : 1;
    // A rate of 15 gives 1000000 / 15 = 66666 microseconds a frame, and a rate of 1 gives one
    // second.
    parms.dwRequestMicroSecPerFrame = DWORD(1000000 / rate);
    parms.fMakeUserHitOKToCapture = m_hitOKToCapture;
    // The value is used as stored; it is held within 1 to 100 only when the host sets it as a
    // property.
    parms.wPercentDropForError = UINT(m_percentDropForError);
    // With fYield the capture runs in the background. WM_CAP_SEQUENCE then returns at once, and
    // the begin and end of the capture arrive through CapStatusCallback.
    parms.fYield = TRUE;
    parms.fCaptureAudio = m_captureAudio;
    if (m_capAbortESCKey) parms.vKeyAbort = VK_ESCAPE;
    // The capture window keeps the parameters of the last capture: an Escape this control asked for
    // then must not end a capture started with CapAbortESCKey FALSE. Any other abort key stays.
    else if ((parms.vKeyAbort & 0xFF) == VK_ESCAPE)
        parms.vKeyAbort = 0;
    parms.fAbortLeftMouse = m_capAbortLeftMouse;
    parms.fAbortRightMouse = m_capAbortRightMouse;
    parms.fLimitEnabled = m_capTimeLimitEnabled;
    // The time limit counts only when fLimitEnabled is set; its default is 60.
    parms.wTimeLimit = UINT(m_capTimeLimit);

    if (m_capAbortESCKey) {
        // The hot key belongs to the capture window, which lets go of it when the capture ends.
        ATOM atom = GlobalAddAtomA(kHotKeyAtom);
        RegisterHotKey(m_hWndCap, int(atom), 0, VK_ESCAPE);
    }

    if (!SendToCapture(WM_CAP_SET_SEQUENCE_SETUP, sizeof(CAPTUREPARMS), reinterpret_cast<LPARAM>(&parms)))
        return FALSE;
    // The capture is written to the file that CapFilename set at connect time or later.
    return SendToCapture(WM_CAP_SEQUENCE) ? TRUE : FALSE;
}

BOOL CLumoraCtrl::StopCapture() {
    // These simple commands all return the capture window's answer, and 0 while there is no
    // window.
    return BOOL(SendToCapture(WM_CAP_STOP));
}
BOOL CLumoraCtrl::AbortCapture() {
    return BOOL(SendToCapture(WM_CAP_ABORT));
}
BOOL CLumoraCtrl::SingleFrameOpen() {
    return BOOL(SendToCapture(WM_CAP_SINGLE_FRAME_OPEN));
}
BOOL CLumoraCtrl::SingleFrameClose() {
    return BOOL(SendToCapture(WM_CAP_SINGLE_FRAME_CLOSE));
}
BOOL CLumoraCtrl::SingleFrameCapture() {
    return BOOL(SendToCapture(WM_CAP_SINGLE_FRAME));
}
BOOL CLumoraCtrl::AllocFile(std::int32_t size) {
    // The size in bytes goes to the capture window to allocate space in the capture file ahead of
    // time.
    return BOOL(SendToCapture(WM_CAP_FILE_ALLOCATE, 0, LPARAM(size)));
}

// The callback may run on the capture's background thread, so it only posts notices. The helper
// window's thread fires the events. Status codes other than begin and end are ignored.
LRESULT CLumoraCtrl::CapStatusCallback(HWND hWnd, int nID, const char*) {
    if (!IsWindow(hWnd)) return TRUE;
    auto* pCtrl = reinterpret_cast<CLumoraCtrl*>(SendMessage(hWnd, WM_CAP_GET_USER_DATA, 0, 0));
    // A window whose user data was never set yields no control, and nothing is posted.
    if (!pCtrl) return TRUE;
    HWND ipc = pCtrl->m_hWndIPC.load();
    if (!ipc) return TRUE; // disconnecting: nobody left to tell
    if (nID == IDS_CAP_BEGIN) PostMessage(ipc, WM_IPC_CAPTURESTART, 0, reinterpret_cast<LPARAM>(pCtrl));
    if (nID == IDS_CAP_END) PostMessage(ipc, WM_IPC_CAPTUREEND, 0, reinterpret_cast<LPARAM>(pCtrl));
    return TRUE;
}

// The control pointer arrives in lParam, just as CapStatusCallback posted it.
// DestroyCaptureWindows also calls this directly for notices still queued. m_captureStarted tracks
// a start the host saw whose end has not come yet.
LRESULT CLumoraCtrl::IPCWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
    case WM_IPC_CAPTURESTART: {
        auto* pCtrl = reinterpret_cast<CLumoraCtrl*>(lParam);
        pCtrl->m_captureStarted = true;
        (void)pCtrl->FireEvent(eventidCaptureStart);
        return 0;
    }
    case WM_IPC_CAPTUREEND: {
        auto* pCtrl = reinterpret_cast<CLumoraCtrl*>(lParam);
        pCtrl->m_captureStarted = false;
        (void)pCtrl->FireEvent(eventidCaptureEnd);
        return 0;
    }
    default:
        // Every other message gets the default window handling.
        return DefWindowProc(hWnd, uMsg, wParam, lParam);
    }
}

// ---- Frames out ----------------------------------------------------------------------------------------

void CLumoraCtrl::fire_process_frame(long hdc) {
    // The value is narrowed to 32 bits to fit the integer parameter declared for ProcessFrame.
    std::vector<Variant> args{Variant(std::int32_t(hdc))};
    (void)FireEvent(eventidProcessFrame, args);
}

void CLumoraCtrl::fire_error(fk::core::SCODE scode, const char* description) {
    FireError(scode, description);
}

// The frame export library does the work; it gets the capture window only while it exists.
BOOL CLumoraCtrl::CopyFrame() {
    return lumora::CopyFrame(HasCaptureWindow() ? m_hWndCap : nullptr);
}

BOOL CLumoraCtrl::SaveFrame(std::u16string filename) {
    return lumora::SaveFrame(HasCaptureWindow() ? m_hWndCap : nullptr, fk::core::to_utf8(filename));
}

fk::com::ComPtr<fk::com::IDispatch> CLumoraCtrl::GrabFrame() {
    // The control itself is passed along with the window, so the export function can work with
    // this control.
    return lumora::GrabFrame(HasCaptureWindow() ? m_hWndCap : nullptr, *this);
}

BOOL CLumoraCtrl::SaveFrameJPG(std::u16string filename, std::int32_t quality) {
    return lumora::SaveFrameJPG(HasCaptureWindow() ? m_hWndCap : nullptr, *this, fk::core::to_utf8(filename),
                                quality);
}

fk::core::Result<BOOL> CLumoraCtrl::UploadFrame(std::u16string server, std::u16string username,
                                                std::u16string password, std::u16string path,
                                                std::u16string filename, std::int32_t port,
                                                std::int32_t quality) {
    using fk::core::to_utf8;
    // The host's text arrives in UTF-16 and every string is converted to UTF-8 before the call.
    return lumora::UploadFrame(HasCaptureWindow() ? m_hWndCap : nullptr, *this, to_utf8(server),
                               to_utf8(username), to_utf8(password), to_utf8(path), to_utf8(filename), port,
                               quality);
}

} // namespace lumora
