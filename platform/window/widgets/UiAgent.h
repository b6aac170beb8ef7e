#pragma once

// Modal windows without a person: a headless host installs a UiAgent, which is told about every
// modal window (message box, dialog, modal form) while it is open, inside its nested message loop,
// and may answer it through the ModalWindow it is handed.

#include "platform/core/Result.h"
#include "platform/core/String.h"
#include "platform/core/WinTypes.h"

#include <string>
#include <string_view>
#include <vector>

namespace fk::win {

enum class ModalKind { MessageBox, Dialog, Form };

struct ModalButton {
    int id = 0;
    std::u16string label; // as shown, without the '&' of an access key
};

// One open modal window. Message boxes and dialogs build theirs; the runtime builds one for each
// modal form it shows and announces it with announce_modal_opened/announce_modal_closed.
// The actions work on the window's child controls by id through their messages; a modal form
// whose controls need other handling overrides them.
class ModalWindow {
public:
    ModalWindow(ModalKind kind, HWND hwnd, std::u16string caption, std::u16string text, UINT style = 0);
    virtual ~ModalWindow() = default;
    ModalWindow(const ModalWindow&) = delete;
    ModalWindow& operator=(const ModalWindow&) = delete;

    ModalKind kind() const { return m_kind; }
    HWND hwnd() const { return m_hwnd; }
    const std::u16string& caption() const { return m_caption; }
    const std::u16string& text() const { return m_text; }
    // The message box style (MB_*), or the dialog's window style.
    UINT style() const { return m_style; }
    // The push buttons, in creation order, and the one Enter presses (0 when none).
    virtual std::vector<ModalButton> buttons() const;
    virtual int default_button() const;
    virtual bool is_open() const;

    // Presses a push button, as a click would; by id, or by its label (case and '&' ignored).
    virtual core::Status press(int id);
    virtual core::Status press(std::u16string_view label);
    // Answers with the default button, or closes the window as Escape would when it has none.
    virtual core::Status answer_default();
    // Closes the window as Escape or the system menu's Close would.
    virtual core::Status close();
    // Picks an item of a combo box or list box, by index or by its text, notifying the owner.
    virtual core::Status pick(int control_id, int index);
    virtual core::Status pick(int control_id, std::u16string_view item);
    // Types text into an edit field: it takes the focus and gets each character as a key stroke.
    virtual core::Status type(int control_id, std::u16string_view text);
    // Ticks or clears a check box as clicks would.
    virtual core::Status set_check(int control_id, bool checked);

    // Set by the modal loop when the window closes; the window then counts as closed.
    int result() const { return m_result; }
    void set_result(int result) {
        m_result = result;
        m_closed = true;
    }

protected:
    HWND control(int id) const;

private:
    ModalKind m_kind;
    HWND m_hwnd;
    std::u16string m_caption;
    std::u16string m_text;
    UINT m_style;
    int m_result = 0;
    bool m_closed = false;
};

class UiAgent {
public:
    virtual ~UiAgent() = default;
    // The window is shown and its loop is about to run. Acting on the window here answers it
    // before any message is pumped; leaving it open lets the loop run on.
    virtual void modal_opened(ModalWindow& window) = 0;
    virtual void modal_closed(const ModalWindow& window) {}
};

// The agent of the process, not owned; nullptr removes it. Returns the one it replaces.
UiAgent* install_ui_agent(UiAgent* agent);
UiAgent* ui_agent();

// Whether a person can answer modal windows (a real display is presented). Without one and
// without an agent, message boxes and dialogs answer with their default button at once.
void set_interactive(bool interactive);
bool is_interactive();

// For the runtime's modal forms: call announce_modal_opened once the form is shown, before its
// loop runs, and announce_modal_closed when it has closed. Message boxes and dialogs do this
// themselves. Without an agent and without interaction, opening answers the window at once with
// answer_default().
void announce_modal_opened(ModalWindow& window);
void announce_modal_closed(const ModalWindow& window);

// Installs an agent for a scope and restores the previous one.
class ScopedUiAgent {
public:
    explicit ScopedUiAgent(UiAgent& agent) : m_previous(install_ui_agent(&agent)) {}
    ~ScopedUiAgent() { install_ui_agent(m_previous); }
    ScopedUiAgent(const ScopedUiAgent&) = delete;
    ScopedUiAgent& operator=(const ScopedUiAgent&) = delete;

private:
    UiAgent* m_previous;
};

} // namespace fk::win
