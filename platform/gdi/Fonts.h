#pragma once

// Fonts described as the runtime and the object model describe them: a face and a size in points.

#include "platform/core/WinTypes.h"
#include "platform/gdi/FontFace.h"

#include <string>

namespace fk::gdi {

struct FontSpec {
    std::u16string face = u"MS Sans Serif";
    double points = 8.25;
    Weight weight = Weight::Normal;
    Slant slant = Slant::Roman;
    bool underline = false;
    bool strikeout = false;
};

// The LOGFONT height for a size in points at the screen's density: negative, the em height in
// pixels (8 or 8.25 points at 96 pixels an inch give -11).
int logfont_height(double points);
// A new font object (the caller deletes it with DeleteObject).
win::HFONT create_font(const FontSpec& spec);

} // namespace fk::gdi
