/*
 * Implements the runtime base of a user control. COM dispatch, type information and connection
 * points are forwarded to the class's dispatch table and event source. The container's lifecycle
 * calls (set_site, load, show_surface, set_size_twips, destroy_surface) become the derived class's
 * virtual notifications, and flags in Members make Construct, Initialize/Terminate and Show run
 * once per transition. The surface object holds the size in twips and the drawing state shared by
 * Line, Cls, Paint and the scale properties. Services such as Ambient, Extender, PropertyChanged
 * and RaiseEvent reach the container through the ControlSite given to set_site, and fall back to
 * defaults while there is none.
 */
#include "platform/runtime/controls/UserControl.h"

#include "platform/automation/PropertyBag.h"
#include "platform/automation/StdFont.h"
#include "platform/automation/TablePersistence.h"
#include "platform/core/SystemColors.h"
#include "platform/runtime/controls/ControlSite.h"
#include "platform/runtime/controls/LateBound.h"
#include "platform/runtime/controls/RuntimeError.h"
#include "platform/runtime/controls/UserControlSurface.h"

namespace fk::vb {

namespace {

// ISpecifyPropertyPages for a class that lists property pages; its identity is the control's.
class PageList final : public ISpecifyPropertyPages {
public:
    // Holds references, not copies, so owner and pages must outlive the object; here both belong
    // to the UserControl whose Members contains it.
    PageList(com::IUnknown& owner, const std::vector<PropertyPageClass>& pages)
        : m_owner(owner), m_pages(pages) {}
    // Forwarding QueryInterface and the reference counts to the owner makes this one COM identity
    // with the control, so querying it back for IUnknown yields the control, and the control's
    // lifetime covers it.
    com::HRESULT QueryInterface(const com::IID& iid, void** out) override {
        return m_owner.QueryInterface(iid, out);
    }
    com::ULONG AddRef() override { return m_owner.AddRef(); }
    com::ULONG Release() override { return m_owner.Release(); }
    // A null output fails with E_POINTER; otherwise the vector is replaced by the page class ids
    // in their declared order, e.g. two listed pages give exactly those two CLSIDs in that order.
    com::HRESULT GetPages(std::vector<core::CLSID>* pages) override {
        if (!pages) return core::E_POINTER;
        pages->clear();
        for (const PropertyPageClass& page : m_pages)
            pages->push_back(page.clsid);
        return core::S_OK;
    }

private:
    com::IUnknown& m_owner;
    const std::vector<PropertyPageClass>& m_pages;
};

} // namespace

struct UserControl::Members {
    // All flags start false, so the first construct, siting and visible show each do their
    // one-time work.
    Members(com::IUnknown& owner, const std::vector<PropertyPageClass>& pages) : page_list(owner, pages) {}
    // Set before Construct runs, so Construct runs at most once even when it fails.
    bool constructed = false;
    // True from the Initialize call in set_site until the Terminate call in destroy_surface.
    bool initialized = false;
    // Set at the first visible show; from then on a load or a size change also repaints.
    bool shown = false;
    PageList page_list;
    core::String access_keys;
};

// Member order matters: m_members takes m_info.property_pages by reference and m_surface reads the
// class info for its names, so both are built after m_info.
UserControl::UserControl(UserControlClassInfo info, const com::DispatchTableCore& table, void* self)
    : m_info(std::move(info)), m_table(table), m_self(self),
      m_members(std::make_unique<Members>(*unknown(), m_info.property_pages)),
      m_surface(std::make_unique<UserControlSurface>(*this)), m_events(table.events_iid()) {
    // A surface without a window only records its rectangle, which cannot fail.
    (void)m_surface->move(0, 0, 2880, 1455);
}

UserControl::~UserControl() = default;

com::HRESULT UserControl::GetIDsOfNames(std::span<const std::u16string> names, com::DISPID* ids) {
    return m_table.ids_of_names(names, ids);
}

com::HRESULT UserControl::Invoke(com::DISPID id, com::WORD flags, com::DispParams& params,
                                 com::Variant* result, com::ExcepInfo* excep) {
    // Keep the object alive through a call that may make the host release it.
    com::ComPtr<UserControl> keep(this);
    // The derived object m_self, not this, is passed, because the table's entries are called on
    // it.
    return m_table.invoke(m_self, id, flags, params, result, excep);
}

com::HRESULT UserControl::GetTypeInfo(std::shared_ptr<const com::InterfaceDescription>* out) {
    // A null output fails with E_POINTER; otherwise the table's interface description is shared.
    if (!out) return core::E_POINTER;
    *out = m_table.interface_description();
    return core::S_OK;
}

com::HRESULT UserControl::FindConnectionPoint(const com::IID& events_iid, com::IConnectionPoint** out) {
    return m_events.find(events_iid, out);
}

// Interfaces beyond those ComObject lists. The class's own dispatch id answers with IDispatch only
// when the table declares a non-null id. ISpecifyPropertyPages answers only when the class lists
// at least one page. Anything else gives null.
void* UserControl::query_extra(const com::IID& iid) {
    if (!m_table.interface_iid().is_null() && iid == m_table.interface_iid())
        return static_cast<com::IDispatch*>(this);
    if (iid == ISpecifyPropertyPages::iid && !m_info.property_pages.empty())
        return static_cast<ISpecifyPropertyPages*>(&m_members->page_list);
    return nullptr;
}

core::String UserControl::event_name(com::DISPID id) const {
    if (const auto* e = m_table.event(id)) return e->name;
    return {};
}

// The flag is set before Construct runs, so after a failure a later call returns success without
// retrying.
core::Status UserControl::construct() {
    if (m_members->constructed) return {};
    m_members->constructed = true;
    return Construct();
}

// A failing construct returns before the site is stored. Clearing the site with null leaves
// initialized set, so re-siting does not run Initialize again; only destroy_surface clears it.
core::Status UserControl::set_site(ControlSite* site) {
    if (site) FK_TRY(construct());
    m_site = site;
    if (site && !m_members->initialized) {
        m_members->initialized = true;
        Initialize();
    }
    return {};
}

core::Status UserControl::init_new() {
    return InitProperties();
}
core::Status UserControl::load(com::PropertyBag& bag) {
    FK_TRY(ReadProperties(bag));
    // A saved control is laid out for the properties it has just read, as when it is sited: the
    // container may have sized it before the load, and then no later resize would come.
    FK_TRY(Resize());
    // Before the first show nothing is repainted; show_surface paints then.
    if (m_members->shown) return repaint();
    return {};
}
core::Status UserControl::save(com::PropertyBag& bag) {
    return WriteProperties(bag);
}

core::Status UserControl::access_key_press(std::int16_t key_ascii) {
    return AccessKeyPress(key_ascii);
}

const core::String& UserControl::AccessKeys() const {
    return m_members->access_keys;
}

void UserControl::set_AccessKeys(core::String keys) {
    m_members->access_keys = std::move(keys);
}

// Case is folded only for ASCII a–z, so 'a' matches 'A' but other characters must match exactly;
// key 0 and an empty AccessKeys never match.
bool UserControl::has_access_key(char16_t key) const {
    auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; };
    if (key == 0) return false;
    for (char16_t c : m_members->access_keys)
        if (upper(c) == upper(key)) return true;
    return false;
}

