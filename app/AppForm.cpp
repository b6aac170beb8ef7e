// Forms, controls and events of the API, on the runtime's forms.

#include "formkit/Form.h"

#include "app/AppState.h"
#include "host/FormPlacement.h"
#include "host/Interpreter.h"
#include "host/Script.h"
#include "platform/automation/Dispatch.h"
#include "platform/core/String.h"
#include "platform/runtime/controls/KeySequence.h"
#include "platform/runtime/controls/MouseInput.h"
#include "platform/window/InputStream.h"
#include "platform/window/Screenshot.h"
#include "platform/window/WinUser.h"
#include "platform/window/widgets/UiAgent.h"

#ifdef FORMKIT_APP_HAS_SDL2
#include "host/ShowInput.h"
#include "host/ShowWindow.h"
#endif

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace formkit {

using fk::com::ComPtr;
using fk::com::IDispatch;
using fk::com::Variant;
using fk::core::from_utf8;
using fk::core::to_utf8;
namespace vb = fk::vb;

namespace detail {

FormState::FormState() = default;

// Resets the window before the input it refers to, so the window never outlives that input; the
// form is destroyed afterwards, as the last remaining member.
FormState::~FormState() {
    window.reset();
    input.reset();
}

// Resolves the stored pointer by searching the form's current controls instead of dereferencing
// it, so a handle to a removed control yields null rather than a dangling pointer. The form itself
// is matched first by identity. The search is linear on every call.
vb::Control* FormState::find(void* control) const {
    if (!form || !control) return nullptr;
    if (control == form.get()) return form.get();
    auto const all = form->all_controls();
    auto const it = std::find(all.begin(), all.end(), static_cast<vb::Control*>(control));
    return it == all.end() ? nullptr : *it;
}

namespace {

// The part of the desktop the window presents: every visible top-level window (the forms, message
// boxes, dialogs and popups), after the open forms' windows have painted what changed.
fk::win::RECT form_region(vb::Form& form) {
    // Every open form is invalidated, not only this one, so each repaints what changed before the
    // union of visible windows is measured.
    for (vb::Form* open : vb::Form::open_forms())
        open->invalidate_window();
    (void)fk::host::draw_on_desktop(form); // a form that cannot be drawn still has its region
    fk::win::RECT const all = fk::host::visible_windows_rect();
    // With no visible window the union is empty (right not beyond left), so the form's own desktop
    // rectangle is used instead.
    return all.right > all.left ? all : fk::host::desktop_rect(form);
}

} // namespace

// Returns true at once when there is no window or when built without SDL2. It returns false only
// once the window reports closed, and present_windows then unloads the form.
bool FormState::present() {
#ifdef FORMKIT_APP_HAS_SDL2
    if (!window) return true;
    if (window->closed()) return false;
    // The region is recomputed on every frame, so dialogs and popups that appear, move or close
    // are followed.
    window->set_region(form_region(*form));
    return window->frame();
#else
    return true;
#endif
}

} // namespace detail

namespace {

// This error and no_form share one code and differ only in text: one is for a handle whose control
// left the form, the other for a Form with no state.
Error object_required() {
    return detail::make_error(0x800A01A8, "Object required: the form no longer holds this control");
}

Error no_form() {
    return detail::make_error(0x800A01A8, "Object required: the form was moved from or closed");
}

// Splits "Font.Name" into its parts.
std::vector<std::u16string> path_of(const std::string& name) {
    // Always yields at least one part: a name without dots gives itself, and an empty name gives
    // one empty part. For "Font.Name", dot is 4, giving "Font" and start 5. The next find returns
    // npos, so dot - start wraps and substr takes the rest, "Name".
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t const dot = name.find('.', start);
        parts.push_back(from_utf8(name.substr(start, dot - start)));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts;
}

// The object that holds the last member of a dotted name.
fk::core::Result<ComPtr<IDispatch>> walk(vb::Control& control, const std::vector<std::u16string>& path) {
    // Starts at the control's own dispatch object and follows every part except the last. For
    // {"Font","Name"} it reads Font and returns that object, and a one-part path returns the
    // control's object unchanged.
    ComPtr<IDispatch> object(control.dispatch());
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        auto const property = FK_TRY(fk::com::get_property(object.get(), path[i]));
        auto next = property.deref().to_dispatch();
        // A part that is not an object fails with the conversion's error. One that holds no object
        // fails as object variable not set.
        if (!next) return next.release_error();
        if (!next.value()) return fk::core::Error::from(fk::core::CTL_E_OBJECTVARIABLENOTSET);
        object = next.release_value();
    }
    return object;
}

// Input and the messages it causes run until the queue is quiet, as formhost's commands do.
void settle() {
    // Pumps until a round handles no messages. It is capped at 1000 rounds, so input that keeps
    // producing messages still returns.
    for (int round = 0; round < 1000 && fk::win::pump_pending() > 0; ++round) {
    }
}

} // namespace

