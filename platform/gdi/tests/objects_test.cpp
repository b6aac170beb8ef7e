// Graphics objects: selection, deletion rules, descriptions and leak counts.

#include "platform/automation/OleColor.h"
#include "platform/gdi/Desktop.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ObjectCounts.h"

#include <gtest/gtest.h>

using namespace fk::win;

namespace {

TEST(Objects, SelectReturnsThePreviousObjectOfTheSameKind) {
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HPEN blue = CreatePen(PS_SOLID, 2, RGB(0, 0, 255));
    // A new memory DC starts with the stock black pen and white brush, and each first SelectObject
    // of a kind returns one of these.
    EXPECT_EQ(SelectObject(dc, HGDIOBJ(red)), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, HGDIOBJ(blue)), HGDIOBJ(red));
    EXPECT_EQ(SelectObject(dc, GetStockObject(HOLLOW_BRUSH)), GetStockObject(WHITE_BRUSH));
    // Selecting a brush has no effect on the current pen.
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), HGDIOBJ(blue));
    EXPECT_EQ(GetObjectType(HGDIOBJ(dc)), OBJ_MEMDC);
    EXPECT_EQ(GetObjectType(HGDIOBJ(red)), OBJ_PEN);
    // A null handle is refused and the DC's selection stays as it was.
    EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
    // red has already been replaced by blue, so it can be deleted; blue cannot be deleted until
    // another pen takes its place.
    EXPECT_TRUE(DeleteObject(HGDIOBJ(red)));
    EXPECT_FALSE(DeleteObject(HGDIOBJ(blue))) << "still selected";
    SelectObject(dc, GetStockObject(BLACK_PEN));
    EXPECT_TRUE(DeleteObject(HGDIOBJ(blue)));
    EXPECT_FALSE(DeleteObject(HGDIOBJ(blue))) << "already deleted";
    // Type 0 marks a handle that no longer names a live object.
    EXPECT_EQ(GetObjectType(HGDIOBJ(blue)), 0u);
    EXPECT_TRUE(DeleteDC(dc));
    // A DC can be deleted only once, just as a pen can.
    EXPECT_FALSE(DeleteDC(dc));
}

TEST(Objects, StockObjectsSurviveDeletion) {
    for (int index : {WHITE_BRUSH, NULL_BRUSH, BLACK_PEN, NULL_PEN, SYSTEM_FONT, DEFAULT_GUI_FONT}) {
        HGDIOBJ stock = GetStockObject(index);
        ASSERT_NE(stock, nullptr) << index;
        // Deleting a stock object fails, and GetStockObject keeps returning the same live handle
        // afterwards.
        EXPECT_FALSE(DeleteObject(stock)) << index;
        EXPECT_EQ(GetStockObject(index), stock);
        EXPECT_NE(GetObjectType(stock), 0u);
    }
    // An index with no stock object behind it gives null.
    EXPECT_EQ(GetStockObject(9), nullptr);
    // The system colour brush cannot be deleted either, and its LOGBRUSH colour is the current
    // system colour.
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    EXPECT_FALSE(DeleteObject(HGDIOBJ(face)));
    LOGBRUSH lb{};
    ASSERT_EQ(GetObject(HGDIOBJ(face), sizeof lb, &lb), int(sizeof lb));
    EXPECT_EQ(lb.lbColor, GetSysColor(COLOR_BTNFACE));
}

