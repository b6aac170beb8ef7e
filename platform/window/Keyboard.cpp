/*
 * Maps between virtual keys and characters on a US layout and maintains key-state arrays.
 * char_for_key turns a key and a key state into the character TranslateMessage posts. key_for_char
 * goes the other way for typed text, with Shift and Ctrl bits beside the key. scan_code_of and
 * is_extended_key fill the lParam of key messages. set_key keeps a down bit (0x80) and a toggle
 * bit (0x01) per key and keeps the generic Shift, Ctrl and Alt entries in step with their left and
 * right keys; apply_to_key_state drives it from retrieved messages.
 */
#include "platform/window/Keyboard.h"

#include <cstring>

namespace fk::window {

using namespace win;

namespace {

// Unshifted and shifted characters of the punctuation keys.
struct Punctuation {
    UINT vk;
    char16_t plain;
    char16_t shifted;
};
// Read in both directions, so a punctuation character typed through key_for_char comes back from
// char_for_key under the same Shift state.
constexpr Punctuation k_punctuation[] = {
    {VK_OEM_1, u';', u':'},     {VK_OEM_PLUS, u'=', u'+'},   {VK_OEM_COMMA, u',', u'<'},
    {VK_OEM_MINUS, u'-', u'_'}, {VK_OEM_PERIOD, u'.', u'>'}, {VK_OEM_2, u'/', u'?'},
    {VK_OEM_3, u'`', u'~'},     {VK_OEM_4, u'[', u'{'},      {VK_OEM_5, u'\\', u'|'},
    {VK_OEM_6, u']', u'}'},     {VK_OEM_7, u'\'', u'"'},
};
// Indexed by digit: k_shifted_digits[1] is the '!' of Shift+1. Only the 10 characters are used,
// not the terminator.
constexpr char16_t k_shifted_digits[] = u")!@#$%^&*(";

bool down(const KeyState& s, UINT vk) {
    return (s[vk] & 0x80) != 0;
}

} // namespace

// Ctrl without Alt turns a letter into its control code, so Ctrl+C gives 3. Otherwise Shift and
// Caps Lock cancel out, so Shift with Caps Lock on gives lower case.
char16_t char_for_key(UINT vk, const KeyState& state) {
    bool shift = down(state, VK_SHIFT);
    bool ctrl = down(state, VK_CONTROL);
    bool alt = down(state, VK_MENU);
    bool caps = (state[VK_CAPITAL] & 0x01) != 0;
    if (vk >= 'A' && vk <= 'Z') {
        if (ctrl && !alt) return char16_t(vk - 'A' + 1);
        bool upper = shift != caps;
        return upper ? char16_t(vk) : char16_t(vk + 32);
    }
    // With Ctrl, only these keys give a character; Ctrl with a digit or punctuation key gives 0.
    if (ctrl && !alt) {
        switch (vk) {
        case VK_BACK:
            return 0x7F;
        case VK_RETURN:
            return u'\n';
        case VK_ESCAPE:
        case VK_OEM_4:
            return 0x1B;
        case VK_CANCEL:
            return 0x03;
        default:
            return 0;
        }
    }
    if (vk >= '0' && vk <= '9') return shift ? k_shifted_digits[vk - '0'] : char16_t(vk);
    // Numpad digits ignore Shift.
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return char16_t(u'0' + (vk - VK_NUMPAD0));
    switch (vk) {
    case VK_SPACE:
        return u' ';
    case VK_RETURN:
        return u'\r';
    case VK_TAB:
        return u'\t';
    case VK_BACK:
        return u'\b';
    case VK_ESCAPE:
        return 0x1B;
    case VK_MULTIPLY:
        return u'*';
    case VK_ADD:
        return u'+';
    case VK_SUBTRACT:
        return u'-';
    case VK_DECIMAL:
        return u'.';
    case VK_DIVIDE:
        return u'/';
    default:
        break;
    }
    for (const auto& p : k_punctuation)
        if (p.vk == vk) return shift ? p.shifted : p.plain;
    // 0 means no character, and TranslateMessage then posts nothing.
    return 0;
}

// The low byte is the key; 0x100 asks for Shift and 0x200 for Ctrl. Examples: 'a' gives 0x41, 'A'
// gives 0x141 and '!' gives 0x131.
SHORT key_for_char(char16_t ch) {
    if (ch >= u'a' && ch <= u'z') return SHORT(ch - 32);
    if (ch >= u'A' && ch <= u'Z') return SHORT(0x100 | ch);
    if (ch >= u'0' && ch <= u'9') return SHORT(ch);
    for (int i = 0; i < 10; ++i)
        if (k_shifted_digits[i] == ch) return SHORT(0x100 | ('0' + i));
    for (const auto& p : k_punctuation) {
        if (p.plain == ch) return SHORT(p.vk);
        if (p.shifted == ch) return SHORT(0x100 | p.vk);
    }
    switch (ch) {
    case u' ':
        return SHORT(VK_SPACE);
    // Both map to Enter; InputStream::type skips the '\n' of "\r\n".
    case u'\r':
    case u'\n':
        return SHORT(VK_RETURN);
    case u'\t':
        return SHORT(VK_TAB);
    case u'\b':
        return SHORT(VK_BACK);
    case 0x1B:
        return SHORT(VK_ESCAPE);
    default:
        break;
    }
    // The remaining control codes from 1 to 26 are Ctrl plus a letter: 3 gives 0x200 | 'C' =
    // 0x243. \b, \t, \n and \r were caught above.
    if (ch >= 1 && ch <= 26) return SHORT(0x200 | ('A' + ch - 1));
    // Any other character, such as one outside ASCII, has no key.
    return -1;
}

// Each letter row holds consecutive codes from the row's start: 'W' is second in its row, giving
// 0x10 + 1 = 0x11. '1' to '9' give 0x02 to 0x0A.
BYTE scan_code_of(UINT vk) {
    static constexpr char k_row1[] = "QWERTYUIOP";
    static constexpr char k_row2[] = "ASDFGHJKL";
    static constexpr char k_row3[] = "ZXCVBNM";
    if (vk >= '1' && vk <= '9') return BYTE(0x02 + (vk - '1'));
    if (vk == '0') return 0x0B;
    // std::strchr finds the terminator when asked for 0, so the vk test keeps 0 from matching the
    // end of a row.
    if (const char* p = std::strchr(k_row1, int(vk)); p && vk) return BYTE(0x10 + (p - k_row1));
    if (const char* p = std::strchr(k_row2, int(vk)); p && vk) return BYTE(0x1E + (p - k_row2));
    if (const char* p = std::strchr(k_row3, int(vk)); p && vk) return BYTE(0x2C + (p - k_row3));
    if (vk >= VK_F1 && vk <= VK_F10) return BYTE(0x3B + (vk - VK_F1));
    switch (vk) {
    case VK_ESCAPE:
        return 0x01;
    case VK_BACK:
        return 0x0E;
    case VK_TAB:
        return 0x0F;
    case VK_RETURN:
        return 0x1C;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
        return 0x1D;
    case VK_SHIFT:
    case VK_LSHIFT:
        return 0x2A;
    case VK_RSHIFT:
        return 0x36;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
        return 0x38;
    case VK_SPACE:
        return 0x39;
    case VK_CAPITAL:
        return 0x3A;
    case VK_HOME:
        return 0x47;
    case VK_UP:
        return 0x48;
    case VK_PRIOR:
        return 0x49;
    case VK_LEFT:
        return 0x4B;
    case VK_RIGHT:
        return 0x4D;
    case VK_END:
        return 0x4F;
    case VK_DOWN:
        return 0x50;
    case VK_NEXT:
        return 0x51;
    case VK_INSERT:
        return 0x52;
    case VK_DELETE:
        return 0x53;
    case VK_OEM_MINUS:
        return 0x0C;
    case VK_OEM_PLUS:
        return 0x0D;
    case VK_OEM_COMMA:
        return 0x33;
    case VK_OEM_PERIOD:
        return 0x34;
    case VK_OEM_2:
        return 0x35;
    default:
        // Keys not listed get 0 in the scan field of lParam.
        return 0;
    }
}

bool is_extended_key(UINT vk) {
    switch (vk) {
    case VK_INSERT:
    case VK_DELETE:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_RCONTROL:
    case VK_RMENU:
    case VK_DIVIDE:
        return true;
    default:
        return false;
    }
}

// The toggle flips only on an up-to-down change, so auto-repeated downs leave it alone. Caps Lock
// down, up, down, up turns it on and then off.
void set_key(KeyState& state, UINT vk, bool is_down) {
    vk &= 0xFF;
    if (is_down) {
        if (!(state[vk] & 0x80)) state[vk] ^= 0x01;
        state[vk] |= 0x80;
    } else {
        state[vk] &= BYTE(~0x80);
    }
    // The generic modifier follows its left and right keys, and the other way round.
    auto generic = [&](UINT left, UINT right, UINT both) {
        // A left or right key sets the generic key down while either side is down, keeping the
        // generic toggle. Releasing left Shift with right Shift held leaves VK_SHIFT down.
        if (vk == left || vk == right) {
            bool any = (state[left] | state[right]) & 0x80;
            state[both] = BYTE((state[both] & 0x01) | (any ? 0x80 : 0));
        } else if (vk == both) {
            // The generic key drives the left one, and its release also clears the right one, so
            // key_up(VK_SHIFT) leaves no Shift down.
            state[left] = BYTE((state[left] & 0x01) | (is_down ? 0x80 : 0));
            if (!is_down) state[right] &= BYTE(~0x80);
        }
    };
    generic(VK_LSHIFT, VK_RSHIFT, VK_SHIFT);
    generic(VK_LCONTROL, VK_RCONTROL, VK_CONTROL);
    generic(VK_LMENU, VK_RMENU, VK_MENU);
}

// Must list the same cases as apply_to_key_state; VK_PACKET strokes and mouse moves change
// nothing.
bool changes_key_state(const MSG& msg) {
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return msg.wParam != VK_PACKET;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MBUTTONUP:
        return true;
    default:
        return false;
    }
}

// Double-click messages count as button-downs.
void apply_to_key_state(KeyState& state, const MSG& msg) {
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (msg.wParam != VK_PACKET) set_key(state, UINT(msg.wParam), true);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (msg.wParam != VK_PACKET) set_key(state, UINT(msg.wParam), false);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        set_key(state, VK_LBUTTON, true);
        break;
    case WM_LBUTTONUP:
        set_key(state, VK_LBUTTON, false);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        set_key(state, VK_RBUTTON, true);
        break;
    case WM_RBUTTONUP:
        set_key(state, VK_RBUTTON, false);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        set_key(state, VK_MBUTTON, true);
        break;
    case WM_MBUTTONUP:
        set_key(state, VK_MBUTTON, false);
        break;
    default:
        break;
    }
}

} // namespace fk::window
