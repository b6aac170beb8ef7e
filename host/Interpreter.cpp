/*
 * Runs script commands against a form and answers what the form does back: each command goes
 * through execute to a do_ method, control events arrive through control_event and run matching on
 * handlers, and modal windows arrive through modal_opened. m_scopes is a stack whose bottom entry
 * is the main form; run_block_for pushes a scope for each modal window whose within block runs, so
 * form(), find() and settle() act on that modal form or dialog until the block ends. Failures
 * print one line and set m_failed, and stopping() is checked between commands so a stop request
 * ends the run. The constructor registers the interpreter as the form's listener and as UI agent,
 * and the destructor undoes both.
 */
#include "host/Interpreter.h"

#include "host/ValueFormat.h"
#include "platform/core/String.h"
#include "platform/runtime/controls/PropertyPageDialog.h"
#include "platform/window/widgets/WidgetMessages.h"

#include <algorithm>

namespace fk::host {

using core::from_utf8;
using core::to_utf8;

namespace {

// Compares names without regard to ASCII case, so `text1` matches `Text1`; both sides are
// converted to UTF-16 first.
bool same_name(std::string_view a, std::string_view b) {
    return core::equals_ignoring_ascii_case(from_utf8(a), from_utf8(b));
}

// The control's name as the script writes it; the form itself is `Form`.
std::string script_name(vb::Control& control) {
    if (control.kind() == vb::ControlKind::Form) return "Form";
    return to_utf8(control.display_name());
}

} // namespace

// The bottom scope has no modal window, so in_dialog() is false there; m_previous_agent keeps the
// agent that was in place, for release_agent to put back.
Interpreter::Interpreter(vb::Form& form, std::ostream& out) : m_form(&form), m_out(out) {
    m_scopes.push_back(Scope{&form, nullptr});
    m_form->set_listener(this);
    m_previous_agent = win::install_ui_agent(this);
    m_agent_installed = true;
}

// The listener is cleared only while it is still this interpreter, since do_load may have moved
// m_form to another form.
Interpreter::~Interpreter() {
    release_agent();
    if (m_form->listener() == this) m_form->set_listener(nullptr);
}

// Guarded by m_agent_installed, so a second call, including the one from the destructor, does
// nothing.
void Interpreter::release_agent() {
    if (!m_agent_installed) return;
    win::install_ui_agent(m_previous_agent);
    m_agent_installed = false;
}

void Interpreter::print(const std::string& line) {
    // Once the process is asked to end, what is left of the command running then prints nothing.
    if (stopping()) return;
    // Flushed after each line, so every line is out before the next command runs, even one that
    // blocks in a modal window.
    m_out << line << '\n';
    m_out.flush();
}

// Any failure makes status() return 1, even when stopping() keeps the line from printing.
void Interpreter::fail(const std::string& line) {
    m_failed = true;
    print(line);
}

// Top-level commands run without an event, so event arguments evaluate to empty here.
void Interpreter::run(const std::vector<Command>& commands) {
    for (auto const& command : commands) {
        if (stopping()) return;
        execute(command, nullptr);
    }
}

// Each block still in m_pending never met its window; every one is reported with the script line
// it was written on, and the list is emptied so a second finish reports nothing.
void Interpreter::finish() {
    for (auto const& block : m_pending)
        fail("error within " + block.name + ": no modal window named " + block.name + " opened (line " +
             std::to_string(block.line) + ")");
    m_pending.clear();
}

vb::Form& Interpreter::form() const {
    // A scope with a null form, a plain dialog or message box, falls back to the current main
    // form.
    return m_scopes.back().form ? *m_scopes.back().form : *m_form;
}

// Event arguments are 1-based: with three arguments, argument 3 reads args[2]; without an event or
// past the last argument the result is an empty Variant.
com::Variant Interpreter::value(const ScriptValue& v, vb::EventCall* event) {
    if (auto const* argument = std::get_if<EventArgument>(&v)) {
        if (!event || argument->number > int(event->args.size())) return com::Variant();
        return event->args[argument->number - 1].deref();
    }
    return to_variant(v);
}

// `from` skips leading values the command uses in another way; each remaining value is resolved
// against the event as value() does.
std::vector<com::Variant> Interpreter::values(const Command& command, vb::EventCall* event,
                                              std::size_t from) {
    std::vector<com::Variant> out;
    for (std::size_t i = from; i < command.values.size(); ++i)
        out.push_back(value(command.values[i], event));
    return out;
}

bool Interpreter::in_dialog() const {
    // A dialog scope is a modal window with no form behind it; a modal form or a property-page
    // dialog has a form, so it is not a dialog here.
    return m_scopes.back().modal && !m_scopes.back().form;
}

vb::Control* Interpreter::find(const Target& target) {
    // A dialog's controls have no names: inside one only its buttons, by label, can be clicked.
    if (in_dialog()) return nullptr;
    vb::Form& f = form();
    // `Form` and the form's own name both stand for the form, but only without an index; `Form(1)`
    // is looked up as a control.
    if (!target.index && same_name(target.control, "Form")) return &f;
    if (!target.index && same_name(target.control, to_utf8(f.name()))) return &f;
    return f.find(from_utf8(target.control), target.index ? *target.index : -1);
}

// The failure line reads `error WHAT: no control named NAME`, so callers pass the command word as
// `what`.
vb::Control* Interpreter::find_or_fail(const Target& target, const std::string& what) {
    vb::Control* control = find(target);
    if (!control) fail("error " + what + ": no control named " + target.control_text());
    return control;
}

// The event is handed on only to commands that may read its arguments; the others never see it.
void Interpreter::execute(const Command& c, vb::EventCall* e) {
    switch (c.op) {
    case Op::Set:
        return do_set(c, e);
    case Op::Get:
        return do_get(c);
    case Op::Call:
        return do_call(c, e);
    case Op::Expect:
    case Op::ExpectFocus:
        return do_expect(c, e);
    case Op::GetFocus:
    case Op::Focus:
        return do_focus_commands(c);
    case Op::Type:
    case Op::Key:
        return do_input(c, e);
    case Op::Click:
    case Op::DblClick:
        return do_click(c, e);
    case Op::Resize:
    case Op::Move:
        return do_geometry(c, e);
    case Op::Events:
        // `events on` turns on printing of each control event; any other word turns it off.
        m_events = c.name == "on";
        return;
    case Op::On:
        // Only the first command of the body is kept; it runs for each later matching event.
        m_handlers.push_back(Handler{c.target, c.body.front()});
        return;
    case Op::SetArg:
        return do_setarg(c, e);
    case Op::FillRect:
        return do_fillrect(c, e);
    case Op::DrawText:
        return do_drawtext(c, e);
    case Op::Answer: {
        // Answers queue in script order and are used one per message box; a name not in this table
        // is dropped without a failure.
        static const std::pair<const char*, int> ids[] = {
            {"OK", win::IDOK},       {"Cancel", win::IDCANCEL}, {"Yes", win::IDYES},      {"No", win::IDNO},
            {"Abort", win::IDABORT}, {"Retry", win::IDRETRY},   {"Ignore", win::IDIGNORE}};
        for (auto const& [name, id] : ids)
            if (c.name == name) m_answers.push_back(id);
        return;
    }
    case Op::Wait:
    case Op::DoEvents:
        return do_wait(c, e);
    case Op::Save:
        return do_save(c);
    case Op::Screenshot:
        return do_screenshot(c);
    case Op::Add:
        return do_add(c);
    case Op::Remove:
        return do_remove(c);
    case Op::Within:
        // The block waits in m_pending until a modal window with this name or caption opens;
        // finish() reports it if none does.
        m_pending.push_back(PendingBlock{c.name, c.body, c.line});
        return;
    case Op::PropertyPage:
        return do_propertypage(c);
    case Op::Apply:
        return do_apply(c);
    case Op::Echo:
        return do_echo(c, e);
    case Op::Load:
        return do_load(c);
    }
}

void Interpreter::do_load(const Command& c) {
    // Only at top level: inside a within block the stack holds more than one scope and the form
    // cannot be swapped.
    if (m_scopes.size() > 1) return fail("error load " + c.name + ": not inside a within block");
    if (!m_loader) return fail("error load " + c.name + ": this host cannot load forms");
    auto loaded = m_loader(c.name);
    if (!loaded) return fail("error load " + c.name + ": " + error_text(loaded.error()));
    // The old form stops reporting events before m_form and the bottom scope switch to the loaded
    // one; the old form stays open for the host.
    if (m_form->listener() == this) m_form->set_listener(nullptr);
    m_form = *loaded;
    m_scopes.front().form = m_form;
    m_form->set_listener(this);
}

void Interpreter::do_echo(const Command& c, vb::EventCall* e) {
    std::string text;
    for (auto const& word : c.words) {
        if (!text.empty()) text += ' ';
        // Words are echoed as written and joined by single spaces, except a bare event argument
        // inside a handler, which prints its formatted value.
        auto const argument = parse_value(word, true);
        if (e && word.kind == Word::Kind::Bare && argument &&
            std::holds_alternative<EventArgument>(*argument))
            text += format_value(value(*argument, e));
        else
            text += word.text;
    }
    print(text);
}

void Interpreter::do_setarg(const Command& c, vb::EventCall* e) {
    // The number is 1-based: `setarg 2 X` assigns args[1], and X is evaluated against the same
    // event.
    int const number = std::get<std::int32_t>(c.values[0]);
    if (!e) return fail("error setarg: only inside an on handler");
    if (number > int(e->args.size()))
        return fail("error setarg: the event has " + std::to_string(e->args.size()) + " arguments");
    auto const assigned = e->args[number - 1].assign(value(c.values[1], e));
    if (!assigned) fail("error setarg " + std::to_string(number) + ": " + error_text(assigned.error()));
}

void Interpreter::control_event(vb::Control& source, vb::EventCall& call) {
    std::string const name = script_name(source);
    std::string const event = to_utf8(call.name);
    // With events on, each event prints as `event NAME.EVENT(args)`, for example `event
    // Command1.Click()` for an event without arguments.
    if (m_events) {
        std::string line = "event " + name + "." + event + "(";
        for (std::size_t i = 0; i < call.args.size(); ++i) {
            if (i) line += ", ";
            line += format_value(call.args[i]);
        }
        print(line + ")");
    }
    // A handler added by a handler runs from the next event on.
    std::size_t const count = m_handlers.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Copied, because a handler that adds a handler may grow m_handlers and move its elements
        // while this one runs.
        Handler const handler = m_handlers[i];
        // `Form.EVENT` matches the form whatever its name; otherwise the handler's control text,
        // index included, must equal the source's script name, and its first path element the
        // event name, both case-insensitive.
        bool const names_form = !handler.target.index && same_name(handler.target.control, "Form") &&
                                source.kind() == vb::ControlKind::Form;
        if (!names_form && !same_name(handler.target.control_text(), name)) continue;
        if (!same_name(handler.target.path.front(), event)) continue;
        execute(handler.command, &call);
    }
}

