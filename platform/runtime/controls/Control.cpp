/*
 * Implements the base of every control: geometry in twips, its place in the container tree,
 * enabled and visible state with focus hand-off, event raising, and property persistence through
 * the control's own dispatch table. Each control creates one extender object (Control::Dispatch)
 * on first use. The extender answers the extender members itself and passes everything else to the
 * control's own table or own dispatch. It holds a raw pointer, so the destructor detaches it and
 * later calls fail with an object-not-set error. Geometry setters go through move, which checks
 * sizes before storing them.
 */
#include "platform/runtime/controls/Control.h"

#include "platform/automation/ComObject.h"
#include "platform/automation/TablePersistence.h"
#include "platform/gdi/Desktop.h"
#include "platform/runtime/controls/EventCall.h"
#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/IntrinsicKeys.h"
#include "platform/runtime/controls/RuntimeError.h"

#include <algorithm>
#include <cmath>

namespace fk::vb {

namespace {

// Extender members live in their own id range, so that they never meet a control's own ids.
constexpr com::DISPID kExtenderBase = 0x7FF00000;

// The ids run on consecutively from kExtenderBase. Invoke recognises extender ids by the range
// kExtenderBase to kContainer, so kContainer must stay the last member.
enum ExtenderId : com::DISPID {
    kName = kExtenderBase,
    kIndex,
    kLeft,
    kTop,
    kWidth,
    kHeight,
    kTabIndex,
    kTabStop,
    kVisible,
    kCausesValidation,
    kParent,
    kContainer,
};

} // namespace

// The extender object of a control: extender members, then the control's own. It holds the control
// weakly: once the control is destroyed every call fails.
class Control::Dispatch final : public com::ComObject<Control::Dispatch, com::IDispatch> {
public:
    explicit Dispatch(Control* control) : m_control(control) {}
    void detach() { m_control = nullptr; }

    // The extender table is tried only for a single name, so a lookup that also carries argument
    // names always goes to the control's own members. After that come the own table and then the
    // own dispatch.
    com::HRESULT GetIDsOfNames(std::span<const std::u16string> names, com::DISPID* ids) override {
        if (!m_control) return core::CTL_E_OBJECTVARIABLENOTSET;
        if (names.empty()) return core::E_INVALIDARG;
        if (names.size() == 1 && extender_table().ids_of_names(names, ids) == core::S_OK) return core::S_OK;
        if (auto* table = m_control->own_table()) return table->ids_of_names(names, ids);
        if (auto* own = m_control->own_dispatch()) return own->GetIDsOfNames(names, ids);
        // When nothing can resolve the names, every requested id is set to DISPID_UNKNOWN.
        for (std::size_t i = 0; i < names.size(); ++i)
            ids[i] = com::DISPID_UNKNOWN;
        return core::DISP_E_UNKNOWNNAME;
    }

    com::HRESULT Invoke(com::DISPID id, com::WORD flags, com::DispParams& params, com::Variant* result,
                        com::ExcepInfo* excep) override {
        if (!m_control)
            return com::raise_exception(excep, core::Error::from(core::CTL_E_OBJECTVARIABLENOTSET));
        if (id >= kExtenderBase && id <= kContainer)
            return extender_table().invoke(*m_control, id, flags, params, result, excep);
        if (auto* table = m_control->own_table())
            return table->invoke(m_control->own_object(), id, flags, params, result, excep);
        if (auto* own = m_control->own_dispatch()) return own->Invoke(id, flags, params, result, excep);
        return core::DISP_E_MEMBERNOTFOUND;
    }

