#pragma once

// A control placed on a form or inside a container: the extender side of every control (name,
// index in a control array, container, geometry in twips, tab order, visibility, validation) and
// the window it lives in. Intrinsic controls (TextBox, Label, ...) derive from it; a control made
// from a ProgID is held by an ActiveXControl, which is a Control too. Containers (Form,
// PictureBox, a user control's surface, a container user control) own their children.

#include "platform/core/Result.h"
#include "platform/core/String.h"
#include "platform/core/WinTypes.h"

#include <functional>
#include <memory>
#include <vector>

#include "platform/automation/DispatchTable.h"
#include "platform/runtime/controls/KeySequence.h"

namespace fk::com {
class PropertyBag;
} // namespace fk::com

namespace fk::vb {

class Form;
struct EventCall;

// A step of pointer input: a button pressed, the pointer moved, a button released.
enum class MouseAction { Down, Move, Up };

// A handler of a control's events. By-reference arguments are changed in call.args.
using EventHandler = std::function<core::Status(class Control& source, EventCall& call)>;

enum class ControlKind {
    Form,
    TextBox,
    Label,
    PictureBox,
    CommandButton,
    CheckBox,
    ComboBox,
    Line,
    Shape,
    UserControlSurface, // the surface of a user control (the control's own window)
    ActiveX,            // a control created from a ProgID
};

class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    ControlKind kind() const { return m_kind; }
    // The class name as form files write it: "TextBox", "Tessela.txt".
    const core::String& class_name() const { return m_class_name; }
    const core::String& name() const { return m_name; }
    void set_name(core::String name) { m_name = std::move(name); }
    // Index in a control array, or -1 for a control outside any array.
    int index() const { return m_index; }
    void set_index(int index) { m_index = index; }
    // "Text1" or "Option1(2)".
    core::String display_name() const;

    // The container holding this control (a Form, PictureBox or container control); null for a
    // form. form() is the form at the top of the container chain, or null.
    Control* container() const { return m_container; }
    Form* form() const;
    // Direct children in the host's order.
    std::vector<Control*> children() const;
    // The controls the focus walks into after this one, in the host's order: the children, and for
    // a user control also its constituents.
    virtual std::vector<Control*> focus_children() const { return children(); }
    // Links a control to a logical container without owning it (a user control's surface to the
    // form's control that holds the user control).
    void link_container(Control* container) { m_container = container; }
    virtual bool is_container() const { return false; }
    // The place among the siblings: the front is painted last (the end of the container's order).
    enum class ZPosition { Front, Back };
    void bring_to(ZPosition position);

