// Costs of the drawing paths the controls use: frame outlines, text, blits and row reads.

#include "platform/gdi/Desktop.h"
#include "platform/gdi/Fonts.h"
#include "platform/gdi/Gdi.h"

#include <benchmark/benchmark.h>
#include <vector>

using namespace fk::win;

namespace {

// A memory device context with a compatible bitmap selected into it; the destructor puts the
// previous object back before deleting the bitmap, because GDI does not delete an object that is
// still selected into a DC.
struct MemoryCanvas {
    MemoryCanvas(int width, int height) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, width, height);
        previous = SelectObject(dc, HGDIOBJ(bitmap));
    }
    ~MemoryCanvas() {
        SelectObject(dc, previous);
        DeleteObject(HGDIOBJ(bitmap));
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
};

void FrameOutlinePenCycle(benchmark::State& state) {
    MemoryCanvas canvas(192, 97);
    // A hollow brush, so RoundRect draws only the outline and leaves the inside unfilled.
    SelectObject(canvas.dc, GetStockObject(HOLLOW_BRUSH));
    for (auto _ : state) {
        // The pen is created, selected, restored and deleted on every pass, so the timing includes
        // the whole pen lifecycle and not only the drawing.
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(193, 193, 173));
        HGDIOBJ old = SelectObject(canvas.dc, HGDIOBJ(pen));
        RoundRect(canvas.dc, 0, 6, 192, 97, 6, 6);
        SelectObject(canvas.dc, old);
        DeleteObject(HGDIOBJ(pen));
    }
}
BENCHMARK(FrameOutlinePenCycle);

void TextOutLine(benchmark::State& state) {
    MemoryCanvas canvas(400, 20);
    fk::gdi::FontSpec spec;
    spec.face = u"Verdana";
    spec.points = 8;
    HFONT font = fk::gdi::create_font(spec);
    HGDIOBJ old = SelectObject(canvas.dc, HGDIOBJ(font));
    const char16_t text[] = u"123.456.789-09 Formatação";
    for (auto _ : state)
        TextOutW(canvas.dc, 2, 2, text, int(std::size(text) - 1));
    SelectObject(canvas.dc, old);
    DeleteObject(HGDIOBJ(font));
}
BENCHMARK(TextOutLine);

void BlitFrame640x480(benchmark::State& state) {
    MemoryCanvas source(640, 480), dest(640, 480);
    for (auto _ : state)
        BitBlt(dest.dc, 0, 0, 640, 480, source.dc, 0, 0, SRCCOPY);
    // Counts items as pixels, 640 × 480 = 307200 per blit.
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BlitFrame640x480);

// The JPEG export reads a frame one 24-bit row at a time.
void DibRowsOneAtATime640x480(benchmark::State& state) {
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 640, 480);
    BITMAPINFO info{};
    // A positive height of 480 makes the DIB bottom-up, and 24 bits per pixel with BI_RGB means
    // three bytes per pixel.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 640, 480, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // One row holds 640 × 3 = 1920 bytes, a multiple of four, so the row buffer needs no padding.
    std::vector<std::uint8_t> row(640 * 3);
    for (auto _ : state)
        for (UINT y = 0; y < 480; ++y)
            GetDIBits(nullptr, bitmap, 479 - y, 1, row.data(), &info, DIB_RGB_COLORS);
    state.SetItemsProcessed(state.iterations() * 640 * 480);
    DeleteObject(HGDIOBJ(bitmap));
}
BENCHMARK(DibRowsOneAtATime640x480);

} // namespace
