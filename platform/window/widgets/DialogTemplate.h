#pragma once

// A dialog described in dialog units, the way a module's dialog resource describes it: the frame
// (style, position, size, caption, font) and its controls. Dialog units scale with the dialog
// font: one horizontal unit is a quarter of the font's average character width, one vertical
// unit an eighth of its height.

#include "platform/core/WinTypes.h"

#include <string>
#include <vector>

namespace fk::win {

struct DialogItemTemplate {
    std::u16string class_name; // "BUTTON", "EDIT", "STATIC", "COMBOBOX", "LISTBOX" or a registered class
    std::u16string text;
    int id = 0;
    DWORD style = 0; // WS_CHILD and WS_VISIBLE are added when the dialog creates the control
    DWORD ex_style = 0;
    SHORT x = 0;
    SHORT y = 0;
    SHORT cx = 0;
    SHORT cy = 0;
    HICON icon = nullptr; // for a static control with SS_ICON
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD ex_style = 0;
    SHORT x = 0;
    SHORT y = 0;
    SHORT cx = 0;
    SHORT cy = 0;
    std::u16string caption;
    std::u16string font_face = u"MS Sans Serif";
    WORD point_size = 8;
    std::vector<DialogItemTemplate> items;
};

// The pixel sizes of one dialog unit's base: average character width and character height.
struct DialogBaseUnits {
    LONG x = 6;
    LONG y = 13;

    LONG to_pixels_x(LONG units) const { return scale(units, x, 4); }
    LONG to_pixels_y(LONG units) const { return scale(units, y, 8); }
    RECT to_pixels(SHORT left, SHORT top, SHORT width, SHORT height) const {
        return RECT{to_pixels_x(left), to_pixels_y(top), to_pixels_x(LONG(left) + width),
                    to_pixels_y(LONG(top) + height)};
    }

private:
    // Rounds half away from zero, as MulDiv does.
    static LONG scale(LONG value, LONG numerator, LONG denominator) {
        long long const product = static_cast<long long>(value) * numerator;
        long long const half = denominator / 2;
        return static_cast<LONG>(product >= 0 ? (product + half) / denominator
                                              : -((-product + half) / denominator));
    }
};

} // namespace fk::win
