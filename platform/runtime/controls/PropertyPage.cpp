/*
 * Stores the designer's selection, then runs SelectionChanged. apply clears Changed only after
 * ApplyChanges succeeds, so a failed apply leaves the page marked as changed.
 */
#include "platform/runtime/controls/PropertyPage.h"

namespace fk::vb {

PropertyPage::PropertyPage(core::String caption) : Form(std::move(caption)) {}

PropertyPage::~PropertyPage() = default;

core::Status PropertyPage::set_selected_controls(std::vector<com::ComPtr<com::IDispatch>> controls) {
    m_selected = std::move(controls);
    return SelectionChanged();
}

core::Status PropertyPage::apply() {
    FK_TRY(ApplyChanges());
    m_changed_flag = false;
    return {};
}

} // namespace fk::vb
