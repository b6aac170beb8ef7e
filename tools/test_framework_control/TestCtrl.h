#pragma once

// The framework test control "FormkitTest.FrameworkCtrl.1": a windowed control written on the control
// framework the way a product control is, used by the framework's tests through the registry and
// dlopen. Caption, Rate, Flag and Path have change handlers (Rate clamps into 1..100), Limit is
// stored only; HandlerCalls, CreateStyle, CreatedInModule, ChildWindow and AmbientName are
// read-only; Fail throws an automation error, ReportError raises the stock Error event, GetSize
// has by-reference outputs, Ping raises Pinged. OnDraw paints a two-colour pattern and the control
// owns a child window of its own.

#include "platform/framework/OleControl.h"
#include "tools/test_framework_control/TestCtrlIds.h"

namespace fk::test_framework_control {

using namespace fk::framework;

class CTestCtrl final : public COleControl {
public:
    static const DispatchMap<CTestCtrl>& dispatch_map();
    static const MessageMap<CTestCtrl>& message_map();

    CTestCtrl();

    // Hooks.
    BOOL DestroyWindow() override;
    void DoPropExchange(CPropExchange* pPX) override;
    void OnDraw(HDC pdc, const RECT& rcBounds, const RECT& rcInvalid) override;
    HRESULT GetClassID(CLSID* pclsid) override;
    BOOL OnSetObjectRects(const RECT* lprcPosRect, const RECT* lprcClipRect) override;
    UINT GetUserTypeNameID() override { return 1; }
    DWORD GetMiscStatus() override { return kTestCtrlMiscStatus; }
    void AboutBox() override;
    int OnCreate(win::CREATESTRUCT* lpCreateStruct);

    // Change handlers.
    void OnCaptionChanged();
    void OnRateChanged();
    void OnFlagChanged();
    void OnPathChanged();

    // Read-only properties and methods.
    std::int32_t GetHandlerCalls() { return m_handlerCalls; }
    std::int32_t GetCreateStyle() { return std::int32_t(m_dwCreateStyle); }
    BOOL GetCreatedInModule();
    std::int32_t GetChildWindow();
    std::u16string GetAmbientName() { return AmbientDisplayName(); }
    core::Result<BOOL> Fail(std::u16string description);
    BOOL ReportError(std::u16string description);
    BOOL GetSize(std::int32_t& cx, std::int32_t& cy);
    core::Result<std::int32_t> Ping();

    std::u16string m_caption;
    std::int32_t m_rate = 15;
    BOOL m_flag = win::FALSE;
    std::int32_t m_limit = 0;
    std::string m_path;

private:
    std::int32_t m_handlerCalls = 0;
    std::int32_t m_pings = 0;
    DWORD m_dwCreateStyle = 0;
    HINSTANCE m_hInstance = nullptr;
    HWND m_hWndChild = nullptr;
};

} // namespace fk::test_framework_control
