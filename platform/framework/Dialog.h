#pragma once

// CDialog: a modal dialog from a dialog template resource of the control's module (caption,
// position and size in dialog units, font, controls with ids, default button). A static control
// with SS_ICON whose text is a number shows that icon resource of the module. OK and Cancel (and
// Escape, the system menu's Close) end it; a derived dialog overrides OnInitDialog, OnOK, OnCancel
// or OnCommand. Like every modal window it is seen and answered by the UI agent when one runs.

#include "platform/core/WinTypes.h"
#include "platform/framework/ControlModule.h"
#include "platform/window/WinUser.h"

#include <vector>

namespace fk::framework {

using win::BOOL;
using win::HWND;
using win::UINT;

class CDialog {
public:
    // The template nIDTemplate of the module `instance` (by default the calling module), owned by
    // pParentWnd (may be null).
    explicit CDialog(UINT nIDTemplate, HWND pParentWnd = nullptr, HINSTANCE instance = AfxGetInstanceHandle());
    virtual ~CDialog() = default;
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Runs the dialog and returns the id that ended it (IDOK, IDCANCEL ...), or -1 when the
    // template is missing or the dialog could not be made.
    std::intptr_t DoModal();
    void EndDialog(int nResult);

    HWND m_hWnd = nullptr;

protected:
    // TRUE gives the focus to the first tab stop.
    virtual BOOL OnInitDialog() { return win::TRUE; }
    virtual void OnOK() { EndDialog(1); }
    virtual void OnCancel() { EndDialog(2); }
    // A WM_COMMAND from a control; TRUE when handled.
    virtual BOOL OnCommand(UINT id, UINT code) { return win::FALSE; }

private:
    UINT m_nIDTemplate;
    HWND m_pParentWnd;
    HINSTANCE m_hInstance;
};

} // namespace fk::framework