// ---- Event ----------------------------------------------------------------------------------

const std::string& Event::name() const {
    return m_state.name;
}

std::size_t Event::size() const {
    return m_state.call.args.size();
}

Value Event::arg(std::size_t i) const {
    // An index past the end gives Empty instead of an error, as does an argument whose variant has
    // no Value form.
    if (i >= m_state.call.args.size()) return Value();
    auto value = detail::from_variant(m_state.call.args[i]);
    return value ? *value : Value();
}

Status Event::set_arg(std::size_t i, const Value& value) {
    if (i >= m_state.call.args.size())
        return detail::make_error(0x8002000E, "The event " + m_state.name + " has " +
                                                  std::to_string(m_state.call.args.size()) + " arguments");
    // Assigns through the stored variant; the test's KeyPress handler uses this to replace each
    // typed character.
    auto const assigned = m_state.call.args[i].assign(detail::to_variant(value));
    if (!assigned) return detail::to_error(assigned.error());
    return {};
}

// ---- Control --------------------------------------------------------------------------------

std::string Control::name() const {
    // Every accessor resolves the handle through find again, so after removal name and class_name
    // are empty and index is -1.
    vb::Control* c = m_form ? m_form->find(m_control) : nullptr;
    return c ? to_utf8(c->name()) : std::string();
}

int Control::index() const {
    vb::Control* c = m_form ? m_form->find(m_control) : nullptr;
    return c ? c->index() : -1;
}

std::string Control::class_name() const {
    vb::Control* c = m_form ? m_form->find(m_control) : nullptr;
    return c ? to_utf8(c->class_name()) : std::string();
}

bool Control::valid() const {
    return m_form && m_form->find(m_control);
}

Result<Value> Control::get(const std::string& property) const {
    vb::Control* c = m_form ? m_form->find(m_control) : nullptr;
    if (!c) return object_required();
    // The name is split once: walk finds the holder and the last part is read from it, so
    // "Font.Name" reads Name on the Font object.
    auto const path = path_of(property);
    auto object = walk(*c, path);
    if (!object) return detail::to_error(object.error());
    auto const got = fk::com::get_property(object->get(), path.back());
    if (!got) return detail::to_error(got.error());
    return detail::from_variant(*got);
}

Status Control::set(const std::string& property, const Value& value) {
    vb::Control* c = m_form ? m_form->find(m_control) : nullptr;
    if (!c) return object_required();
    auto const path = path_of(property);
    auto object = walk(*c, path);
    if (!object) return detail::to_error(object.error());
    auto const put = fk::com::put_property(object->get(), path.back(), detail::to_variant(value));
    if (!put) return detail::to_error(put.error());
    // Settling after the write lets the events and repaints the change causes run before the
    // caller reads anything back.
    settle();
    return {};
}

Result<Value> Control::call(const std::string& method, std::vector<Value>& args) {
    vb::Control* c = m_form ? m_form->find(m_control) : nullptr;
    if (!c) return object_required();
    auto const path = path_of(method);
    auto object = walk(*c, path);
    if (!object) return detail::to_error(object.error());
    // Arguments go by reference, as variables would, so that a method may hand values back.
    std::vector<Variant> storage;
    // storage owns the converted values and must outlive the invoke, because refs only point into
    // it. It is filled completely before any reference is taken, so no reallocation moves the
    // targets.
    for (auto const& a : args)
        storage.push_back(detail::to_variant(a));
    std::vector<Variant> refs;
    for (auto& v : storage)
        refs.push_back(Variant::by_ref(v));
    auto const result =
        fk::com::invoke_by_name(object->get(), path.back(), fk::com::DISPATCH_METHOD, std::move(refs));
    if (!result) return detail::to_error(result.error());
    // Values are copied back only after a successful call. An argument whose variant has no Value
    // form keeps its previous value.
    for (std::size_t i = 0; i < storage.size(); ++i)
        if (auto back = detail::from_variant(storage[i])) args[i] = *back;
    settle();
    return detail::from_variant(*result);
}

