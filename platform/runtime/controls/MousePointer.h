#pragma once

// MousePointer and MouseIcon, the pointer a control shows while the mouse is over it, for the
// dispatch tables of the intrinsic controls. The values live in the Control base.

#include "platform/automation/DispatchTable.h"
#include "platform/runtime/controls/Control.h"

namespace fk::vb {

inline constexpr com::DISPID DISPID_MOUSEPOINTER = -521;
inline constexpr com::DISPID DISPID_MOUSEICON = -522;

// MousePointer is saved with the control (0, the default pointer, is not written); MouseIcon, the
// picture of the custom pointer (99), is set by code.
template <typename T>
void add_mouse_pointer(com::DispatchTable<T>& table) {
    table
        .property(
            u"MousePointer", DISPID_MOUSEPOINTER, com::VT_I2, +[](T& c) { return c.mouse_pointer(); },
            +[](T& c, std::int16_t pointer) { return c.set_mouse_pointer(pointer); })
        .persist(u"MousePointer", com::Variant(std::int16_t(0)));
    table
        .property(
            u"MouseIcon", DISPID_MOUSEICON, com::VT_DISPATCH, +[](T& c) { return c.mouse_icon(); },
            +[](T& c, com::ComPtr<com::IDispatch> icon) { c.set_mouse_icon(std::move(icon)); })
        .putref(+[](T& c, com::ComPtr<com::IDispatch> icon) { c.set_mouse_icon(std::move(icon)); });
}

} // namespace fk::vb