// ---- Modal windows ---------------------------------------------------------------------------

vb::Form* Interpreter::form_of(const win::ModalWindow& window) const {
    // A property-page dialog: names are the page's controls.
    if (auto const* pages = dynamic_cast<const vb::PropertyPageWindow*>(&window))
        return &pages->dialog().page();
    // Other window kinds, such as message boxes and plain dialogs, have no form.
    if (window.kind() != win::ModalKind::Form) return nullptr;
    // Searched newest first, by window handle and then by name, so the most recently opened
    // matching form wins.
    auto const forms = vb::Form::open_forms();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it)
        if (window.hwnd() && (*it)->window() == window.hwnd()) return *it;
    // A modal form's text is its name.
    for (auto it = forms.rbegin(); it != forms.rend(); ++it)
        if ((*it)->name() == window.text()) return *it;
    return nullptr;
}

// Within blocks are matched against this: the form's name when the window belongs to a form, else
// the window's caption.
std::string Interpreter::modal_name(const win::ModalWindow& window) const {
    if (vb::Form* f = form_of(window)) return to_utf8(f->name());
    return to_utf8(window.caption());
}

void Interpreter::answer_message_box(win::ModalWindow& window) {
    // Printed as `msgbox "TITLE" "TEXT" STYLE`, with the style as a number, before any block or
    // answer handles the box.
    print("msgbox " + quote_string(to_utf8(window.caption())) + " " + quote_string(to_utf8(window.text())) +
          " " + std::to_string(window.style()));
    // A within block may name the box by its title; inside it buttons are clicked by their labels.
    if (run_block_for(window, to_utf8(window.caption()), nullptr)) return;
    // With no queued answer the box takes its default button, and a failure to do so is reported.
    if (m_answers.empty()) {
        auto const answered = window.answer_default();
        if (!answered) fail("error msgbox: " + error_text(answered.error()));
        return;
    }
    // The oldest answer is used and removed even when the box lacks that button; the default
    // button then closes the box so the script can go on.
    int const id = m_answers.front();
    m_answers.pop_front();
    auto const pressed = window.press(id);
    if (!pressed) {
        fail("error answer: the message box has no such button");
        (void)window.answer_default(); // the failure is reported above; this only unblocks the box
    }
}

