#pragma once

// The "STATIC" window class: text (SS_LEFT, SS_CENTER, SS_RIGHT, word-wrapped) or an icon
// (SS_ICON, STM_SETICON), on the parent's WM_CTLCOLORSTATIC colours.

#include "platform/window/widgets/Widget.h"

namespace fk::window {

class StaticWidget final : public Widget {
public:
    explicit StaticWidget(win::HWND hwnd) : Widget(hwnd) {}
    win::LRESULT handle(win::UINT message, win::WPARAM wparam, win::LPARAM lparam) override;

private:
    void paint();
    win::HICON m_icon = nullptr;
};

} // namespace fk::window
