/*
 * Implements the form: a dispatch table for its properties, methods and events, adding and
 * removing controls, focus through a FocusManager, keyboard delivery, showing and unloading, and
 * saving to and loading from a property bag. A static list holds the shown forms, and its last
 * entry is the active form. A form's window is created, still hidden, before Load so that windowed
 * ActiveX controls can put their windows in it. A static slot records which form is receiving a
 * key, so that keys queued by SendKeys go to that form.
 */
#include "platform/runtime/controls/Form.h"

#include "platform/automation/FormText.h"
#include "platform/automation/PropertyBag.h"
#include "platform/core/SystemColors.h"
#include "platform/runtime/controls/ActiveXControl.h"
#include "platform/runtime/controls/CheckBox.h"
#include "platform/runtime/controls/ComboBox.h"
#include "platform/runtime/controls/CommandButton.h"
#include "platform/runtime/controls/EventCall.h"
#include "platform/runtime/controls/FocusManager.h"
#include "platform/runtime/controls/FormImpl.h"
#include "platform/runtime/controls/FormRenderer.h"
#include "platform/runtime/controls/FormWindow.h"
#include "platform/runtime/controls/KeyQueue.h"
#include "platform/runtime/controls/Label.h"
#include "platform/runtime/controls/LineShape.h"
#include "platform/runtime/controls/PictureBox.h"
#include "platform/runtime/controls/RuntimeError.h"
#include "platform/runtime/controls/TextBox.h"
#include "platform/runtime/controls/UserControl.h"

#include "platform/window/InputStream.h"
#include "platform/window/WinUser.h"

#include <algorithm>

