/*
 * Builds the dispatch tables that expose Line and Shape properties by name, and implements the
 * range-checked setters. Each table is created once, on first call, by a function-local static
 * initializer. Each control reaches its table through its own_table override. Every property binds
 * a getter, a setter and a persisted default, and each default equals the matching field
 * initializer in LineShape.h. Setters that can reject a value return a Status: an out-of-range
 * value fails with InvalidPropertyValue and leaves the field as it was.
 */
#include "platform/runtime/controls/LineShape.h"

#include "platform/core/SystemColors.h"
#include "platform/runtime/controls/RuntimeError.h"

namespace fk::vb {

namespace {

const com::DispatchTable<Line>& line_table() {
    static const auto* t = [] {
        // Allocated on the heap and never deleted, so the table outlives every control that points
        // at it.
        auto* t = new com::DispatchTable<Line>(u"Line", {});
        t->property(u"X1", 1, com::VT_I4, &Line::X1, &Line::set_X1)
            .persist(u"X1", com::Variant(std::int32_t(0)));
        t->property(u"Y1", 2, com::VT_I4, &Line::Y1, &Line::set_Y1)
            .persist(u"Y1", com::Variant(std::int32_t(0)));
        t->property(u"X2", 3, com::VT_I4, &Line::X2, &Line::set_X2)
            .persist(u"X2", com::Variant(std::int32_t(0)));
        t->property(u"Y2", 4, com::VT_I4, &Line::Y2, &Line::set_Y2)
            .persist(u"Y2", com::Variant(std::int32_t(0)));
        t->property(u"BorderColor", 5, com::VT_UI4, &Line::BorderColor, &Line::set_BorderColor)
            .persist(u"BorderColor", com::Variant(std::uint32_t(core::syscolour::WindowText)));
        t->property(u"BorderWidth", 6, com::VT_I2, &Line::BorderWidth, &Line::set_BorderWidth)
            .persist(u"BorderWidth", com::Variant(std::int16_t(1)));
        return t;
    }();
    return *t;
}

const com::DispatchTable<Shape>& shape_table() {
    static const auto* t = [] {
        auto* t = new com::DispatchTable<Shape>(u"Shape", {});
        // The getter is named get_Shape because a member function of Shape cannot itself be named
        // Shape.
        t->property(u"Shape", 1, com::VT_I2, &Shape::get_Shape, &Shape::set_Shape)
            .persist(u"Shape", com::Variant(std::int16_t(0)));
        t->property(u"BorderColor", 2, com::VT_UI4, &Shape::BorderColor, &Shape::set_BorderColor)
            .persist(u"BorderColor", com::Variant(std::uint32_t(core::syscolour::WindowText)));
        t->property(u"FillColor", 3, com::VT_UI4, &Shape::FillColor, &Shape::set_FillColor)
            .persist(u"FillColor", com::Variant(std::uint32_t(0)));
        t->property(u"FillStyle", 4, com::VT_I2, &Shape::FillStyle, &Shape::set_FillStyle)
            .persist(u"FillStyle", com::Variant(std::int16_t(1)));
        t->property(u"BackStyle", 5, com::VT_I2, &Shape::BackStyle, &Shape::set_BackStyle)
            .persist(u"BackStyle", com::Variant(std::int16_t(0)));
        return t;
    }();
    return *t;
}

} // namespace

Line::Line(core::String name) : Control(ControlKind::Line, u"Line", std::move(name)) {
    // A line is never a tab stop.
    set_tab_stop(false);
}

const com::DispatchTableCore* Line::own_table() const {
    return &line_table();
}

core::Status Line::set_BorderWidth(std::int16_t width) {
    if (width < 1) return runtime_error(ErrNumber::InvalidPropertyValue);
    m_border_width = width;
    return {};
}

Shape::Shape(core::String name) : Control(ControlKind::Shape, u"Shape", std::move(name)) {
    set_tab_stop(false);
    // A new shape starts at the origin, 1215 wide and 1215 high.
    set_geometry_fields(0, 0, 1215, 1215);
}

const com::DispatchTableCore* Shape::own_table() const {
    return &shape_table();
}

core::Status Shape::set_Shape(std::int16_t shape) {
    // Accepts 0 to 5: for example, 6 fails and m_shape keeps its previous value.
    if (shape < 0 || shape > 5) return runtime_error(ErrNumber::InvalidPropertyValue);
    m_shape = shape;
    return {};
}

core::Status Shape::set_FillStyle(std::int16_t style) {
    if (style < 0 || style > 7) return runtime_error(ErrNumber::InvalidPropertyValue);
    m_fill_style = style;
    return {};
}

core::Status Shape::set_BackStyle(std::int16_t style) {
    if (style < 0 || style > 1) return runtime_error(ErrNumber::InvalidPropertyValue);
    m_back_style = style;
    return {};
}

} // namespace fk::vb
