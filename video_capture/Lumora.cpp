// The Lumora control module: its module object with its resources (user type name, About dialog,
// icon, toolbox bitmap, type library, version), its one class factory and its four entry points.
#include "video_capture/LumoraCtrl.h"

#include "platform/framework/ControlModule.h"
#include "platform/framework/ControlRegistration.h"
#include "platform/framework/ObjectFactory.h"
#include "platform/window/widgets/WidgetMessages.h"

using namespace fk::framework;
using namespace lumora;
using fk::core::HRESULT;

namespace {

fk::win::DialogTemplate about_dialog() {
    using namespace fk::win;
    DialogTemplate d;
    d.style = 0x80C800C0; // popup, caption, system menu, modal frame
    d.x = 34;
    d.y = 22;
    d.cx = 260;
    d.cy = 55;
    d.caption = u"About Lumora Control";
    d.font_face = u"MS Sans Serif";
    d.point_size = 8;
    d.items = {
        {u"STATIC", u"1", -1, SS_ICON, 0, 10, 10, 20, 20},
        {u"STATIC", u"Lumora Control", -1, SS_LEFT, 0, 40, 10, 170, 8},
        {u"BUTTON", u"Close", IDCANCEL, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 221, 34, 32, 14},
    };
    return d;
}

// A small video camera: a dark body with a lens and a viewfinder, drawn at `scale` (1 for the
// 16 x 16 toolbox bitmap, 2 for the 32 x 32 icon) on `background`.
fk::gdi::Surface camera(int scale, std::uint32_t background) {
    int const side = 16 * scale;
    fk::gdi::Surface image(side, side);
    image.fill(background);
    auto rect = [&](int l, int t, int r, int b, std::uint32_t rgb) {
        image.fill_rect({l * scale, t * scale, r * scale, b * scale}, rgb);
    };
    rect(1, 5, 11, 13, 0x303848);  // body
    rect(11, 6, 15, 12, 0x505868); // lens hood
    rect(2, 3, 6, 5, 0x303848);    // viewfinder
    rect(4, 7, 8, 11, 0x40A0E0);   // lens
    rect(5, 8, 7, 10, 0xC0F0FF);   // lens highlight
    rect(9, 6, 10, 7, 0xE03030);   // recording light
    return image;
}

// LUMORALib: the dispatch and event interfaces as the control's dispatch map declares them, with
// their help strings, and the control class, marked as a creatable control.
std::shared_ptr<const fk::com::TypeLibrary> lumora_type_library() {
    using namespace fk::com;
    const auto& table = CLumoraCtrl::dispatch_map();
    auto dispatch = std::make_shared<InterfaceDescription>(*table.interface_description());
    dispatch->description = u"Dispatch interface for Lumora Control";
    auto events = std::make_shared<InterfaceDescription>(*table.events_description());
    events->description = u"Event interface for Lumora Control";
    auto coclass = std::make_shared<CoclassDescription>();
    coclass->clsid = kLumoraClsid;
    coclass->name = u"Lumora";
    coclass->flags = CoclassFlag::Creatable | CoclassFlag::Control;
    coclass->default_interface = dispatch;
    coclass->default_events = events;
    coclass->description = u"Lumora Control";
    auto library = std::make_shared<TypeLibrary>();
    library->guid = kLumoraLibrary;
    library->name = u"LUMORALib";
    library->major_version = kLumoraLibraryMajor;
    library->minor_version = kLumoraLibraryMinor;
    library->description = u"Lumora ActiveX Control module";
    library->interfaces = {dispatch, events};
    library->coclasses = {coclass};
    return library;
}

class CLumoraApp final : public COleControlModule {
public:
    CLumoraApp() {
        add_string(IDS_LUMORA, u"Lumora Control");
        add_dialog(IDD_ABOUTBOX_LUMORA, about_dialog());
        add_icon(IDI_ABOUTDLL, camera(2, 0xFF00FF));
        add_bitmap(IDB_LUMORA, camera(1, 0xC0C0C0));
        set_type_library({kLumoraLibrary, kLumoraLibraryMajor, kLumoraLibraryMinor, u"LUMORALib",
                          u"Lumora ActiveX Control module", u"Lumora.hlp", lumora_type_library()});
        VersionInfoResource version;
        version.file_version[0] = version.product_version[0] = 2;
        version.file_version[1] = version.product_version[1] = 2;
        version.strings = {{u"FileDescription", u"Lumora ActiveX Control Module"},
                           {u"FileVersion", u"2, 2, 0, 0"},
                           {u"InternalName", u"Lumora"},
                           {u"OriginalFilename", u"Lumora.OCX"},
                           {u"ProductName", u"Lumora ActiveX Control Module"},
                           {u"ProductVersion", u"2, 2, 0, 0"}};
        set_version_info(std::move(version));
    }
};

class CLumoraCtrlFactory final : public COleObjectFactoryEx {
public:
    CLumoraCtrlFactory()
        : COleObjectFactoryEx(kLumoraClsid, creator_of<CLumoraCtrl>(), fk::win::FALSE, kLumoraProgId) {}

    BOOL UpdateRegistry(BOOL bRegister) override {
        if (bRegister)
            return AfxOleRegisterControlClass(AfxGetInstanceHandle(), m_clsid, m_lpszProgID, IDS_LUMORA,
                                              IDB_LUMORA, afxRegInsertable | afxRegApartmentThreading,
                                              kLumoraMiscStatus, kLumoraLibrary, kLumoraLibraryMajor,
                                              kLumoraLibraryMinor);
        return AfxOleUnregisterClass(m_clsid, m_lpszProgID);
    }
};

// Module object first: the factory finds it when it makes its first object.
CLumoraApp theApp;
CLumoraCtrlFactory theFactory;

} // namespace

FK_MODULE_EXPORT HRESULT DllRegisterServer() {
    if (!AfxOleRegisterTypeLib(AfxGetInstanceHandle(), kLumoraLibrary)) return fk::core::SELFREG_E_TYPELIB;
    if (!COleObjectFactoryEx::UpdateRegistryAll(fk::win::TRUE)) return fk::core::SELFREG_E_CLASS;
    return fk::core::S_OK;
}

FK_MODULE_EXPORT HRESULT DllUnregisterServer() {
    if (!AfxOleUnregisterTypeLib(kLumoraLibrary, kLumoraLibraryMajor, kLumoraLibraryMinor))
        return fk::core::SELFREG_E_TYPELIB;
    if (!COleObjectFactoryEx::UpdateRegistryAll(fk::win::FALSE)) return fk::core::SELFREG_E_CLASS;
    return fk::core::S_OK;
}

FK_OLE_CONTROL_MODULE_ENTRY_POINTS()
