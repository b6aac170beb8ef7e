#pragma once

// A control that a form creates from a ProgID (through the registry and the module loader) and
// sites: it is the control's extender (Name, Index, geometry ...) and its ControlSite (ambient
// properties, PropertyChanged, events to the form's listener, the contained controls).

#include "platform/automation/ComPtr.h"
#include "platform/runtime/controls/Control.h"
#include "platform/runtime/controls/ControlSite.h"
#include "platform/runtime/controls/FormWindow.h"
#include "platform/runtime/controls/WindowedSite.h"

#include <optional>

namespace fk::vb {

class UserControl;

class ActiveXControl final : public Control, public ControlSite, private WindowedSiteHost {
public:
    // Creates the object of the ProgID ("Tessela.txt") and sites it (Initialize runs).
    static core::Result<std::unique_ptr<ActiveXControl>> create(core::StringView prog_id, core::String name);
    // Sites an object made by the caller (a test's user control).
    static core::Result<std::unique_ptr<ActiveXControl>> site(com::ComPtr<com::IUnknown> object,
                                                              core::String class_name, core::String name);
    ~ActiveXControl() override;

    // The runtime control behind it, or null for another kind of object.
    UserControl* user_control() const { return m_user_control; }
    com::IUnknown* object() const { return m_object.get(); }

    bool is_container() const override;
    std::vector<Control*> focus_children() const override;
    core::Status move(int left, int top, int width, int height) override;
    core::Status set_visible(bool visible) override;
    com::IDispatch* own_dispatch() override { return m_dispatch.get(); }
    core::Status init_properties() override;
    core::Status read_properties(com::PropertyBag& bag) override;
    core::Status write_properties(com::PropertyBag& bag) override;
    // Shows the control's surface (its Show notification runs once).
    core::Status show();
    // Pointer input that lands on the control itself (not on a constituent or a contained control:
    // see MouseInput.h) goes to the user control's surface: MouseDown, MouseMove, MouseUp, Click and
    // DblClick.
    core::Status on_mouse(MouseAction action, std::int16_t button, std::int16_t shift, int x, int y) override;
    core::Status on_click(int x, int y) override;
    core::Status on_double_click(int x, int y) override;
    // A windowed control is a stop of the form's tab order; its window takes the keyboard focus
    // with it.
    bool can_take_focus() const override { return m_windowed != nullptr; }
    core::Status on_got_focus() override;
    core::Status on_lost_focus() override;

    // ControlSite.
    core::Result<com::Variant> ambient(core::StringView name) override;
    com::IDispatch* extender() override { return dispatch(); }
    void property_changed(core::StringView key) override;
    std::vector<com::ComPtr<com::IDispatch>> contained_controls() override;
    win::HWND container_window() override;
    void event_raised(core::StringView name, com::DISPID id, std::vector<com::Variant>& args) override;
    core::Status request_focus() override;
    // Tells the control that an ambient property changed (AmbientChanged).
    core::Status ambient_changed(core::StringView name);
    // A control with a window of its own (a framework control) is sited through this, else null.
    WindowedSite* windowed_site() const { return m_windowed.get(); }
    // Destroys a windowed control's window and lets the control go (the form is removing it).
    void detach_window();
    // The windowed control's window follows the control and its containers: created while it is
    // visible on a shown form, at its rectangle, clipped by the containers it lies in.
    core::Status follow_window();

private:
    ActiveXControl(com::ComPtr<com::IUnknown> object, core::String class_name, core::String name);
    // The rectangle of the windowless containers the control lies in (form client pixels), or
    // nothing when it lies on the form itself.
    std::optional<win::RECT> clip_rect() const;

    // WindowedSiteHost
    win::HWND site_parent_window() override;
    win::RECT site_position() override;
    core::Result<com::Variant> site_ambient(std::u16string_view name) override;
    void site_event(std::u16string_view name, com::DISPID id, std::vector<com::Variant>& args) override;
    void site_property_changed() override;
    void site_focus_changed(bool got_focus) override;
    bool site_dialog_key(win::UINT virtual_key, bool shift) override;

    com::ComPtr<com::IUnknown> m_object;
    com::ComPtr<com::IDispatch> m_dispatch;
    UserControl* m_user_control = nullptr;
    std::unique_ptr<WindowedSite> m_windowed;
    std::unique_ptr<ClipWindow> m_clip;
};

} // namespace fk::vb
