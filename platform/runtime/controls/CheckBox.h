#pragma once

#include "platform/runtime/controls/Control.h"

namespace fk::vb {

// A check box: Value 0 unchecked, 1 checked, 2 greyed; a click or Space toggles it and raises Click,
// as does setting Value from code to another value.
class CheckBox : public Control {
public:
    explicit CheckBox(core::String name);

    const core::String& Caption() const { return m_caption; }
    void set_Caption(core::String caption) { m_caption = std::move(caption); }
    std::int16_t Value() const { return m_value; }
    core::Status set_Value(std::int16_t value);
    bool Enabled() const { return enabled(); }
    core::Status set_Enabled(bool value) { return set_enabled(value); }

    bool can_take_focus() const override { return true; }
    const com::DispatchTableCore* own_table() const override;
    core::Status on_key(const KeyStroke& stroke) override;
    core::Status on_click(int x, int y) override;

private:
    core::String m_caption;
    std::int16_t m_value = 0;
};

} // namespace fk::vb