Result<Value> Control::call(const std::string& method, std::vector<Value>&& args) {
    // Moves the arguments into a local so the by-reference copy-back has a target; the caller
    // never sees the written values.
    std::vector<Value> values = std::move(args);
    return call(method, values);
}

Connection Control::on(const std::string& event, EventHandler handler) {
    vb::Control* c = m_form ? m_form->find(m_control) : nullptr;
    // With no control or an empty handler, a default Connection is returned and nothing is
    // registered.
    if (!c || !handler) return Connection();
    // Connection shares this flag. Once it is false, the lambda the control keeps returns at once
    // without calling the handler.
    auto live = std::make_shared<bool>(true);
    c->on(from_utf8(event), [live, handler = std::move(handler)](vb::EventCall& call) -> fk::core::Status {
        if (!*live) return {};
        // The name comes from the runtime's call, so a handler registered as "keypress" sees
        // "KeyPress", as the test checks.
        detail::EventState state{call, to_utf8(call.name)};
        Event e(state);
        // An exception must not unwind through the control that raised the event: it ends the
        // event as a failed handler does, with its message.
        try {
            handler(e);
        } catch (const std::exception& exception) {
            return fk::core::Error::from(fk::core::E_FAIL, from_utf8(exception.what()));
        } catch (...) {
            return fk::core::Error::from(fk::core::E_FAIL, u"An event handler threw an exception");
        }
        return {};
    });
    return Connection(live);
}

Status Control::focus() {
    vb::Control* c = m_form ? m_form->find(m_control) : nullptr;
    if (!c) return object_required();
    // Settles before reporting a failure, so messages the attempt queued are handled either way.
    auto const focused = m_form->form->set_focus(*c);
    settle();
    if (!focused) return detail::to_error(focused.error());
    return {};
}

Status Control::click() {
    vb::Control* c = m_form ? m_form->find(m_control) : nullptr;
    if (!c) return object_required();
    fk::win::HWND hwnd = c->hwnd();
    // A control with its own window gets a real mouse click at the centre of its client area. One
    // without a window is clicked by the runtime at its centre, converted from twips to pixels.
    if (!hwnd) {
        // A control without a window takes the click from the runtime.
        fk::win::POINT const centre{c->width() / vb::Control::twips_per_pixel_x() / 2,
                                    c->height() / vb::Control::twips_per_pixel_y() / 2};
        // For example, a control 1200 twips wide at 15 twips per pixel is 80 pixels wide, so x is
        // 40.
        auto const clicked = vb::click_at(*c, centre);
        settle();
        if (!clicked) return detail::to_error(clicked.error());
        return {};
    }
    fk::win::RECT client{};
    fk::win::GetClientRect(hwnd, &client);
    // This point is in client coordinates and is converted to screen coordinates next, since the
    // injected input works on the screen.
    fk::win::POINT const centre{(client.right - client.left) / 2, (client.bottom - client.top) / 2};
    fk::window::InputStream input;
    fk::win::POINT const screen = fk::window::InputStream::screen_point(hwnd, centre);
    input.move_to(screen);
    input.click(fk::window::MouseButton::Left, screen);
    settle();
    return {};
}

// ---- Form -----------------------------------------------------------------------------------

namespace {

std::shared_ptr<detail::FormState> hold(std::unique_ptr<vb::Form> form) {
    // Form and its Controls hold this state strongly, while live_forms keeps only a weak
    // reference. The entry therefore expires once every handle is gone, and present_windows erases
    // it.
    auto state = std::make_shared<detail::FormState>();
    state->form = std::move(form);
    detail::live_forms().push_back(state);
    return state;
}

} // namespace

Result<Form> Form::load(const std::string& path) {
    auto loaded = vb::Form::load_file(path);
    if (!loaded) return detail::to_error(loaded.error());
    return Form(hold(loaded.release_value()));
}

Result<Form> Form::create(const std::string& name, int width_twips, int height_twips) {
    auto created = vb::Form::create(from_utf8(name));
    if (!created) return detail::to_error(created.error());
    // Moving to the current left and top changes only the size. Marking the form unchanged
    // afterwards keeps that resize from counting as a modification.
    if (auto const moved = (*created)->move((*created)->left(), (*created)->top(), width_twips, height_twips);
        !moved)
        return detail::to_error(moved.error());
    (*created)->set_changed(false);
    return Form(hold(created.release_value()));
}

