// formhost: loads a form file, sites its controls and runs a script against it, headless or in a
// real window.

#include "host/FormPlacement.h"
#include "host/Interpreter.h"
#include "host/Script.h"
#include "platform/automation/FormkitHome.h"
#include "platform/automation/InstalledModules.h"
#include "platform/core/String.h"
#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/FormRenderer.h"
#include "platform/runtime/conversions/VariantCoercion.h"
#include "platform/window/WinUser.h"
#include "platform/window/WindowConstants.h"

#ifdef FORMHOST_HAS_SDL2
#include "host/ShowInput.h"
#include "host/ShowWindow.h"
#endif

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <pthread.h>
#include <iostream>
#include <sstream>
#include <thread>

namespace {

using namespace fk;

constexpr int exit_ok = 0;
constexpr int exit_failed = 1;
constexpr int exit_unreadable = 2;

constexpr const char* usage_text =
    "usage: formhost run FORM [--script FILE]\n"
    "       formhost show FORM [--script FILE]\n"
    "       formhost new [--script FILE]\n"
    "       formhost --help\n"
    "\n"
    "  run   loads FORM, creates its controls, runs the script headless and exits\n"
    "  show  the same in a real window, which stays until it is closed (or SIGTERM, SIGINT)\n"
    "  new   an empty form Form1, 6000 x 4000 twips, run as `run` runs FORM\n"
    "\n"
    "FORM is a form file, or `new` for an empty form. FILE `-` is standard input; without\n"
    "--script, run and new read the script from standard input and show runs none.\n"
    "Exit status: 0 when every expect held and no command failed, 1 otherwise, 2 when FORM or\n"
    "FILE cannot be read or parsed, 128+N when ended by signal N.\n";

int usage() {
    std::cerr << usage_text;
    return exit_unreadable;
}

struct Options {
    enum class Mode { Run, Show } mode = Mode::Run;
    std::string form = "new";
    // The script file, "-" for standard input; none: no script runs.
    std::optional<std::string> script;
    bool help = false;
};

std::optional<Options> parse_command_line(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string const word = argv[i];
        if (word == "--help" || word == "-h") {
            Options options;
            options.help = true;
            return options;
        }
    }
    if (argc < 2) return std::nullopt;
    Options options;
    std::string const command = argv[1];
    int next = 2;
    if (command == "run" || command == "show") {
        if (argc < 3) return std::nullopt;
        options.mode = command == "run" ? Options::Mode::Run : Options::Mode::Show;
        options.form = argv[2];
        next = 3;
    } else if (command != "new") {
        return std::nullopt;
    }
    while (next < argc) {
        std::string const option = argv[next];
        if (option != "--script" || next + 1 >= argc) return std::nullopt;
        options.script = argv[next + 1];
        next += 2;
    }
    // run reads its script from standard input when none is named; show, meant for a person at a
    // terminal, runs none, so that its window opens at once.
    if (!options.script && options.mode == Options::Mode::Run) options.script = "-";
    return options;
}

// The script's text, or why it cannot be read.
std::optional<std::string> read_script(const std::string& name, std::string& text) {
    if (name == "-") {
        std::ostringstream buffer;
        buffer << std::cin.rdbuf();
        text = buffer.str();
        if (std::cin.bad()) return std::string("standard input cannot be read");
        return std::nullopt;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(name, ec)) return std::string("is a directory, not a script file");
    std::ifstream in(name, std::ios::binary);
    if (!in) return std::string("cannot be read: ") + std::strerror(errno);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    if (in.bad()) return std::string("cannot be read: ") + std::strerror(errno);
    return std::nullopt;
}

// A form that cannot be loaded: the message names the file; a class the registry does not know
// gets the likely cause.
void report_form_error(const std::string& file, const core::Error& error) {
    std::string const message = core::to_utf8(error.description);
    bool const names_file = file == "new" || message.find(file) != std::string::npos;
    std::cerr << (names_file ? std::string() : file + ": ") << message << '\n';
    if (message.find("unknown class '") != std::string::npos)
        std::cerr << "formhost: the class is not registered in the registry of $FORMKIT_HOME ("
                  << com::formkit_home().string()
                  << "); `./kit register` registers the kit's modules there\n";
}