// The default persistence, driven by the dispatch table; an override replaces it unless it calls
// this.
core::Status UserControl::ReadProperties(com::PropertyBag& bag) {
    return com::load_properties(m_table, m_self, bag);
}

core::Status UserControl::WriteProperties(com::PropertyBag& bag) {
    return com::save_properties(m_table, m_self, bag);
}

core::Status UserControl::ambient_changed(core::StringView name) {
    return AmbientChanged(core::String(name));
}

// The parent window is ignored; only the rectangle's size is taken, through move_surface.
core::Status UserControl::create_surface(win::HWND, win::RECT pixel_rect) {
    return move_surface(pixel_rect);
}

// Terminate runs only if Initialize ran, and clearing the flag lets a later siting run Initialize
// again.
void UserControl::destroy_surface() {
    if (m_members->initialized) {
        m_members->initialized = false;
        Terminate();
    }
}

// Visibility is applied first. The first visible show then calls Show and repaints, and a failing
// Show skips the repaint. Later shows and all hides only change visibility.
core::Status UserControl::show_surface(bool visible) {
    FK_TRY(m_surface->set_visible(visible));
    if (visible && !m_members->shown) {
        m_members->shown = true;
        FK_TRY(Show());
        return repaint();
    }
    return {};
}

core::Status UserControl::repaint() {
    // With AutoRedraw the surface keeps its own image, so nothing is erased or painted.
    if (AutoRedraw()) return {};
    // Without a persistent image the surface is erased and the control paints itself again.
    m_surface->drawing().cls();
    return Paint();
}

