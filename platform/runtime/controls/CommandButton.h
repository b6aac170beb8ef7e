#pragma once

#include "platform/automation/StdPicture.h"
#include "platform/runtime/controls/Control.h"

namespace fk::vb {

// A push button: Caption, Click (by the pointer, Space or Enter). A graphical button (Style 1) shows
// its Picture centred on the face; with UseMaskColor the picture's pixels of MaskColor are left out.
class CommandButton : public Control {
public:
    explicit CommandButton(core::String name);

    const core::String& Caption() const { return m_caption; }
    void set_Caption(core::String caption) { m_caption = std::move(caption); }
    com::ComPtr<com::IDispatch> Picture() const { return m_picture; }
    core::Status set_Picture(com::ComPtr<com::IDispatch> picture);
    bool UseMaskColor() const { return m_use_mask_color; }
    void set_UseMaskColor(bool value) { m_use_mask_color = value; }
    std::uint32_t MaskColor() const { return m_mask_color; }
    void set_MaskColor(std::uint32_t colour) { m_mask_color = colour; }
    std::int16_t Style() const { return m_style; }
    core::Status set_Style(std::int16_t style);
    bool Enabled() const { return enabled(); }
    core::Status set_Enabled(bool value) { return set_enabled(value); }
    bool Default() const { return m_default; }
    void set_Default(bool value) { m_default = value; }
    bool Cancel() const { return m_cancel; }
    void set_Cancel(bool value) { m_cancel = value; }
    core::Status SetFocus();
    // Clicks the button as the user would (the focus moves to it first).
    core::Status click();

    bool can_take_focus() const override { return true; }
    const com::DispatchTableCore* own_table() const override;
    core::Status on_key(const KeyStroke& stroke) override;
    core::Status on_click(int x, int y) override;

private:
    core::String m_caption;
    com::ComPtr<com::IDispatch> m_picture;
    std::int16_t m_style = 0;
    bool m_use_mask_color = false;
    std::uint32_t m_mask_color = 0x00C0C0C0;
    bool m_default = false;
    bool m_cancel = false;
};

} // namespace fk::vb
