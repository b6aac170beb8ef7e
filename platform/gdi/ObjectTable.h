#pragma once

// All graphics objects and device contexts of the process, with the stock objects. Used only under
// the graphics lock.

#include "platform/core/HandleTable.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/ObjectCounts.h"

#include <array>
#include <optional>

namespace fk::gdi {

class ObjectTable {
public:
    static ObjectTable& instance();

    win::HGDIOBJ insert(GdiObject object);
    GdiObject* find(win::HGDIOBJ handle);
    template <typename T>
    T* find_as(win::HGDIOBJ handle) {
        GdiObject* object = find(handle);
        return object ? object->as<T>() : nullptr;
    }
    std::optional<GdiObject> remove(win::HGDIOBJ handle);

    win::HDC insert_dc(DeviceContext dc);
    DeviceContext* find_dc(win::HDC handle);
    std::optional<DeviceContext> remove_dc(win::HDC handle);

    win::HGDIOBJ stock(int index) const; // null for an unknown index
    win::HBITMAP default_bitmap() const { return m_default_bitmap; }
    win::HBRUSH system_color_brush(int index) const;

    ObjectCounts counts();

private:
    ObjectTable();
    void create_stock_objects();

    core::HandleTable<GdiObject> m_objects{core::HandleKind::GdiObject};
    core::HandleTable<DeviceContext> m_dcs{core::HandleKind::DeviceContext};
    std::array<win::HGDIOBJ, 20> m_stock{};
    std::array<win::HBRUSH, win::SYSTEM_COLOR_COUNT> m_system_brushes{};
    win::HBITMAP m_default_bitmap = nullptr;
};

// Selection bookkeeping shared by SelectObject and DeleteDC.
void note_selected(win::HGDIOBJ object, int delta);

} // namespace fk::gdi