    // Type information describes only the own table or own dispatch, never the extender members.
    // When there is neither, out is cleared and E_NOTIMPL is returned.
    com::HRESULT GetTypeInfo(std::shared_ptr<const com::InterfaceDescription>* out) override {
        if (!out) return core::E_POINTER;
        if (m_control && m_control->own_table()) {
            *out = m_control->own_table()->interface_description();
            return core::S_OK;
        }
        if (m_control && m_control->own_dispatch()) return m_control->own_dispatch()->GetTypeInfo(out);
        out->reset();
        return core::E_NOTIMPL;
    }

private:
    static const com::DispatchTable<Control>& extender_table();
    Control* m_control;
};

namespace {

// A null control becomes a Variant holding a null dispatch pointer rather than an error.
core::Result<com::Variant> dispatch_of(Control* control) {
    if (!control) return com::Variant(com::ComPtr<com::IDispatch>());
    return com::Variant(com::ComPtr<com::IDispatch>(control->dispatch()));
}

} // namespace

const com::DispatchTable<Control>& Control::Dispatch::extender_table() {
    static const auto* table = [] {
        auto* t = new com::DispatchTable<Control>(u"Extender", {});
        t->property(u"Name", kName, com::VT_BSTR, [](Control& c) { return c.name(); });
        // A negative index marks a control outside a control array, and reading Index then raises
        // an error.
        t->property(u"Index", kIndex, com::VT_I2, [](Control& c) -> core::Result<std::int16_t> {
            if (c.index() < 0) return runtime_error(ErrNumber::ObjectNotAnArray);
            return std::int16_t(c.index());
        });
        auto geometry = [](auto read, auto write) { return std::pair{read, write}; };
        (void)geometry;
        // Each geometry setter passes the other three current values to the virtual move.
        // Overrides and their size checks therefore see every change.
        t->property(
            u"Left", kLeft, com::VT_I4, [](Control& c) { return std::int32_t(c.left()); },
            +[](Control& c, std::int32_t v) { return c.move(v, c.top(), c.width(), c.height()); });
        t->property(
            u"Top", kTop, com::VT_I4, [](Control& c) { return std::int32_t(c.top()); },
            +[](Control& c, std::int32_t v) { return c.move(c.left(), v, c.width(), c.height()); });
        t->property(
            u"Width", kWidth, com::VT_I4, [](Control& c) { return std::int32_t(c.width()); },
            +[](Control& c, std::int32_t v) { return c.move(c.left(), c.top(), v, c.height()); });
        t->property(
            u"Height", kHeight, com::VT_I4, [](Control& c) { return std::int32_t(c.height()); },
            +[](Control& c, std::int32_t v) { return c.move(c.left(), c.top(), c.width(), v); });
        t->property(
            u"TabIndex", kTabIndex, com::VT_I2, [](Control& c) { return std::int16_t(c.tab_index()); },
            +[](Control& c, std::int16_t v) { c.set_tab_index(v); });
        t->property(
            u"TabStop", kTabStop, com::VT_BOOL, [](Control& c) { return c.tab_stop(); },
            +[](Control& c, bool v) { c.set_tab_stop(v); });
        t->property(
            u"Visible", kVisible, com::VT_BOOL, [](Control& c) { return c.visible(); },
            +[](Control& c, bool v) { return c.set_visible(v); });
        t->property(
            u"CausesValidation", kCausesValidation, com::VT_BOOL,
            [](Control& c) { return c.causes_validation(); },
            +[](Control& c, bool v) { c.set_causes_validation(v); });
        // Parent is the form at the root of the containers; Container is the direct container, and
        // it is null-valued at the root.
        t->property(u"Parent", kParent, com::VT_DISPATCH, [](Control& c) { return dispatch_of(c.form()); });
        t->property(u"Container", kContainer, com::VT_DISPATCH,
                    [](Control& c) { return dispatch_of(c.container()); });
        return t;
    }();
    return *table;
}

Control::Control(ControlKind kind, core::String class_name, core::String name)
    : m_kind(kind), m_class_name(std::move(class_name)), m_name(std::move(name)) {}

// The extender can outlive the control through COM references. Once detached, its calls fail
// instead of reaching the destroyed control.
Control::~Control() {
    if (m_dispatch) m_dispatch->detach();
}

com::IDispatch* Control::dispatch() {
    // The extender is created on first use and kept, so every caller gets the same object.
    if (!m_dispatch) m_dispatch = com::make_com<Dispatch>(this);
    return m_dispatch.get();
}

core::String Control::display_name() const {
    if (m_index < 0) return m_name;
    // A member of a control array reads as Name(Index), e.g. Check1(2).
    return m_name + u"(" + core::from_utf8(std::to_string(m_index)) + u")";
}

// Walks up to the root container. The root counts only if it is a Form, so a control in a tree
// without a form gets null.
Form* Control::form() const {
    const Control* c = this;
    while (c->m_container)
        c = c->m_container;
    if (c->m_kind != ControlKind::Form) return nullptr;
    return static_cast<Form*>(const_cast<Control*>(c));
}

std::vector<Control*> Control::children() const {
    std::vector<Control*> out;
    for (const auto& child : m_children)
        out.push_back(child.get());
    return out;
}

bool Control::is_valid_width(int width) {
    // Drawing surfaces are allocated at the control's size: a size beyond any screen would cost
    // memory out of proportion to what can be seen, so it is refused as an invalid value.
    return width >= 0 && width / twips_per_pixel_x() <= max_size_pixels;
}

bool Control::is_valid_height(int height) {
    return height >= 0 && height / twips_per_pixel_y() <= max_size_pixels;
}

core::Status Control::move(int left, int top, int width, int height) {
    // Validation comes first, so a rejected size leaves all four fields unchanged.
    if (!is_valid_width(width) || !is_valid_height(height)) return runtime_error(ErrNumber::InvalidPropertyValue);
    set_geometry_fields(left, top, width, height);
    return {};
}

void Control::set_geometry_fields(int left, int top, int width, int height) {
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
}

core::Status Control::set_visible(bool visible) {
    m_visible = visible;
    // A hidden control keeps no focus (a hidden form keeps its own focus for when it shows again).
    if (Form* f = visible ? nullptr : form(); f && f != this) return f->focus_leave_unusable();
    return {};
}

core::Status Control::set_enabled(bool enabled) {
    // Controls without an Enabled property refuse the call.
    if (!has_enabled()) return runtime_error(ErrNumber::PropertyOrMethodNotSupported);
    m_enabled = enabled;
    // A disabled control keeps no focus: it passes it on, as a person would expect.
    if (Form* f = enabled ? nullptr : form(); f && f != this) return f->focus_leave_unusable();
    return {};
}

core::Status Control::set_mouse_pointer(std::int16_t pointer) {
    // Accepts 0 through 15 and 99; any other value is invalid.
    if ((pointer < 0 || pointer > 15) && pointer != 99) return runtime_error(ErrNumber::InvalidPropertyValue);
    m_mouse_pointer = pointer;
    return {};
}

bool Control::effective_enabled() const {
    // A control is effectively disabled when it or any container up to the root is disabled;
    // effective_visible walks the same way.
    for (const Control* c = this; c; c = c->m_container)
        if (!c->m_enabled) return false;
    return true;
}

bool Control::effective_visible() const {
    for (const Control* c = this; c; c = c->m_container)
        if (!c->m_visible) return false;
    return true;
}

core::Status Control::raise(EventCall& call) {
    // Handlers may add handlers; iterate over a snapshot of the count.
    for (std::size_t i = 0, n = m_handlers.size(); i < n; ++i)
        FK_TRY(m_handlers[i](*this, call));
    // The form hears the event only after every handler has succeeded, and only when
    // m_reports_to_form is set.
    if (m_reports_to_form)
        if (Form* f = form()) f->report_event(*this, call);
    return {};
}

void Control::on(core::String event_name, std::function<core::Status(EventCall& call)> handler) {
    add_event_handler(
        [name = std::move(event_name), handler = std::move(handler)](Control&, EventCall& call) {
            // Names are compared with com::names_equal, so this handler lets other events pass
            // untouched.
            if (!com::names_equal(call.name, name)) return core::Status();
            return handler(call);
        });
}

core::Status Control::raise_event(core::StringView name, com::DISPID id, std::vector<com::Variant>& args) {
    // Args are moved into the call and moved back afterwards, so changes that handlers make
    // through by-reference arguments reach the caller even when raising fails.
    EventCall call{core::String(name), id, std::move(args)};
    auto status = raise(call);
    args = std::move(call.args);
    return status;
}

core::Status Control::raise_event(core::StringView name, com::DISPID id) {
    std::vector<com::Variant> none;
    return raise_event(name, id, none);
}

core::Status Control::on_got_focus() {
    return raise_event(u"GotFocus", -1001);
}
core::Status Control::on_lost_focus() {
    return raise_event(u"LostFocus", -1002);
}

core::Result<bool> Control::on_validate() {
    // Cancel is passed by reference: a handler that sets it true refuses the focus change. A value
    // that does not convert to a boolean counts as false.
    com::Variant cancel(false);
    std::vector<com::Variant> args{com::Variant::by_ref(cancel)};
    FK_TRY(raise_event(u"Validate", -1003, args));
    return cancel.to_bool().value_or(false);
}

core::Status Control::on_key_up(const KeyStroke& stroke) {
    // Controls that cannot take the focus get no KeyUp processing.
    if (!can_take_focus()) return {};
    return run_key_up(*this, stroke);
}

core::Status Control::read_properties(com::PropertyBag& bag) {
    // A control without an own table has nothing to load, and the call succeeds.
    if (const auto* table = own_table()) return com::load_properties(*table, own_object(), bag);
    return {};
}

core::Status Control::write_properties(com::PropertyBag& bag) {
    if (const auto* table = own_table()) return com::save_properties(*table, own_object(), bag);
    return {};
}

win::RECT Control::pixel_rect() const {
    return to_pixels(m_left, m_top, m_width, m_height);
}

int Control::to_pixels_x(double twips) {
    // Rounds to the nearest pixel: 100 twips at 15 per pixel is 6.67, which gives 7.
    return int(std::lround(twips / twips_per_pixel_x()));
}
int Control::to_pixels_y(double twips) {
    return int(std::lround(twips / twips_per_pixel_y()));
}

win::RECT Control::to_pixels(int left, int top, int width, int height) {
    int l = to_pixels_x(left), t = to_pixels_y(top);
    // Width and height are rounded on their own. At 15 twips per pixel, left 10 and width 10 give
    // right 2 (1+1), not the rounded far edge of 20 twips, which would be 1.
    return {l, t, l + to_pixels_x(width), t + to_pixels_y(height)};
}

Control& Control::adopt_child(std::unique_ptr<Control> child) {
    // The container pointer is set before the child is stored; from here on the container owns the
    // child.
    child->m_container = this;
    m_children.push_back(std::move(child));
    return *m_children.back();
}

std::unique_ptr<Control> Control::release_child(Control& child) {
    auto it =
        std::find_if(m_children.begin(), m_children.end(), [&](const auto& p) { return p.get() == &child; });
    // A control that is not a child returns null, and nothing changes.
    if (it == m_children.end()) return nullptr;
    auto owned = std::move(*it);
    m_children.erase(it);
    owned->m_container = nullptr;
    return owned;
}

void Control::bring_to(ZPosition position) {
    if (!m_container) return;
    auto& siblings = m_container->m_children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == this; });
    if (it == siblings.end()) return;
    auto self = std::move(*it);
    siblings.erase(it);
    // Front places the control last in its container's child list; any other position places it
    // first.
    if (position == ZPosition::Front)
        siblings.push_back(std::move(self));
    else
        siblings.insert(siblings.begin(), std::move(self));
}

void Control::destroy_window() {
    // Only clears the stored handle.
    m_hwnd = nullptr;
}

int Control::twips_per_pixel_x() {
    return gdi::screen_metrics().twips_per_pixel_x;
}
int Control::twips_per_pixel_y() {
    return gdi::screen_metrics().twips_per_pixel_y;
}

core::Status Control::on_click(int, int) {
    // Disabled or hidden controls, including those inside a disabled or hidden container, ignore
    // clicks.
    if (!effective_enabled() || !effective_visible()) return {};
    if (can_take_focus()) {
        if (Form* f = form(); f) {
            FK_TRY(f->set_focus(*this));
            if (f->focused_control() != this) return {}; // a refused Validate keeps the focus away
        }
    }
    return raise_event(u"Click", -600);
}

core::Status Control::on_double_click(int x, int y) {
    const auto* table = own_table();
    // Without a DblClick event in the own table, a double click acts as a single click.
    if (!table || !table->event(u"DblClick")) return on_click(x, y);
    if (!effective_enabled() || !effective_visible()) return {};
    return raise_event(u"DblClick", -601);
}

} // namespace fk::vb
