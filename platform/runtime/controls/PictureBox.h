/*
 * Declares PictureBox, a container control whose colours, AutoRedraw, DrawWidth and scale are held
 * by its DrawingSurface and read or written straight through it. BorderStyle and Appearance are
 * its own fields, checked in PictureBox.cpp. Enabled maps onto the Control base's enabled state.
 */
#pragma once

#include "platform/runtime/controls/Control.h"
#include "platform/runtime/controls/DrawingSurface.h"

namespace fk::vb {

// A drawing surface that is also a container: Line, Cls, scale, AutoRedraw (persistent drawing),
// DrawWidth, colours; child controls placed inside it.
class PictureBox : public Control {
public:
    explicit PictureBox(core::String name);

    DrawingSurface& drawing() { return m_drawing; }
    std::uint32_t BackColor() const { return m_drawing.back_color(); }
    void set_BackColor(std::uint32_t colour) { m_drawing.set_back_color(colour); }
    std::uint32_t ForeColor() const { return m_drawing.fore_color(); }
    void set_ForeColor(std::uint32_t colour) { m_drawing.set_fore_color(colour); }
    bool AutoRedraw() const { return m_drawing.auto_redraw(); }
    void set_AutoRedraw(bool value) { m_drawing.set_auto_redraw(value); }
    std::int16_t DrawWidth() const { return std::int16_t(m_drawing.draw_width()); }
    // Checking the width is left to the drawing surface, and its Status is returned as is.
    core::Status set_DrawWidth(std::int16_t width) { return m_drawing.set_draw_width(width); }
    std::int16_t get_ScaleMode() const { return std::int16_t(m_drawing.scale_mode()); }
    core::Status set_ScaleMode(std::int16_t mode);
    double ScaleWidth() const { return m_drawing.scale_width(); }
    double ScaleHeight() const { return m_drawing.scale_height(); }
    std::int16_t BorderStyle() const { return m_border_style; }
    core::Status set_BorderStyle(std::int16_t value);
    std::int16_t Appearance() const { return m_appearance; }
    core::Status set_Appearance(std::int16_t value);
    bool Enabled() const { return enabled(); }
    core::Status set_Enabled(bool value) { return set_enabled(value); }
    // A colour of -1, the default, is what the dispatch table passes when Color is omitted.
    core::Status Line(double x1, double y1, double x2, double y2, std::int64_t colour = -1) {
        return m_drawing.line(x1, y1, x2, y2, colour);
    }
    core::Status Cls() {
        m_drawing.cls();
        return {};
    }
    // Does nothing and always succeeds.
    core::Status Refresh() { return {}; }

    // Reports the control as a container, so child controls can be placed inside it.
    bool is_container() const override { return true; }
    bool can_take_focus() const override { return true; }
    core::Status move(int left, int top, int width, int height) override;
    const com::DispatchTableCore* own_table() const override;
    core::Status on_click(int x, int y) override;

private:
    DrawingSurface m_drawing;
    std::int16_t m_border_style = 1;
    std::int16_t m_appearance = 1;
};

} // namespace fk::vb
