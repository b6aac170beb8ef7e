/*
 * Checks that Guid::parse reads both the braced and unbraced forms, and that to_string prints
 * uppercase with braces and parses back to the same value. Each malformed input below must fail
 * with CO_E_CLASSSTRING.
 */
#include "platform/core/Guid.h"

#include <gtest/gtest.h>

using namespace fk::core;

TEST(Guid, ParsesAndPrintsTheBracedForm) {
    auto g = Guid::parse("{6a1d3c52-0b7e-4f0a-9c3e-2d5b8f41a907}");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->data1, 0x6A1D3C52u);
    EXPECT_EQ(g->data4[7], 0x07);
    EXPECT_EQ(g->to_string(), u"{6A1D3C52-0B7E-4F0A-9C3E-2D5B8F41A907}");
    EXPECT_EQ(Guid::parse(g->to_string()).value(), g.value());
    EXPECT_EQ(Guid::parse("6A1D3C52-0B7E-4F0A-9C3E-2D5B8F41A907").value(), g.value());
}

TEST(Guid, RejectsMalformedText) {
    // Covers empty text, empty braces, a digit short, a wrong separator, a non-hex digit and a
    // missing closing brace.
    for (const char* bad : {"", "{}", "{6A1D3C52-0B7E-4F0A-9C3E-2D5B8F41A90}", "{6A1D3C52+0B7E-4F0A-9C3E-2D5B8F41A907}",
                            "{6A1D3C52-0B7E-4F0A-9C3E-2D5B8F41A9G7}", "{6A1D3C52-0B7E-4F0A-9C3E-2D5B8F41A907"}) {
        auto g = Guid::parse(bad);
        ASSERT_TRUE(g.is_error()) << bad;
        EXPECT_EQ(g.error().code, CO_E_CLASSSTRING);
    }
}
