/*
 * Builds the PictureBox dispatch table and implements the setters and events that need more than
 * forwarding to the DrawingSurface. The table is created once by a function-local static. It maps
 * each property to the accessors in PictureBox.h, most of which read or write m_drawing, and it
 * adds MousePointer and MouseIcon through add_mouse_pointer. The constructor gives the control and
 * its drawing surface the same initial size. Afterwards, move keeps the two sizes equal and raises
 * Resize when the size changes.
 */
#include "platform/runtime/controls/PictureBox.h"

#include "platform/core/SystemColors.h"
#include "platform/runtime/controls/MousePointer.h"
#include "platform/runtime/controls/RuntimeError.h"
#include "platform/runtime/controls/TextBox.h"

namespace fk::vb {

namespace {

const com::DispatchTable<PictureBox>& table() {
    static const auto* t = [] {
        auto* t = new com::DispatchTable<PictureBox>(u"PictureBox", {});
        t->property(u"BackColor", com::DISPID_BACKCOLOR, com::VT_UI4, &PictureBox::BackColor, &PictureBox::set_BackColor)
            .persist(u"BackColor", com::Variant(std::uint32_t(core::syscolour::ButtonFace)));
        t->property(u"ForeColor", com::DISPID_FORECOLOR, com::VT_UI4, &PictureBox::ForeColor, &PictureBox::set_ForeColor)
            .persist(u"ForeColor", com::Variant(std::uint32_t(core::syscolour::ButtonText)));
        t->property(u"AutoRedraw", 1, com::VT_BOOL, &PictureBox::AutoRedraw, &PictureBox::set_AutoRedraw)
            .persist(u"AutoRedraw", com::Variant(false));
        t->property(u"DrawWidth", 2, com::VT_I2, &PictureBox::DrawWidth, &PictureBox::set_DrawWidth)
            .persist(u"DrawWidth", com::Variant(std::int16_t(1)));
        t->property(u"ScaleMode", 3, com::VT_I2, &PictureBox::get_ScaleMode, &PictureBox::set_ScaleMode)
            .persist(u"ScaleMode", com::Variant(std::int16_t(1)));
        // ScaleWidth and ScaleHeight have only getters and no persisted default, so they can be
        // read but not set by name.
        t->property(u"ScaleWidth", 4, com::VT_R8, &PictureBox::ScaleWidth);
        t->property(u"ScaleHeight", 5, com::VT_R8, &PictureBox::ScaleHeight);
        t->property(u"BorderStyle", 6, com::VT_I2, &PictureBox::BorderStyle, &PictureBox::set_BorderStyle)
            .persist(u"BorderStyle", com::Variant(std::int16_t(1)));
        t->property(u"Appearance", 7, com::VT_I2, &PictureBox::Appearance, &PictureBox::set_Appearance)
            .persist(u"Appearance", com::Variant(std::int16_t(1)));
        t->property(u"Enabled", com::DISPID_ENABLED, com::VT_BOOL, &PictureBox::Enabled,
                    &PictureBox::set_Enabled)
            .persist(u"Enabled", com::Variant(true));
        add_mouse_pointer(*t);
        t->method(u"Line", 8, com::VT_VOID,
                  +[](PictureBox& p, double x1, double y1, double x2, double y2, std::int32_t colour) {
                      // The optional Color argument defaults to -1, which is passed on unchanged.
                      // Any other value is reread as unsigned, so -2147483640 becomes 2147483656
                      // in the 64-bit parameter.
                      return p.Line(x1, y1, x2, y2, colour == -1 ? -1 : std::int64_t(std::uint32_t(colour)));
                  },
                  {com::param(u"X1", com::VT_R8), com::param(u"Y1", com::VT_R8),
                   com::param(u"X2", com::VT_R8), com::param(u"Y2", com::VT_R8),
                   com::optional_param(u"Color", com::VT_I4, com::Variant(std::int32_t(-1)))});
        t->method(u"Cls", 9, com::VT_VOID, &PictureBox::Cls);
        t->method(u"Refresh", 10, com::VT_VOID, &PictureBox::Refresh);
        t->event(u"Click", event_id::Click);
        t->event(u"DblClick", event_id::DblClick);
        // Paint and Resize use ids 2 and 3, and move raises Resize with the same id 3, so the two
        // must stay in step.
        t->event(u"Paint", 2);
        t->event(u"Resize", 3);
        return t;
    }();
    return *t;
}

} // namespace

PictureBox::PictureBox(core::String name) : Control(ControlKind::PictureBox, u"PictureBox", std::move(name)) {
    set_geometry_fields(0, 0, 1215, 1215);
    m_drawing.set_size_twips(1215, 1215);
}

const com::DispatchTableCore* PictureBox::own_table() const {
    return &table();
}

core::Status PictureBox::set_ScaleMode(std::int16_t mode) {
    if (mode < 0 || mode > 3) return runtime_error(ErrNumber::InvalidPropertyValue);
    // Only values 0 to 3 reach the cast to ScaleMode: for example, 4 fails and the mode stays
    // unchanged.
    m_drawing.set_scale_mode(ScaleMode(mode));
    return {};
}

core::Status PictureBox::set_BorderStyle(std::int16_t value) {
    if (value < 0 || value > 1) return runtime_error(ErrNumber::InvalidPropertyValue);
    m_border_style = value;
    return {};
}

core::Status PictureBox::set_Appearance(std::int16_t value) {
    if (value < 0 || value > 1) return runtime_error(ErrNumber::InvalidPropertyValue);
    m_appearance = value;
    return {};
}

core::Status PictureBox::move(int left, int top, int width, int height) {
    // Compared before Control::move, which changes width() and height(); a change of position
    // alone raises no Resize.
    bool resized = width != this->width() || height != this->height();
    FK_TRY(Control::move(left, top, width, height));
    // Reached only when Control::move succeeded: a failed move leaves the surface size as it was
    // and raises no event.
    m_drawing.set_size_twips(width, height);
    if (resized) return raise_event(u"Resize", 3);
    return {};
}

core::Status PictureBox::on_click(int, int) {
    return raise_event(u"Click", event_id::Click);
}

} // namespace fk::vb
