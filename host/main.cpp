// formhost: loads a form file, sites its controls and runs a script against it, headless or in a
// real window.

#include "host/FormPlacement.h"
#include "host/Interpreter.h"
#include "host/Script.h"
#include "platform/automation/InstalledModules.h"
#include "platform/core/String.h"
#include "platform/runtime/controls/Form.h"
#include "platform/runtime/conversions/VariantCoercion.h"
#include "platform/window/WinUser.h"

#ifdef FORMHOST_HAS_SDL2
#include "host/ShowInput.h"
#include "host/ShowWindow.h"
#endif

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace {

using namespace fk;

constexpr int exit_ok = 0;
constexpr int exit_failed = 1;
constexpr int exit_unreadable = 2;

int usage() {
    std::cerr << "usage: formhost run FORM [--script FILE]\n"
                 "       formhost show FORM [--script FILE]\n"
                 "       formhost new [--script FILE]\n"
                 "FORM `new` is an empty form; FILE `-` or none reads standard input.\n";
    return exit_unreadable;
}

struct Options {
    enum class Mode { Run, Show } mode = Mode::Run;
    std::string form = "new";
    std::string script = "-";
};

std::optional<Options> parse_command_line(int argc, char** argv) {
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
    return options;
}

bool read_script(const std::string& name, std::string& text) {
    if (name == "-") {
        std::ostringstream buffer;
        buffer << std::cin.rdbuf();
        text = buffer.str();
        return true;
    }
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

core::Result<std::unique_ptr<vb::Form>> make_form(const std::string& name) {
    if (name != "new") return vb::Form::load_file(name);
    auto form = FK_TRY(vb::Form::create(u"Form1"));
    FK_TRY(form->move(form->left(), form->top(), 6000, 4000));
    form->set_changed(false);
    return form;
}

#ifdef FORMHOST_HAS_SDL2
// The form's part of the desktop, drawn there first when the form has no windows.
win::RECT form_region(vb::Form& form) {
    (void)host::draw_on_desktop(form);
    return host::desktop_rect(form);
}
#endif

// The person's part of `show`: the window lives until it is closed or the form unloads.
void present_until_closed(host::Interpreter& interpreter, vb::Form& form, void* window_handle) {
#ifdef FORMHOST_HAS_SDL2
    auto* window = static_cast<host::ShowWindow*>(window_handle);
    interpreter.release_agent();
    win::set_interactive(true);
    while (!window->closed() && form.is_shown()) {
        win::pump_pending();
        window->set_region(form_region(form));
        window->frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
#endif
}

} // namespace

int main(int argc, char** argv) {
    auto options = parse_command_line(argc, argv);
    if (!options) return usage();
    // Text and numbers convert by the regional settings, as in any program on the runtime.
    vb::install_variant_conversions();
    // An installed formhost registers the installed kit's modules the first time it meets them.
    if (auto const installed = com::register_installed_modules(); !installed)
        std::cerr << "formhost: " << core::to_utf8(installed.error().description) << '\n';

    std::string script_text;
    std::string const script_name = options->script == "-" ? "<stdin>" : options->script;
    if (!read_script(options->script, script_text)) {
        std::cerr << script_name << ": cannot be read: " << std::strerror(errno) << '\n';
        return exit_unreadable;
    }
    auto parsed = host::parse_script(script_text);
    if (auto const* error = std::get_if<host::ParseError>(&parsed)) {
        std::cerr << script_name << ":" << error->line << ":" << error->column << ": " << error->message
                  << '\n';
        return exit_unreadable;
    }
    host::Script const script = std::get<host::Script>(std::move(parsed));

    auto form = make_form(options->form);
    if (!form) {
        std::string const message = core::to_utf8(form.error().description);
        bool const names_file = options->form == "new" || message.find(options->form) != std::string::npos;
        std::cerr << (names_file ? std::string() : options->form + ": ") << message << '\n';
        return exit_unreadable;
    }

    host::Interpreter interpreter(**form, std::cout);
    if (auto const shown = (*form)->show(vb::ShowMode::Modeless); !shown) {
        std::cout << "error show: " << core::hex(shown.error().code) << " \""
                  << core::to_utf8(shown.error().description) << "\"" << std::endl;
        return exit_failed;
    }
    while (win::pump_pending() > 0) {
    }

#ifdef FORMHOST_HAS_SDL2
    host::ShowInput input(**form); // declared first: the window refers to it until it is gone
    std::unique_ptr<host::ShowWindow> window;
    if (options->mode == Options::Mode::Show) {
        auto opened = host::ShowWindow::open(core::to_utf8((*form)->caption()).c_str(), form_region(**form));
        if (!opened) {
            std::cerr << "formhost show: " << core::to_utf8(opened.error().description)
                      << "; running without a window\n";
        } else {
            window = opened.release_value();
            window->set_input(&input);
            window->install_timer();
            host::ShowWindow* raw = window.get();
            vb::Form* shown_form = form->get();
            interpreter.set_idle([raw, shown_form] {
                raw->set_region(form_region(*shown_form));
                return raw->frame();
            });
        }
    }
#else
    if (options->mode == Options::Mode::Show)
        std::cerr << "formhost show: built without SDL2; running without a window\n";
#endif

    interpreter.run(script.commands);
    interpreter.finish();
    std::cout.flush();

#ifdef FORMHOST_HAS_SDL2
    if (window) present_until_closed(interpreter, **form, window.get());
#endif
    return interpreter.status() == 0 ? exit_ok : exit_failed;
}
