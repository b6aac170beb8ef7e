/*
 * Declares Line and Shape as Control subclasses that hold only their drawing properties, as plain
 * fields. Most setters store the value directly. BorderWidth, Shape, FillStyle and BackStyle go
 * through checked setters in LineShape.cpp that return a Status. Each class overrides own_table to
 * supply its dispatch table.
 */
#pragma once

// The windowless drawing controls Line and Shape. Neither has an Enabled property: reading or
// setting it by name fails with error 438.

#include "platform/core/SystemColors.h"
#include "platform/runtime/controls/Control.h"

namespace fk::vb {

class Line : public Control {
public:
    explicit Line(core::String name);

    std::int32_t X1() const { return m_x1; }
    void set_X1(std::int32_t v) { m_x1 = v; }
    std::int32_t Y1() const { return m_y1; }
    void set_Y1(std::int32_t v) { m_y1 = v; }
    std::int32_t X2() const { return m_x2; }
    void set_X2(std::int32_t v) { m_x2 = v; }
    std::int32_t Y2() const { return m_y2; }
    void set_Y2(std::int32_t v) { m_y2 = v; }
    std::uint32_t BorderColor() const { return m_border_color; }
    void set_BorderColor(std::uint32_t c) { m_border_color = c; }
    std::int16_t BorderWidth() const { return m_border_width; }
    // Rejects widths below 1, so BorderWidth is always at least 1.
    core::Status set_BorderWidth(std::int16_t width);

    bool has_enabled() const override { return false; }
    const com::DispatchTableCore* own_table() const override;

private:
    // Endpoint coordinates, stored as given with no range check.
    std::int32_t m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
    std::uint32_t m_border_color = core::syscolour::WindowText;
    std::int16_t m_border_width = 1;
};

class Shape : public Control {
public:
    explicit Shape(core::String name);

    std::int16_t get_Shape() const { return m_shape; }
    core::Status set_Shape(std::int16_t shape);
    std::uint32_t BorderColor() const { return m_border_color; }
    void set_BorderColor(std::uint32_t c) { m_border_color = c; }
    std::uint32_t FillColor() const { return m_fill_color; }
    void set_FillColor(std::uint32_t c) { m_fill_color = c; }
    std::int16_t FillStyle() const { return m_fill_style; }
    core::Status set_FillStyle(std::int16_t style);
    std::int16_t BackStyle() const { return m_back_style; }
    core::Status set_BackStyle(std::int16_t style);

    bool has_enabled() const override { return false; }
    const com::DispatchTableCore* own_table() const override;

private:
    // set_Shape keeps this within 0 to 5; the FillStyle and BackStyle setters keep their fields
    // within 0 to 7 and 0 to 1.
    std::int16_t m_shape = 0;
    std::uint32_t m_border_color = core::syscolour::WindowText;
    std::uint32_t m_fill_color = 0;
    std::int16_t m_fill_style = 1;
    std::int16_t m_back_style = 0;
};

} // namespace fk::vb
