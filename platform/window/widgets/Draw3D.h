#pragma once

// The bevels and marks the standard widgets are drawn with, in system colours.

#include "platform/gdi/Gdi.h"
#include "platform/window/widgets/GdiCast.h"

namespace fk::window {

void fill_solid(win::HDC dc, const win::RECT& rect, win::COLORREF colour);
void fill_system(win::HDC dc, const win::RECT& rect, int colour_index);
// Two-pixel bevels: raised (buttons) and sunken (edit fields, check boxes, combo boxes).
void draw_raised_edge(win::HDC dc, const win::RECT& rect);
void draw_sunken_edge(win::HDC dc, const win::RECT& rect);
// A one-pixel frame in a colour.
void draw_frame(win::HDC dc, const win::RECT& rect, win::COLORREF colour);
// The dotted rectangle of the keyboard focus.
void draw_focus_rect(win::HDC dc, const win::RECT& rect);
// The tick of a check box, inside a box of about 13 x 13 pixels at `box`.
void draw_check_mark(win::HDC dc, const win::RECT& box, win::COLORREF colour);
// A small downward arrow centred in `rect`.
void draw_down_arrow(win::HDC dc, const win::RECT& rect, win::COLORREF colour);

} // namespace fk::window
