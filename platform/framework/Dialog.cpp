/*
 * Runs CDialog as a modal dialog built from a template copied out of the module's resources.
 * DoModal looks up the template and turns SS_ICON statics with numeric text into real icons, which
 * a DialogIcons holds for the length of the run. It then hands a lambda dialog procedure to
 * DialogBoxIndirectParam, and that procedure routes WM_INITDIALOG and WM_COMMAND to the virtual
 * handlers. m_hWnd is set only between WM_INITDIALOG and the return of DoModal, which is what lets
 * EndDialog reach the window.
 */
#include "platform/framework/Dialog.h"

#include "platform/window/widgets/Dialog.h"
#include "platform/window/widgets/Icon.h"

#include <charconv>
#include <string>

namespace fk::framework {

using namespace fk::win;

namespace {

// Icons made for one run of a dialog, destroyed when it ends.
class DialogIcons {
public:
    // Runs when DoModal returns, after the dialog window is gone, so the icons outlive every
    // static control that shows them.
    ~DialogIcons() {
        for (HICON icon : m_icons)
            DestroyIcon(icon);
    }
    HICON make(const COleControlModule& module, UINT id) {
        HICON icon = module.create_icon(id);
        // A failed creation yields null and is not tracked.
        if (icon) m_icons.push_back(icon);
        return icon;
    }

private:
    std::vector<HICON> m_icons;
};

// Accepts only a non-empty run of ASCII digits that fits in UINT: u"128" gives 128, while u"12a",
// u"" or a value beyond UINT's range give nullopt.
std::optional<UINT> resource_number(const std::u16string& text) {
    std::string ascii;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') return std::nullopt;
        ascii += char(c);
    }
    UINT value = 0;
    if (ascii.empty() || std::from_chars(ascii.data(), ascii.data() + ascii.size(), value).ec != std::errc())
        return std::nullopt;
    return value;
}

} // namespace

CDialog::CDialog(UINT nIDTemplate, HWND pParentWnd, HINSTANCE instance)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd), m_hInstance(instance) {}

std::intptr_t CDialog::DoModal() {
    COleControlModule* module = module_of_instance(m_hInstance);
    const DialogTemplate* resource = module ? module->dialog(m_nIDTemplate) : nullptr;
    if (!resource) return -1;
    // Copied, so the icon handles and cleared text change only this run and not the module's
    // template.
    DialogTemplate dialog = *resource;
    DialogIcons icons;
    for (DialogItemTemplate& item : dialog.items) {
        if ((item.style & SS_TYPEMASK) != SS_ICON || item.icon) continue;
        if (auto id = resource_number(item.text)) {
            item.icon = icons.make(*module, *id);
            item.text.clear();
        }
    }
    auto proc = [this](HWND hwnd, UINT message, WPARAM wparam, LPARAM) -> INT_PTR {
        switch (message) {
        case WM_INITDIALOG:
            // Stored before OnInitDialog so a derived handler can already use m_hWnd or call
            // EndDialog.
            m_hWnd = hwnd;
            return OnInitDialog();
        case WM_COMMAND: {
            UINT id = LOWORD(wparam), code = HIWORD(wparam);
            // A derived OnCommand gets the first look; OK and Cancel fall back to OnOK and
            // OnCancel only on a button click.
            if (OnCommand(id, code)) return TRUE;
            if (code != BN_CLICKED) return FALSE;
            if (id == IDOK) {
                OnOK();
                return TRUE;
            }
            if (id == IDCANCEL) {
                OnCancel();
                return TRUE;
            }
            return FALSE;
        }
        default:
            return FALSE;
        }
    };
    INT_PTR result = DialogBoxIndirectParam(m_hInstance, dialog, m_pParentWnd, proc, 0);
    // Cleared so that an EndDialog call after the run does nothing.
    m_hWnd = nullptr;
    return result;
}

void CDialog::EndDialog(int nResult) {
    if (m_hWnd) ::fk::win::EndDialog(m_hWnd, nResult);
}

} // namespace fk::framework