    // Geometry in twips relative to the container's client area.
    int left() const { return m_left; }
    int top() const { return m_top; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // A size move() accepts: not negative, and at most max_size_pixels (beyond any screen).
    static constexpr int max_size_pixels = 16384;
    static bool is_valid_width(int width);
    static bool is_valid_height(int height);
    virtual core::Status move(int left, int top, int width, int height);

    bool visible() const { return m_visible; }
    virtual core::Status set_visible(bool visible);
    // Explicit state; effective_enabled() also asks the containers.
    bool enabled() const { return m_enabled; }
    virtual core::Status set_enabled(bool enabled);
    bool effective_enabled() const;
    bool effective_visible() const;
    virtual bool has_enabled() const { return true; } // Line and Shape have no Enabled

    int tab_index() const { return m_tab_index; }
    void set_tab_index(int index) { m_tab_index = index; }
    bool tab_stop() const { return m_tab_stop; }
    void set_tab_stop(bool stop) { m_tab_stop = stop; }
    bool causes_validation() const { return m_causes_validation; }
    void set_causes_validation(bool value) { m_causes_validation = value; }

    // The pointer shown over the control: a standard shape (0-15), or 99 for the picture in
    // mouse_icon(). Another value is error 380.
    std::int16_t mouse_pointer() const { return m_mouse_pointer; }
    core::Status set_mouse_pointer(std::int16_t pointer);
    com::ComPtr<com::IDispatch> mouse_icon() const { return m_mouse_icon; }
    void set_mouse_icon(com::ComPtr<com::IDispatch> icon) { m_mouse_icon = std::move(icon); }

    // True when the control itself can hold the focus (an edit field, a button ...).
    virtual bool can_take_focus() const { return false; }

    // The control's window, or null before it is created (and for windowless Line and Shape).
    win::HWND hwnd() const { return m_hwnd; }

    // Dispatch interface by which hosts drive the control by name: the extender properties
    // (Name, Index, Left, Top, Width, Height, TabIndex, TabStop, Visible, CausesValidation,
    // Container, Parent) followed by the control's own properties and methods. Not AddRef'ed; the
    // object outlives the control when someone keeps a reference, and then fails every call.
    com::IDispatch* dispatch();

    // The control's own members: a table called on own_object() (intrinsic controls), or the
    // IDispatch of the object (a control made from a ProgID).
    virtual const com::DispatchTableCore* own_table() const { return nullptr; }
    virtual void* own_object() { return this; }
    virtual com::IDispatch* own_dispatch() { return nullptr; }

    // Keyboard input while the control has the focus (the form routes key strokes here): the
    // press with its character, and the release, which goes to the control that has the focus
    // by then (a handler of the press may have moved it).
    virtual core::Status on_key(const KeyStroke& /*stroke*/) { return {}; }
    virtual core::Status on_key_up(const KeyStroke& stroke);
    // Focus notifications (GotFocus / LostFocus), and the Validate question before the focus
    // leaves for a control whose CausesValidation is True: returns true when Cancel was set.
    virtual core::Status on_got_focus();
    virtual core::Status on_lost_focus();
    virtual core::Result<bool> on_validate();
    // Pointer input on the control itself, once a point has been resolved to it; MouseInput.h
    // resolves points (into contained controls and constituents) and puts the steps in order.
    // x, y in pixels inside the control; button and shift as mouse events report them (1 left,
    // 2 right, 4 middle; 1 Shift, 2 Ctrl, 4 Alt).
    // A press, a move or a release: nothing by default (a user control's surface raises MouseDown,
    // MouseMove and MouseUp).
    virtual core::Status on_mouse(MouseAction /*action*/, std::int16_t /*button*/, std::int16_t /*shift*/,
                                  int /*x*/, int /*y*/) {
        return {};
    }
    // The click that a press and release on the control make, after the release. A control that
    // takes the focus gets it first (with validation); then Click.
    virtual core::Status on_click(int x, int y);
    // The second press of a double click, which comes in place of its press: DblClick, or for a
    // control without that event (a button, a check box) a second click.
    virtual core::Status on_double_click(int x, int y);

    // Raises a named event with arguments to the handlers and then to the form's listener.
    core::Status raise_event(core::StringView name, com::DISPID id, std::vector<com::Variant>& args);
    core::Status raise_event(core::StringView name, com::DISPID id);

    // Events: handlers run in the order they were added; an event raised by the control reaches
    // every handler synchronously. on(name, ...) runs a handler for one event only.
    void add_event_handler(EventHandler handler) { m_handlers.push_back(std::move(handler)); }
    void on(core::String event_name, std::function<core::Status(EventCall& call)> handler);
    // Handlers first, then (when the control is on a form and not a constituent of a user
    // control) the form's listener.
    // A handler's failure ends the event and is returned to the raiser.
    core::Status raise(EventCall& call);
    // A constituent control's events go to the user control's code only, not to the form.
    void set_reports_to_form(bool value) { m_reports_to_form = value; }
    bool reports_to_form() const { return m_reports_to_form; }

    // Persistence of the control's own properties (not the container's keys).
    virtual core::Status init_properties() { return {}; }
    virtual core::Status read_properties(com::PropertyBag& bag);
    virtual core::Status write_properties(com::PropertyBag& bag);

    // Twips per pixel of the screen.
    static int twips_per_pixel_x();
    static int twips_per_pixel_y();
    // The one rule that turns a length or position in twips into pixels: to the nearest pixel.
    // Every edge of a control, its drawing surface and the lines drawn on it use it, so that a
    // line drawn at "width - one pixel" lands on the control's last pixel column.
    static int to_pixels_x(double twips);
    static int to_pixels_y(double twips);
    // A twips rectangle (left, top, width, height) in pixels: position and size converted apart,
    // so a control's pixel size does not depend on where it stands.
    static win::RECT to_pixels(int left, int top, int width, int height);

protected:
    Control(ControlKind kind, core::String class_name, core::String name);

    // Creates the window under the container's window (when the window layer is present);
    // geometry from the extender values. Controls work headless without one.
    virtual core::Status create_window(win::HWND /*parent*/) { return {}; }
    void set_hwnd(win::HWND hwnd) { m_hwnd = hwnd; }
    // The window rectangle in the parent's pixels for the current twips geometry.
    win::RECT pixel_rect() const;
    void set_geometry_fields(int left, int top, int width, int height);

    // Adds a child the caller has made; the container takes ownership.
    Control& adopt_child(std::unique_ptr<Control> child);
    std::unique_ptr<Control> release_child(Control& child);
    void destroy_window();

private:
    friend class Form;
    friend class ContainerAccess;
    class Dispatch;

    ControlKind m_kind;
    core::String m_class_name;
    core::String m_name;
    int m_index = -1;
    Control* m_container = nullptr;
    std::vector<std::unique_ptr<Control>> m_children;
    int m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    bool m_visible = true;
    bool m_enabled = true;
    int m_tab_index = 0;
    bool m_tab_stop = true;
    bool m_causes_validation = true;
    std::int16_t m_mouse_pointer = 0;
    com::ComPtr<com::IDispatch> m_mouse_icon;
    win::HWND m_hwnd = nullptr;
    std::vector<EventHandler> m_handlers;
    bool m_reports_to_form = true;
    com::ComPtr<Dispatch> m_dispatch;
};

} // namespace fk::vb
