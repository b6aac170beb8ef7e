/*
 * Hosts a COM object as a form control in one of two ways. An object exposing IUserControl gets a
 * runtime-drawn surface, and any other object may get a window of its own from the registered
 * windowed-site factory; siting requires IDispatch either way. Visibility changes and showing go
 * through follow_window, which creates, removes or repositions that window, placing it inside a
 * clip window when containers between the control and the form bound it. The site_* methods carry
 * the object's calls back to the host: ambient properties, events, focus and Tab. Properties
 * persist through the user control or IPersistPropertyBag.
 */
#include "platform/runtime/controls/ActiveXControl.h"

#include "platform/automation/ModuleLoader.h"
#include "platform/automation/PersistInterfaces.h"
#include "platform/runtime/controls/FormRenderer.h"
#include "platform/core/SystemColors.h"
#include "platform/runtime/controls/EventCall.h"
#include "platform/runtime/controls/FocusManager.h"
#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/RuntimeError.h"
#include "platform/runtime/controls/UserControl.h"
#include "platform/runtime/controls/UserControlSurface.h"
#include "platform/window/WinUser.h"

#include <algorithm>
#include <cstdio>

namespace fk::vb {

// Starts null; while no factory is set, objects that are not user controls stay windowless.
WindowedSiteFactory& windowed_site_factory() {
    static WindowedSiteFactory factory = nullptr;
    return factory;
}

namespace {

// HIMETRIC (hundredths of a millimetre) to twips.
int twips_of_himetric(std::int32_t himetric) {
    // 2540 HIMETRIC and 1440 twips are both one inch, and adding 1270 rounds to the nearest twip:
    // 1000 gives (1440000 + 1270) / 2540 = 567. The 64-bit product keeps large extents from
    // overflowing.
    return int((std::int64_t(himetric) * 1440 + 1270) / 2540);
}

// Prefers the description the object filled in; with none, the Error carries only the code.
core::Status status_of(core::HRESULT hr, const core::Error& error) {
    if (core::SUCCEEDED(hr)) return {};
    if (!error.description.empty()) return error;
    return core::Error::from(hr);
}

} // namespace

ActiveXControl::ActiveXControl(com::ComPtr<com::IUnknown> object, core::String class_name, core::String name)
    : Control(ControlKind::ActiveX, std::move(class_name), std::move(name)), m_object(std::move(object)) {
    // Both interfaces are queried once here; site() rejects the object when IDispatch is missing.
    m_dispatch = m_object.query<com::IDispatch>();
    if (auto uc = m_object.query<IUserControl>()) m_user_control = uc->user_control();
}

// Tears down in reverse of site(): first the window, then the surface, the container link, and
// finally the site itself.
ActiveXControl::~ActiveXControl() {
    detach_window();
    if (m_user_control) {
        m_user_control->destroy_surface();
        m_user_control->surface().link_container(nullptr);
        (void)m_user_control->set_site(nullptr); // unsiting cannot fail: only siting constructs
    }
}

core::Result<std::unique_ptr<ActiveXControl>> ActiveXControl::create(core::StringView prog_id,
                                                                     core::String name) {
    auto object = com::ModuleLoader::instance().create_instance_by_progid(prog_id);
    // The loader's error code and description are passed on unchanged.
    if (!object) return core::Error{object.error().code, object.error().description};
    return site(object.release_value(), core::String(prog_id), std::move(name));
}

core::Result<std::unique_ptr<ActiveXControl>>
ActiveXControl::site(com::ComPtr<com::IUnknown> object, core::String class_name, core::String name) {
    // A null object fails as ObjectNotSet, and one without IDispatch fails as CannotCreateObject.
    if (!object) return runtime_error(ErrNumber::ObjectNotSet);
    std::unique_ptr<ActiveXControl> control(
        new ActiveXControl(std::move(object), std::move(class_name), std::move(name)));
    if (!control->m_dispatch) return runtime_error(ErrNumber::CannotCreateObject);
    if (auto* uc = control->m_user_control) {
        // The surface is linked and the control sited before its size is read. The size from Width
        // and Height then becomes this control's geometry.
        uc->surface().link_container(control.get());
        FK_TRY(uc->set_site(control.get()));
        control->set_geometry_fields(0, 0, uc->Width(), uc->Height());
    } else if (WindowedSiteFactory factory = windowed_site_factory()) {
        auto windowed = factory(control->m_object.get(), *control);
        // E_NOINTERFACE from the factory leaves the control windowless without failing; any other
        // error fails the siting.
        if (windowed)
            control->m_windowed = windowed.release_value();
        else if (windowed.error().code != core::E_NOINTERFACE)
            return core::Error{windowed.error().code, windowed.error().description};
    }
    return control;
}

bool ActiveXControl::is_container() const {
    return m_user_control && m_user_control->class_info().container;
}

// The user control's own surface children come first, followed by the controls placed inside this
// one.
std::vector<Control*> ActiveXControl::focus_children() const {
    std::vector<Control*> out;
    if (m_user_control) out = m_user_control->surface().children();
    auto contained = children();
    out.insert(out.end(), contained.begin(), contained.end());
    return out;
}

core::Status ActiveXControl::move(int left, int top, int width, int height) {
    FK_TRY(Control::move(left, top, width, height));
    if (m_user_control) FK_TRY(m_user_control->set_size_twips(width, height));
    // Only a window that already exists is moved; site_position gives its rectangle in clip-window
    // coordinates.
    if (m_windowed && m_windowed->window()) FK_TRY(m_windowed->move(site_position()));
    return {};
}

core::Status ActiveXControl::set_visible(bool visible) {
    FK_TRY(Control::set_visible(visible));
    // Shows the surface only when both the requested state and effective_visible() allow it.
    if (m_user_control) return m_user_control->show_surface(visible && effective_visible());
    if (m_windowed) return follow_window();
    return {};
}

core::Status ActiveXControl::show() {
    if (m_user_control) return m_user_control->show_surface(effective_visible());
    if (m_windowed) return follow_window();
    return {};
}

// Intersects the form-pixel rectangles of every container between this control and its form. A
// control placed straight on the form gets no clip.
std::optional<win::RECT> ActiveXControl::clip_rect() const {
    std::optional<win::RECT> clip;
    for (Control* c = container(); c && c->kind() != ControlKind::Form; c = c->container()) {
        win::RECT const r = form_pixel_rect(*c);
        if (!clip)
            clip = r;
        else
            clip = win::RECT{std::max(clip->left, r.left), std::max(clip->top, r.top),
                             std::min(clip->right, r.right), std::min(clip->bottom, r.bottom)};
    }
    if (clip) {
        // Disjoint containers leave right below left: {0,0,100,100} and {150,0,200,100} give left
        // 150 and right 100, which becomes an empty rectangle at 150.
        clip->right = std::max(clip->right, clip->left);
        clip->bottom = std::max(clip->bottom, clip->top);
    }
    return clip;
}

core::Status ActiveXControl::follow_window() {
    if (!m_windowed) return {};
    Form* f = form();
    // The clip window follows the containers first; when no clip applies, it is placed at an empty
    // rectangle.
    if (m_clip) m_clip->place(clip_rect().value_or(win::RECT{}));
    // A window is wanted only while the form is shown and has a window, and the control is
    // effectively visible.
    bool const wanted = f && f->is_shown() && f->window() && effective_visible();
    if (wanted && !m_windowed->window()) {
        FK_TRY(m_windowed->activate());
    } else if (!wanted && m_windowed->window()) {
        FK_TRY(m_windowed->deactivate());
    } else if (wanted) {
        FK_TRY(m_windowed->move(site_position()));
    }
    // set_hwnd runs on every path, mirroring whatever window the object now has.
    set_hwnd(m_windowed->window());
    return {};
}

void ActiveXControl::detach_window() {
    if (!m_windowed) return;
    m_windowed->detach();
    m_windowed.reset();
    m_clip.reset();
    set_hwnd(nullptr);
}

core::Status ActiveXControl::init_properties() {
    if (m_user_control) return m_user_control->init_new();
    if (!m_windowed) return {};
    auto persist = m_object.query<com::IPersistPropertyBag>();
    if (!persist) return {};
    FK_TRY(core::Status(persist->InitNew()));
    // A new control takes the size it asks for (its extent, saved as _ExtentX and _ExtentY).
    com::PropertyBag bag;
    core::Error error;
    if (core::SUCCEEDED(persist->Save(bag, &error))) {
        auto const x = bag.read(u"_ExtentX", com::Variant(std::int32_t(0)));
        auto const y = bag.read(u"_ExtentY", com::Variant(std::int32_t(0)));
        std::int32_t const cx = x ? x->to_i4().value_or(0) : 0, cy = y ? y->to_i4().value_or(0) : 0;
        // Both extents must be positive: _ExtentX 2540 and _ExtentY 1270 resize the control to
        // 1440 by 720 twips at its current position.
        if (cx > 0 && cy > 0) FK_TRY(move(left(), top(), twips_of_himetric(cx), twips_of_himetric(cy)));
    }
    return {};
}

core::Status ActiveXControl::read_properties(com::PropertyBag& bag) {
    if (m_user_control) return m_user_control->load(bag);
    if (!m_windowed) return {};
    auto persist = m_object.query<com::IPersistPropertyBag>();
    if (!persist) return {};
    core::Error error;
    // A failed Load returns the object's own error text when it gave one.
    return status_of(persist->Load(bag, &error), error);
}

core::Status ActiveXControl::write_properties(com::PropertyBag& bag) {
    if (m_user_control) return m_user_control->save(bag);
    if (!m_windowed) return {};
    auto persist = m_object.query<com::IPersistPropertyBag>();
    if (!persist) return {};
    core::Error error;
    return status_of(persist->Save(bag, &error), error);
}

core::Status ActiveXControl::on_got_focus() {
    FK_TRY(Control::on_got_focus());
    // Moves system focus into the object's window only when it is not there already.
    if (m_windowed && m_windowed->window() && win::GetFocus() != m_windowed->window())
        win::SetFocus(m_windowed->window());
    return {};
}

core::Status ActiveXControl::on_lost_focus() {
    if (win::HWND own = m_windowed ? m_windowed->window() : nullptr) {
        win::HWND const focus = win::GetFocus();
        Form* f = form();
        // Focus still on the object's window, or on one of its children, is handed back to the
        // form's window.
        if (f && f->window() && focus && (focus == own || win::IsChild(own, focus))) win::SetFocus(f->window());
    }
    return Control::on_lost_focus();
}

// Returns the form's window when no clip applies, or otherwise a clip window made once on first
// use. Returns null when the form has no window or the clip window cannot be made.
win::HWND ActiveXControl::site_parent_window() {
    Form* f = form();
    if (!f || !f->window()) return nullptr;
    auto const clip = clip_rect();
    if (!clip) return f->window();
    if (!m_clip) {
        auto made = ClipWindow::create(f->window(), *clip);
        if (!made) return nullptr;
        m_clip = made.release_value();
    }
    return m_clip->hwnd();
}

win::RECT ActiveXControl::site_position() {
    win::RECT r = form_pixel_rect(*this);
    // Shifted into the clip window's coordinates: a control at left 120, top 40 inside a clip at
    // 100, 30 gets 20, 10.
    if (auto const clip = clip_rect()) r = {r.left - clip->left, r.top - clip->top, r.right - clip->left, r.bottom - clip->top};
    return r;
}

core::Result<com::Variant> ActiveXControl::site_ambient(std::u16string_view name) {
    return ambient(name);
}

void ActiveXControl::site_event(std::u16string_view name, com::DISPID id, std::vector<com::Variant>& args) {
    event_raised(name, id, args);
}

void ActiveXControl::site_property_changed() {
    if (Form* f = form()) f->set_changed(true);
}

void ActiveXControl::site_focus_changed(bool got_focus) {
    if (got_focus) (void)request_focus(); // the form's focus follows; a refused move keeps it where it is
}

bool ActiveXControl::site_dialog_key(win::UINT virtual_key, bool shift) {
    Form* f = form();
    // Only Tab is taken, with or without Shift, and only on a form. The key goes to the form's key
    // target, and true is returned even when delivery fails.
    if (!f || virtual_key != win::VK_TAB) return false;
    KeyStroke stroke{std::uint16_t(virtual_key), u'\t', shift ? KeyModifier::Shift : KeyModifier::None};
    // A failure inside a person's input has no caller to report to: it goes to standard error.
    if (auto const moved = f->key_target().deliver_key(stroke); !moved)
        std::fprintf(stderr, "formkit: %s\n", core::to_utf8(moved.error().description).c_str());
    return true;
}

core::Result<com::Variant> ActiveXControl::ambient(core::StringView name) {
    Form* f = form();
    // DisplayName and UserMode answer without a form, UserMode then being true. Every other name
    // needs a form, and unknown names give DISP_E_MEMBERNOTFOUND.
    if (com::names_equal(name, u"DisplayName")) return com::Variant(display_name());
    if (com::names_equal(name, u"UserMode")) return com::Variant(f ? f->user_mode() : true);
    if (!f) return core::Error::from(core::DISP_E_MEMBERNOTFOUND);
    if (com::names_equal(name, u"Font")) return com::Variant(com::ComPtr<com::IDispatch>(f->font().get()));
    if (com::names_equal(name, u"BackColor")) return com::Variant(f->back_color());
    // ForeColor is the system button-text colour, not a form setting.
    if (com::names_equal(name, u"ForeColor")) return com::Variant(std::uint32_t(core::syscolour::ButtonText));
    if (com::names_equal(name, u"ScaleUnits")) return com::Variant(u"Twip");
    return core::Error::from(core::DISP_E_MEMBERNOTFOUND);
}

void ActiveXControl::property_changed(core::StringView key) {
    if (Form* f = form()) f->report_property_changed(*this, key);
}

std::vector<com::ComPtr<com::IDispatch>> ActiveXControl::contained_controls() {
    std::vector<com::ComPtr<com::IDispatch>> out;
    for (Control* child : children())
        out.emplace_back(child->dispatch());
    return out;
}

win::HWND ActiveXControl::container_window() {
    return container() ? container()->hwnd() : nullptr;
}

void ActiveXControl::event_raised(core::StringView name, com::DISPID id, std::vector<com::Variant>& args) {
    // A form in design mode runs no code of its own: the control's events go nowhere.
    if (Form* f = form(); f && !f->user_mode()) return;
    // A notification has no caller to return to: a failing handler of the host is the host's.
    (void)raise_event(name, id, args);
}

core::Status ActiveXControl::request_focus() {
    Form* f = form();
    // A control that is not on a form cannot take focus and fails with InvalidProcedureCall.
    if (!f) return runtime_error(ErrNumber::InvalidProcedureCall);
    return f->set_focus(*this);
}

core::Status ActiveXControl::ambient_changed(core::StringView name) {
    // Only user controls react to ambient changes.
    if (m_user_control) return m_user_control->ambient_changed(name);
    return {};
}

core::Status ActiveXControl::on_mouse(MouseAction action, std::int16_t button, std::int16_t shift, int x,
                                      int y) {
    // Mouse and click input reaches only user-control surfaces; for other objects it is ignored
    // and reported as success.
    if (!m_user_control) return {};
    return m_user_control->surface_mouse(action, button, shift, x, y);
}

core::Status ActiveXControl::on_click(int, int) {
    if (!m_user_control) return {};
    return m_user_control->surface_click();
}

core::Status ActiveXControl::on_double_click(int, int) {
    if (!m_user_control) return {};
    return m_user_control->surface_double_click();
}

} // namespace fk::vb