TEST(Objects, ABitmapIsSelectedIntoOneDcAtATimeAndNotDeletedWhileSelected) {
    HDC first = CreateCompatibleDC(nullptr), second = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(first, 20, 10);
    HGDIOBJ original = SelectObject(first, HGDIOBJ(bitmap));
    ASSERT_NE(original, nullptr);
    // Before anything else is selected, a memory DC holds a default bitmap of its own.
    EXPECT_EQ(GetObjectType(original), OBJ_BITMAP);
    // While first holds the bitmap, second cannot select it and it cannot be deleted.
    EXPECT_EQ(SelectObject(second, HGDIOBJ(bitmap)), nullptr);
    EXPECT_FALSE(DeleteObject(HGDIOBJ(bitmap)));
    BITMAP bm{};
    ASSERT_EQ(GetObject(HGDIOBJ(bitmap), sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 20);
    EXPECT_EQ(bm.bmHeight, 10);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(bm.bmPlanes, 1);
    // Compatible bitmaps here are 32 bits per pixel, so a row is 20 * 4 = 80 bytes.
    EXPECT_EQ(bm.bmWidthBytes, 80);
    // GetObject returns 0 when the caller's buffer is smaller than a BITMAP.
    EXPECT_EQ(GetObject(HGDIOBJ(bitmap), 4, &bm), 0) << "buffer too small";
    SelectObject(first, original);
    EXPECT_NE(SelectObject(second, HGDIOBJ(bitmap)), nullptr) << "free again";
    DeleteDC(second);
    // Deleting second has to come first, since DeleteDC is what lets go of the bitmap and makes
    // the delete succeed.
    EXPECT_TRUE(DeleteObject(HGDIOBJ(bitmap))) << "deleting the DC released the bitmap";
    DeleteDC(first);
}

TEST(Objects, ManyPenCyclesLeaveEveryCountUnchanged) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 32, 32);
    HGDIOBJ original = SelectObject(dc, HGDIOBJ(bitmap));
    // Taken after the canvas bitmap is selected, so the canvas objects are in both snapshots and
    // only leaks from the loop can change the counts.
    const fk::gdi::ObjectCounts before = fk::gdi::live_object_counts();
    for (int i = 0; i < 10000; ++i) {
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(i & 0xFF, 0, 0));
        ASSERT_NE(pen, nullptr);
        HGDIOBJ old = SelectObject(dc, HGDIOBJ(pen));
        ASSERT_TRUE(RoundRect(dc, 0, 0, 32, 32, 6, 6));
        // The old pen going back returns this pen, which shows the earlier select took effect; it
        // also has to happen before the delete, which would fail otherwise.
        ASSERT_EQ(SelectObject(dc, old), HGDIOBJ(pen));
        ASSERT_TRUE(DeleteObject(HGDIOBJ(pen)));
    }
    EXPECT_EQ(fk::gdi::live_object_counts(), before) << fk::gdi::to_string(fk::gdi::live_object_counts());
    SelectObject(dc, original);
    DeleteObject(HGDIOBJ(bitmap));
    DeleteDC(dc);
}

TEST(Objects, CountsFollowCreationAndDeletionByKind) {
    const fk::gdi::ObjectCounts before = fk::gdi::live_object_counts();
    HPEN pen = CreatePen(PS_NULL, 1, 0);
    HBRUSH brush = CreateSolidBrush(0);
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 2, 2);
    HDC dc = CreateCompatibleDC(nullptr);
    fk::gdi::ObjectCounts during = fk::gdi::live_object_counts();
    // Each create adds exactly one to the count of its own kind.
    EXPECT_EQ(during.pens, before.pens + 1);
    EXPECT_EQ(during.brushes, before.brushes + 1);
    EXPECT_EQ(during.bitmaps, before.bitmaps + 1);
    EXPECT_EQ(during.dcs, before.dcs + 1);
    DeleteObject(HGDIOBJ(pen));
    DeleteObject(HGDIOBJ(brush));
    DeleteObject(HGDIOBJ(bitmap));
    DeleteDC(dc);
    EXPECT_EQ(fk::gdi::live_object_counts(), before);
}

TEST(SystemColors, TableAndMetrics) {
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_BTNTEXT), RGB(0, 0, 0));
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), RGB(255, 255, 255));
    // Index 99 is out of range, so the colour is 0 and there is no brush.
    EXPECT_EQ(GetSysColor(99), 0u);
    EXPECT_EQ(GetSysColorBrush(99), nullptr);
    const INT index = COLOR_ACTIVECAPTION;
    const COLORREF old = GetSysColor(index), changed = RGB(1, 2, 3);
    ASSERT_TRUE(SetSysColors(1, &index, &changed));
    EXPECT_EQ(GetSysColor(index), changed);
    LOGBRUSH lb{};
    GetObject(HGDIOBJ(GetSysColorBrush(index)), sizeof lb, &lb);
    EXPECT_EQ(lb.lbColor, changed) << "the system colour brush follows";
    COLORREF translated = CLR_INVALID;
    // 0x80000002 is the OLE system-colour form of index 2, COLOR_ACTIVECAPTION, so it should
    // translate to the colour just set.
    ASSERT_EQ(fk::com::OleTranslateColor(0x80000002, nullptr, &translated), fk::core::S_OK);
    EXPECT_EQ(translated, changed) << "OLE colour translation reads the same table";
    // Puts the old colour back so later tests see the default table.
    SetSysColors(1, &index, &old);

    fk::gdi::ScreenMetrics metrics = fk::gdi::screen_metrics();
    // 15 twips a pixel is 1440 / 15 = 96 pixels an inch.
    EXPECT_EQ(metrics.twips_per_pixel_x, 15);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    fk::gdi::ScreenMetrics dense = metrics;
    dense.twips_per_pixel_x = dense.twips_per_pixel_y = 12;
    dense.width = 800;
    fk::gdi::configure_screen(dense);
    // With 12 twips a pixel the density is 1440 / 12 = 120 dpi; the change also shows in a DC
    // created before it.
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 120);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(fk::gdi::desktop_surface().width(), 800);
    // Restores the default screen; otherwise later desktop tests would find an 800-pixel-wide
    // surface.
    fk::gdi::configure_screen(metrics);
    EXPECT_EQ(fk::gdi::desktop_surface().width(), 1024);
    DeleteDC(dc);
}

} // namespace
