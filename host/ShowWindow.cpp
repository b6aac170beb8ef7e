/*
 * Mirrors a rectangle of the desktop framebuffer into an SDL window and turns that window's SDL
 * events into ShowInput calls. open starts SDL video, creates the window and a renderer, and draws
 * a first frame. Each frame then runs in order: it takes the region from the region source, polls
 * SDL events into the input queue, copies the desktop pixels into a streaming texture, and only
 * then delivers the queued input. install_timer makes a thread timer call frame through the
 * file-level g_timer_target, so nested message loops keep presenting. The destructor removes the
 * timer, the SDL objects and SDL itself.
 */
#include "host/ShowWindow.h"

#include "host/ShowInput.h"
#include "platform/core/String.h"
#include "platform/gdi/Desktop.h"
#include "platform/window/InputStream.h"
#include "platform/window/WinUser.h"
#include "platform/window/WindowConstants.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace fk::host {

// region is the desktop rectangle being shown, in desktop pixels, and its corner is also the
// origin for mouse positions. timer is the id from SetTimer, or zero while none is installed.
struct ShowWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    win::RECT region{};
    win::UINT_PTR timer = 0;
};

namespace {

// The one window the timer callback reaches, since on_timer gets no user data; a second
// install_timer replaces the first target.
ShowWindow* g_timer_target = nullptr;

void on_timer(win::HWND, win::UINT, win::UINT_PTR, win::DWORD) {
    if (g_timer_target) g_timer_target->frame();
}

// Keys that do not type a character; the characters come as text input.
win::UINT virtual_key_of(SDL_Keycode key) {
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 0x0D;
    case SDLK_TAB:
        return 0x09;
    case SDLK_ESCAPE:
        return 0x1B;
    case SDLK_BACKSPACE:
        return 0x08;
    case SDLK_DELETE:
        return 0x2E;
    case SDLK_INSERT:
        return 0x2D;
    case SDLK_LEFT:
        return 0x25;
    case SDLK_UP:
        return 0x26;
    case SDLK_RIGHT:
        return 0x27;
    case SDLK_DOWN:
        return 0x28;
    case SDLK_HOME:
        return 0x24;
    case SDLK_END:
        return 0x23;
    case SDLK_PAGEUP:
        return 0x21;
    case SDLK_PAGEDOWN:
        return 0x22;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return win::VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return win::VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return win::VK_MENU;
    default:
        break;
    }
    // F keys map to consecutive codes from 0x70, e.g. SDLK_F3 gives 0x70 + 2 = 0x72. Any other key
    // returns 0, which handle_events drops unless a chord key applies.
    if (key >= SDLK_F1 && key <= SDLK_F12) return 0x70 + win::UINT(key - SDLK_F1);
    return 0;
}