core::Status UserControl::move_surface(win::RECT r) {
    // Pixels become twips per axis: a 100×50 pixel rectangle at 15 twips per pixel on both axes
    // gives 1500×750 twips.
    int tx = Control::twips_per_pixel_x(), ty = Control::twips_per_pixel_y();
    return set_size_twips(r.width() * tx, r.height() * ty);
}

core::Status UserControl::set_size_twips(int width, int height) {
    // Compared before the move, which updates the size. An unchanged size still moves the surface
    // but skips Resize and the repaint.
    bool resized = width != m_surface->width() || height != m_surface->height();
    FK_TRY(m_surface->move(0, 0, width, height));
    if (!resized) return {};
    FK_TRY(Resize());
    if (m_members->shown) return repaint();
    return {};
}

win::HWND UserControl::hWnd() const {
    return m_surface->hwnd();
}

void UserControl::PropertyChanged(core::StringView key) {
    // Without a site the notification is dropped.
    if (m_site) m_site->property_changed(key);
}

// The reference keeps the control alive while handlers run. An id the table does not declare fails
// with InvalidProcedureCall before anyone is told. Otherwise the site hears first, then the
// connection-point sinks, both with the same args vector, so a change the site makes is what the
// sinks receive.
core::Status UserControl::RaiseEvent(com::DISPID id, std::vector<com::Variant>& args) {
    com::ComPtr<UserControl> keep(this);
    const auto* entry = m_table.event(id);
    if (!entry) return runtime_error(ErrNumber::InvalidProcedureCall);
    if (m_site) m_site->event_raised(entry->name, id, args);
    return m_events.raise(id, args);
}

core::Status UserControl::RaiseEvent(com::DISPID id) {
    std::vector<com::Variant> none;
    return RaiseEvent(id, none);
}

core::Result<com::Variant> UserControl::Ambient(core::StringView name) {
    // Without a site every ambient fails with DISP_E_MEMBERNOTFOUND, which the typed getters below
    // turn into defaults.
    if (!m_site) return core::Error::from(core::DISP_E_MEMBERNOTFOUND);
    return m_site->ambient(name);
}

core::Result<com::ComPtr<com::IDispatch>> UserControl::Ambient_Font() {
    auto value = Ambient(u"Font");
    // A font object from the container is cloned rather than shared. A missing, non-object or
    // non-font ambient gives a new default font.
    if (value && value->is_object()) {
        if (auto font = com::StdFont::from(value->unknown()))
            return com::ComPtr<com::IDispatch>(font->clone().get());
    }
    return com::ComPtr<com::IDispatch>(com::StdFont::create().get());
}

core::String UserControl::Ambient_DisplayName() {
    auto value = Ambient(u"DisplayName");
    // A missing ambient, or one that does not convert to text, falls back to the class name.
    if (!value) return m_info.class_name;
    return value->to_string().value_or(m_info.class_name);
}

bool UserControl::Ambient_UserMode() {
    auto value = Ambient(u"UserMode");
    // True when there is no site, the ambient fails or it does not convert to a boolean.
    return !value || value->to_bool().value_or(true);
}

std::uint32_t UserControl::Ambient_BackColor() {
    auto value = Ambient(u"BackColor");
    // Falls back to the button-face system colour when the ambient is missing or is not a colour.
    if (!value) return core::syscolour::ButtonFace;
    return colour_of(*value).value_or(core::syscolour::ButtonFace);
}

com::IDispatch* UserControl::Extender() {
    // Null while unsited or when the site has no extender.
    return m_site ? m_site->extender() : nullptr;
}

core::Result<com::Variant> UserControl::Extender_property(core::StringView name) {
    return GetProperty(Extender(), name);
}

core::Status UserControl::Extender_put(core::StringView name, com::Variant value) {
    return LetProperty(Extender(), name, std::move(value));
}

core::Result<com::ComPtr<com::IDispatch>> UserControl::Extender_Parent() {
    // A failure reading Parent is returned; otherwise the value is converted to a dispatch
    // pointer.
    auto value = FK_TRY(Extender_property(u"Parent"));
    return value.to_dispatch();
}

core::Result<std::vector<com::ComPtr<com::IDispatch>>> UserControl::ContainedControls() {
    // A class that is not a container fails even when sited; an unsited container gives an empty
    // list.
    if (!m_info.container) return runtime_error(ErrNumber::PropertyOrMethodNotSupported);
    if (!m_site) return std::vector<com::ComPtr<com::IDispatch>>{};
    return m_site->contained_controls();
}

void UserControl::add_constituent(std::unique_ptr<Control> control) {
    m_surface->add_constituent(std::move(control));
}

