/*
 * Builds and runs a modal message box from an MB_* style. message_box_buttons turns the style into
 * the button ids with their labels, the default button and the Escape answer. normalise_breaks
 * turns every line break into "\n". layout measures the text and caption in the dialog font and
 * places an optional icon, the text and a centred button row into a template in pixels. MessageBox
 * creates that dialog under the owner's root window, with a procedure that focuses the default
 * button and ends on a command from one of its buttons, and then runs it through run_modal.
 */
#include "platform/window/widgets/MessageBox.h"

#include "platform/gdi/GdiOwners.h"
#include "platform/core/String.h"
#include "platform/window/WinUser.h"
#include "platform/window/widgets/DialogInternal.h"
#include "platform/window/widgets/GdiCast.h"
#include "platform/window/widgets/Icon.h"
#include "platform/window/widgets/TextMeasure.h"

#include <algorithm>

namespace fk::window {

using namespace fk::win;

namespace {

// Control ids of the text static and of the icon static in the template.
constexpr int text_id = 0xFFFF;
constexpr int icon_id = 20;

// The label of a button with its access key marked.
const char16_t* button_text(int id) {
    switch (id) {
    case IDOK:
        return u"OK";
    case IDCANCEL:
        return u"Cancel";
    case IDABORT:
        return u"&Abort";
    case IDRETRY:
        return u"&Retry";
    case IDIGNORE:
        return u"&Ignore";
    case IDYES:
        return u"&Yes";
    case IDNO:
        return u"&No";
    case IDTRYAGAIN:
        return u"&Try Again";
    case IDCONTINUE:
        return u"&Continue";
    default:
        return u"";
    }
}

// Button ids in the order they appear. Any type not listed here, MB_OK included, gets a single OK
// button.
std::vector<int> button_ids(UINT style) {
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE:
        return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default:
        return {IDOK};
    }
}

// Only these four icon kinds show an icon. Any other value returns null, and layout then leaves
// out both the icon and its margin.
HICON icon_for(UINT style) {
    switch (style & MB_ICONMASK) {
    case MB_ICONHAND:
        return LoadIcon(nullptr, IDI_HAND);
    case MB_ICONQUESTION:
        return LoadIcon(nullptr, IDI_QUESTION);
    case MB_ICONEXCLAMATION:
        return LoadIcon(nullptr, IDI_EXCLAMATION);
    case MB_ICONASTERISK:
        return LoadIcon(nullptr, IDI_ASTERISK);
    default:
        return nullptr;
    }
}

// "\r\n" and a lone "\r" break lines as "\n" does.
std::u16string normalise_breaks(std::u16string_view text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            out += u'\n';
            // Skips the '\n' of a "\r\n" pair, so "a\r\nb" and "a\rb" both become "a\nb".
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The box laid out in pixels: icon, text, buttons in a centred row.
DialogTemplate layout(std::u16string const& text, std::u16string const& caption, UINT style,
                      MessageBoxButtons const& buttons) {
    DialogTemplate box;
    box.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT;
    box.caption = caption;
    // The font exists only for measuring and is deleted below. The template keeps only its face
    // name and point size.
    HFONT const font = create_dialog_font(box.font_face, box.point_size);
    DialogBaseUnits const units = dialog_base_units(font);
    LONG const margin = units.to_pixels_x(7);
    LONG const button_width = units.to_pixels_x(50);
    LONG const button_height = units.to_pixels_y(14);
    LONG const button_gap = units.to_pixels_x(4);
    // With DT_CALCRECT and DT_WORDBREAK, DrawTextW wraps the text within this width and gives back
    // its measured size. On a screen 1920 pixels wide the limit is 1200.
    LONG const max_text_width = GetSystemMetrics(SM_CXSCREEN) * 5 / 8;

    RECT text_rect{0, 0, max_text_width, 0};
    SIZE caption_size;
    {
        // The DC and the font selection are scoped so that both are gone before the font is
        // deleted after the block.
        gdi::OwnedDC dc(CreateCompatibleDC(nullptr));
        gdi::SelectedObject with_font(dc.get(), font);
        DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &text_rect,
                  DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
        caption_size = TextMeasure::extent(dc.get(), caption);
    }
    DeleteObject(gdi_object(font));

    HICON const icon = icon_for(style);
    LONG const text_left = icon ? margin + icon_size + margin : margin;
    LONG text_top = margin;
    // Empty text still gets one base unit of height, so the text static never has zero height.
    LONG const text_height = std::max<LONG>(text_rect.height(), units.y);
    // Centres a short text beside the icon. With an icon_size of 32 and a text 16 high, the text
    // moves down by 8.
    if (icon && text_height < icon_size) text_top += (icon_size - text_height) / 2;
    LONG const content_bottom = std::max(text_top + text_height, icon ? margin + icon_size : 0);
    // The buttons with a gap between each pair. For example, three buttons 100 wide with gaps of 8
    // give 3*108-8 = 316.
    LONG const row_width =
        static_cast<LONG>(buttons.buttons.size()) * (button_width + button_gap) - button_gap;
    // The box is as wide as the widest of three things: the text beside the icon, the button row
    // with its margins, and the caption plus six margins.
    LONG const width = std::max(
        {text_left + text_rect.width() + margin, row_width + 2 * margin, caption_size.cx + 6 * margin});
    LONG const row_top = content_bottom + margin;
    box.cx = static_cast<SHORT>(width);
    box.cy = static_cast<SHORT>(row_top + button_height + margin);

    if (icon) {
        DialogItemTemplate item{
            u"STATIC", u"",       icon_id, SS_ICON, 0, static_cast<SHORT>(margin), static_cast<SHORT>(margin),
            icon_size, icon_size, icon};
        box.items.push_back(item);
    }
    box.items.push_back({u"STATIC", text, text_id, SS_LEFT | SS_NOPREFIX, 0, static_cast<SHORT>(text_left),
                         static_cast<SHORT>(text_top), static_cast<SHORT>(text_rect.width() + 1),
                         static_cast<SHORT>(text_height), nullptr});
    // Centres the row. A box 400 wide with a row of 316 starts the first button at 42.
    LONG x = (width - row_width) / 2;
    for (ModalButton const& button : buttons.buttons) {
        // Only the button whose id matches default_id becomes BS_DEFPUSHBUTTON.
        DWORD const kind = button.id == buttons.default_id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        box.items.push_back({u"BUTTON", button_text(button.id), button.id, kind | WS_TABSTOP, 0,
                             static_cast<SHORT>(x), static_cast<SHORT>(row_top),
                             static_cast<SHORT>(button_width), static_cast<SHORT>(button_height), nullptr});
        x += button_width + button_gap;
    }
    return box;
}

} // namespace

MessageBoxButtons message_box_buttons(UINT style) {
    MessageBoxButtons result;
    for (int id : button_ids(style)) {
        std::u16string label;
        // The label drops every '&', so "&Yes" becomes "Yes".
        for (const char16_t* c = button_text(id); *c; ++c)
            if (*c != u'&') label += *c;
        result.buttons.push_back({id, label});
    }
    // MB_DEFMASK shifted right by 8 gives the index of the default button, so MB_DEFBUTTON2
    // selects index 1. button_ids never returns an empty list, so index 0 always exists.
    std::size_t const default_index = (style & MB_DEFMASK) >> 8;
    // An index past the end falls back to the first button. MB_DEFBUTTON3 with MB_YESNO makes
    // IDYES the default.
    result.default_id = result.buttons[default_index < result.buttons.size() ? default_index : 0].id;
    auto const has = [&](int id) {
        return std::any_of(result.buttons.begin(), result.buttons.end(),
                           [id](const ModalButton& b) { return b.id == id; });
    };
    // Escape (and the system menu's Close) answers Cancel when the box has it, OK when OK is its
    // only button, and nothing otherwise.
    if (has(IDCANCEL))
        result.escape_id = IDCANCEL;
    else if (result.buttons.size() == 1 && has(IDOK))
        result.escape_id = IDOK;
    return result;
}

} // namespace fk::window