// With Ctrl or Alt held a letter or digit is a key, not text.
win::UINT chord_key_of(SDL_Keycode key) {
    // e.g. Ctrl+C: SDLK_c gives 'A' + 2 = 'C'. The uppercase letter is returned whether or not
    // Shift is held.
    if (key >= SDLK_a && key <= SDLK_z) return win::UINT('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return win::UINT('0' + (key - SDLK_0));
    return 0;
}

window::MouseButton button_of(Uint8 button) {
    if (button == SDL_BUTTON_RIGHT) return window::MouseButton::Right;
    if (button == SDL_BUTTON_MIDDLE) return window::MouseButton::Middle;
    // Any other button, such as a side button, counts as Left.
    return window::MouseButton::Left;
}

// Starts SDL's video. A display server that has just started may refuse the first connections, so a
// failure is retried for about two seconds; each failure's reason goes to standard error.
bool init_video(std::string& error) {
    // 20 attempts with a 100 ms sleep between them, 19 sleeps, about 1.9 s. SDL_Quit after each
    // failure undoes a partial start before the next try; error keeps the last failure's text for
    // the caller.
    constexpr int attempts = 20;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
        error = SDL_GetError();
        std::fprintf(stderr, "formhost show: SDL_Init failed (attempt %d of %d): %s\n", attempt, attempts,
                     error.c_str());
        SDL_Quit();
        if (attempt < attempts) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

} // namespace

core::Result<std::unique_ptr<ShowWindow>> ShowWindow::open(const char* title, win::RECT region) {
    if (std::string error; !init_video(error))
        return core::Error{core::E_FAIL, core::from_utf8("no display: " + error)};
    auto impl = std::make_unique<Impl>();
    impl->region = region;
    // A region of zero or negative size still opens a 1x1 window; present draws nothing until the
    // region has a positive size.
    int const width = std::max(1, int(region.right - region.left));
    int const height = std::max(1, int(region.bottom - region.top));
    impl->window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                    SDL_WINDOW_SHOWN);
    if (!impl->window) {
        std::string const message = SDL_GetError();
        SDL_Quit();
        return core::Error{core::E_FAIL, core::from_utf8("cannot open a window: " + message)};
    }
    // The software renderer is tried first, then any renderer. If neither can be created, present
    // returns without drawing.
    impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, 0);
    // Text input is switched on so that typed characters arrive as SDL_TEXTINPUT, the text path in
    // handle_events.
    SDL_StartTextInput();
    auto window = std::unique_ptr<ShowWindow>(new ShowWindow(std::move(impl)));
    // The first frame shows the desktop at once, before any timer or idle hook runs.
    window->frame();
    return window;
}

ShowWindow::ShowWindow(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

ShowWindow::~ShowWindow() {
    if (m_impl->timer) win::KillTimer(nullptr, m_impl->timer);
    // Cleared only while it still points here, so a target set by another window stays.
    if (g_timer_target == this) g_timer_target = nullptr;
    if (m_impl->texture) SDL_DestroyTexture(m_impl->texture);
    if (m_impl->renderer) SDL_DestroyRenderer(m_impl->renderer);
    if (m_impl->window) SDL_DestroyWindow(m_impl->window);
    SDL_Quit();
}

void ShowWindow::install_timer() {
    g_timer_target = this;
    m_impl->timer = win::SetTimer(nullptr, 0, 16, on_timer);
}

void ShowWindow::set_region(win::RECT region) {
    int const width = region.right - region.left, height = region.bottom - region.top;
    // An empty or inverted region is ignored and the old one kept. An unchanged region returns
    // without touching the SDL window.
    if (width <= 0 || height <= 0) return;
    win::RECT const old = m_impl->region;
    if (region.left == old.left && region.top == old.top && region.right == old.right &&
        region.bottom == old.bottom)
        return;
    // The window follows the region's corner, so that what stays on the desktop stays in place on
    // the person's screen while a box or popup beside it comes and goes.
    if (region.left != old.left || region.top != old.top) {
        int x = 0, y = 0;
        SDL_GetWindowPosition(m_impl->window, &x, &y);
        // e.g. the region's left moves from 100 to 40 because a box opened to the left: the window
        // moves 60 pixels left, so the old content keeps its place on the screen.
        SDL_SetWindowPosition(m_impl->window, x + (region.left - old.left), y + (region.top - old.top));
    }
    if (width != old.right - old.left || height != old.bottom - old.top)
        SDL_SetWindowSize(m_impl->window, width, height);
    m_impl->region = region;
}

bool ShowWindow::frame() {
    // A call made while another frame is still between these two flags returns at once, so region,
    // event and present steps never nest. The result is false once the window is closed.
    if (m_closed || m_in_frame) return !m_closed;
    m_in_frame = true;
    if (m_region_source) set_region(m_region_source());
    handle_events();
    if (!m_closed) present();
    m_in_frame = false;
    // Outside the frame: an event that opens a modal window runs a loop whose timer presents again.
    if (m_input && !m_closed) m_input->deliver();
    return !m_closed;
}

namespace {

vb::KeyModifier modifiers_of(SDL_Keymod mod) {
    vb::KeyModifier modifiers = vb::KeyModifier::None;
    if (mod & KMOD_SHIFT) modifiers = modifiers | vb::KeyModifier::Shift;
    if (mod & KMOD_CTRL) modifiers = modifiers | vb::KeyModifier::Ctrl;
    if (mod & KMOD_ALT) modifiers = modifiers | vb::KeyModifier::Alt;
    return modifiers;
}

} // namespace

void ShowWindow::handle_events() {
    // SDL gives mouse positions relative to the window, whose top-left shows the region's corner.
    // A click at (5, 7) with the region at left 100, top 50 goes to (105, 57).
    win::POINT const origin{m_impl->region.left, m_impl->region.top};
    auto screen = [&](int x, int y) { return win::POINT{origin.x + x, origin.y + y}; };
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            m_closed = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) m_closed = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            SDL_Keycode const key = event.key.keysym.sym;
            win::UINT vk = virtual_key_of(key);
            // A key without its own code is tried as a chord only while Ctrl or Alt is held;
            // otherwise letters and digits arrive as text.
            if (!vk && (event.key.keysym.mod & (KMOD_CTRL | KMOD_ALT))) vk = chord_key_of(key);
            // Events are still drained when no input is set, so closing the window keeps working.
            if (!vk || !m_input) break;
            m_input->key(vk, event.type == SDL_KEYDOWN, modifiers_of(SDL_Keymod(event.key.keysym.mod)));
            break;
        }
        case SDL_TEXTINPUT:
            // Text typed with Ctrl or Alt held is dropped, because the chord already went out as a
            // key event; without this, Ctrl+C would also type c.
            if ((SDL_GetModState() & (KMOD_CTRL | KMOD_ALT)) || !m_input) break;
            m_input->text(core::from_utf8(event.text.text));
            break;
        case SDL_MOUSEMOTION:
            if (m_input)
                m_input->mouse_move(screen(event.motion.x, event.motion.y), modifiers_of(SDL_GetModState()));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (m_input)
                m_input->mouse_button(button_of(event.button.button), event.type == SDL_MOUSEBUTTONDOWN,
                                      screen(event.button.x, event.button.y), event.button.timestamp,
                                      modifiers_of(SDL_GetModState()));
            break;
        default:
            break;
        }
    }
}

