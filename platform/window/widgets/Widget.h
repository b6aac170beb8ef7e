#pragma once

// The base of the standard widget classes: one C++ object per window, created at WM_NCCREATE,
// kept in the window's extra bytes and destroyed at WM_NCDESTROY, plus what every widget needs
// (its font, notifications to the parent, the parent's colours).

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiOwners.h"
#include "platform/window/WinUser.h"
#include "platform/window/widgets/GdiCast.h"

#include <memory>

namespace fk::window {

class Widget {
public:
    explicit Widget(win::HWND hwnd) : m_hwnd(hwnd) {}
    virtual ~Widget() = default;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    virtual win::LRESULT handle(win::UINT message, win::WPARAM wparam, win::LPARAM lparam);

    win::HWND hwnd() const { return m_hwnd; }
    win::DWORD style() const { return static_cast<win::DWORD>(win::GetWindowLong(m_hwnd, win::GWL_STYLE)); }
    int id() const { return win::GetDlgCtrlID(m_hwnd); }
    bool enabled() const { return win::IsWindowEnabled(m_hwnd) != win::FALSE; }
    bool focused() const { return win::GetFocus() == m_hwnd; }
    // The font set with WM_SETFONT, or the default GUI font.
    win::HFONT font() const;

protected:
    // WM_COMMAND with the control's id and `code` to the parent.
    void notify_parent(win::WORD code) const;
    // Asks the parent for the colours of the control (WM_CTLCOLOR*); the DC gets the text colour and
    // the returned brush paints the background. Without an answer, the system colours given.
    win::HBRUSH parent_colours(win::HDC dc, win::UINT ctlcolor_message, int text_colour,
                               int back_colour) const;
    void repaint() const { win::InvalidateRect(m_hwnd, nullptr, win::TRUE); }

private:
    win::HWND m_hwnd;
    win::HFONT m_font = nullptr;
};

// The window procedure of a widget class W (constructed from its HWND at WM_NCCREATE).
template <typename W>
win::LRESULT widget_proc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
    if (message == win::WM_NCCREATE) {
        auto owned = std::make_unique<W>(hwnd);
        win::SetWindowLongPtr(hwnd, 0, reinterpret_cast<win::LONG_PTR>(owned.release()));
    }
    auto* widget = reinterpret_cast<W*>(win::GetWindowLongPtr(hwnd, 0));
    if (!widget) return win::DefWindowProc(hwnd, message, wparam, lparam);
    if (message == win::WM_NCDESTROY) {
        std::unique_ptr<W> owned(widget);
        win::SetWindowLongPtr(hwnd, 0, 0);
        return win::DefWindowProc(hwnd, message, wparam, lparam);
    }
    return widget->handle(message, wparam, lparam);
}

template <typename W>
W* widget_of(win::HWND hwnd) {
    return reinterpret_cast<W*>(win::GetWindowLongPtr(hwnd, 0));
}

// BeginPaint/EndPaint for a scope.
class PaintScope {
public:
    explicit PaintScope(win::HWND hwnd) : m_hwnd(hwnd) { win::BeginPaint(hwnd, &m_paint); }
    ~PaintScope() { win::EndPaint(m_hwnd, &m_paint); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    win::HDC dc() const { return m_paint.hdc; }

private:
    win::HWND m_hwnd;
    win::PAINTSTRUCT m_paint;
};

// Selects an object into a DC for a scope and puts the previous one back.
using SelectScope = gdi::SelectedObject;

} // namespace fk::window
