// Screenshots to PNG, checked with an independent decoder (Python's PIL).

#include "platform/gdi/Desktop.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Png.h"
#include "platform/gdi/tests/GoldenImage.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

using namespace fk::win;

namespace {

// The exit status is added to the output, so a failing script shows up in the caller's string
// comparison.
std::string run(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "popen failed";
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    int status = pclose(pipe);
    if (status != 0) output += " (exit " + std::to_string(status) + ")";
    return output;
}

TEST(Screenshot, PartOfTheDesktopOpensInPilWithItsSizeAndColours) {
    fk::gdi::Surface& desktop = fk::gdi::desktop_surface();
    HDC dc = fk::gdi::create_dc_on_surface(desktop, {0, 0}, desktop.bounds());
    RECT all{200, 100, 240, 130};
    // A system colour index plus one is accepted where a brush is expected, so the whole 40 x 30
    // area gets button face.
    FillRect(dc, &all, HBRUSH(COLOR_BTNFACE + 1));
    HBRUSH blue = CreateSolidBrush(RGB(0, 70, 213));
    RECT corner{200, 100, 210, 105};
    FillRect(dc, &corner, blue);
    DeleteObject(HGDIOBJ(blue));
    // (239, 129) is the last pixel inside the area, whose right and bottom edges are exclusive.
    SetPixel(dc, 239, 129, RGB(255, 0, 0));
    fk::gdi::release_surface_dc(dc);

    std::string path = fk::gdi::testing::artefact_path("desktop_part");
    ASSERT_TRUE(fk::gdi::write_png(desktop, all, path).has_value());
    std::string script = "from PIL import Image\n"
                         "im = Image.open('" +
                         path +
                         "')\n"
                         "print(im.format, im.size, im.mode, im.getpixel((0, 0)), im.getpixel((20, 15)), "
                         "im.getpixel((39, 29)))\n";
    std::string output = run("/usr/bin/python3 -c \"" + script + "\" 2>&1");
    // PIL coordinates are relative to the rectangle: (0, 0) is in the blue corner, (20, 15) is
    // button face 212, 208, 200, and (39, 29) is the red pixel.
    EXPECT_EQ(output, "PNG (40, 30) RGB (0, 70, 213) (212, 208, 200) (255, 0, 0)\n");

    // The project's own reader has to agree with PIL about the same file.
    auto back = fk::gdi::read_png(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width(), 40);
    EXPECT_EQ(back->pixel(39, 29), 0xFF0000u);
}

TEST(Screenshot, RectangleIsClippedToTheSurfaceAndEmptyOrUnwritableIsAnError) {
    fk::gdi::Surface small(4, 3);
    small.fill(0x123456);
    std::string path = fk::gdi::testing::artefact_path("clipped");
    // The rectangle is cut down to the 4 x 3 surface, so the whole surface is written.
    ASSERT_TRUE(fk::gdi::write_png(small, {-10, -10, 100, 100}, path).has_value());
    auto back = fk::gdi::read_png(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width(), 4);
    EXPECT_EQ(back->height(), 3);
    EXPECT_EQ(back->pixel(3, 2), 0x123456u);
    // A rectangle entirely outside the surface clips to nothing, and nothing is written.
    EXPECT_FALSE(fk::gdi::write_png(small, {10, 10, 20, 20}, path).has_value());
    EXPECT_FALSE(fk::gdi::write_png(small, small.bounds(), "/nonexistent-dir/x.png").has_value());
    EXPECT_FALSE(fk::gdi::read_png("/nonexistent-dir/x.png").has_value());
}

} // namespace