int UserControl::Width() const {
    return m_surface->width();
}
int UserControl::Height() const {
    return m_surface->height();
}

core::Status UserControl::set_Width(int twips) {
    // When the site has an extender, the width goes to the extender's Width and this call does not
    // resize the surface. Otherwise the surface is resized directly and keeps its height.
    if (m_site) {
        if (auto* extender = m_site->extender())
            return com::put_property(extender, u"Width", std::int32_t(twips));
    }
    return set_size_twips(twips, Height());
}

core::Status UserControl::set_Height(int twips) {
    // Same routing as set_Width, keeping the width when the surface is resized directly.
    if (m_site) {
        if (auto* extender = m_site->extender())
            return com::put_property(extender, u"Height", std::int32_t(twips));
    }
    return set_size_twips(Width(), twips);
}

ScaleMode UserControl::scale_mode() const {
    return m_surface->drawing().scale_mode();
}
void UserControl::set_ScaleMode(ScaleMode mode) {
    m_surface->drawing().set_scale_mode(mode);
}
double UserControl::ScaleWidth() const {
    return m_surface->drawing().scale_width();
}
double UserControl::ScaleHeight() const {
    return m_surface->drawing().scale_height();
}
std::uint32_t UserControl::BackColor() const {
    return m_surface->drawing().back_color();
}

core::Status UserControl::set_BackColor(std::uint32_t colour) {
    m_surface->drawing().set_back_color(colour);
    return {};
}

std::uint32_t UserControl::ForeColor() const {
    return m_surface->drawing().fore_color();
}

core::Status UserControl::set_ForeColor(std::uint32_t colour) {
    m_surface->drawing().set_fore_color(colour);
    return {};
}

bool UserControl::AutoRedraw() const {
    return m_surface->drawing().auto_redraw();
}
void UserControl::set_AutoRedraw(bool value) {
    m_surface->drawing().set_auto_redraw(value);
}
int UserControl::DrawWidth() const {
    return m_surface->drawing().draw_width();
}
core::Status UserControl::set_DrawWidth(int width) {
    return m_surface->drawing().set_draw_width(width);
}

core::Status UserControl::Line(double x1, double y1, double x2, double y2, std::int64_t colour) {
    return m_surface->drawing().line(x1, y1, x2, y2, colour);
}

core::Status UserControl::Cls() {
    m_surface->drawing().cls();
    return {};
}

// A repaint: the persistent image is kept; without AutoRedraw the control paints again.
core::Status UserControl::Refresh() {
    // Unlike repaint, the surface is not erased before Paint.
    if (!AutoRedraw()) return Paint();
    return {};
}

win::HDC UserControl::hDC() {
    return m_surface->drawing().hdc();
}

core::Status UserControl::set_FontName(core::String face) {
    m_surface->drawing().set_font_name(std::move(face));
    return {};
}

core::Status UserControl::set_FontSize(double points) {
    // Zero or negative sizes fail with InvalidPropertyValue and leave the font unchanged.
    if (points <= 0) return runtime_error(ErrNumber::InvalidPropertyValue);
    m_surface->drawing().set_font_size(points);
    return {};
}

double UserControl::FontSize() const {
    return m_surface->drawing().font_size();
}

core::Result<double> UserControl::TextWidth(core::StringView text) {
    return m_surface->drawing().text_width(text);
}
core::Result<double> UserControl::TextHeight(core::StringView text) {
    return m_surface->drawing().text_height(text);
}

core::Status UserControl::surface_mouse(MouseAction action, std::int16_t button, std::int16_t shift, int x,
                                        int y) {
    auto& d = m_surface->drawing();
    // Pixels become twips, then the drawing's current scale: at 15 twips per pixel, x = 10 becomes
    // 150 twips before from_twips_x converts it.
    float sx = float(d.from_twips_x(double(x) * Control::twips_per_pixel_x()));
    float sy = float(d.from_twips_y(double(y) * Control::twips_per_pixel_y()));
    switch (action) {
    case MouseAction::Down:
        return MouseDown(button, shift, sx, sy);
    case MouseAction::Move:
        return MouseMove(button, shift, sx, sy);
    case MouseAction::Up:
        return MouseUp(button, shift, sx, sy);
    }
    // Reached only for an action outside the three cases, which is ignored.
    return {};
}

core::Status UserControl::surface_click() {
    return Click();
}

core::Status UserControl::surface_double_click() {
    return DblClick();
}

} // namespace fk::vb
