// The module of the framework test control: its module object with resources, its class factory
// and its four entry points.
#include "tools/test_framework_control/TestCtrl.h"

#include "platform/framework/ControlModule.h"
#include "platform/framework/ControlRegistration.h"
#include "platform/framework/ObjectFactory.h"
#include "platform/window/widgets/WidgetMessages.h"

using namespace fk::framework;
using namespace fk::test_framework_control;
using fk::core::HRESULT;

namespace {

// All four ids are 1 but name different resource kinds (string, bitmap, dialog, icon).
// GetUserTypeNameID and CDialog(1) in AboutBox refer to these.
constexpr UINT IDS_TESTCTRL = 1, IDB_TESTCTRL = 1, IDD_ABOUTBOX_TESTCTRL = 1, IDI_ABOUTDLL = 1;

fk::win::DialogTemplate about_dialog() {
    using namespace fk::win;
    DialogTemplate d;
    d.style = 0x80C800C0; // popup, caption, system menu, modal frame
    d.x = 34;
    d.y = 22;
    d.cx = 260;
    d.cy = 55;
    d.caption = u"About Framework Test Control";
    // The Close button at x 221 with width 32 ends at 253, inside the dialog's width of 260.
    d.items = {
        {u"STATIC", u"1", -1, SS_ICON, 0, 10, 10, 20, 20},
        {u"STATIC", u"Framework Test Control", -1, SS_LEFT, 0, 40, 10, 170, 8},
        {u"BUTTON", u"Close", IDCANCEL, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 221, 34, 32, 14},
    };
    return d;
}

fk::gdi::Surface about_icon() {
    fk::gdi::Surface icon(32, 32);
    icon.fill(0xFF00FF); // transparent
    icon.fill_rect({8, 8, 24, 24}, 0x0000FF);
    return icon;
}

class CTestApp final : public COleControlModule {
public:
    CTestApp() {
        add_string(IDS_TESTCTRL, u"Framework Test Control");
        add_dialog(IDD_ABOUTBOX_TESTCTRL, about_dialog());
        add_icon(IDI_ABOUTDLL, about_icon());
        set_type_library(
            {kTestCtrlLibrary, 1, 0, u"TESTCTRLLib", u"Framework test control module", u"", nullptr});
    }
};

class CTestCtrlFactory final : public COleObjectFactoryEx {
public:
    CTestCtrlFactory()
        : COleObjectFactoryEx(kTestCtrlClsid, creator_of<CTestCtrl>(), fk::win::FALSE, kTestCtrlProgId) {}

    // Registering writes the class as insertable with apartment threading, linked to type library
    // version 1.0. Unregistering removes the class by its CLSID and ProgID.
    BOOL UpdateRegistry(BOOL bRegister) override {
        if (bRegister)
            return AfxOleRegisterControlClass(AfxGetInstanceHandle(), m_clsid, m_lpszProgID, IDS_TESTCTRL,
                                              IDB_TESTCTRL, afxRegInsertable | afxRegApartmentThreading,
                                              kTestCtrlMiscStatus, kTestCtrlLibrary, 1, 0);
        return AfxOleUnregisterClass(m_clsid, m_lpszProgID);
    }
};

// Module object first: the factory finds it when it makes its first object.
CTestApp theApp;
CTestCtrlFactory theFactory;

} // namespace

FK_MODULE_EXPORT HRESULT DllRegisterServer() {
    // The type library is registered before the classes. Each step fails with its own SELFREG
    // code, so the caller can tell which step stopped.
    if (!AfxOleRegisterTypeLib(AfxGetInstanceHandle(), kTestCtrlLibrary)) return fk::core::SELFREG_E_TYPELIB;
    if (!COleObjectFactoryEx::UpdateRegistryAll(fk::win::TRUE)) return fk::core::SELFREG_E_CLASS;
    return fk::core::S_OK;
}

FK_MODULE_EXPORT HRESULT DllUnregisterServer() {
    // Unregistering follows the same order, each step again with its own failure code.
    if (!AfxOleUnregisterTypeLib(kTestCtrlLibrary, 1, 0)) return fk::core::SELFREG_E_TYPELIB;
    if (!COleObjectFactoryEx::UpdateRegistryAll(fk::win::FALSE)) return fk::core::SELFREG_E_CLASS;
    return fk::core::S_OK;
}

FK_OLE_CONTROL_MODULE_ENTRY_POINTS()
