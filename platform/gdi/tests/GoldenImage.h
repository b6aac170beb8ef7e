#pragma once

// Compares a surface with expected pixels; on a mismatch writes the surface out as a PNG beside the
// test's home directory so a person can look at it.

#include "platform/gdi/Png.h"
#include "platform/gdi/Surface.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fk::gdi::testing {

inline std::string artefact_path(const std::string& name) {
    const char* home = std::getenv("FORMKIT_HOME");
    return std::string(home ? home : "/tmp") + "/" + name + ".png";
}

// Each row of `expected` is a string with one character per pixel; `legend` maps characters to colours.
inline ::testing::AssertionResult matches(const Surface& surface, int x0, int y0,
                                          const std::vector<std::string>& expected,
                                          const std::vector<std::pair<char, std::uint32_t>>& legend,
                                          const std::string& name) {
    for (std::size_t j = 0; j < expected.size(); ++j)
        for (std::size_t i = 0; i < expected[j].size(); ++i) {
            std::uint32_t want = 0xFFFFFFFF;
            for (auto [c, rgb] : legend)
                if (c == expected[j][i]) want = rgb;
            int x = x0 + int(i), y = y0 + int(j);
            if (surface.pixel(x, y) != want) {
                std::string path = artefact_path(name);
                (void)write_png(surface, surface.bounds(), path);
                char buffer[160];
                std::snprintf(buffer, sizeof buffer,
                              "pixel (%d, %d) is %06X, expected %06X ('%c'); image in ", x, y,
                              surface.pixel(x, y), want, expected[j][i]);
                return ::testing::AssertionFailure() << buffer << path;
            }
        }
    return ::testing::AssertionSuccess();
}

} // namespace fk::gdi::testing
