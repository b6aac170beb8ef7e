/*
 * Turns a control module's registration details into registry writes through the platform's com
 * registration layer. AfxOleRegisterControlClass first resolves the module path and the user type
 * name from the module's resources. It then fills a com::ClassRegistration and, inside one
 * transaction on the process registry, registers the class before writing its ToolboxBitmap32
 * value. The other three functions pass straight to the matching com register or unregister call
 * and turn its result into TRUE or FALSE.
 */
#include "platform/framework/ControlRegistration.h"

#include "platform/automation/Registration.h"
#include "platform/automation/Registry.h"
#include "platform/core/String.h"
#include "platform/framework/ControlModule.h"

#include <string>

namespace fk::framework {

BOOL AfxOleRegisterControlClass(HINSTANCE hInstance, const core::CLSID& clsid, std::u16string_view pszProgID,
                                UINT idTypeName, UINT idBitmap, int nRegFlags, DWORD dwMiscStatus,
                                const core::Guid& tlid, WORD wVerMajor, WORD wVerMinor) {
    // The module path is needed for the ToolboxBitmap32 value; without it nothing is written.
    auto module = com::module_path_of(hInstance);
    if (!module) return win::FALSE;
    std::u16string type_name = load_string(hInstance, idTypeName);
    // A missing string resource gives an empty name and fails before any registry access.
    if (type_name.empty()) return win::FALSE;
    com::ClassRegistration c;
    c.clsid = clsid;
    c.progid = std::u16string(pszProgID);
    c.user_type_name = type_name;
    c.module_address = hInstance;
    c.flags = com::ClassFlags::Control;
    if (nRegFlags & afxRegInsertable) c.flags = c.flags | com::ClassFlags::Insertable;
    // For nRegFlags 0x0003 the class is Control, Insertable and Apartment; for 0 it is a plain
    // Control with Single.
    c.threading_model = (nRegFlags & afxRegApartmentThreading) ? u"Apartment" : u"Single";
    c.misc_status = dwMiscStatus;
    c.type_library = tlid;
    c.type_library_major = wVerMajor;
    c.type_library_minor = wVerMinor;
    auto registry = com::Registry::process_registry();
    if (!registry) return win::FALSE;
    // FK_TRY returns register_class's error from the transaction body early, so the bitmap value
    // is written only after the class has been registered.
    auto done = (*registry)->transaction([&]() -> core::Status {
        FK_TRY(com::register_class(c));
        // For idBitmap 1 the value is the module path followed by ", 1"; the empty value name
        // selects the key's default value.
        std::u16string bitmap = core::from_utf8(*module) + u", " + core::from_utf8(std::to_string(idBitmap));
        return (*registry)->set_value(u"CLSID\\" + clsid.to_string() + u"\\ToolboxBitmap32", u"", bitmap);
    });
    return done ? win::TRUE : win::FALSE;
}

BOOL AfxOleUnregisterClass(const core::CLSID& clsid, std::u16string_view) {
    return com::unregister_class(clsid) ? win::TRUE : win::FALSE;
}

BOOL AfxOleRegisterTypeLib(HINSTANCE hInstance, const core::Guid& tlid, const char16_t*, const char16_t*) {
    COleControlModule* module = module_of_instance(hInstance);
    // A module without a module object or an embedded library, or whose library id differs from
    // tlid, fails before anything is written.
    if (!module || !module->type_library() || module->type_library()->libid != tlid) return win::FALSE;
    const TypeLibraryResource& library = *module->type_library();
    com::TypeLibraryRegistration r{library.libid, library.major, library.minor, library.help_string, hInstance};
    return com::register_type_library(r) ? win::TRUE : win::FALSE;
}

BOOL AfxOleUnregisterTypeLib(const core::Guid& tlid, WORD wVerMajor, WORD wVerMinor, DWORD) {
    return com::unregister_type_library(tlid, wVerMajor, wVerMinor) ? win::TRUE : win::FALSE;
}

} // namespace fk::framework
