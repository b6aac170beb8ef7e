#pragma once

#include "platform/runtime/controls/Control.h"

#include <vector>

namespace fk::vb {

// A combo box; Style 2 is the drop-down list, whose text is always the selected item.
// Setting ListIndex (from code, by the keys or by picking) raises Click when it changes.
class ComboBox : public Control {
public:
    explicit ComboBox(core::String name);

    std::int16_t Style() const { return m_style; }
    core::Status set_Style(std::int16_t style);
    core::Status AddItem(core::String item, std::int16_t index = -1);
    core::Status RemoveItem(std::int16_t index);
    void Clear();
    std::int16_t ListCount() const { return std::int16_t(m_items.size()); }
    std::int16_t ListIndex() const { return m_list_index; }
    core::Status set_ListIndex(std::int16_t index);
    core::Result<core::String> List(std::int16_t index) const;
    core::String Text() const;
    core::Status set_Text(core::String text);
    bool Enabled() const { return enabled(); }
    core::Status set_Enabled(bool value) { return set_enabled(value); }
    const std::vector<core::String>& items() const { return m_items; }

    bool can_take_focus() const override { return true; }
    const com::DispatchTableCore* own_table() const override;
    core::Status on_key(const KeyStroke& stroke) override;

private:
    std::int16_t m_style = 0;
    std::vector<core::String> m_items;
    std::int16_t m_list_index = -1;
    core::String m_text;
};

} // namespace fk::vb