namespace fk::win {

int MessageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT style) {
    using namespace fk::window;
    MessageBoxButtons const buttons = message_box_buttons(style);
    std::u16string const body = normalise_breaks(text);
    std::u16string const title = caption.empty() ? std::u16string(u"Error") : std::u16string(caption);
    DialogTemplate const box = layout(body, title, style, buttons);
    // The box is owned by the owner's top-level ancestor, not by the child window passed in.
    HWND const root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;

    // The lambda holds its own copy of the buttons for the life of the dialog.
    DialogProc proc = [buttons](HWND dialog, UINT message, WPARAM wparam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            // Returning FALSE keeps the focus on the default button instead of letting the dialog
            // pick one.
            SetFocus(GetDlgItem(dialog, buttons.default_id));
            return FALSE;
        }
        if (message != WM_COMMAND) return FALSE;
        int const id = LOWORD(wparam);
        // IDCANCEL ends the box with escape_id. When escape_id is 0, as with Yes/No, the command
        // is swallowed and the box stays open. A real Cancel button also arrives here and answers
        // IDCANCEL.
        if (id == IDCANCEL) {
            if (buttons.escape_id) EndDialog(dialog, buttons.escape_id);
            return TRUE;
        }
        // Any other command ends the box only when its id is one of the box's buttons.
        for (ModalButton const& button : buttons.buttons)
            if (button.id == id) EndDialog(dialog, id);
        return TRUE;
    };
    HWND const dialog = create_dialog(nullptr, box, root, std::move(proc), 0, TemplateUnits::Pixels);
    // If the dialog cannot be created, the result is 0 rather than a button id.
    if (!dialog) return 0;
    // The agent description carries the normalised text and the style exactly as the caller gave
    // it.
    return static_cast<int>(run_modal(dialog, root, {ModalKind::MessageBox, body, style}));
}

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT style) {
    // A null text shows as empty, and a null caption shows as "Error".
    return MessageBox(owner, core::from_utf8(text ? text : ""), core::from_utf8(caption ? caption : "Error"),
                      style);
}

} // namespace fk::win
