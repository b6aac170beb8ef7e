#pragma once

#include "host/Script.h"
#include "platform/automation/Dispatch.h"
#include "platform/runtime/controls/EventCall.h"
#include "platform/runtime/controls/Form.h"
#include "platform/window/widgets/UiAgent.h"

#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace fk::host {

// Runs a parsed script against a form: the commands of the script language, the events the
// controls raise, message boxes and modal windows through the UI agent it installs.
class Interpreter final : public vb::FormListener, public win::UiAgent {
public:
    Interpreter(vb::Form& form, std::ostream& out);
    ~Interpreter() override;

    // Runs the commands in order. A failing command prints one line and the script goes on.
    void run(const std::vector<Command>& commands);
    // Ends the run: a `within` block whose window never opened is an error.
    void finish();
    // 0 when every expect held and no command failed, else 1.
    int status() const { return m_failed ? 1 : 0; }

    // Hands modal windows back to a person: no more scripted answers.
    void release_agent();

    // Called while `wait` runs the message loop, for a host that presents a real window; a wait
    // ends early when it returns false (the window was closed).
    void set_idle(std::function<bool()> idle) { m_idle = std::move(idle); }

    // `load FORM`: the host loads and shows the form file and hands back the new form, which the
    // script goes on with; the old form is the host's to close. Without a loader `load` fails.
    using FormLoader = std::function<core::Result<vb::Form*>(const std::string& file)>;
    void set_loader(FormLoader loader) { m_loader = std::move(loader); }

    // Asked before each command and while waiting: true ends the run (the process was asked to
    // stop); the commands left are not run.
    void set_stop_requested(std::function<bool()> stop) { m_stop_requested = std::move(stop); }
    bool stopping() const { return m_stop_requested && m_stop_requested(); }

    // FormListener
    void control_event(vb::Control& source, vb::EventCall& call) override;
    // UiAgent
    void modal_opened(win::ModalWindow& window) override;

private:
    // Where names are looked up: the main form, or a modal form or dialog inside `within`.
    struct Scope {
        vb::Form* form = nullptr;
        win::ModalWindow* modal = nullptr;
        // What a screenshot of the window draws when it is not `form` (a property-page dialog).
        vb::Form* frame = nullptr;
    };
    struct Handler {
        Target target; // NAME.EVENT
        Command command;
    };
    struct PendingBlock {
        std::string name;
        std::vector<Command> body;
        int line = 0;
    };

    void execute(const Command& command, vb::EventCall* event);
    void print(const std::string& line);
    void fail(const std::string& line);

    // Names and values.
    com::Variant value(const ScriptValue& v, vb::EventCall* event);
    std::vector<com::Variant> values(const Command& command, vb::EventCall* event, std::size_t from = 0);
    vb::Form& form() const;
    bool in_dialog() const;
    vb::Control* find(const Target& target);
    vb::Control* find_or_fail(const Target& target, const std::string& what);
    // The object that holds the last name of the path; a failure is printed.
    std::optional<com::ComPtr<com::IDispatch>> resolve_object(const Target& target);

    // Command groups.
    void do_set(const Command& c, vb::EventCall* e);
    void do_get(const Command& c);
    void do_call(const Command& c, vb::EventCall* e);
    void do_expect(const Command& c, vb::EventCall* e);
    void do_focus_commands(const Command& c);
    void do_input(const Command& c, vb::EventCall* e);
    void do_click(const Command& c, vb::EventCall* e);
    void do_geometry(const Command& c, vb::EventCall* e);
    void do_setarg(const Command& c, vb::EventCall* e);
    void do_fillrect(const Command& c, vb::EventCall* e);
    void do_drawtext(const Command& c, vb::EventCall* e);
    void do_wait(const Command& c, vb::EventCall* e);
    void do_save(const Command& c);
    void do_screenshot(const Command& c);
    void do_add(const Command& c);
    void do_remove(const Command& c);
    void do_propertypage(const Command& c);
    void do_apply(const Command& c);
    void do_echo(const Command& c, vb::EventCall* e);
    void do_load(const Command& c);

    void settle();
    // Keys for a form without windows: a key string, or literal characters.
    core::Status send_to_form(std::u16string_view keys, bool literal);
    void answer_message_box(win::ModalWindow& window);
    // Runs the first pending within block naming the window; false when none does.
    bool run_block_for(win::ModalWindow& window, const std::string& name, vb::Form* modal_form);
    std::string modal_name(const win::ModalWindow& window) const;
    vb::Form* form_of(const win::ModalWindow& window) const;

    vb::Form* m_form;
    std::ostream& m_out;
    win::UiAgent* m_previous_agent = nullptr;
    bool m_agent_installed = false;
    std::vector<Scope> m_scopes;
    std::vector<Handler> m_handlers;
    std::vector<PendingBlock> m_pending;
    std::deque<int> m_answers;
    bool m_events = false;
    bool m_failed = false;
    std::function<bool()> m_idle;
    FormLoader m_loader;
    std::function<bool()> m_stop_requested;
};

} // namespace fk::host
