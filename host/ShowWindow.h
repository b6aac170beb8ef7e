#pragma once

#include "platform/core/Result.h"
#include "platform/core/WinTypes.h"

#include <functional>
#include <memory>

namespace fk::host {

class ShowInput;

// A real SDL2 window that presents a region of the desktop framebuffer (the visible windows) and
// hands the person's keyboard and mouse to a ShowInput, which feeds them to the window manager's
// input stream.
class ShowWindow {
public:
    // Opens a window of the region's size; fails when there is no display.
    static core::Result<std::unique_ptr<ShowWindow>> open(const char* title, win::RECT region);
    ~ShowWindow();
    ShowWindow(const ShowWindow&) = delete;
    ShowWindow& operator=(const ShowWindow&) = delete;

    // Follows the visible windows as they move, come and go.
    void set_region(win::RECT region);
    // Asked before every frame (nested modal loops too) for the region to present.
    void set_region_source(std::function<win::RECT()> source) { m_region_source = std::move(source); }
    // Where the person's input goes (not owned; it outlives the window's use).
    void set_input(ShowInput* input) { m_input = input; }
    // Takes the person's input, shows the framebuffer and then delivers the input; false once the
    // window was closed.
    bool frame();
    bool closed() const { return m_closed; }

    // While installed, every message loop of the thread (nested modal loops too) keeps the window
    // alive through a timer.
    void install_timer();

private:
    struct Impl;
    explicit ShowWindow(std::unique_ptr<Impl> impl);
    void handle_events();
    void present();

    std::unique_ptr<Impl> m_impl;
    ShowInput* m_input = nullptr;
    std::function<win::RECT()> m_region_source;
    bool m_closed = false;
    bool m_in_frame = false;
};

} // namespace fk::host
