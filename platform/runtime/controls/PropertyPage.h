#pragma once

// A property page: a form of its own controls that a designer shows for the controls it has
// selected. The designer sets SelectedControls (SelectionChanged follows), the page marks itself
// Changed when the user edits a setting, and the designer's Apply calls ApplyChanges.

#include "platform/runtime/controls/Form.h"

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
    virtual core::Status SelectionChanged() { return {}; }
    virtual core::Status ApplyChanges() { return {}; }

private:
    std::vector<com::ComPtr<com::IDispatch>> m_selected;
    bool m_changed_flag = false;
};

} // namespace fk::vb
