// Invalidation, the order windows are painted in, and the device contexts windows draw with.

#include "platform/window/Internal.h"

#include "platform/gdi/Desktop.h"
#include "platform/gdi/Gdi.h"

#include <algorithm>

namespace fk::window {

using namespace win;

// Tracks what each window needs repainted and hands out the device contexts windows draw with.
// Invalidation runs under the window manager's lock: it merges an area into a window's one update
// rectangle, sets needs_paint, needs_erase and needs_frame, recurses into children, and for
// InvalidateRect also marks windows stacked above. wake_painters then wakes other threads' queues,
// whose windows are found by next_window_to_paint or UpdateWindow and get WM_PAINT. BeginPaint
// takes and clears a window's pending state and returns a DC clipped to the visible update area,
// on the desktop or on a redirected screenshot surface. Desktop areas are filled with the
// background colour by flush_desktop after the lock is released.
RECT screen_bounds() {
    auto metrics = gdi::screen_metrics();
    return {0, 0, metrics.width, metrics.height};
}

namespace {

RECT offset(const RECT& r, LONG dx, LONG dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

RECT client_on_screen(WindowManager& wm, const Window& w) {
    POINT o = client_origin(wm, w);
    return offset(client_rect(w), o.x, o.y);
}

// Windows stacked above `window` (its own earlier siblings and those of its ancestors) that overlap
// a screen area get that area repainted too, so they stay on top of what `window` draws.
void invalidate_above(WindowManager& wm, Window& window, const RECT& area) {
    // Walks up through parents while windows are children; sibling lists are front-to-back, so
    // siblings before w lie above it.
    for (Window* w = &window; w; w = w->is_child() && w->parent ? wm.find(w->parent) : nullptr) {
        auto& list = wm.siblings(*w);
        for (HWND sibling : list) {
            if (sibling == w->handle) break;
            Window* s = wm.find(sibling);
            if (!s || !is_visible(wm, *s)) continue;
            RECT hit = intersect(area, screen_rect(wm, *s));
            if (is_empty(hit)) continue;
            // The frame is flagged too, since invalidate_locked reaches only the client area.
            s->needs_frame = true;
            RECT local = offset(hit, -client_origin(wm, *s).x, -client_origin(wm, *s).y);
            invalidate_locked(wm, *s, &local, true, true);
        }
        if (!w->is_child()) break;
    }
}

// Where a window's device contexts draw: the desktop, or the screenshot surface its subtree is
// being composed into (see PaintRedirect). `shift` is subtracted from screen coordinates.
struct PaintTarget {
    gdi::Surface* surface;
    POINT shift;
};

PaintTarget paint_target(WindowManager& wm, const Window& window) {
    // A redirect applies only to windows of its thread that are its root or descendants of it;
    // others draw on the desktop unshifted.
    if (const auto& redirect = wm.paint_redirect; redirect && window.thread_id == redirect->thread_id)
        for (const Window* w = &window; w; w = w->is_child() && w->parent ? wm.find(w->parent) : nullptr)
            if (w->handle == redirect->root) return {redirect->surface, redirect->origin};
    return {&gdi::desktop_surface(), {0, 0}};
}

HDC dc_on_target(const PaintTarget& target, POINT origin, RECT clip) {
    // Origin and clip both move by shift: shift {100,50} puts screen point {120,60} at {20,10}.
    return gdi::create_dc_on_surface(*target.surface, {origin.x - target.shift.x, origin.y - target.shift.y},
                                     offset(clip, -target.shift.x, -target.shift.y));
}

// Lists are walked backwards, bottom-most first, with each window followed by its children; a
// window lacking WS_VISIBLE is skipped with its whole subtree.
void paint_order(WindowManager& wm, const std::vector<HWND>& list, std::vector<Window*>& out) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Window* w = wm.find(*it);
        if (!w || !(w->style & WS_VISIBLE)) continue;
        out.push_back(w);
        paint_order(wm, w->children, out);
    }
}

} // namespace

