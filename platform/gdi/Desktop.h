#pragma once

// The one screen: its framebuffer, into which every window draws, and its metrics. The window
// manager makes window device contexts onto the desktop with create_dc_on_surface.

#include "platform/core/WinTypes.h"
#include "platform/gdi/Surface.h"

#include <mutex>

namespace fk::gdi {

struct ScreenMetrics {
    int width = 1024; // pixels
    int height = 768; // pixels
    int twips_per_pixel_x = 15;
    int twips_per_pixel_y = 15;
    // Logical pixels per inch (1440 twips an inch).
    int logical_dpi_x() const { return 1440 / twips_per_pixel_x; }
    int logical_dpi_y() const { return 1440 / twips_per_pixel_y; }
    bool operator==(const ScreenMetrics&) const = default;
};

ScreenMetrics screen_metrics();
// Changes the screen size and density; the desktop framebuffer is reallocated (black) when the size
// changes. Twips per pixel must be positive.
void configure_screen(const ScreenMetrics& metrics);

// The desktop framebuffer (32-bit, screen size).
Surface& desktop_surface();

// Every graphics call runs under this lock; hold it to read or write a surface directly while
// other threads may draw.
std::unique_lock<std::recursive_mutex> lock_graphics();

// A device context drawing into `surface` with its logical (0, 0) at `origin` (surface pixels),
// clipped to `clip` (surface pixels, intersected with the surface). The surface must outlive the DC.
// Release it with release_surface_dc (DeleteDC also works).
win::HDC create_dc_on_surface(Surface& surface, win::POINT origin, win::RECT clip);
bool release_surface_dc(win::HDC dc);
// Moves an existing surface DC (a window that moved or was resized).
bool set_surface_dc_geometry(win::HDC dc, win::POINT origin, win::RECT clip);
// The surface a DC draws into (a window DC's surface, or a memory DC's selected bitmap).
Surface* dc_surface(win::HDC dc);

} // namespace fk::gdi
