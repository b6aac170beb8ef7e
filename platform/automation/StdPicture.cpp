/*
 * Implements a read-only picture object that holds either a bitmap handle with its pixel size, or
 * no image. Its dispatch table registers only getters, so Handle, hPal, Type, Width and Height can
 * be read but not put. Ownership decides whether the destructor passes the bitmap to the supplied
 * deleter.
 */
#include "platform/automation/StdPicture.h"

#include "platform/automation/DispatchTable.h"

#include <cmath>

namespace fk::com {

namespace {

Variant handle_variant(std::uint64_t value) {
    // Handles up to 0x7FFFFFFF become a 32-bit integer. Larger ones, e.g. 0x80000000, become the
    // double 2147483648.0, so no value turns negative.
    if (value <= 0x7FFFFFFFu) return Variant(std::int32_t(value));
    return Variant(double(value));
}

const DispatchTable<StdPicture>& picture_table() {
    static const DispatchTable<StdPicture>* table = [] {
        auto* t = new DispatchTable<StdPicture>(u"IPictureDisp", StdPicture::iid);
        t->property(
            u"Handle", DISPID_PICT_HANDLE, VT_VARIANT,
            +[](StdPicture& p) { return handle_variant(p.handle()); });
        t->property(
            u"hPal", DISPID_PICT_HPAL, VT_I4, +[](StdPicture&) { return std::int32_t(0); });
        t->property(u"Type", DISPID_PICT_TYPE, VT_I2, &StdPicture::type);
        t->property(u"Width", DISPID_PICT_WIDTH, VT_I4, &StdPicture::width_himetric);
        t->property(u"Height", DISPID_PICT_HEIGHT, VT_I4, &StdPicture::height_himetric);
        return t;
    }();
    return *table;
}

} // namespace

std::int32_t pixels_to_himetric(std::int32_t pixels) {
    // Computes pixels × 2540 / 96 and rounds to the nearest integer; e.g. 100 pixels gives
    // 2645.83, which becomes 2646.
    return std::int32_t(std::lround(double(pixels) * 2540.0 / 96.0));
}

ComPtr<StdPicture> StdPicture::create_empty() {
    return make_com_in<StdPicture>(platform_module_life(), PICTYPE_NONE, nullptr, win::SIZE{},
                                   Ownership::Borrowed, BitmapDeleter{});
}

ComPtr<StdPicture> StdPicture::create_bitmap(win::HBITMAP bitmap, win::SIZE pixels, Ownership ownership,
                                             BitmapDeleter deleter) {
    // A null bitmap yields an empty picture and the deleter is dropped, so an owned null handle
    // never reaches it.
    if (!bitmap) return create_empty();
    return make_com_in<StdPicture>(platform_module_life(), PICTYPE_BITMAP, bitmap, pixels, ownership,
                                   std::move(deleter));
}

ComPtr<StdPicture> StdPicture::from(IUnknown* object) {
    return query<StdPicture>(object);
}

StdPicture::~StdPicture() {
    // The deleter runs only for an owned, non-null bitmap with a deleter set; a borrowed handle
    // stays the caller's to release.
    if (m_ownership == Ownership::Owned && m_bitmap && m_deleter) m_deleter(m_bitmap);
}

std::uint64_t StdPicture::handle() const {
    return win::handle_value(m_bitmap);
}
std::int32_t StdPicture::width_himetric() const {
    return pixels_to_himetric(m_pixels.cx);
}
std::int32_t StdPicture::height_himetric() const {
    return pixels_to_himetric(m_pixels.cy);
}

void* StdPicture::query_extra(const IID& id) {
    if (id == StdPicture::iid) return static_cast<StdPicture*>(this);
    return nullptr;
}

HRESULT StdPicture::GetIDsOfNames(std::span<const std::u16string> names, DISPID* ids) {
    return picture_table().ids_of_names(names, ids);
}

HRESULT StdPicture::Invoke(DISPID id, WORD flags, DispParams& params, Variant* result, ExcepInfo* excep) {
    return picture_table().invoke(*this, id, flags, params, result, excep);
}

} // namespace fk::com