// area is in client coordinates and clipped to the client rectangle; null means all of it.
void invalidate_locked(WindowManager& wm, Window& window, const RECT* area, bool erase, bool children) {
    if (!is_visible(wm, window)) return;
    RECT client = client_rect(window);
    RECT r = area ? intersect(*area, client) : client;
    if (is_empty(r)) return;
    // Separate areas merge into their bounding rectangle; erase stays set until BeginPaint or
    // ValidateRect clears it.
    window.update = unite(window.update, r);
    window.needs_paint = true;
    window.needs_erase = window.needs_erase || erase;
    if (!children) return;
    for (HWND child : window.children) {
        Window* c = wm.find(child);
        if (!c || !(c->style & WS_VISIBLE)) continue;
        RECT insets = frame_insets(c->style, c->ex_style);
        // Treats c->rect as parent-client relative: rect.left 10 plus a 2-pixel inset gives dx 12,
        // so parent x 12 is child x 0.
        LONG dx = c->rect.left + insets.left, dy = c->rect.top + insets.top;
        if (!is_empty(intersect(r, c->rect))) c->needs_frame = true;
        RECT local = offset(r, -dx, -dy);
        invalidate_locked(wm, *c, &local, erase, true);
    }
}

void invalidate_screen_locked(WindowManager& wm, const RECT& area) {
    RECT screen = intersect(area, screen_bounds());
    if (is_empty(screen)) return;
    wm.desktop_to_fill = unite(wm.desktop_to_fill, screen);
    for (HWND top : wm.top_levels()) {
        Window* w = wm.find(top);
        if (!w || !(w->style & WS_VISIBLE) || is_empty(intersect(screen, w->rect))) continue;
        w->needs_frame = true;
        POINT o = client_origin(wm, *w);
        RECT local = offset(screen, -o.x, -o.y);
        invalidate_locked(wm, *w, &local, true, true);
    }
}

void flush_desktop() {
    RECT area;
    {
        auto& wm = WindowManager::instance();
        Lock lock = wm.lock();
        // The area is taken and cleared under the window manager's lock; the fill happens after
        // that lock is released.
        area = wm.desktop_to_fill;
        wm.desktop_to_fill = {};
    }
    if (is_empty(area)) return;
    // Windows over this area repaint themselves afterwards: they were invalidated with it.
    auto graphics = gdi::lock_graphics();
    gdi::desktop_surface().fill_rect(area, gdi::pixel_of(GetSysColor(COLOR_BACKGROUND)));
}

void wake_painters(WindowManager& wm) {
    std::vector<std::shared_ptr<ThreadQueue>> queues;
    wm.for_each_window([&](Window& w) {
        if ((w.needs_paint || w.needs_frame) &&
            std::find(queues.begin(), queues.end(), w.queue) == queues.end())
            queues.push_back(w.queue);
    });
    for (auto& q : queues)
        if (q.get() != &current_queue()) q->wake();
}

// Paint order puts back-most windows and parents first; a non-null filter limits the search to
// filter and its descendants.
HWND next_window_to_paint(WindowManager& wm, DWORD thread_id, HWND filter) {
    std::vector<Window*> order;
    paint_order(wm, wm.top_levels(), order);
    for (Window* w : order) {
        if (w->thread_id != thread_id || !(w->needs_paint || w->needs_frame)) continue;
        if (filter && w->handle != filter && !IsChild(filter, w->handle)) continue;
        return w->handle;
    }
    return nullptr;
}

} // namespace fk::window

