#pragma once

#include "platform/automation/StdFont.h"
#include "platform/core/SystemColors.h"
#include "platform/runtime/controls/Control.h"

namespace fk::vb {

// A caption on the container. With AutoSize it takes the size of its text; BackStyle 1 paints its
// background (opaque), 0 lets the container show through; disabled, its text is drawn greyed.
class Label : public Control {
public:
    explicit Label(core::String name);

    const core::String& Caption() const { return m_caption; }
    core::Status set_Caption(core::String caption);
    bool AutoSize() const { return m_auto_size; }
    core::Status set_AutoSize(bool value);
    std::int16_t BackStyle() const { return m_back_style; }
    core::Status set_BackStyle(std::int16_t value);
    std::uint32_t BackColor() const { return m_back_color; }
    void set_BackColor(std::uint32_t colour) { m_back_color = colour; }
    std::uint32_t ForeColor() const { return m_fore_color; }
    void set_ForeColor(std::uint32_t colour) { m_fore_color = colour; }
    const core::String& ToolTipText() const { return m_tool_tip; }
    void set_ToolTipText(core::String text) { m_tool_tip = std::move(text); }
    std::int16_t get_Alignment() const { return m_alignment; }
    core::Status set_Alignment(std::int16_t value);
    bool Enabled() const { return enabled(); }
    core::Status set_Enabled(bool value) { return set_enabled(value); }
    com::ComPtr<com::StdFont> Font() const { return m_font; }
    core::Status set_Font(com::ComPtr<com::StdFont> font);
    // The colour the text is drawn in: greyed (the system's grey text colour) when disabled.
    std::uint32_t text_colour() const { return effective_enabled() ? m_fore_color : core::syscolour::GrayText; }
    // Brings the label in front of its siblings.
    core::Status ZOrder(std::int16_t position);
    core::Status Refresh() { return {}; }

    const com::DispatchTableCore* own_table() const override;
    core::Status on_click(int x, int y) override;

private:
    void fit_to_text();

    core::String m_caption;
    bool m_auto_size = false;
    std::int16_t m_back_style = 1;
    std::uint32_t m_back_color = core::syscolour::ButtonFace;
    std::uint32_t m_fore_color = core::syscolour::ButtonText;
    std::int16_t m_alignment = 0;
    core::String m_tool_tip;
    com::ComPtr<com::StdFont> m_font;
};

} // namespace fk::vb
