/*
 * Checks OleTranslateColor against a table of OLE_COLOR inputs, each with its expected HRESULT and
 * COLORREF. A second test checks that an installed system-colour provider replaces the built-in
 * system table until an empty function clears it.
 */
#include "platform/automation/OleColor.h"

#include <gtest/gtest.h>

using namespace fk::com;
using fk::core::E_INVALIDARG;
using fk::core::HRESULT;
using fk::core::S_OK;
using fk::win::COLORREF;
using fk::win::RGB;

namespace {

struct ColorCase {
    const char* name;
    OLE_COLOR input;
    HRESULT hr;
    COLORREF expected;
};

// Lets gtest print a case by its name, not its raw bytes, in failure messages.
void PrintTo(const ColorCase& c, std::ostream* os) {
    *os << c.name;
}

class TranslateColor : public testing::TestWithParam<ColorCase> {};

TEST_P(TranslateColor, GivesTheColourOrFails) {
    const auto& c = GetParam();
    // A sentinel is preloaded so the test can see that a failing call leaves the output untouched.
    COLORREF out = 0xdeadbeef;
    EXPECT_EQ(OleTranslateColor(c.input, nullptr, &out), c.hr);
    // On success the colour must match the table, and on any failure the sentinel must survive.
    EXPECT_EQ(out, c.hr == S_OK ? c.expected : 0xdeadbeef);
}

const ColorCase kColors[] = {
    {"plain_rgb_passes", 0x00336699, S_OK, 0x00336699},
    {"white", 0x00FFFFFF, S_OK, RGB(255, 255, 255)},
    {"button_face", 0x8000000F, S_OK, RGB(212, 208, 200)},
    {"window_background", 0x80000005, S_OK, RGB(255, 255, 255)},
    {"window_text", 0x80000008, S_OK, RGB(0, 0, 0)},
    {"button_text", 0x80000012, S_OK, RGB(0, 0, 0)},
    {"active_caption", 0x80000002, S_OK, RGB(10, 36, 106)},
    {"button_shadow", 0x80000010, S_OK, RGB(128, 128, 128)},
    {"highlight_3d", 0x80000014, S_OK, RGB(255, 255, 255)},
    {"unknown_system_index", 0x80000040, E_INVALIDARG, 0},
    {"system_with_stray_bits", 0x8000010F, E_INVALIDARG, 0},
    {"palette_index_without_palette", 0x01000003, E_INVALIDARG, 0},
    {"palette_relative_rgb", 0x02102030, S_OK, 0x00102030},
    {"other_high_byte", 0x40000000, E_INVALIDARG, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, TranslateColor, testing::ValuesIn(kColors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SystemColorProvider, ReplacesTheClassicTableUntilCleared) {
    set_system_color_provider([](int index) -> std::optional<COLORREF> {
        if (index == 15) return RGB(236, 233, 216);
        return std::nullopt;
    });
    COLORREF out = 0;
    EXPECT_EQ(OleTranslateColor(0x8000000F, nullptr, &out), S_OK);
    EXPECT_EQ(out, RGB(236, 233, 216));
    // The provider only knows index 15; an index it answers with nullopt fails instead of falling
    // back to the built-in table.
    EXPECT_EQ(OleTranslateColor(0x80000005, nullptr, &out), E_INVALIDARG);
    // An empty function restores the built-in table, so button face gives its classic value again.
    set_system_color_provider({});
    EXPECT_EQ(OleTranslateColor(0x8000000F, nullptr, &out), S_OK);
    EXPECT_EQ(out, RGB(212, 208, 200));
}

} // namespace
