/*
 * Lays out the capture component's modal dialogs in dialog units, top to bottom. Each add_row or
 * add_check places its controls at the running row position and moves it down. finish then puts OK
 * and Cancel below the last row and sizes the dialog to fit. dialog_number reads an edit field
 * back as a whole number.
 */
#include "platform/capture/DialogLayout.h"

#include "platform/core/String.h"

#include <charconv>
#include <optional>

namespace fk::capture {

using namespace fk::win;

DialogLayout::DialogLayout(std::u16string caption, short width) {
    m_template.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    m_template.x = 30;
    m_template.y = 20;
    m_template.cx = width;
    m_template.caption = std::move(caption);
}

void DialogLayout::add_row(std::u16string label, std::u16string class_name, int id, DWORD style,
                           std::u16string text) {
    // Width 200 gives half 100: the label spans 7 to 97 and the control 100 to 193, leaving the
    // same 7-unit margin on the right as on the left.
    short const half = static_cast<short>(m_template.cx / 2);
    m_template.items.push_back({u"STATIC", std::move(label), -1, SS_LEFT, 0, 7, short(m_y + 2),
                                short(half - 10), 8, nullptr});
    // A combo box's height includes its drop-down list, so it gets 80 units against 12 for an
    // edit.
    bool const list = class_name == u"COMBOBOX";
    m_template.items.push_back({std::move(class_name), std::move(text), id, style | WS_TABSTOP, 0, half,
                                m_y, short(m_template.cx - half - 7), short(list ? 80 : 12), nullptr});
    m_y = static_cast<short>(m_y + 16);
}

void DialogLayout::add_check(std::u16string label, int id) {
    m_template.items.push_back({u"BUTTON", std::move(label), id, BS_AUTOCHECKBOX | WS_TABSTOP, 0, 7, m_y,
                                short(m_template.cx - 14), 10, nullptr});
    m_y = static_cast<short>(m_y + 14);
}

DialogTemplate DialogLayout::finish() {
    short const y = static_cast<short>(m_y + 6);
    short const right = m_template.cx;
    m_template.items.push_back(
        {u"BUTTON", u"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, short(right - 114), y, 50, 14, nullptr});
    m_template.items.push_back(
        {u"BUTTON", u"Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 0, short(right - 57), y, 50, 14, nullptr});
    m_template.cy = static_cast<short>(y + 21);
    return m_template;
}

std::optional<long> dialog_number(HWND dialog, int id) {
    std::string const text = core::to_utf8(GetDlgItemText(dialog, id));
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts a leading minus but no spaces or plus sign; "75" gives 75, while "75x"
    // stops before the x and gives nothing.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

} // namespace fk::capture