namespace fk::win {

using namespace fk::window;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    auto& wm = WindowManager::instance();
    // The screen path always erases; flush_desktop takes the lock itself, so it runs after the
    // inner scope ends.
    if (!hwnd || handle_value(hwnd) == desktop_handle_value) {
        {
            Lock lock = wm.lock();
            invalidate_screen_locked(wm, rect ? *rect : screen_bounds());
            wake_painters(wm);
        }
        flush_desktop();
        return TRUE;
    }
    Lock lock = wm.lock();
    Window* w = wm.find(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    invalidate_locked(wm, *w, rect, erase != FALSE, true);
    POINT o = client_origin(wm, *w);
    // The invalidated client area, in screen coordinates, is passed on to windows stacked above.
    RECT area =
        rect ? intersect(offset(*rect, o.x, o.y), client_on_screen(wm, *w)) : client_on_screen(wm, *w);
    if (!is_empty(area)) invalidate_above(wm, *w, area);
    wake_painters(wm);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    Window* w = wm.find(hwnd);
    if (!w) return FALSE;
    // The update area is kept as one rectangle: validating all of it (or more) empties it.
    if (!rect || intersect(*rect, w->update) == w->update) {
        w->needs_paint = false;
        w->needs_erase = false;
        w->update = {};
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    Window* w = wm.find(hwnd);
    if (!w) return FALSE;
    if (rect) *rect = w->needs_paint ? w->update : RECT{};
    return w->needs_paint ? TRUE : FALSE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT flags) {
    // The region argument is ignored; windows stacked above are not invalidated here.
    if (flags & RDW_INVALIDATE) {
        auto& wm = WindowManager::instance();
        Lock lock = wm.lock();
        if (!hwnd) {
            invalidate_screen_locked(wm, rect ? *rect : screen_bounds());
        } else if (Window* w = wm.find(hwnd)) {
            if (flags & RDW_FRAME) w->needs_frame = true;
            invalidate_locked(wm, *w, rect, (flags & RDW_ERASE) != 0, !(flags & RDW_NOCHILDREN));
        } else {
            return FALSE;
        }
        wake_painters(wm);
    }
    flush_desktop();
    if (flags & RDW_VALIDATE) ValidateRect(hwnd, rect);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(hwnd);
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    std::vector<HWND> due;
    {
        auto& wm = WindowManager::instance();
        Lock lock = wm.lock();
        Window* w = wm.find(hwnd);
        if (!w) return FALSE;
        std::vector<Window*> order;
        if (w->style & WS_VISIBLE) {
            order.push_back(w);
            paint_order(wm, w->children, order);
        }
        DWORD me = GetCurrentThreadId();
        for (Window* x : order)
            if (x->thread_id == me && (x->needs_paint || x->needs_frame)) due.push_back(x->handle);
    }
    // Handles are rechecked because an earlier WM_PAINT handler may destroy later windows.
    for (HWND h : due)
        if (IsWindow(h)) SendMessageW(h, WM_PAINT, 0, 0);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    if (!paint) return nullptr;
    RECT update, clip;
    POINT origin;
    bool erase, frame;
    PaintTarget target{};
    {
        LockedWindow w(hwnd);
        if (!w) return nullptr;
        auto& wm = w.wm();
        update = w->needs_paint ? w->update : RECT{};
        erase = w->needs_erase;
        frame = w->needs_frame;
        // Clearing before any message is sent keeps invalidations made by the handlers below for a
        // later paint.
        w->needs_paint = w->needs_erase = w->needs_frame = false;
        w->update = {};
        origin = client_origin(wm, *w);
        clip = intersect(visible_client_on_screen(wm, *w), offset(update, origin.x, origin.y));
        target = paint_target(wm, *w);
    }
    if (frame) SendMessageW(hwnd, WM_NCPAINT, 1, 0);
    HDC dc = dc_on_target(target, origin, clip);
    *paint = PAINTSTRUCT{};
    paint->hdc = dc;
    paint->rcPaint = update;
    // fErase stays TRUE only when an erase was pending and WM_ERASEBKGND returned zero.
    paint->fErase = erase && !SendMessageW(hwnd, WM_ERASEBKGND, WPARAM(dc), 0) ? TRUE : FALSE;
    return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
    if (!paint || !paint->hdc) return FALSE;
    return gdi::release_surface_dc(paint->hdc) ? TRUE : FALSE;
}

namespace {

enum class DcArea { Client, Window };

// A DC on a window's client area or whole window; null or the desktop's handle give the screen.
HDC get_dc(HWND hwnd, DcArea area) {
    POINT origin{0, 0};
    RECT clip = screen_bounds();
    PaintTarget target{&gdi::desktop_surface(), {0, 0}};
    // The DC is made once the window manager's lock is released.
    if (hwnd) {
        // The desktop handle becomes null, which gives a whole-screen DC.
        LockedWindow w(hwnd, DesktopHandle::Accepted);
        if (w.is_desktop()) hwnd = nullptr;
    }
    if (hwnd) {
        LockedWindow w(hwnd);
        if (!w) return nullptr;
        auto& wm = w.wm();
        if (area == DcArea::Client) {
            origin = client_origin(wm, *w);
            clip = visible_client_on_screen(wm, *w);
        } else {
            RECT r = screen_rect(wm, *w);
            origin = {r.left, r.top};
            // A hidden window gets an empty clip; a child's is also narrowed to its parent's
            // visible client area.
            clip = is_visible(wm, *w) ? r : RECT{};
            if (w->is_child())
                if (Window* p = wm.find(w->parent)) clip = intersect(clip, visible_client_on_screen(wm, *p));
        }
        target = paint_target(wm, *w);
    }
    return dc_on_target(target, origin, clip);
}

} // namespace

HDC GetDC(HWND hwnd) {
    return get_dc(hwnd, DcArea::Client);
}

HDC GetWindowDC(HWND hwnd) {
    return get_dc(hwnd, DcArea::Window);
}

int ReleaseDC(HWND, HDC dc) {
    return dc && gdi::release_surface_dc(dc) ? 1 : 0;
}

} // namespace fk::win
