#pragma once

// The container form. A Form holds intrinsic controls and controls created from a ProgID
// (through the registry and the module loader), sites them (ambient properties, extender,
// PropertyChanged marking the form changed, events to the host's listener), keeps control
// arrays and nested containers, moves the focus with validation, and loads and saves form files.
//
// What a host (formhost) calls:
//   auto form = Form::load_file(path);             // or Form::create(u"Form1")
//   form->set_listener(&listener);                  // every event of every control, by name
//   form->show(ShowMode::Modeless);                 // windows created, Load/Activate raised
//   Control* c = form->find(u"txtCpf");             // or find(u"Option1", 2) for an array
//   invoke_by_name(c->dispatch(), u"Text", DISPATCH_PROPERTYPUT, {...});   // extender + own props
//   form->set_focus(*c);                            // as a click would (with validation)
//   form->add(u"Tessela.txt", u"txt1", container);  // as a designer places it (InitProperties)
//   form->remove(*c);
//   form->save_file(path);                          // byte-identical for an unchanged loaded form

#include "platform/automation/StdFont.h"
#include "platform/core/SystemColors.h"
#include "platform/gdi/Surface.h"
#include "platform/runtime/controls/Control.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace fk::vb {

class FocusManager;
class FormWindow;
class UserControl;
struct FormImpl;

// The host's view of a form: every event a control raises, and every PropertyChanged.
class FormListener {
public:
    virtual ~FormListener() = default;
    // source is the control as the form knows it (the form itself for the form's own events).
    // By-reference arguments the listener changes in call.args go back to the control.
    virtual void control_event(Control& source, EventCall& call) = 0;
    virtual void property_changed(Control& /*source*/, core::StringView /*key*/) {}
};

enum class ShowMode { Modeless, Modal };

enum class FormBorderStyle { None = 0, FixedSingle = 1, Sizable = 2, FixedDialog = 3, FixedToolWindow = 4 };

class Form : public Control {
public:
    // An empty form (size 4800 x 3600 twips, caption = name).
    static core::Result<std::unique_ptr<Form>> create(core::String name);
    // A form from form-file text (UTF-8) or a file. Errors name the file, line and column.
    static core::Result<std::unique_ptr<Form>> load_text(std::string_view text,
                                                         std::u16string_view file_name);
    static core::Result<std::unique_ptr<Form>> load_file(const std::filesystem::path& path);
    // What loading noticed without refusing the file, each as "file:line:column: warning: …"
    // (a key the control does not know: it is kept and written back on saving).
    const std::vector<std::string>& load_warnings() const;

    ~Form() override;

    // The form file text, and writing it to a file. A loaded form saved without changes gives the
    // bytes it was loaded from.
    core::Result<std::string> save_text();
    core::Status save_file(const std::filesystem::path& path);

    void set_listener(FormListener* listener) { m_listener = listener; }
    FormListener* listener() const { return m_listener; }

    // A control anywhere on the form (nested containers included) by name and array index.
    Control* find(core::StringView name, int index = -1) const;
    // Every control of the form, depth first in the host's order.
    std::vector<Control*> all_controls() const;

    // Adds a control as a designer places it: created by built-in class name ("TextBox", ...) or
    // ProgID ("Tessela.txt"), InitProperties run, placed in container (the form when null).
    core::Result<Control*> add(core::StringView class_name, core::String name, Control* container = nullptr);
    // Sites an object the caller made (a user control created in-process); with Placement::New
    // its InitProperties runs, with Placement::Loaded the caller loads it.
    enum class Placement { New, Loaded };
    core::Result<Control*> add_object(com::ComPtr<com::IUnknown> object, core::String class_name,
                                      core::String name, Control* container = nullptr,
                                      Placement placement = Placement::New);
    // Destroys a control and its children.
    core::Status remove(Control& control);

    // Gives a control the focus as a click would: Validate on the current control first when the
    // target's CausesValidation is True; a cancelled Validate keeps the focus where it is.
    core::Status set_focus(Control& control);
    // Tab and Shift+Tab.
    core::Status focus_next();
    core::Status focus_previous();
    // The control holding the focus (innermost: Text1 inside a user control), or null.
    Control* focused_control() const;
    // Called when a control was disabled or hidden: a focused control that can no longer take the
    // focus passes it on to the next one of the tab order.
    core::Status focus_leave_unusable();
    // The control of this form that holds the focus or contains the control that does.
    Control* active_control() const;

    // PropertyChanged of any control marks the form changed.
    bool changed() const { return m_changed; }
    void set_changed(bool changed) { m_changed = changed; }

