/*
 * Gives widget tests a visible top-level parent whose window procedure appends each WM_COMMAND it
 * receives, as control id and notification code, to a list that the test can count or take. The
 * constructor registers the standard widgets and, once per process, the parent's class, then
 * creates the window and stores this object's address in its user data, which the static procedure
 * reads back.
 */
#pragma once

// A top-level window for widget tests that records the notifications its children send.

#include "platform/window/WinUser.h"
#include "platform/window/widgets/StandardWidgets.h"

#include <string>
#include <utility>
#include <vector>

namespace fk::window::testing {

struct Notification {
    int id;
    win::WORD code;
    bool operator==(const Notification&) const = default;
};

class WidgetTestWindow {
public:
    WidgetTestWindow() {
        win::register_standard_widgets();
        // A function-local static runs the lambda only on the first construction, so the class is
        // registered once.
        static bool registered = [] {
            win::WNDCLASSW wc;
            wc.lpfnWndProc = &WidgetTestWindow::proc;
            wc.lpszClassName = u"WidgetTestParent";
            wc.hbrBackground = reinterpret_cast<win::HBRUSH>(static_cast<std::intptr_t>(16)); // button face
            return win::RegisterClassW(&wc) != 0;
        }();
        (void)registered;
        m_hwnd =
            win::CreateWindowExW(0, u"WidgetTestParent", u"Widgets", win::WS_OVERLAPPED | win::WS_VISIBLE, 10,
                                 10, 400, 300, nullptr, nullptr, nullptr, nullptr);
        // Messages sent during CreateWindowExW arrive before this address is stored and find a
        // null pointer, which is why proc checks self.
        win::SetWindowLongPtr(m_hwnd, win::GWLP_USERDATA, reinterpret_cast<win::LONG_PTR>(this));
    }
    ~WidgetTestWindow() {
        if (win::IsWindow(m_hwnd)) win::DestroyWindow(m_hwnd);
    }
    // Copying is deleted because the window holds this object's address.
    WidgetTestWindow(const WidgetTestWindow&) = delete;
    WidgetTestWindow& operator=(const WidgetTestWindow&) = delete;

    win::HWND hwnd() const { return m_hwnd; }
    win::HWND child(const char16_t* class_name, const char16_t* text, win::DWORD style, int id, int x = 10,
                    int y = 10, int width = 150, int height = 22) const {
        // For a child window the HMENU slot carries the control id, which becomes the id reported
        // in the notification's low word.
        return win::CreateWindowExW(
            0, class_name, text, style | win::WS_CHILD | win::WS_VISIBLE, x, y, width, height, m_hwnd,
            reinterpret_cast<win::HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
    }
    std::vector<Notification> take() { return std::exchange(m_notifications, {}); }
    // Counts only the notifications that have not yet been taken.
    int count(win::WORD code) const {
        int n = 0;
        for (auto const& note : m_notifications)
            n += note.code == code;
        return n;
    }

private:
    static win::LRESULT proc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
        auto* self = reinterpret_cast<WidgetTestWindow*>(win::GetWindowLongPtr(hwnd, win::GWLP_USERDATA));
        if (message == win::WM_COMMAND && self)
            self->m_notifications.push_back({win::LOWORD(wparam), win::HIWORD(wparam)});
        return win::DefWindowProc(hwnd, message, wparam, lparam);
    }

    win::HWND m_hwnd = nullptr;
    std::vector<Notification> m_notifications;
};

} // namespace fk::window::testing