Form::Form(Form&&) noexcept = default;
Form& Form::operator=(Form&&) noexcept = default;
Form::~Form() = default;

Control Form::self() const {
    // A moved-from or empty Form gives a default Control, which every accessor treats as invalid.
    if (!m_state) return Control();
    return Control(m_state, m_state->form.get());
}

Result<Control> Form::control(const std::string& name, int index) const {
    if (!m_state) return no_form();
    // An index of 0 or more is named in the error, e.g. "txtNada(2)"; a negative index adds
    // nothing.
    vb::Control* c = m_state->form->find(from_utf8(name), index);
    if (!c)
        return detail::make_error(0x800A01A8, "Object required: the form has no control named " + name +
                                                  (index >= 0 ? "(" + std::to_string(index) + ")" : ""));
    return Control(m_state, c);
}

std::vector<Control> Form::controls() const {
    std::vector<Control> out;
    if (!m_state) return out;
    // Each handle shares the form's state, so it stays resolvable through find for as long as the
    // control remains on the form.
    for (vb::Control* c : m_state->form->all_controls())
        out.emplace_back(m_state, c);
    return out;
}

Result<Control> Form::add(const std::string& class_name, const std::string& name, const Control* container) {
    if (!m_state) return no_form();
    vb::Control* parent = nullptr;
    if (container) {
        // A container belonging to another Form, or one no longer on this form, is rejected as
        // object required instead of being used as a parent. With no container the parent stays
        // null.
        parent = container->m_form == m_state ? m_state->find(container->m_control) : nullptr;
        if (!parent) return object_required();
    }
    auto const added = m_state->form->add(from_utf8(class_name), from_utf8(name), parent);
    if (!added) return detail::to_error(added.error());
    settle();
    return Control(m_state, *added);
}

Status Form::remove(Control& control) {
    if (!m_state) return no_form();
    vb::Control* c = control.m_form == m_state ? m_state->find(control.m_control) : nullptr;
    if (!c) return object_required();
    // Only the controls on the form can be removed; the form's own handle is refused with a
    // distinct error.
    if (c == m_state->form.get())
        return detail::make_error(0x800A0005, "Invalid procedure call: the form itself cannot be removed");
    auto const removed = m_state->form->remove(*c);
    settle();
    if (!removed) return detail::to_error(removed.error());
    return {};
}

Status Form::show(Display display) {
    if (!m_state) return no_form();
    vb::Form& form = *m_state->form;
    // The form is always shown modeless and settled first, so a headless display stops here with
    // the form shown but no window.
    if (auto const shown = form.show(vb::ShowMode::Modeless); !shown) return detail::to_error(shown.error());
    settle();
    if (display == Display::Headless) return {};
#ifdef FORMKIT_APP_HAS_SDL2
    // Showing again while a window exists changes nothing.
    if (m_state->window) return {};
    // The input is created before the window and dropped if opening fails, so it exists whenever
    // the window does.
    m_state->input = std::make_unique<fk::host::ShowInput>();
    auto opened = fk::host::ShowWindow::open(to_utf8(form.caption()).c_str(), detail::form_region(form));
    if (!opened) {
        m_state->input.reset();
        return detail::to_error(opened.error());
    }
    m_state->window = opened.release_value();
    m_state->window->set_input(m_state->input.get());
    m_state->window->install_timer();
    // A person answers the modal windows now.
    fk::win::set_interactive(true);
    return {};
#else
    // The form has already been shown modeless here, so this error leaves it shown without a
    // window.
    return detail::make_error(0x80004001, "This formkit was built without SDL2: no real window");
#endif
}

bool Form::shown() const {
    return m_state && m_state->form->is_shown();
}

Status Form::close() {
    if (!m_state) return no_form();
    // An Unload handler may cancel the unload, as the test does by setting its argument to true.
    // For that reason the window and input are dropped only if the form is no longer shown.
    auto const unloaded = m_state->form->unload();
    settle();
    if (!unloaded) return detail::to_error(unloaded.error());
    if (!m_state->form->is_shown()) {
        m_state->window.reset();
        m_state->input.reset();
    }
    return {};
}