void Interpreter::modal_opened(win::ModalWindow& window) {
    if (window.kind() == win::ModalKind::MessageBox) return answer_message_box(window);
    std::string const name = modal_name(window);
    print("modal " + name);
    vb::Form* modal_form = form_of(window);
    // A modal form that reports to no one is made to report here, so its events reach the
    // handlers; a form with another listener keeps it.
    if (modal_form && !modal_form->listener()) modal_form->set_listener(this);
    if (run_block_for(window, name, modal_form)) return;
    // No block waits for it: closed as Escape would close it.
    if (window.is_open()) {
        auto const closed = window.close();
        if (!closed) fail("error modal " + name + ": " + error_text(closed.error()));
    }
}

bool Interpreter::run_block_for(win::ModalWindow& window, const std::string& name, vb::Form* modal_form) {
    std::string const caption = to_utf8(window.caption());
    // A block matches by name case-insensitively or by caption exactly; the first in script order
    // wins.
    auto const block = std::find_if(m_pending.begin(), m_pending.end(), [&](const PendingBlock& b) {
        return same_name(b.name, name) || b.name == caption;
    });
    if (block == m_pending.end()) return false;
    // The body is moved into a local and the entry erased before it runs, so a window opened from
    // inside the block cannot take the same block again.
    std::vector<Command> const body = std::move(block->body);
    m_pending.erase(block);
    vb::Form* frame = nullptr;
    // A property-page dialog's frame is kept in the scope for screenshot and apply inside the
    // block.
    if (auto* pages = dynamic_cast<vb::PropertyPageWindow*>(&window)) frame = &pages->dialog();
    // Pushed for the whole block: names, focus and settle() act on the modal window until the pop
    // below.
    m_scopes.push_back(Scope{modal_form, &window, frame});
    for (auto const& command : body) {
        if (stopping()) break;
        execute(command, nullptr);
    }
    m_scopes.pop_back();
    // The process is ending: the window goes the quickest way, a message box by its default button.
    if (stopping() && window.is_open()) {
        if (window.kind() == win::ModalKind::MessageBox) (void)window.answer_default();
        else (void)window.close();
        return true;
    }
    // Still open after its block: closed as Escape would close it.
    if (window.is_open()) {
        auto const closed = window.close();
        if (!closed) fail("error " + name + ": " + error_text(closed.error()));
    }
    return true;
}

} // namespace fk::host