void print_warnings(const vb::Form& form) {
    for (auto const& warning : form.load_warnings())
        std::cerr << warning << '\n';
}

// SIGTERM and SIGINT end the process within a second: a thread of its own takes the signal, asks
// the main thread to stop (the interpreter's commands and waits, the message loops through
// WM_QUIT) and, should it not have ended a moment later, ends the process.
class StopSignals {
public:
    StopSignals() {
        sigemptyset(&m_set);
        sigaddset(&m_set, SIGTERM);
        sigaddset(&m_set, SIGINT);
        // Blocked before any other thread starts, so that every thread inherits the mask and only
        // the waiting thread takes them.
        pthread_sigmask(SIG_BLOCK, &m_set, nullptr);
        m_main_thread = win::GetCurrentThreadId();
        m_thread = std::thread([this] { wait_for_signal(); });
    }
    ~StopSignals() {
        {
            std::lock_guard lock(m_mutex);
            m_exiting = true;
        }
        m_done.notify_all();
        // Wake the waiting thread with a signal it takes as "no signal came".
        if (m_signal.load() == 0) pthread_kill(m_thread.native_handle(), SIGTERM);
        m_thread.join();
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool requested() const { return m_signal.load() != 0; }
    int exit_status() const { return 128 + m_signal.load(); }

private:
    void wait_for_signal() {
        int signal = 0;
        if (sigwait(&m_set, &signal) != 0) return;
        std::unique_lock lock(m_mutex);
        if (m_exiting) return;
        m_signal.store(signal);
        lock.unlock();
        win::PostThreadMessage(m_main_thread, win::WM_QUIT, 0, 0);
        lock.lock();
        if (!m_done.wait_for(lock, std::chrono::milliseconds(700), [this] { return m_exiting; }))
            std::_Exit(128 + signal);
    }

    sigset_t m_set{};
    win::DWORD m_main_thread = 0;
    std::atomic<int> m_signal{0};
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_exiting = false;
    std::thread m_thread;
};

core::Result<std::unique_ptr<vb::Form>> make_form(const std::string& name) {
    if (name != "new") return vb::Form::load_file(name);
    auto form = FK_TRY(vb::Form::create(u"Form1"));
    FK_TRY(form->move(form->left(), form->top(), 6000, 4000));
    form->set_changed(false);
    return form;
}

#ifdef FORMHOST_HAS_SDL2
// The part of the desktop `show` presents: every visible top-level window (the forms, message
// boxes, dialogs and popups), after the open forms' windows have painted what changed.
win::RECT form_region(vb::Form& form) {
    for (vb::Form* open : vb::Form::open_forms())
        open->invalidate_window();
    (void)host::draw_on_desktop(form); // a form that cannot be drawn still has its region
    win::RECT const all = host::visible_windows_rect();
    return all.right > all.left ? all : host::desktop_rect(form);
}
#endif

// The person's part of `show`: the window lives until it is closed or the form unloads.
void present_until_closed(host::Interpreter& interpreter, vb::Form& form, void* window_handle) {
#ifdef FORMHOST_HAS_SDL2
    auto* window = static_cast<host::ShowWindow*>(window_handle);
    interpreter.release_agent();
    win::set_interactive(true);
    // The focused field's caret blinks while the person uses the form (the script's screenshots
    // were taken with it steady); it is shown again when the window closes.
    auto const start = std::chrono::steady_clock::now();
    while (!window->closed() && form.is_shown() && !interpreter.stopping()) {
        win::pump_pending();
        auto const elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        vb::set_caret_phase((elapsed.count() / 530) % 2 == 0 ? vb::CaretPhase::Shown : vb::CaretPhase::Hidden);
        window->frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    vb::set_caret_phase(vb::CaretPhase::Shown);
#endif
}

} // namespace

int main(int argc, char** argv) {
    auto options = parse_command_line(argc, argv);
    if (!options) return usage();
    if (options->help) {
        std::cout << usage_text;
        return exit_ok;
    }
    StopSignals stop;
    // Text and numbers convert by the regional settings, as in any program on the runtime.
    vb::install_variant_conversions();
    // An installed formhost registers the installed kit's modules the first time it meets them.
    if (auto const installed = com::register_installed_modules(); !installed)
        std::cerr << "formhost: " << core::to_utf8(installed.error().description) << '\n';

    host::Script script;
    if (options->script) {
        std::string script_text;
        std::string const script_name = *options->script == "-" ? "<stdin>" : *options->script;
        if (auto const problem = read_script(*options->script, script_text)) {
            std::cerr << script_name << ": " << *problem << '\n';
            return exit_unreadable;
        }
        auto parsed = host::parse_script(script_text);
        if (auto const* error = std::get_if<host::ParseError>(&parsed)) {
            std::cerr << script_name << ":" << error->line << ":" << error->column << ": " << error->message
                      << '\n';
            return exit_unreadable;
        }
        script = std::get<host::Script>(std::move(parsed));
    }
    if (stop.requested()) return stop.exit_status();

    auto form = make_form(options->form);
    if (!form) {
        report_form_error(options->form, form.error());
        return exit_unreadable;
    }
    print_warnings(**form);
    // The form on show: the one the script started with, or the last it loaded. Declared before the
    // interpreter, which refers to it until it is gone; forms the script replaced live as long.
    std::unique_ptr<vb::Form> current = form.release_value();
    std::vector<std::unique_ptr<vb::Form>> replaced;

    host::Interpreter interpreter(*current, std::cout);
    interpreter.set_stop_requested([&stop] { return stop.requested(); });
    if (auto const shown = current->show(vb::ShowMode::Modeless); !shown) {
        std::cout << "error show: " << core::hex(shown.error().code) << " \""
                  << core::to_utf8(shown.error().description) << "\"" << std::endl;
        return exit_failed;
    }
    while (win::pump_pending() > 0) {
    }
#ifdef FORMHOST_HAS_SDL2
    host::ShowInput input; // declared first: the window refers to it until it is gone
    std::unique_ptr<host::ShowWindow> window;
    if (options->mode == Options::Mode::Show) {
        auto opened = host::ShowWindow::open(core::to_utf8(current->caption()).c_str(), form_region(*current));
        if (!opened) {
            std::cerr << "formhost show: " << core::to_utf8(opened.error().description)
                      << "; running without a window\n";
        } else {
            window = opened.release_value();
            window->set_input(&input);
            window->install_timer();
            host::ShowWindow* raw = window.get();
            raw->set_region_source([&current] { return form_region(*current); });
            interpreter.set_idle([raw] { return raw->frame(); });
        }
    }
#else
    if (options->mode == Options::Mode::Show)
        std::cerr << "formhost show: built without SDL2; running without a window\n";
#endif

    interpreter.set_loader([&](const std::string& file) -> core::Result<vb::Form*> {
        auto loaded = FK_TRY(vb::Form::load_file(file));
        print_warnings(*loaded);
        FK_TRY(loaded->show(vb::ShowMode::Modeless));
        // The old form closes; its object lives on until the end, as events still on the stack
        // may refer to it.
        (void)current->unload();
        replaced.push_back(std::move(current));
        current = std::move(loaded);
        while (win::pump_pending() > 0) {
        }
        return current.get();
    });

    interpreter.run(script.commands);
    interpreter.finish();
    std::cout.flush();

#ifdef FORMHOST_HAS_SDL2
    if (window) present_until_closed(interpreter, *current, window.get());
#endif
    if (stop.requested()) return stop.exit_status();
    return interpreter.status() == 0 ? exit_ok : exit_failed;
}
