#pragma once

// The intrinsic edit field: a one-line text with selection, keys (KeyDown, KeyPress with KeyAscii
// by reference where 0 drops the character, KeyUp), Change, focus and Validate.

#include "platform/automation/StdFont.h"
#include "platform/core/SystemColors.h"
#include "platform/runtime/controls/Control.h"
#include "platform/window/widgets/EditModel.h"

namespace fk::vb {

// Event ids of the intrinsic controls (the standard ids where there are ones).
namespace event_id {
inline constexpr com::DISPID Click = -600;
inline constexpr com::DISPID DblClick = -601;
inline constexpr com::DISPID KeyDown = -602;
inline constexpr com::DISPID KeyPress = -603;
inline constexpr com::DISPID KeyUp = -604;
inline constexpr com::DISPID MouseDown = -605;
inline constexpr com::DISPID MouseMove = -606;
inline constexpr com::DISPID MouseUp = -607;
inline constexpr com::DISPID Change = 1;
inline constexpr com::DISPID GotFocus = -1001;
inline constexpr com::DISPID LostFocus = -1002;
inline constexpr com::DISPID Validate = -1003;
} // namespace event_id

enum class Alignment : std::int16_t { Left = 0, Right = 1, Center = 2 };

class TextBox : public Control {
public:
    explicit TextBox(core::String name);

    const core::String& Text() const { return m_edit.text(); }
    // Raises Change when the text differs.
    core::Status set_Text(core::StringView text);
    std::int32_t SelStart() const { return std::int32_t(m_edit.selection_start()); }
    core::Status set_SelStart(std::int32_t start);
    std::int32_t SelLength() const { return std::int32_t(m_edit.selection_end() - m_edit.selection_start()); }
    core::Status set_SelLength(std::int32_t length);
    core::String SelText() const { return m_edit.selected_text(); }
    // Replaces the selection (raises Change when the text differs).
    core::Status set_SelText(core::StringView text);
    std::int32_t MaxLength() const { return m_max_length; }
    core::Status set_MaxLength(std::int32_t length);
    bool Locked() const { return m_edit.read_only(); }
    void set_Locked(bool locked) { m_edit.set_read_only(locked); }
    bool Enabled() const { return enabled(); }
    core::Status set_Enabled(bool value) { return set_enabled(value); }
    std::int16_t get_Alignment() const { return std::int16_t(m_alignment); }
    core::Status set_Alignment(std::int16_t value);
    std::uint32_t BackColor() const { return m_back_color; }
    void set_BackColor(std::uint32_t colour) { m_back_color = colour; }
    std::uint32_t ForeColor() const { return m_fore_color; }
    void set_ForeColor(std::uint32_t colour) { m_fore_color = colour; }
    const core::String& ToolTipText() const { return m_tool_tip; }
    void set_ToolTipText(core::String text) { m_tool_tip = std::move(text); }
    std::int16_t Appearance() const { return m_appearance; }
    core::Status set_Appearance(std::int16_t value);
    std::int16_t BorderStyle() const { return m_border_style; }
    core::Status set_BorderStyle(std::int16_t value);
    // The font object itself (changes to it change the field's font).
    com::ComPtr<com::StdFont> Font() const { return m_font; }
    core::Status set_Font(com::ComPtr<com::StdFont> font);
    core::Status SetFocus();

    // The edit state, for painting and tests.
    const window::EditModel& edit() const { return m_edit; }

    bool can_take_focus() const override { return true; }
    const com::DispatchTableCore* own_table() const override;
    core::Status on_key(const KeyStroke& stroke) override;
    core::Status on_got_focus() override;

    // Typed handlers for the code that owns the field (a user control's constituent).
    void on_KeyDown(std::function<core::Status(std::int16_t& KeyCode, std::int16_t& Shift)> handler);
    void on_KeyUp(std::function<core::Status(std::int16_t& KeyCode, std::int16_t& Shift)> handler);
    void on_KeyPress(std::function<core::Status(std::int16_t& KeyAscii)> handler);
    void on_Change(std::function<core::Status()> handler);
    void on_GotFocus(std::function<core::Status()> handler);
    void on_LostFocus(std::function<core::Status()> handler);
    void on_Validate(std::function<core::Status(bool& Cancel)> handler);

private:
    core::Status apply_edit_key(const KeyStroke& stroke);
    core::Status type_character(char16_t character);
    core::Status changed_if(window::Changed changed);

    window::EditModel m_edit;
    std::int32_t m_max_length = 0;
    Alignment m_alignment = Alignment::Left;
    std::uint32_t m_back_color = core::syscolour::WindowBackground;
    std::uint32_t m_fore_color = core::syscolour::WindowText;
    core::String m_tool_tip;
    std::int16_t m_appearance = 1;
    std::int16_t m_border_style = 1;
    com::ComPtr<com::StdFont> m_font;
};

} // namespace fk::vb
