// Classic frames: raised 3D edges for sizing and dialog frames, a one-pixel border, a sunken client
// edge, and a caption with the window's text and a close box.

#include "platform/window/NonClient.h"

#include "platform/gdi/Gdi.h"
#include "platform/window/Internal.h"

namespace fk::window {

using namespace win;

namespace {

// Draws the classic non-client area of a window (3D or one-pixel frame, caption bar with title and
// close box, client edge) and maps points on a window to the part they fall on. paint_non_client
// gets the border sizes from frame_insets and works inward, shrinking its rectangle after the
// frame and after the caption so each later part is drawn inside the last. caption and hit_test
// both place the close box with close_box, so the drawn box and the clickable box agree. All
// geometry is in window coordinates, with the origin at the window's top-left corner. line and
// edge are the drawing helpers, each creating and deleting its own pen per line.
void line(HDC dc, int x0, int y0, int x1, int y1, int colour_index) {
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(colour_index));
    HGDIOBJ old = SelectObject(dc, HGDIOBJ(pen));
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(HGDIOBJ(pen));
}

// Two-pixel edge: (outer top-left, inner top-left, outer bottom-right, inner bottom-right) colours.
void edge(HDC dc, RECT& r, int outer_tl, int inner_tl, int outer_br, int inner_br) {
    // Each pass draws one ring and then shrinks r by a pixel, so the caller's rectangle ends two
    // pixels smaller on every side.
    for (int pass = 0; pass < 2; ++pass) {
        int tl = pass == 0 ? outer_tl : inner_tl, br = pass == 0 ? outer_br : inner_br;
        line(dc, r.left, r.bottom - 1, r.left, r.top, tl);
        line(dc, r.left, r.top, r.right - 1, r.top, tl);
        line(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1, br);
        // LineTo stops before its end point, so this line runs to r.right to reach the corner
        // pixel.
        line(dc, r.left, r.bottom - 1, r.right, r.bottom - 1, br);
        r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
}

void caption(HDC dc, HWND hwnd, const RECT& bar, bool active, DWORD style, DWORD ex_style,
             const RECT& window_rect) {
    FillRect(dc, &bar, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    std::u16string text = window_text(hwnd);
    // The negative height asks for an 11-pixel character height; the font is created and deleted
    // on every caption paint.
    HFONT font = CreateFontW(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0,
                             u"MS Sans Serif");
    HGDIOBJ old_font = SelectObject(dc, HGDIOBJ(font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    // The text keeps 3 pixels from the left end and 20 from the right, leaving room for the close
    // box.
    RECT text_rect{bar.left + 3, bar.top, bar.right - 20, bar.bottom};
    DrawTextW(dc, text.c_str(), int(text.size()), &text_rect,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old_font);
    DeleteObject(HGDIOBJ(font));
    // window_rect is a screen rectangle, but close_box uses only its width, so the box is in the
    // same window coordinates as bar.
    RECT box = close_box(style, ex_style, window_rect);
    if (is_empty(box)) return;
    FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
    RECT b = box;
    edge(dc, b, COLOR_3DLIGHT, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW, COLOR_BTNSHADOW);
    // Each diagonal is two pixels wide (d and d+1), so cx is moved one pixel left to keep the
    // cross centred.
    int cx = (box.left + box.right) / 2 - 1, cy = (box.top + box.bottom) / 2;
    for (int d = -3; d <= 3; ++d) {
        SetPixel(dc, cx + d, cy + d, GetSysColor(COLOR_BTNTEXT));
        SetPixel(dc, cx + d + 1, cy + d, GetSysColor(COLOR_BTNTEXT));
        SetPixel(dc, cx + d, cy - d, GetSysColor(COLOR_BTNTEXT));
        SetPixel(dc, cx + d + 1, cy - d, GetSysColor(COLOR_BTNTEXT));
    }
}

} // namespace

RECT close_box(DWORD style, DWORD ex_style, const RECT& window_rect) {
    // WS_CAPTION is WS_BORDER|WS_DLGFRAME, so both bits must be set.
    if ((style & WS_CAPTION) != WS_CAPTION || !(style & WS_SYSMENU)) return {};
    RECT insets = frame_insets(style, ex_style);
    // The caption starts below a top frame taken to be as thick as the left one; its height leaves
    // out the one-pixel separator.
    int caption_top = insets.left;
    int caption_height = insets.top - insets.left - 1;
    int size = caption_height - 4;
    int right = window_rect.width() - insets.right - 2;
    // Example: insets {4,22,4,4} on a 200-wide window give size 13, right 194 and box
    // {179,6,194,19}.
    return {right - size - 2, caption_top + 2, right, caption_top + 2 + size};
}

void paint_non_client(HWND hwnd) {
    DWORD style = DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE));
    DWORD ex_style = DWORD(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
    RECT insets = frame_insets(style, ex_style);
    if (insets == RECT{}) return;
    RECT screen;
    GetWindowRect(hwnd, &screen);
    RECT r{0, 0, screen.width(), screen.height()};
    HDC dc = GetWindowDC(hwnd);
    if (!dc) return;
    bool active = GetActiveWindow() == GetAncestor(hwnd, GA_ROOT);
    // WS_CAPTION includes WS_DLGFRAME, so every captioned window takes this branch; r then skips 4
    // pixels for a sizing frame, 3 for a dialog frame.
    if (style & (WS_THICKFRAME | WS_DLGFRAME) || (ex_style & WS_EX_DLGMODALFRAME)) {
        RECT frame = r;
        FillRect(dc, &frame, GetSysColorBrush(COLOR_BTNFACE));
        edge(dc, frame, COLOR_3DLIGHT, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW, COLOR_BTNSHADOW);
        int edge_size = (style & WS_THICKFRAME) ? 4 : 3;
        r = {edge_size, edge_size, r.right - edge_size, r.bottom - edge_size};
    } else if (style & WS_BORDER) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    if ((style & WS_CAPTION) == WS_CAPTION) {
        // insets.top is frame plus caption, so subtracting the frame leaves the caption; its last
        // row is the separator.
        int height = insets.top - insets.left;
        RECT bar{r.left, r.top, r.right, r.top + height - 1};
        caption(dc, hwnd, bar, active, style, ex_style, screen);
        line(dc, r.left, r.top + height - 1, r.right, r.top + height - 1, COLOR_BTNFACE);
        r.top += height;
    }
    // Sunken edge: shadow colours go top-left, the reverse of the raised frame.
    if (ex_style & WS_EX_CLIENTEDGE)
        edge(dc, r, COLOR_BTNSHADOW, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT, COLOR_3DLIGHT);
    else if (ex_style & WS_EX_STATICEDGE) {
        line(dc, r.left, r.bottom - 1, r.left, r.top, COLOR_BTNSHADOW);
        line(dc, r.left, r.top, r.right - 1, r.top, COLOR_BTNSHADOW);
        line(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1, COLOR_BTNHIGHLIGHT);
        line(dc, r.left, r.bottom - 1, r.right, r.bottom - 1, COLOR_BTNHIGHLIGHT);
    }
    ReleaseDC(hwnd, dc);
}

LRESULT hit_test(HWND hwnd, POINT screen) {
    RECT window;
    if (!GetWindowRect(hwnd, &window)) return HTNOWHERE;
    if (!contains(window, screen)) return HTNOWHERE;
    DWORD style = DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE));
    DWORD ex_style = DWORD(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
    RECT insets = frame_insets(style, ex_style);
    POINT p{screen.x - window.left, screen.y - window.top};
    RECT client{insets.left, insets.top, window.width() - insets.right, window.height() - insets.bottom};
    // The client is tested first, then the close box, which lies inside the caption strip and so
    // must come before it; any other point in the window counts as border.
    if (contains(client, p)) return HTCLIENT;
    if (contains(close_box(style, ex_style, window), p)) return HTCLOSE;
    if ((style & WS_CAPTION) == WS_CAPTION && p.y >= insets.left && p.y < insets.top && p.x >= insets.left &&
        p.x < window.width() - insets.right)
        return HTCAPTION;
    return HTBORDER;
}

} // namespace fk::window
