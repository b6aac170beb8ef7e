#pragma once

// The registration helpers a control module's DllRegisterServer and DllUnregisterServer call: a
// control class with its ProgID, user type name, toolbox bitmap, flags, miscellaneous status and
// type library; the module's type library; and their removal. Each writes through the platform's
// registration functions (one registry transaction, nested in the module's own when one is open).

#include "platform/core/Guid.h"
#include "platform/core/WinTypes.h"

#include <cstdint>
#include <string_view>

namespace fk::framework {

using win::BOOL;
using win::DWORD;
using win::HINSTANCE;
using win::UINT;
using win::WORD;

// Registration flags of a control class.
inline constexpr int afxRegDefault = 0x0000;
inline constexpr int afxRegInsertable = 0x0001;          // offered in insert-object lists
inline constexpr int afxRegApartmentThreading = 0x0002; // ThreadingModel "Apartment" (else "Single")

// Registers the control class: user type name from string resource idTypeName of the module,
// toolbox bitmap resource idBitmap (ToolboxBitmap32 = "module path, id"), the flags, the
// miscellaneous status and the type library id and version. FALSE on failure.
BOOL AfxOleRegisterControlClass(HINSTANCE hInstance, const core::CLSID& clsid, std::u16string_view pszProgID,
                                UINT idTypeName, UINT idBitmap, int nRegFlags, DWORD dwMiscStatus,
                                const core::Guid& tlid, WORD wVerMajor, WORD wVerMinor);
// Removes the class id's entries and its ProgID.
BOOL AfxOleUnregisterClass(const core::CLSID& clsid, std::u16string_view pszProgID);

// Registers the module's own type library resource (its id must be tlid); the file name and help
// directory are not used (the library lives in the module).
BOOL AfxOleRegisterTypeLib(HINSTANCE hInstance, const core::Guid& tlid, const char16_t* pszFileName = nullptr,
                           const char16_t* pszHelpDir = nullptr);
BOOL AfxOleUnregisterTypeLib(const core::Guid& tlid, WORD wVerMajor, WORD wVerMinor, DWORD lcid = 0);

} // namespace fk::framework
