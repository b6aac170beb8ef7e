// Graphics calls from several threads at once: objects, drawing into the desktop and screenshots.

#include "platform/gdi/Desktop.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ObjectCounts.h"
#include "platform/gdi/Png.h"
#include "platform/gdi/tests/GoldenImage.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace fk::win;

namespace {

// Four threads draw in 40 × 40 areas at x = 50t, leaving 10-pixel gaps. A fifth thread writes the
// strip to PNG meanwhile. Every pen and brush is deleted each iteration, so the final counts match
// only if every deletion succeeded.
TEST(GraphicsThreads, ConcurrentDrawingKeepsEachWindowsPixelsAndTheCounts) {
    const fk::gdi::ObjectCounts before = fk::gdi::live_object_counts();
    fk::gdi::Surface& desktop = fk::gdi::desktop_surface();
    // An atomic, because any thread may set it. The check runs on the main thread after the joins.
    std::atomic<bool> failed{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Each thread owns a 40 x 40 "window" on the desktop.
            RECT area{t * 50, 0, t * 50 + 40, 40};
            HDC dc = fk::gdi::create_dc_on_surface(desktop, {area.left, area.top}, area);
            // A distinct colour for each thread, e.g. t = 2 gives RGB(80, 175, 7).
            COLORREF color = RGB(40 * t, 255 - 40 * t, 7);
            for (int i = 0; i < 200; ++i) {
                HPEN pen = CreatePen(PS_SOLID, 1, color);
                HBRUSH brush = CreateSolidBrush(color);
                HGDIOBJ old_pen = SelectObject(dc, HGDIOBJ(pen)),
                        old_brush = SelectObject(dc, HGDIOBJ(brush));
                RoundRect(dc, 0, 0, 60, 60, 6, 6); // wider than the window: clipped
                SIZE size{};
                GetTextExtentPoint32W(dc, u"n", 1, &size);
                SelectObject(dc, old_pen);
                SelectObject(dc, old_brush);
                if (!DeleteObject(HGDIOBJ(pen)) || !DeleteObject(HGDIOBJ(brush))) failed = true;
            }
            if (GetPixel(dc, 20, 20) != color) failed = true;
            fk::gdi::release_surface_dc(dc);
        });
    threads.emplace_back([&] {
        for (int i = 0; i < 20; ++i)
            if (!fk::gdi::write_png(desktop, {0, 0, 200, 40}, fk::gdi::testing::artefact_path("threads")))
                failed = true;
    });
    for (auto& thread : threads)
        thread.join();
    EXPECT_FALSE(failed);
    // x 45 lies between thread 0's area (0 to 39) and thread 1's (50 to 89).
    EXPECT_EQ(desktop.pixel(45, 20), 0u) << "nothing drawn between the windows";
    EXPECT_EQ(fk::gdi::live_object_counts(), before);
}

} // namespace
