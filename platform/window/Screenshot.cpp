/*
 * Captures windows or the desktop as PNG files. update_desktop lets the calling thread's top-level
 * windows paint, bottom to top, and then flushes the desktop. screenshot_window checks the window
 * under the manager lock and brings the desktop up to date. It then installs a paint redirect so
 * the window's subtree repaints into a private surface, and writes that surface.
 * screenshot_desktop writes the shared desktop framebuffer after the same update, holding the
 * graphics lock while encoding.
 */
#include "platform/window/Screenshot.h"

#include "platform/core/String.h"
#include "platform/gdi/Desktop.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Png.h"
#include "platform/window/Internal.h"
#include "platform/window/WinUser.h"

namespace fk::window {

using namespace win;

namespace {

// Each rejection carries its HRESULT and a reason prefixed with "screenshot: ".
core::Error refused(core::HRESULT code, const std::string& why) {
    return core::Error{code, core::from_utf8("screenshot: " + why)};
}

// A window and its visible descendants need painting in full, frame included.
void invalidate_subtree(WindowManager& wm, Window& window) {
    window.needs_frame = true;
    invalidate_locked(wm, window, nullptr, true, false);
    // Hidden children are skipped together with their whole subtree; the recursion reaches every
    // deeper visible descendant.
    for (HWND child : window.children)
        if (Window* c = wm.find(child); c && (c->style & WS_VISIBLE)) invalidate_subtree(wm, *c);
}

// Installs the redirection of a window's painting for its lifetime.
class RedirectScope {
public:
    // Installing the redirect and invalidating under one lock means the next UpdateWindow repaints
    // the entire subtree into the redirect target. A root that no longer exists is left
    // uninvalidated.
    RedirectScope(WindowManager& wm, PaintRedirect redirect) : m_wm(wm) {
        Lock lock = m_wm.lock();
        m_wm.paint_redirect = redirect;
        if (Window* w = m_wm.find(redirect.root)) invalidate_subtree(m_wm, *w);
    }
    // Clearing the redirect sends later painting back to the desktop.
    ~RedirectScope() {
        Lock lock = m_wm.lock();
        m_wm.paint_redirect.reset();
    }
    RedirectScope(const RedirectScope&) = delete;
    RedirectScope& operator=(const RedirectScope&) = delete;

private:
    WindowManager& m_wm;
};

} // namespace

void update_desktop() {
    std::vector<HWND> tops;
    {
        auto& wm = WindowManager::instance();
        Lock lock = wm.lock();
        // Only this thread's windows are updated, since UpdateWindow runs window procedures and
        // those run only on their owner thread.
        DWORD const me = GetCurrentThreadId();
        for (HWND top : wm.top_levels())
            if (Window* w = wm.find(top); w && w->thread_id == me) tops.push_back(top);
    }
    // Bottom first: a window above paints over the one below it, never the other way round.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        UpdateWindow(*it);
    flush_desktop();
}

core::Status screenshot_window(HWND hwnd, const std::string& path) {
    auto& wm = WindowManager::instance();
    RECT rect{};
    {
        Lock lock = wm.lock();
        Window* w = wm.find(hwnd);
        if (!w) return refused(core::E_HANDLE, "not a window");
        // The redirected repaint runs window procedures on this thread, so only its own windows
        // can be captured.
        if (w->thread_id != GetCurrentThreadId())
            return refused(core::E_ACCESSDENIED, "the window belongs to another thread");
        if (!is_visible(wm, *w)) return refused(core::E_INVALIDARG, "the window is not visible");
        rect = screen_rect(wm, *w);
    }
    if (is_empty(rect)) return refused(core::E_INVALIDARG, "the window has no area");
    // This runs before the redirect exists, so pending painting goes to the desktop rather than
    // into the capture surface.
    update_desktop();

    gdi::Surface surface(rect.width(), rect.height());
    // Areas nobody paints, such as descendants of other threads, keep this colour.
    surface.fill(gdi::pixel_of(GetSysColor(COLOR_BACKGROUND)));
    {
        RedirectScope redirect(wm,
                               PaintRedirect{hwnd, GetCurrentThreadId(), &surface, {rect.left, rect.top}});
        // The scope ends before the PNG is written, so the redirect is gone by then.
        UpdateWindow(hwnd);
    }
    auto const graphics = gdi::lock_graphics();
    return gdi::write_png(surface, surface.bounds(), path);
}

core::Status screenshot_desktop(const std::string& path) {
    return screenshot_desktop(path, screen_bounds());
}

core::Status screenshot_desktop(const std::string& path, const RECT& area) {
    update_desktop();
    auto const graphics = gdi::lock_graphics();
    return gdi::write_png(gdi::desktop_surface(), area, path);
}

} // namespace fk::window
