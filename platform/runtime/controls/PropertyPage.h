#pragma once

// A property page: a form of its own controls that a designer shows for the controls it has
// selected. The designer sets SelectedControls (SelectionChanged follows), the page marks itself
// Changed when the user edits a setting, and the designer's Apply calls ApplyChanges.

#include "platform/automation/ComObject.h"
#include "platform/runtime/controls/Form.h"

#include <memory>

namespace fk::vb {

class PropertyPage : public Form {
public:
    ~PropertyPage() override;

    // The designer's side.
    core::Status set_selected_controls(std::vector<com::ComPtr<com::IDispatch>> controls);
    // Apply (and OK): ApplyChanges, then Changed is False again.
    core::Status apply();

    // The page's side.
    const std::vector<com::ComPtr<com::IDispatch>>& SelectedControls() const { return m_selected; }
    bool Changed() const { return m_changed_flag; }
    void set_Changed(bool value) { m_changed_flag = value; }

protected:
    explicit PropertyPage(core::String caption);
    // Drawn inside the dialog's window.
    bool has_own_window() const override { return false; }
    virtual core::Status SelectionChanged() { return {}; }
    virtual core::Status ApplyChanges() { return {}; }

private:
    std::vector<com::ComPtr<com::IDispatch>> m_selected;
    bool m_changed_flag = false;
};

// The interface by which a designer recognises a runtime property page among the objects a module
// creates (the page classes a control lists in ISpecifyPropertyPages).
struct IUserPropertyPage : com::IUnknown {
    static constexpr com::IID iid{
        0x6C8DF697, 0x6E96, 0x4652, {0xA3, 0xC5, 0x79, 0x31, 0x70, 0xC8, 0x15, 0x2A}};
    using Base = com::IUnknown;
    virtual PropertyPage* property_page() = 0;

protected:
    ~IUserPropertyPage() = default;
};

// The object a module's class factory hands out for a page class: it owns the page.
class PropertyPageObject final : public com::ComObject<PropertyPageObject, IUserPropertyPage> {
public:
    explicit PropertyPageObject(std::unique_ptr<PropertyPage> page) : m_page(std::move(page)) {}
    PropertyPage* property_page() override { return m_page.get(); }

private:
    std::unique_ptr<PropertyPage> m_page;
};

} // namespace fk::vb
