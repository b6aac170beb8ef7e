// The framework's side of siting its controls on runtime forms: a vb::WindowedSite made of a
// ContainerSite whose SiteHost passes the container's questions on to the runtime's host. Its
// factory is installed for the runtime when the platform library loads.

#include "platform/framework/ContainerSite.h"
#include "platform/runtime/controls/WindowedSite.h"

namespace fk::framework {

namespace {

// Adapts a runtime form's vb::WindowedSiteHost to the framework. The runtime calls the
// WindowedSite side. The ContainerSite calls back through the private SiteHost side, which
// forwards each call to m_host.
class RuntimeSite final : public vb::WindowedSite, private SiteHost {
public:
    explicit RuntimeSite(vb::WindowedSiteHost& host) : m_host(host) {}
    // Detaching on destruction ends the ContainerSite's tie to the control while this object, its
    // SiteHost, still exists.
    ~RuntimeSite() override { detach(); }

    // Every other member treats a null m_site as not sited and succeeds without doing anything.
    core::Status attach(com::IUnknown* object) {
        m_site = FK_TRY(ContainerSite::attach(object, *this));
        return {};
    }

    core::Status activate() override { return m_site ? m_site->activate() : core::Status{}; }
    // Until the control has a window, move does nothing and succeeds, so moving a control that is
    // not yet active in place is not an error.
    core::Status move(const RECT& position) override {
        if (!m_site || !m_site->window()) return {};
        return m_site->move(position);
    }
    core::Status deactivate() override { return m_site ? m_site->deactivate() : core::Status{}; }
    void detach() override {
        if (m_site) m_site->detach();
        m_site = nullptr;
    }
    HWND window() const override { return m_site ? m_site->window() : nullptr; }

private:
    // SiteHost
    HWND parent_window() override { return m_host.site_parent_window(); }
    RECT position() override { return m_host.site_position(); }
    // Only these five ambient DISPIDs are mapped to the runtime's property names. Any other id
    // answers DISP_E_MEMBERNOTFOUND.
    core::Result<com::Variant> ambient(DISPID id) override {
        switch (id) {
        case DISPID_AMBIENT_DISPLAYNAME:
            return m_host.site_ambient(u"DisplayName");
        case DISPID_AMBIENT_USERMODE:
            return m_host.site_ambient(u"UserMode");
        case DISPID_AMBIENT_FONT:
            return m_host.site_ambient(u"Font");
        case DISPID_AMBIENT_BACKCOLOR:
            return m_host.site_ambient(u"BackColor");
        case DISPID_AMBIENT_FORECOLOR:
            return m_host.site_ambient(u"ForeColor");
        default:
            return core::Error::from(core::DISP_E_MEMBERNOTFOUND);
        }
    }
    void event_raised(std::u16string_view name, DISPID id, std::vector<com::Variant>& args) override {
        m_host.site_event(name, id, args);
    }
    // The property id is dropped: the runtime host is only told that something changed.
    void property_changed(DISPID) override { m_host.site_property_changed(); }
    void focus_changed(bool got_focus) override { m_host.site_focus_changed(got_focus); }
    bool dialog_key(UINT virtual_key, bool shift) override { return m_host.site_dialog_key(virtual_key, shift); }

    vb::WindowedSiteHost& m_host;
    com::ComPtr<ContainerSite> m_site;
};

core::Result<std::unique_ptr<vb::WindowedSite>> site_on_runtime_form(com::IUnknown* object,
                                                                    vb::WindowedSiteHost& host) {
    // An object without IOleObject is refused with E_NOINTERFACE before any site is made.
    if (!object || !com::query<IOleObject>(object)) return core::Error::from(core::E_NOINTERFACE);
    auto site = std::make_unique<RuntimeSite>(host);
    FK_TRY(site->attach(object));
    return std::unique_ptr<vb::WindowedSite>(std::move(site));
}

// The comma expression assigns the factory during static initialisation of this translation unit.
// The bool exists only to run that assignment.
const bool installed = (vb::windowed_site_factory() = &site_on_runtime_form, true);

} // namespace

} // namespace fk::framework
