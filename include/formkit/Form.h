#pragma once

#include "formkit/Export.h"
#include "formkit/Result.h"
#include "formkit/Value.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace formkit {

namespace detail {
struct FormState;
struct EventState;
} // namespace detail

// One event as a control raises it: its name and its arguments in order. A handler may change the
// by-reference ones (KeyAscii of KeyPress, Cancel of Validate): the control reads them back when
// the handlers return.
class FORMKIT_API Event {
public:
    const std::string& name() const;
    std::size_t size() const;
    // Argument i (0-based); Empty past the last one.
    Value arg(std::size_t i) const;
    // Writes argument i; an argument the control passes by value is not written (an error).
    Status set_arg(std::size_t i, const Value& value);

    explicit Event(detail::EventState& state) : m_state(state) {}

private:
    detail::EventState& m_state;
};

using EventHandler = std::function<void(Event&)>;

// A handler connected with Control::on; disconnect() stops it (the handler object stays until the
// control goes).
class FORMKIT_API Connection {
public:
    Connection() = default;
    explicit Connection(std::shared_ptr<bool> live) : m_live(std::move(live)) {}
    void disconnect() {
        if (m_live) *m_live = false;
    }
    bool connected() const { return m_live && *m_live; }

private:
    std::shared_ptr<bool> m_live;
};

// A control of a form, or the form itself, named as the form file names it. It stays usable as long
// as the form holds the control; after that every call fails with an "object required" error.
class FORMKIT_API Control {
public:
    Control() = default;

    // Its name and its index in a control array (-1 for none); the form's own is its form name.
    std::string name() const;
    int index() const;
    // "Tessela.txt", "CommandButton", "Form".
    std::string class_name() const;
    // False once the form no longer holds it.
    bool valid() const;

    // Properties by name through the control's dispatch interface; a dotted name passes through
    // object-valued properties ("Font.Name").
    Result<Value> get(const std::string& property) const;
    Status set(const std::string& property, const Value& value);
    // Methods by name; by-reference parameters come back in `args` changed.
    Result<Value> call(const std::string& method, std::vector<Value>& args);
    Result<Value> call(const std::string& method, std::vector<Value>&& args = {});

    // A property converted to T (bool, std::int32_t, double, std::string) as the controls convert.
    template <class T>
    Result<T> get(const std::string& property) const;

    // Runs handler whenever the control raises the event (by name, case-insensitively), before the
    // form's other listeners. An exception a handler throws ends the event there (the control sees
    // a failed handler); it does not reach the caller.
    Connection on(const std::string& event, EventHandler handler);

    // Gives the control the focus as a click would (with validation of the control that loses it).
    Status focus();
    // A mouse click at the control's centre.
    Status click();

    explicit Control(std::shared_ptr<detail::FormState> form, void* control)
        : m_form(std::move(form)), m_control(control) {}

private:
    friend class Form;
    std::shared_ptr<detail::FormState> m_form;
    void* m_control = nullptr;
};

enum class Display {
    Headless, // drawn into the platform's desktop only: screenshots, scripts, tests
    Window,   // a real window on the display (SDL2); fails when there is no display
};

// What Form::run_script printed, and whether every `expect` held and every command succeeded.
struct ScriptOutcome {
    std::string output;
    bool passed = true;
};

// A form with its controls. Controls given by ProgID come from the registry's modules.
class FORMKIT_API Form {
public:
    // A form file (UTF-8 text, the syntax formhost reads); errors name the file, line and column.
    static Result<Form> load(const std::string& path);
    // An empty form.
    static Result<Form> create(const std::string& name, int width_twips = 6000, int height_twips = 4000);

    Form(Form&&) noexcept;
    Form& operator=(Form&&) noexcept;
    ~Form(); // closes its window and destroys the form and its controls

    // The form itself as a control (Caption, BackColor, its events Load, Unload ...).
    Control self() const;
    // A control anywhere on the form, by name (and index in a control array).
    Result<Control> control(const std::string& name, int index = -1) const;
    std::vector<Control> controls() const;
    // A new control placed as a designer places it (class a ProgID such as "Tessela.txt" or a
    // built-in class such as "CommandButton"), on the form or inside container.
    Result<Control> add(const std::string& class_name, const std::string& name, const Control* container = nullptr);
    Status remove(Control& control);

    // Shows the form: Load and Activate are raised, the focus goes to the first control.
    Status show(Display display = Display::Headless);
    bool shown() const;
    // Raises Unload (which may cancel) and hides the form.
    Status close();

    // Typed input to the focused control: characters, and key names as SendKeys writes them
    // ("{ENTER}", "{TAB}", "+{TAB}", "^a").
    Status type(const std::string& text);
    Status keys(const std::string& keys);

    // Writes the form file.
    Status save(const std::string& path) const;
    // A PNG of the form, or of one of its controls.
    Status screenshot(const std::string& path) const;
    Status screenshot(const std::string& path, const Control& control) const;

    // Runs a script of formhost's language (docs/formhost.md) against the form: scripted input,
    // expectations, message-box answers. Handlers connected with Control::on keep running.
    Result<ScriptOutcome> run_script(const std::string& text);

private:
    explicit Form(std::shared_ptr<detail::FormState> state) : m_state(std::move(state)) {}
    std::shared_ptr<detail::FormState> m_state;
};

template <class T>
Result<T> Control::get(const std::string& property) const {
    auto value = get(property);
    if (!value) return value.error();
    auto converted = convert(*value, ValueTypeOf<T>::type);
    if (!converted) return converted.error();
    return *ValueTypeOf<T>::get(*converted);
}

} // namespace formkit