Status Form::type(const std::string& text) {
    if (!m_state) return no_form();
    vb::Form& form = *m_state->form;
    std::u16string const characters = from_utf8(text);
    // A form with a window receives real keyboard input for the whole text at once. Otherwise each
    // character becomes a runtime key stroke, settled one at a time, and sending stops at the
    // first failure.
    if (form.hwnd()) {
        fk::window::InputStream input;
        input.type(characters);
        settle();
        return {};
    }
    for (char16_t c : characters) {
        auto const sent = form.send_key(vb::key_stroke_for_character(c));
        settle();
        if (!sent) return detail::to_error(sent.error());
    }
    return {};
}

Status Form::keys(const std::string& keys) {
    if (!m_state) return no_form();
    vb::Form& form = *m_state->form;
    // The whole sequence is parsed before any key is sent, so a malformed sequence sends nothing.
    auto const strokes = vb::parse_key_sequence(from_utf8(keys));
    if (!strokes) return detail::to_error(strokes.error());
    for (auto const& stroke : *strokes) {
        if (form.hwnd()) {
            fk::window::InputStream input;
            // Modifiers go down in the order Ctrl, Alt, Shift and come up in reverse around the
            // key press, so each stroke is a single chord.
            if (has(stroke.modifiers, vb::KeyModifier::Ctrl)) input.key_down(fk::win::VK_CONTROL);
            if (has(stroke.modifiers, vb::KeyModifier::Alt)) input.key_down(fk::win::VK_MENU);
            if (has(stroke.modifiers, vb::KeyModifier::Shift)) input.key_down(fk::win::VK_SHIFT);
            input.press(stroke.virtual_key);
            if (has(stroke.modifiers, vb::KeyModifier::Shift)) input.key_up(fk::win::VK_SHIFT);
            if (has(stroke.modifiers, vb::KeyModifier::Alt)) input.key_up(fk::win::VK_MENU);
            if (has(stroke.modifiers, vb::KeyModifier::Ctrl)) input.key_up(fk::win::VK_CONTROL);
        } else if (auto const sent = form.send_key(stroke); !sent) {
            settle();
            return detail::to_error(sent.error());
        }
        settle();
    }
    return {};
}

Status Form::save(const std::string& path) const {
    if (!m_state) return no_form();
    auto const saved = m_state->form->save_file(path);
    if (!saved) return detail::to_error(saved.error());
    return {};
}

Status Form::screenshot(const std::string& path) const {
    // self() names the form, so this captures the whole form.
    return screenshot(path, self());
}

Status Form::screenshot(const std::string& path, const Control& control) const {
    if (!m_state) return no_form();
    vb::Form& form = *m_state->form;
    vb::Control* c = control.m_form == m_state ? m_state->find(control.m_control) : nullptr;
    if (!c) return object_required();
    // Settles first so pending paints are finished before anything is captured.
    settle();
    fk::core::Status written;
    // A control with its own window is captured directly. Otherwise the form is drawn on the
    // desktop and the capture is cropped to the form's or the control's rectangle, and only if the
    // drawing succeeded.
    if (c->hwnd()) {
        written = fk::window::screenshot_window(c->hwnd(), path);
    } else {
        fk::window::update_desktop();
        written = fk::host::draw_on_desktop(form);
        fk::win::RECT const rect =
            c == &form ? fk::host::desktop_rect(form) : fk::host::desktop_rect(form, *c);
        if (written) written = fk::window::screenshot_desktop(path, rect);
    }
    if (!written) return detail::to_error(written.error());
    return {};
}

Result<ScriptOutcome> Form::run_script(const std::string& text) {
    if (!m_state) return no_form();
    auto parsed = fk::host::parse_script(text);
    // A parse error becomes one error whose text starts with "script:line:column:", e.g.
    // "script:1:" for a first-line error, as the test expects.
    if (auto const* error = std::get_if<fk::host::ParseError>(&parsed))
        return detail::make_error(0x800A03EA, "script:" + std::to_string(error->line) + ":" +
                                                  std::to_string(error->column) + ": " + error->message);
    auto const& script = std::get<fk::host::Script>(parsed);
    std::ostringstream out;
    bool passed = false;
    {
        fk::host::Interpreter interpreter(*m_state->form, out);
        interpreter.run(script.commands);
        interpreter.finish();
        passed = interpreter.status() == 0;
    }
    // A failed expectation is reported through passed, not as an error result.
    return ScriptOutcome{out.str(), passed};
}

} // namespace formkit
