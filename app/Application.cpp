// The process side of the API: starting the platform and the message loop.

#include "formkit/Application.h"

#include "app/AppState.h"
#include "platform/automation/InstalledModules.h"
#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/Interaction.h"
#include "platform/runtime/conversions/VariantCoercion.h"
#include "platform/window/WinUser.h"

#include <atomic>
#include <thread>

namespace formkit {

namespace {

bool g_started = false;
std::atomic<bool> g_quit{false};

// Presents every form shown in a real window; a window the person closed unloads its form.
void present_windows() {
    auto& forms = detail::live_forms();
    std::erase_if(forms, [](const std::weak_ptr<detail::FormState>& f) { return f.expired(); });
    auto const snapshot = forms;
    for (auto const& weak : snapshot)
        if (auto state = weak.lock(); state && state->window && !state->present() && state->form->is_shown())
            (void)state->form->unload();
}

} // namespace

namespace detail {

std::vector<std::weak_ptr<FormState>>& live_forms() {
    static std::vector<std::weak_ptr<FormState>> forms;
    return forms;
}

} // namespace detail

Status start(const StartOptions& options) {
    if (g_started) return {};
    // Text and numbers convert by the regional settings, as in any program on the runtime.
    fk::vb::install_variant_conversions();
    if (options.register_installed_modules) {
        auto const registered = fk::com::register_installed_modules();
        if (!registered) return detail::to_error(registered.error());
    }
    g_started = true;
    return {};
}

Status run() {
    g_quit = false;
    while (!g_quit) {
        fk::win::pump_pending();
        present_windows();
        if (fk::vb::Form::open_forms().empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    g_quit = false;
    return {};
}

void quit() {
    g_quit = true;
}

void do_events() {
    fk::vb::DoEvents();
    present_windows();
}

void wait(std::chrono::milliseconds duration) {
    auto const deadline = std::chrono::steady_clock::now() + duration;
    do {
        fk::win::pump_pending();
        present_windows();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < deadline);
    fk::win::pump_pending();
}

} // namespace formkit
