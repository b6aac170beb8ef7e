/*
 * Keeps one process-wide table of graphics objects and another of device contexts, and every
 * handle the Win32-style calls take or return is a key into one of them. Construction fills the
 * object table with stock pens, brushes and fonts, a shared 1 x 1 default bitmap and one brush per
 * system colour, all flagged stock so DeleteObject refuses them. The insert, find and remove
 * members turn handles into keys and back, and counts walks the objects for leak checks. Only
 * live_object_counts takes the graphics lock itself; callers of the other members must already
 * hold it.
 */
#include "platform/gdi/ObjectTable.h"

#include "platform/gdi/Desktop.h"

#include <cstring>
#include <string_view>

namespace fk::gdi {
namespace {

// Every field not set here stays zero. At most LF_FACESIZE - 1 characters are copied, so the last
// array element keeps its zero and the name is always terminated; "Courier New" copies 11
// characters and leaves the rest zero.
win::LOGFONTW stock_logfont(std::u16string_view face, int height, int weight) {
    win::LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = win::DEFAULT_CHARSET;
    std::size_t n = std::min<std::size_t>(face.size(), win::LF_FACESIZE - 1);
    std::memcpy(lf.lfFaceName, face.data(), n * sizeof(win::WCHAR));
    return lf;
}

} // namespace

// A function-local static, built on the first call and never rebuilt, so the stock objects exist
// before any handle is handed out.
ObjectTable& ObjectTable::instance() {
    static ObjectTable table;
    return table;
}

ObjectTable::ObjectTable() {
    create_stock_objects();
}

// Each stock object is flagged before insertion and its handle stored under its Win32 index, which
// is what GetStockObject looks up.
void ObjectTable::create_stock_objects() {
    auto stock = [this](int index, GdiObject object) {
        object.stock = true;
        m_stock[index] = insert(std::move(object));
    };
    auto brush = [](win::UINT style, win::COLORREF color) { return GdiObject{BrushData{style, color, -1}}; };
    auto pen = [](int style, win::COLORREF color) { return GdiObject{PenData{style, 1, color}}; };
    auto font = [](std::u16string_view face, int height, int weight) {
        return GdiObject{FontData{stock_logfont(face, height, weight), nullptr}};
    };
    stock(win::WHITE_BRUSH, brush(win::BS_SOLID, 0xFFFFFF));
    stock(win::LTGRAY_BRUSH, brush(win::BS_SOLID, 0xC0C0C0));
    stock(win::GRAY_BRUSH, brush(win::BS_SOLID, 0x808080));
    stock(win::DKGRAY_BRUSH, brush(win::BS_SOLID, 0x404040));
    stock(win::BLACK_BRUSH, brush(win::BS_SOLID, 0x000000));
    stock(win::NULL_BRUSH, brush(win::BS_NULL, 0));
    stock(win::WHITE_PEN, pen(win::PS_SOLID, 0xFFFFFF));
    stock(win::BLACK_PEN, pen(win::PS_SOLID, 0x000000));
    stock(win::NULL_PEN, pen(win::PS_NULL, 0));
    // Positive heights are cell heights; only the default GUI font uses a negative em height.
    stock(win::OEM_FIXED_FONT, font(u"Courier New", 12, win::FW_NORMAL));
    stock(win::ANSI_FIXED_FONT, font(u"Courier New", 13, win::FW_NORMAL));
    stock(win::ANSI_VAR_FONT, font(u"MS Sans Serif", 13, win::FW_NORMAL));
    stock(win::SYSTEM_FONT, font(u"System", 16, win::FW_BOLD));
    stock(win::DEVICE_DEFAULT_FONT, font(u"System", 16, win::FW_BOLD));
    stock(win::SYSTEM_FIXED_FONT, font(u"Courier New", 15, win::FW_NORMAL));
    stock(win::DEFAULT_GUI_FONT, font(u"MS Shell Dlg", -11, win::FW_NORMAL));

    // Shared by every fresh memory DC; being stock, it is never deleted, and select_bitmap never
    // records a DC in its selected_in.
    GdiObject bitmap{BitmapData{std::make_unique<Surface>(1, 1), false, nullptr}};
    bitmap.stock = true;
    m_default_bitmap = as_handle<win::HBITMAP>(insert(std::move(bitmap)));

    // The colour is read once, here; the stored index is what lets a system colour brush follow
    // SetSysColors. These brushes sit apart from m_stock, so GetStockObject indices never reach
    // them.
    for (int i = 0; i < win::SYSTEM_COLOR_COUNT; ++i) {
        GdiObject object{BrushData{win::BS_SOLID, win::GetSysColor(i), i}};
        object.stock = true;
        m_system_brushes[i] = as_handle<win::HBRUSH>(insert(std::move(object)));
    }
}

// The returned handle is the key that m_objects assigns.
win::HGDIOBJ ObjectTable::insert(GdiObject object) {
    return win::handle_cast<win::HGDIOBJ>(m_objects.insert(std::move(object)));
}

GdiObject* ObjectTable::find(win::HGDIOBJ handle) {
    return m_objects.get(win::handle_value(handle));
}

std::optional<GdiObject> ObjectTable::remove(win::HGDIOBJ handle) {
    return m_objects.remove(win::handle_value(handle));
}

// Device contexts and objects come from two tables; the kind inside each handle keeps them apart.
win::HDC ObjectTable::insert_dc(DeviceContext dc) {
    return win::handle_cast<win::HDC>(m_dcs.insert(std::move(dc)));
}

DeviceContext* ObjectTable::find_dc(win::HDC handle) {
    return m_dcs.get(win::handle_value(handle));
}

std::optional<DeviceContext> ObjectTable::remove_dc(win::HDC handle) {
    return m_dcs.remove(win::handle_value(handle));
}

// Out-of-range indices give null instead of reading past the array.
win::HGDIOBJ ObjectTable::stock(int index) const {
    if (index < 0 || index >= int(m_stock.size())) return nullptr;
    return m_stock[index];
}

win::HBRUSH ObjectTable::system_color_brush(int index) const {
    if (index < 0 || index >= win::SYSTEM_COLOR_COUNT) return nullptr;
    return m_system_brushes[index];
}

// Stock entries are skipped, so a count of zero everywhere means every created object was deleted.
// Variant index 3 reports OBJ_FONT, which lands in the default branch and counts as a font. Every
// DC is counted, because DCs carry no stock flag.
ObjectCounts ObjectTable::counts() {
    ObjectCounts counts;
    m_objects.for_each([&](std::uint64_t, GdiObject& object) {
        if (object.stock) return;
        switch (object.type()) {
        case win::OBJ_PEN:
            ++counts.pens;
            break;
        case win::OBJ_BRUSH:
            ++counts.brushes;
            break;
        case win::OBJ_BITMAP:
            ++counts.bitmaps;
            break;
        default:
            ++counts.fonts;
            break;
        }
    });
    counts.dcs = int(m_dcs.size());
    return counts;
}

// Handles that name no object, including null, are ignored. It takes no lock, so the caller must
// hold the graphics lock.
void note_selected(win::HGDIOBJ handle, int delta) {
    if (GdiObject* object = ObjectTable::instance().find(handle)) object->selections += delta;
}

ObjectCounts live_object_counts() {
    auto lock = lock_graphics();
    return ObjectTable::instance().counts();
}

// Yields, for example, "pens 0, brushes 2, bitmaps 0, fonts 1, dcs 0".
std::string to_string(const ObjectCounts& c) {
    return "pens " + std::to_string(c.pens) + ", brushes " + std::to_string(c.brushes) + ", bitmaps " +
           std::to_string(c.bitmaps) + ", fonts " + std::to_string(c.fonts) + ", dcs " +
           std::to_string(c.dcs);
}

} // namespace fk::gdi