    // Shows the form, gives the focus to the first control of the tab order and raises Load (the
    // first time) and Activate; Modal runs a nested message loop until the form is unloaded (a UI
    // agent is told of it; without an agent and without a person it is closed at once).
    core::Status show(ShowMode mode = ShowMode::Modeless);
    // Raises Unload (Cancel by reference), hides and destroys the windows; a modal show returns.
    core::Status unload();
    bool is_shown() const { return m_shown; }

    core::String caption() const { return m_caption; }
    core::Status set_caption(core::String caption);
    std::uint32_t back_color() const { return m_back_color; }
    core::Status set_back_color(std::uint32_t colour);
    bool key_preview() const { return m_key_preview; }
    void set_key_preview(bool value) { m_key_preview = value; }
    FormBorderStyle border_style() const { return m_border_style; }
    void set_border_style(FormBorderStyle style) { m_border_style = style; }

    bool is_container() const override { return true; }
    const com::DispatchTableCore* own_table() const override;
    core::Status read_properties(com::PropertyBag& bag) override;
    core::Status write_properties(com::PropertyBag& bag) override;

    FocusManager& focus() { return *m_focus; }

    // Draws the form and its controls into a surface with the client area's top-left at origin
    // (for example the desktop, at the form's place, before a screenshot).
    virtual core::Status render(gdi::Surface& target, win::POINT origin);

    // The form's top-level window in the window manager while it is shown (kept hidden after an
    // unload until the form goes), or null. Its WM_PAINT draws the form with render(); the input
    // the window manager hands it goes to key_target() and mouse_target().
    win::HWND window() const;
    // Paints the window again at the next pass of the message loop (the form's picture changed).
    void invalidate_window();
    // The form that takes the window's key strokes, and the one that takes a mouse point of the
    // window's client area (moved into that form's client area): the form itself, but a dialog
    // that frames another form hands it the input meant for it.
    virtual Form& key_target() { return *this; }
    virtual Form& mouse_target(win::POINT& /*point*/) { return *this; }
    core::Status move(int left, int top, int width, int height) override;

    // Key input. send_key is a key stroke typed by the user: it goes to the focused control
    // (Tab and Shift+Tab move the focus; Alt with a user control's access key goes to that control's
    // AccessKeyPress), then the keys that SendKeys queued meanwhile run.
    core::Status send_key(const KeyStroke& stroke);
    core::Status deliver_key(const KeyStroke& stroke);

    // With KeyPreview the form sees each key first (KeyDown, KeyPress); 0 cancels it.
    core::Status preview_key_down(std::int16_t& key_code, std::int16_t& shift);
    core::Status preview_key_press(std::int16_t& key_ascii);

    // The shown forms, the last one shown (the modal one on top) being the active form.
    static std::vector<Form*> open_forms();
    static Form* active_form();
    // The form whose key is being processed (SendKeys from a form that is not shown goes there).
    static Form* input_form();

    // The font that controls take as their ambient font.
    com::ComPtr<com::StdFont> font() const { return m_font; }
    // Design mode: UserMode False for the controls' Ambient.UserMode.
    bool user_mode() const { return m_user_mode; }
    void set_user_mode(bool value) { m_user_mode = value; }
    // Reports a control's event to the listener (the runtime's controls call this).
    void report_event(Control& source, EventCall& call);
    void report_property_changed(Control& source, core::StringView key);

protected:
    explicit Form(core::String name);
    core::Status create_window(win::HWND parent) override;
    // A form drawn inside another's window (a property page in its dialog) has no window of its own.
    virtual bool has_own_window() const { return true; }
    // Creates (once) and shows the form's window in front; hides it.
    core::Status open_window();
    void close_window();

private:
    friend struct FormImpl;
    Control& adopt_into(Control& parent, std::unique_ptr<Control> control);
    core::Status deliver_key_now(const KeyStroke& stroke);
    UserControl* access_key_owner(const KeyStroke& stroke) const;

    std::unique_ptr<FormImpl> m_impl;
    std::unique_ptr<FocusManager> m_focus;
    std::unique_ptr<FormWindow> m_window;
    FormListener* m_listener = nullptr;
    core::String m_caption;
    std::uint32_t m_back_color = core::syscolour::ButtonFace;
    bool m_key_preview = false;
    FormBorderStyle m_border_style = FormBorderStyle::Sizable;
    bool m_changed = false;
    bool m_shown = false;
    bool m_user_mode = true;
    com::ComPtr<com::StdFont> m_font;
};

} // namespace fk::vb