namespace fk::vb {

namespace {

// Virtual-key code of Tab, compared with KeyStroke::virtual_key.
constexpr std::uint16_t VK_TAB = 0x09;

// Forms from their first show until unload or destruction, in the order they were first shown; the
// back entry is the active form.
std::vector<Form*>& shown_forms() {
    static std::vector<Form*> forms;
    return forms;
}

// Built once on first use and never freed; the numbers are the dispatch ids given to each member.
// BorderStyle rejects values outside 0 to 5 with InvalidPropertyValue, Font has only a getter, and
// Hide unloads the form, which raises Unload.
const com::DispatchTable<Form>& form_table() {
    static const auto* t = [] {
        auto* t = new com::DispatchTable<Form>(u"Form", {});
        t->property(
            u"Caption", 0, com::VT_BSTR, &Form::caption,
            +[](Form& f, std::u16string v) { return f.set_caption(std::move(v)); });
        t->property(u"BackColor", com::DISPID_BACKCOLOR, com::VT_UI4, &Form::back_color, &Form::set_back_color);
        t->property(u"KeyPreview", 1, com::VT_BOOL, &Form::key_preview, &Form::set_key_preview);
        t->property(
            u"BorderStyle", 2, com::VT_I2, +[](Form& f) { return std::int16_t(f.border_style()); },
            +[](Form& f, std::int16_t v) -> core::Status {
                if (v < 0 || v > 5) return runtime_error(ErrNumber::InvalidPropertyValue);
                f.set_border_style(FormBorderStyle(v));
                return {};
            });
        t->property(
            u"Font", com::DISPID_FONT, com::VT_DISPATCH,
            +[](Form& f) { return com::ComPtr<com::IDispatch>(f.font().get()); });
        t->method(u"Show", 3, com::VT_VOID,
                  +[](Form& f, std::int16_t modal) {
                      // Any Modal value other than 1, the default 0 included, shows the form
                      // modeless.
                      return f.show(modal == 1 ? ShowMode::Modal : ShowMode::Modeless);
                  },
                  {com::optional_param(u"Modal", com::VT_I2, com::Variant(std::int16_t(0)))});
        t->method(
            u"Hide", 4, com::VT_VOID, +[](Form& f) { return f.unload(); });
        t->event(u"Load", 1);
        t->event(u"Activate", 2);
        t->event(u"Unload", 3, {com::param(u"Cancel", com::VT_I2, com::ByRef::Yes)});
        t->event(u"KeyDown", event_id::KeyDown,
                 {com::param(u"KeyCode", com::VT_I2, com::ByRef::Yes),
                  com::param(u"Shift", com::VT_I2, com::ByRef::Yes)});
        t->event(u"KeyPress", event_id::KeyPress, {com::param(u"KeyAscii", com::VT_I2, com::ByRef::Yes)});
        return t;
    }();
    return *t;
}

// Class names match regardless of ASCII case. A name that is none of the intrinsic controls goes
// to ActiveXControl::create, and its error is passed on.
core::Result<std::unique_ptr<Control>> create_intrinsic(core::StringView class_name, core::String name) {
    using core::equals_ignoring_ascii_case;
    auto is = [&](core::StringView n) { return equals_ignoring_ascii_case(class_name, n); };
    if (is(u"TextBox")) return std::unique_ptr<Control>(std::make_unique<TextBox>(std::move(name)));
    if (is(u"Label")) return std::unique_ptr<Control>(std::make_unique<Label>(std::move(name)));
    if (is(u"PictureBox")) return std::unique_ptr<Control>(std::make_unique<PictureBox>(std::move(name)));
    if (is(u"CommandButton"))
        return std::unique_ptr<Control>(std::make_unique<CommandButton>(std::move(name)));
    if (is(u"CheckBox")) return std::unique_ptr<Control>(std::make_unique<CheckBox>(std::move(name)));
    if (is(u"ComboBox")) return std::unique_ptr<Control>(std::make_unique<ComboBox>(std::move(name)));
    if (is(u"Line")) return std::unique_ptr<Control>(std::make_unique<Line>(std::move(name)));
    if (is(u"Shape")) return std::unique_ptr<Control>(std::make_unique<Shape>(std::move(name)));
    auto made = ActiveXControl::create(class_name, std::move(name));
    if (!made) return made.release_error();
    return std::unique_ptr<Control>(made.release_value());
}

} // namespace

// Uses the same lookup as Form::add, without its container and duplicate-name checks.
core::Result<std::unique_ptr<Control>> FormImpl::create_control(core::StringView class_name,
                                                                core::String name) {
    return create_intrinsic(class_name, std::move(name));
}

namespace {

// The form whose key is being delivered; SendKeys sends its queued keys there.
Form*& current_input_form_slot() {
    // Null outside key delivery. send_key and deliver_key set it and put back the previous value,
    // so nested deliveries unwind in order.
    static Form* form = nullptr;
    return form;
}

} // namespace

ModalRunner& modal_runner() {
    // Null until the window layer installs a runner; until then show fails Modal requests with
    // E_NOTIMPL.
    static ModalRunner runner = nullptr;
    return runner;
}

void FormImpl::forget(const Control* c) {
    // Removes every entry keyed by c, duplicates included.
    loaded.erase(std::remove_if(loaded.begin(), loaded.end(), [&](const auto& e) { return e.first == c; }),
                 loaded.end());
}

// The caption starts as the form's name, and the geometry starts at the origin with width 4800 and
// height 3600.
Form::Form(core::String name)
    : Control(ControlKind::Form, u"Form", name), m_impl(std::make_unique<FormImpl>()),
      m_focus(std::make_unique<FocusManager>(*this)), m_caption(std::move(name)),
      m_font(com::StdFont::create()) {
    set_geometry_fields(0, 0, 4800, 3600);
}

Form::~Form() {
    // A form destroyed while shown leaves the shown list first, so active_form never returns it.
    auto& forms = shown_forms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    // Children go before the form's own members they refer to, and before its window, in which
    // windowed controls have theirs.
    while (!children().empty())
        (void)release_child(*children().back()); // a destructor has no one to report to
    m_window.reset();
}

core::Result<std::unique_ptr<Form>> Form::create(core::String name) {
    return std::unique_ptr<Form>(new Form(std::move(name)));
}

const com::DispatchTableCore* Form::own_table() const {
    return &form_table();
}

core::Status Form::set_caption(core::String caption) {
    m_caption = std::move(caption);
    // With no window yet, only the stored caption changes.
    if (m_window) m_window->set_title(m_caption);
    return {};
}

win::HWND Form::window() const {
    return m_window ? m_window->hwnd() : nullptr;
}

void Form::invalidate_window() {
    if (!m_window) return;
    // Windowed controls follow their containers, which move without telling them.
    for (Control* c : all_controls())
        if (c->kind() == ControlKind::ActiveX) (void)static_cast<ActiveXControl*>(c)->follow_window(); // a control that cannot follow keeps its place
    m_window->invalidate();
}

core::Status Form::move(int left, int top, int width, int height) {
    // The base class updates the geometry first; the window, if any, then follows it.
    FK_TRY(Control::move(left, top, width, height));
    if (m_window) m_window->follow_geometry();
    return {};
}

core::Status Form::open_window() {
    // A form without a window of its own succeeds without doing anything. Its window is created
    // once and reused by later shows.
    if (!has_own_window()) return {};
    if (!m_window) m_window = FK_TRY(FormWindow::create(*this));
    m_window->show();
    return {};
}

void Form::close_window() {
    if (!m_window) return;
    // The window is hidden, not destroyed; it lasts until the form is destroyed.
    m_window->hide();
    // The keyboard goes back to the form now in front.
    if (Form* front = active_form(); front && front != this && front->window()) win::SetFocus(front->window());
}

core::Status Form::set_back_color(std::uint32_t colour) {
    // The colour is stored before any control is notified, and notification stops at the first
    // control that fails.
    m_back_color = colour;
    // Controls that follow their container's colour hear of it as an ambient change.
    for (Control* c : all_controls())
        if (c->kind() == ControlKind::ActiveX)
            FK_TRY(static_cast<ActiveXControl*>(c)->ambient_changed(u"BackColor"));
    return {};
}

Control* Form::find(core::StringView name, int index) const {
    // The name matches regardless of ASCII case and the index must match exactly; the first match
    // in all_controls order wins.
    for (Control* c : all_controls())
        if (core::equals_ignoring_ascii_case(c->name(), name) && c->index() == index) return c;
    return nullptr;
}

// Depth first, each control before its children; the form itself is not in the result.
std::vector<Control*> Form::all_controls() const {
    std::vector<Control*> out;
    std::function<void(const Control&)> walk = [&](const Control& c) {
        for (Control* child : c.children()) {
            out.push_back(child);
            walk(*child);
        }
    };
    walk(*this);
    return out;
}

// A name already in use, either alone or as element 0 of an array, fails with ObjectAlreadyLoaded.
// The TabIndex is the number of controls already present, so the new control goes last in tab
// order, and after adopt_child the container owns it. An ActiveX control added to a shown form is
// shown at once.
core::Result<Control*> Form::add(core::StringView class_name, core::String name, Control* container) {
    Control* parent = container ? container : this;
    if (!parent->is_container()) return runtime_error(ErrNumber::InvalidProcedureCall);
    if (find(name) || find(name, 0)) return runtime_error(ErrNumber::ObjectAlreadyLoaded);
    auto control = FK_TRY(create_intrinsic(class_name, std::move(name)));
    int next_tab = int(all_controls().size());
    control->set_tab_index(next_tab);
    Control& placed = parent->adopt_child(std::move(control));
    FK_TRY(placed.init_properties());
    if (m_shown && placed.kind() == ControlKind::ActiveX) FK_TRY(static_cast<ActiveXControl&>(placed).show());
    m_changed = true;
    return &placed;
}

// Sites an existing COM object as an ActiveX control, without the duplicate-name check of add.
// Only Placement::New gives it default properties through init_properties. On a shown form the
// control is shown at once, as show does for the controls present at Load.
core::Result<Control*> Form::add_object(com::ComPtr<com::IUnknown> object, core::String class_name,
                                        core::String name, Control* container, Placement placement) {
    Control* parent = container ? container : this;
    if (!parent->is_container()) return runtime_error(ErrNumber::InvalidProcedureCall);
    auto control = FK_TRY(ActiveXControl::site(std::move(object), std::move(class_name), std::move(name)));
    control->set_tab_index(int(all_controls().size()));
    Control& placed = parent->adopt_child(std::move(control));
    if (placement == Placement::New) FK_TRY(placed.init_properties());
    if (m_shown) FK_TRY(static_cast<ActiveXControl&>(placed).show());
    m_changed = true;
    return &placed;
}

// Only a control of this form that has a container can be removed. The focus and the loaded list
// forget it and every control nested in it before release_child hands it back and it is destroyed.
core::Status Form::remove(Control& control) {
    Control* parent = control.container();
    if (!parent || control.form() != this) return runtime_error(ErrNumber::InvalidProcedureCall);
    m_focus->forget(control);
    m_impl->forget(&control);
    // Each control's chain of containers is checked, so descendants at any depth are forgotten.
    for (Control* c : all_controls())
        for (Control* p = c->container(); p; p = p->container())
            if (p == &control) m_impl->forget(c);
    auto owned = parent->release_child(control);
    owned.reset();
    m_changed = true;
    return {};
}

core::Status Form::set_focus(Control& control) {
    // A constituent belongs to its user control's surface, not to the form, so its owner is
    // checked as well.
    if (control.form() != this && FocusManager::owner_of(control)->form() != this) return runtime_error(ErrNumber::InvalidProcedureCall);
    return m_focus->move_to(control);
}

core::Status Form::focus_next() {
    return m_focus->move(FocusDirection::Next);
}
core::Status Form::focus_previous() {
    return m_focus->move(FocusDirection::Previous);
}
Control* Form::focused_control() const {
    return m_focus->focused();
}
core::Status Form::focus_leave_unusable() {
    return m_focus->leave_unusable();
}
Control* Form::active_control() const {
    // The form-level control, that is, the user control rather than the constituent inside it that
    // has the focus.
    return m_focus->focused_owner();
}

void Form::report_event(Control& source, EventCall& call) {
    // With no listener, the event is dropped.
    if (m_listener) m_listener->control_event(source, call);
}

void Form::report_property_changed(Control& source, core::StringView key) {
    // The form is marked changed even when no listener is set.
    m_changed = true;
    if (m_listener) m_listener->property_changed(source, key);
}

core::Status Form::send_key(const KeyStroke& stroke) {
    // A key stroke from outside reaches hot keys and press watchers first (the capture window's
    // abort key), as a keyboard's does; a hot key keeps it from the form.
    if (stroke.virtual_key != 0) {
        // Translates the stroke's modifiers into hot-key flags; a stroke with no virtual key, only
        // a character, skips the hot keys.
        win::UINT mods = 0;
        if (has(stroke.modifiers, KeyModifier::Shift)) mods |= win::MOD_SHIFT;
        if (has(stroke.modifiers, KeyModifier::Ctrl)) mods |= win::MOD_CONTROL;
        if (has(stroke.modifiers, KeyModifier::Alt)) mods |= win::MOD_ALT;
        if (window::offer_key_down(stroke.virtual_key, mods)) return {};
    }
    // Keys queued by SendKeys during the key's handlers are drained while this form is still the
    // input form. The previous input form is restored even when delivery fails, and a failure
    // skips the drain.
    Form* previous = std::exchange(current_input_form_slot(), this);
    auto status = deliver_key_now(stroke);
    if (status) status = KeyQueue::instance().drain();
    current_input_form_slot() = previous;
    return status;
}

core::Status Form::deliver_key(const KeyStroke& stroke) {
    // Same as send_key, but without hot keys and without draining the key queue.
    Form* previous = std::exchange(current_input_form_slot(), this);
    auto status = deliver_key_now(stroke);
    current_input_form_slot() = previous;
    return status;
}

// The user control that takes Alt+key as one of its access keys: the first visible and enabled one
// in the form's order.
UserControl* Form::access_key_owner(const KeyStroke& stroke) const {
    // Only Alt without Ctrl counts, and Shift is allowed. With no character, a digit or letter
    // virtual key stands for itself; Alt+A with virtual key u'A' gives key 'A'.
    if (!has(stroke.modifiers, KeyModifier::Alt) || has(stroke.modifiers, KeyModifier::Ctrl)) return nullptr;
    char16_t key = stroke.character;
    if (key == 0 && ((stroke.virtual_key >= u'0' && stroke.virtual_key <= u'9') ||
                     (stroke.virtual_key >= u'A' && stroke.virtual_key <= u'Z')))
        key = char16_t(stroke.virtual_key);
    for (Control* c : all_controls()) {
        // Hidden or disabled controls, and ActiveX controls that are not user controls, are passed
        // over.
        if (c->kind() != ControlKind::ActiveX || !c->effective_visible() || !c->effective_enabled()) continue;
        UserControl* uc = static_cast<ActiveXControl*>(c)->user_control();
        if (uc && uc->has_access_key(key)) return uc;
    }
    return nullptr;
}

core::Status Form::deliver_key_now(const KeyStroke& stroke) {
    bool plain = !has(stroke.modifiers, KeyModifier::Ctrl) && !has(stroke.modifiers, KeyModifier::Alt);
    // A plain Tab or Shift+Tab moves the focus and goes no further.
    if (stroke.virtual_key == VK_TAB && plain)
        return has(stroke.modifiers, KeyModifier::Shift) ? focus_previous() : focus_next();
    if (UserControl* owner = access_key_owner(stroke)) {
        // Makes the same choice of character or virtual key that access_key_owner made.
        char16_t key = stroke.character ? stroke.character : char16_t(stroke.virtual_key);
        return owner->access_key_press(std::int16_t(key));
    }
    if (Control* target = focused_control()) FK_TRY(target->on_key(stroke));
    // focused_control is read again because the key's handlers may have moved or cleared the
    // focus.
    if (Control* target = focused_control()) return target->on_key_up(stroke);
    return {};
}

// The form's KeyDown handlers can change both values through the by-ref variants. A value that no
// longer converts to a 16-bit integer leaves the original in place.
core::Status Form::preview_key_down(std::int16_t& key_code, std::int16_t& shift) {
    com::Variant code(key_code), mask(shift);
    std::vector<com::Variant> args{com::Variant::by_ref(code), com::Variant::by_ref(mask)};
    FK_TRY(raise_event(u"KeyDown", event_id::KeyDown, args));
    key_code = code.to_i2().value_or(key_code);
    shift = mask.to_i2().value_or(shift);
    return {};
}

core::Status Form::preview_key_press(std::int16_t& key_ascii) {
    com::Variant ascii(key_ascii);
    std::vector<com::Variant> args{com::Variant::by_ref(ascii)};
    FK_TRY(raise_event(u"KeyPress", event_id::KeyPress, args));
    // A KeyAscii that no longer converts to a 16-bit integer leaves the original in place.
    key_ascii = ascii.to_i2().value_or(key_ascii);
    return {};
}

std::vector<Form*> Form::open_forms() {
    // Returns a copy, so callers can show or unload forms while they iterate over it.
    return shown_forms();
}
Form* Form::active_form() {
    // The form shown first most recently among those still shown, since a repeated show does not
    // move a form to the back.
    return shown_forms().empty() ? nullptr : shown_forms().back();
}

// Does nothing for a form; its window comes from FormWindow::create in show and open_window.
core::Status Form::create_window(win::HWND) {
    return {};
}

Control& Form::adopt_into(Control& parent, std::unique_ptr<Control> control) {
    return parent.adopt_child(std::move(control));
}

// Modal on a form already shown fails with FormAlreadyDisplayed, and a modeless show of a shown
// form only opens the window and raises Activate again. The first show registers the form, creates
// the hidden window, raises Load and shows the ActiveX controls. The focus goes to the first
// control in tab order only on the first show, and only if no handler already set it.
core::Status Form::show(ShowMode mode) {
    if (mode == ShowMode::Modal && m_shown) return runtime_error(ErrNumber::FormAlreadyDisplayed);
    bool first = !m_shown;
    if (first) {
        m_shown = true;
        shown_forms().push_back(this);
        // The window exists (hidden) before the controls show: windowed controls go into it.
        if (has_own_window() && !m_window) m_window = FK_TRY(FormWindow::create(*this));
        FK_TRY(raise_event(u"Load", 1));
        for (Control* c : all_controls())
            if (c->kind() == ControlKind::ActiveX) FK_TRY(static_cast<ActiveXControl*>(c)->show());
    }
    // A Load handler that unloaded the form leaves m_shown false, so no window is opened.
    if (m_shown) FK_TRY(open_window());
    FK_TRY(raise_event(u"Activate", 2));
    if (first && !m_focus->focused()) FK_TRY(m_focus->focus_first());
    if (mode == ShowMode::Modal) {
        // Without a runner the form stays shown, as a modeless form, and the call reports
        // E_NOTIMPL.
        if (!modal_runner()) return core::Error{core::E_NOTIMPL, u"Modal forms need the window layer"};
        return modal_runner()(*this, m_impl->modal);
    }
    return {};
}

core::Status Form::unload() {
    // Unloading a form that is not shown does nothing. Any nonzero Cancel from the Unload handler
    // keeps the form shown; otherwise the form leaves the shown list and its window is hidden, and
    // its controls remain.
    if (!m_shown) return {};
    std::int16_t cancel = 0;
    com::Variant value(cancel);
    std::vector<com::Variant> args{com::Variant::by_ref(value)};
    FK_TRY(raise_event(u"Unload", 3, args));
    if (value.to_i2().value_or(0) != 0) return {};
    m_shown = false;
    auto& forms = shown_forms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    close_window();
    return {};
}

core::Status Form::read_properties(com::PropertyBag& bag) {
    // Each property falls back to a default when the bag lacks it: the current caption,
    // ButtonFace, False, border style 2 and the current font. A Font value that is not a StdFont
    // leaves the font unchanged.
    m_caption = FK_TRY(FK_TRY(bag.read(u"Caption", com::Variant(m_caption))).to_string());
    m_back_color = FK_TRY(colour_of(FK_TRY(bag.read(u"BackColor", com::Variant(std::uint32_t(core::syscolour::ButtonFace))))));
    m_key_preview = FK_TRY(FK_TRY(bag.read(u"KeyPreview", com::Variant(false))).to_bool());
    m_border_style =
        FormBorderStyle(FK_TRY(FK_TRY(bag.read(u"BorderStyle", com::Variant(std::int16_t(2)))).to_i2()));
    auto font = FK_TRY(bag.read(u"Font", com::Variant(com::ComPtr<com::IDispatch>(m_font.get()))));
    if (auto f = com::StdFont::from(font.unknown())) m_font = f;
    return {};
}

core::Status Form::write_properties(com::PropertyBag& bag) {
    // Each value is written along with a default: the name for Caption, ButtonFace, False, 2, and
    // a fresh StdFont for Font.
    FK_TRY(bag.write(u"Caption", com::Variant(m_caption), com::Variant(name())));
    FK_TRY(bag.write_colour(u"BackColor", m_back_color, core::syscolour::ButtonFace));
    FK_TRY(bag.write(u"KeyPreview", com::Variant(m_key_preview), com::Variant(false)));
    FK_TRY(
        bag.write(u"BorderStyle", com::Variant(std::int16_t(m_border_style)), com::Variant(std::int16_t(2))));
    auto standard = com::StdFont::create();
    FK_TRY(bag.write(u"Font", com::Variant(com::ComPtr<com::IDispatch>(m_font.get())),
                     com::Variant(com::ComPtr<com::IDispatch>(standard.get()))));
    return {};
}

core::Status Form::render(gdi::Surface& target, win::POINT origin) {
    return render_form(*this, target, origin);
}

Form* Form::input_form() {
    // Null when no key is being delivered through send_key or deliver_key.
    return current_input_form_slot();
}

} // namespace fk::vb
