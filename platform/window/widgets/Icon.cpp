/*
 * Keeps a process-wide table of 32 x 32 icon images behind LoadIcon, DrawIcon and DestroyIcon.
 * Handles are plain integers: the IDI_ values name the five standard icons, which are drawn with
 * GDI on first use and cached. Values from first_custom_icon upward index icons made by
 * create_icon. Each image is a row-major pixel vector in which key_colour marks transparency.
 * DrawIcon copies an image under the table mutex and then sets each pixel that is not key_colour
 * on the target DC.
 */
#include "platform/window/widgets/Icon.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiOwners.h"
#include "platform/window/widgets/GdiCast.h"

#include <array>
#include <mutex>
#include <optional>
#include <vector>

namespace fk::window {

using namespace fk::win;

namespace {

// Stored pixels equal to this value are skipped by DrawIcon.
constexpr std::uint32_t key_colour = 0xFF00FF;
constexpr std::uintptr_t first_custom_icon = 0x00490000;

struct IconImage {
    std::vector<std::uint32_t> pixels; // row by row, key_colour where transparent
};

// All fields are guarded by mutex. Standard slots are indexed by IDI value minus 32512. Custom
// slots are indexed by handle minus first_custom_icon; they are only ever appended or reset, never
// removed.
struct IconTable {
    std::mutex mutex;
    std::array<std::optional<IconImage>, 5> standard;
    std::vector<std::optional<IconImage>> custom;
};

IconTable& table() {
    static IconTable icons;
    return icons;
}

// Paints a black-bordered filled circle inside 1..31, then the mark centred in the same box. The
// brush and pen live in an inner scope, so they are deselected and freed before the font is
// selected.
void draw_circle_icon(HDC dc, COLORREF fill, const char16_t* mark, COLORREF mark_colour) {
    {
        gdi::OwnedBrush brush(CreateSolidBrush(fill));
        gdi::OwnedPen pen(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
        gdi::SelectedObject with_brush(dc, brush);
        gdi::SelectedObject with_pen(dc, pen);
        Ellipse(dc, 1, 1, 31, 31);
    }
    // A negative height asks GDI for a character height of 22 logical units rather than a cell
    // height.
    gdi::OwnedFont font(CreateFontW(-22, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                                    NONANTIALIASED_QUALITY, 0, u"Times New Roman"));
    gdi::SelectedObject with_font(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, mark_colour);
    RECT area{1, 1, 31, 31};
    DrawTextW(dc, mark, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void draw_warning_icon(HDC dc) {
    // A yellow triangle with a black outline and a black exclamation mark.
    for (int y = 2; y < 30; ++y) {
        // Each row covers 2 * half columns centred on 16. Example: y 2 gives half 1 and columns 15
        // and 16; y 29 gives half 14 and columns 2 to 29, which form the black base.
        int const half = (y - 2) / 2 + 1;
        for (int x = 16 - half; x < 16 + half; ++x) {
            bool const edge = x == 16 - half || x == 16 + half - 1 || y == 29;
            SetPixel(dc, x, y, edge ? RGB(0, 0, 0) : RGB(255, 255, 0));
        }
    }
    gdi::OwnedBrush black(CreateSolidBrush(RGB(0, 0, 0)));
    RECT const stem{15, 10, 17, 22};
    RECT const dot{15, 24, 17, 26};
    FillRect(dc, &stem, black.get());
    FillRect(dc, &dot, black.get());
}

// Draws one standard icon into a 32-bit memory bitmap that was first filled with key_colour, so
// pixels the drawing leaves alone read back as transparent. Indices 1 to 4 follow the IDI order
// hand, question, exclamation, asterisk; 0, IDI_APPLICATION, falls to the default plain white
// circle.
IconImage render_standard(int index) {
    IconImage image;
    gdi::OwnedDC memory(CreateCompatibleDC(nullptr));
    HDC const dc = memory.get();
    gdi::OwnedBitmap bitmap(CreateBitmap(icon_size, icon_size, 1, 32, nullptr));
    gdi::SelectedObject with_bitmap(dc, bitmap);
    RECT const all{0, 0, icon_size, icon_size};
    {
        gdi::OwnedBrush key(CreateSolidBrush(gdi::colorref_of(key_colour)));
        FillRect(dc, &all, key.get());
    }
    switch (index) {
    case 1:
        draw_circle_icon(dc, RGB(255, 0, 0), u"\u00D7", RGB(255, 255, 255));
        break;
    case 2:
        draw_circle_icon(dc, RGB(0, 0, 255), u"?", RGB(255, 255, 255));
        break;
    case 3:
        draw_warning_icon(dc);
        break;
    case 4:
        draw_circle_icon(dc, RGB(0, 0, 255), u"i", RGB(255, 255, 255));
        break;
    default:
        draw_circle_icon(dc, RGB(255, 255, 255), u"", RGB(0, 0, 0));
        break;
    }
    image.pixels.resize(icon_size * icon_size);
    for (int y = 0; y < icon_size; ++y)
        for (int x = 0; x < icon_size; ++x)
            image.pixels[static_cast<std::size_t>(y * icon_size + x)] = gdi::pixel_of(GetPixel(dc, x, y));
    return image;
}

// Maps IDI_APPLICATION to IDI_ASTERISK (32512 to 32516) onto slots 0 to 4; any other handle gives
// -1.
int standard_index(HICON icon) {
    auto const value = reinterpret_cast<std::uintptr_t>(icon);
    if (value >= 32512 && value <= 32516) return static_cast<int>(value - 32512);
    return -1;
}

// The image of an icon, rendered on first use; null for an unknown icon.
const IconImage* image_of(HICON icon, std::unique_lock<std::mutex>& lock) {
    IconTable& icons = table();
    if (int const index = standard_index(icon); index >= 0) {
        auto& slot = icons.standard[static_cast<std::size_t>(index)];
        if (!slot) {
            // Rendering draws through the graphics lock; do it without holding ours.
            lock.unlock();
            IconImage image = render_standard(index);
            lock.lock();
            // Another thread may fill the slot while the lock is released, so the new image is
            // stored only if the slot is still empty. The slot reference stays usable because
            // standard is a fixed array.
            if (!slot) slot = std::move(image);
        }
        return &*slot;
    }
    auto const value = reinterpret_cast<std::uintptr_t>(icon);
    // A non-standard value below first_custom_icon, an index past the table or an index of a
    // destroyed icon yields null.
    if (value < first_custom_icon) return nullptr;
    std::size_t const index = value - first_custom_icon;
    if (index >= icons.custom.size() || !icons.custom[index]) return nullptr;
    return &*icons.custom[index];
}

} // namespace

// Pixels outside the surface count as transparent. Example: a 16 x 16 surface gives an icon whose
// right and lower parts are all key_colour.
HICON create_icon(const gdi::Surface& image, std::uint32_t transparent) {
    IconImage icon;
    icon.pixels.resize(icon_size * icon_size, key_colour);
    for (int y = 0; y < icon_size; ++y)
        for (int x = 0; x < icon_size; ++x) {
            std::uint32_t const pixel = image.contains(x, y) ? image.pixel(x, y) : transparent;
            icon.pixels[static_cast<std::size_t>(y * icon_size + x)] =
                pixel == transparent ? key_colour : pixel;
        }
    IconTable& icons = table();
    std::lock_guard lock(icons.mutex);
    icons.custom.push_back(std::move(icon));
    // The handle encodes the new slot index. Slots are only appended, so each call returns a
    // handle not used before.
    return reinterpret_cast<HICON>(first_custom_icon + icons.custom.size() - 1);
}

} // namespace fk::window

namespace fk::win {

HICON LoadIcon(HINSTANCE instance, const char16_t* name) {
    auto const value = reinterpret_cast<std::uintptr_t>(name);
    // Only the five standard names with a null instance are accepted. The name's numeric value
    // becomes the handle itself, which standard_index recognises later.
    if (instance || value < 32512 || value > 32516) return nullptr;
    return reinterpret_cast<HICON>(value);
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    std::unique_lock lock(window::table().mutex);
    const window::IconImage* image = window::image_of(icon, lock);
    if (!image) return FALSE;
    // The pixels are copied while the lock is held, so a concurrent DestroyIcon cannot reset them
    // mid-draw, and the SetPixel loop runs without the mutex.
    std::vector<std::uint32_t> const pixels = image->pixels;
    lock.unlock();
    for (int row = 0; row < window::icon_size; ++row)
        for (int column = 0; column < window::icon_size; ++column) {
            std::uint32_t const pixel = pixels[static_cast<std::size_t>(row * window::icon_size + column)];
            if (pixel != window::key_colour) SetPixel(dc, x + column, y + row, gdi::colorref_of(pixel));
        }
    return TRUE;
}

BOOL DestroyIcon(HICON icon) {
    // Standard icons are shared, so destroying one reports success and changes nothing.
    if (window::standard_index(icon) >= 0) return TRUE;
    auto const value = reinterpret_cast<std::uintptr_t>(icon);
    window::IconTable& icons = window::table();
    std::lock_guard lock(icons.mutex);
    if (value < window::first_custom_icon) return FALSE;
    std::size_t const index = value - window::first_custom_icon;
    if (index >= icons.custom.size() || !icons.custom[index]) return FALSE;
    // Resetting rather than erasing keeps the indices of all other custom handles valid. A second
    // DestroyIcon on the same handle returns FALSE.
    icons.custom[index].reset();
    return TRUE;
}

} // namespace fk::win
