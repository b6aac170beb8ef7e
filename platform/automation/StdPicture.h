#pragma once

#include "platform/automation/ComObject.h"
#include "platform/automation/Dispatch.h"
#include "platform/core/WinTypes.h"

#include <cstdint>
#include <functional>

namespace fk::com {

inline constexpr std::int16_t PICTYPE_UNINITIALIZED = -1;
inline constexpr std::int16_t PICTYPE_NONE = 0;
inline constexpr std::int16_t PICTYPE_BITMAP = 1;
inline constexpr std::int16_t PICTYPE_ICON = 3;

inline constexpr DISPID DISPID_PICT_HANDLE = 0;
inline constexpr DISPID DISPID_PICT_HPAL = 2;
inline constexpr DISPID DISPID_PICT_TYPE = 3;
inline constexpr DISPID DISPID_PICT_WIDTH = 4;
inline constexpr DISPID DISPID_PICT_HEIGHT = 5;

enum class Ownership : std::uint8_t { Borrowed, Owned };

// The picture object: a bitmap or no image. Width and Height are in HIMETRIC (0.01 mm) as the
// automation interface reports them (pixels at 96 per inch); the pixel size is kept too.
// Dispatch properties (read-only): Handle, hPal, Type, Width, Height.
class StdPicture final : public ComObject<StdPicture, IDispatch> {
public:
    static constexpr IID iid{0x274C9638, 0xCB5E, 0x482C, {0x9C, 0x4A, 0x2C, 0xBA, 0x60, 0x9B, 0xF0, 0xC7}};
    using Base = void;

    // Releases an owned bitmap (the graphics layer's DeleteObject).
    using BitmapDeleter = std::function<void(win::HBITMAP)>;

    // A picture with no image (type PICTYPE_NONE, size 0).
    static ComPtr<StdPicture> create_empty();
    // A bitmap picture. With Ownership::Owned the deleter runs when the picture is destroyed.
    static ComPtr<StdPicture> create_bitmap(win::HBITMAP bitmap, win::SIZE pixels, Ownership ownership,
                                            BitmapDeleter deleter = {});
    static ComPtr<StdPicture> from(IUnknown* object);

    StdPicture(std::int16_t type, win::HBITMAP bitmap, win::SIZE pixels, Ownership ownership,
               BitmapDeleter deleter)
        : m_type(type), m_bitmap(bitmap), m_pixels(pixels), m_ownership(ownership),
          m_deleter(std::move(deleter)) {}
    ~StdPicture() override;

    std::int16_t type() const { return m_type; }
    win::HBITMAP bitmap() const { return m_bitmap; }
    // The handle value; the Handle property reports it as VT_I4 when it fits, else as VT_R8.
    std::uint64_t handle() const;
    win::SIZE pixel_size() const { return m_pixels; }
    std::int32_t width_himetric() const;
    std::int32_t height_himetric() const;

    HRESULT GetIDsOfNames(std::span<const std::u16string> names, DISPID* ids) override;
    HRESULT Invoke(DISPID id, WORD flags, DispParams& params, Variant* result, ExcepInfo* excep) override;

private:
    void* query_extra(const IID& iid) override;

    std::int16_t m_type;
    win::HBITMAP m_bitmap;
    win::SIZE m_pixels;
    Ownership m_ownership;
    BitmapDeleter m_deleter;
};

// Pixels to HIMETRIC at 96 pixels per inch, rounded.
std::int32_t pixels_to_himetric(std::int32_t pixels);

} // namespace fk::com
