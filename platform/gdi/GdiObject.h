#pragma once

// The records behind graphics object handles.

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"

#include <memory>
#include <variant>

namespace fk::gdi {

class FontFace;

// Converts between the handle types, which all name entries of the same tables.
template <typename To, typename From>
To as_handle(From handle) {
    return win::handle_cast<To>(win::handle_value(handle));
}

struct PenData {
    int style = win::PS_SOLID;
    int width = 1;
    win::COLORREF color = 0;
};

struct BrushData {
    win::UINT style = win::BS_SOLID;
    win::COLORREF color = 0;
    int system_color = -1; // a system colour brush follows SetSysColors
};

struct BitmapData {
    std::unique_ptr<Surface> surface;
    bool dib_section = false;
    win::HDC selected_in = nullptr; // a bitmap is selected into at most one DC
};

struct FontData {
    win::LOGFONTW logfont;
    std::shared_ptr<FontFace> face; // resolved on first use
};

struct GdiObject {
    std::variant<PenData, BrushData, BitmapData, FontData> data;
    bool stock = false;
    int selections = 0; // how many DCs have it selected

    win::DWORD type() const {
        switch (data.index()) {
        case 0:
            return win::OBJ_PEN;
        case 1:
            return win::OBJ_BRUSH;
        case 2:
            return win::OBJ_BITMAP;
        default:
            return win::OBJ_FONT;
        }
    }
    template <typename T>
    T* as() {
        return std::get_if<T>(&data);
    }
};

} // namespace fk::gdi