void ShowWindow::present() {
    win::RECT const r = m_impl->region;
    int const width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0 || !m_impl->renderer) return;
    int texture_width = 0, texture_height = 0;
    if (m_impl->texture) SDL_QueryTexture(m_impl->texture, nullptr, nullptr, &texture_width, &texture_height);
    // The texture is recreated whenever its size differs from the region's, so the copy loop never
    // writes past the texture's rows.
    if (!m_impl->texture || texture_width != width || texture_height != height) {
        if (m_impl->texture) SDL_DestroyTexture(m_impl->texture);
        m_impl->texture = SDL_CreateTexture(m_impl->renderer, SDL_PIXELFORMAT_RGB888,
                                            SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!m_impl->texture) return;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(m_impl->texture, nullptr, &pixels, &pitch) != 0) return;
    {
        // The desktop is read under the graphics lock so nothing paints it during the copy; the
        // lock ends before the SDL render calls.
        auto const lock = gdi::lock_graphics();
        gdi::Surface const& desktop = gdi::desktop_surface();
        for (int y = 0; y < height; ++y) {
            // Rows are addressed by pitch rather than by width, since SDL may pad each row. Each
            // desktop pixel is stored unchanged into the RGB888 texture.
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + std::ptrdiff_t(y) * pitch);
            for (int x = 0; x < width; ++x)
                row[x] = desktop.pixel(r.left + x, r.top + y);
        }
    }
    SDL_UnlockTexture(m_impl->texture);
    SDL_RenderClear(m_impl->renderer);
    SDL_RenderCopy(m_impl->renderer, m_impl->texture, nullptr, nullptr);
    SDL_RenderPresent(m_impl->renderer);
}

} // namespace fk::host
