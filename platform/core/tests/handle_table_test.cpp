#include "platform/core/HandleTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using fk::core::HandleKind;
using fk::core::HandleTable;

namespace {

// What a handle becomes after a trip through a signed 32-bit value and back into a pointer-sized
// one (sign extension included).
std::uint64_t through_long(std::uint64_t handle) {
    auto const as_long = static_cast<std::int32_t>(static_cast<std::uint32_t>(handle));
    return static_cast<std::uint64_t>(static_cast<std::intptr_t>(as_long));
}

} // namespace

TEST(HandleTable, StaleHandleNeverNamesANewerObject) {
    HandleTable<std::string> table(HandleKind::GdiObject);
    auto first = table.insert("first");
    ASSERT_TRUE(table.remove(first));
    auto second = table.insert("second");
    EXPECT_NE(first, second);
    EXPECT_EQ(table.get(first), nullptr);
    EXPECT_FALSE(table.remove(first));
    ASSERT_NE(table.get(second), nullptr);
    EXPECT_EQ(*table.get(second), "second");
    EXPECT_EQ(table.size(), 1u);
}

// A stale handle stays invalid for a long run of reuses: slots are reused oldest first, with a
// reserve of free slots, and each reuse moves the slot's generation on.
TEST(HandleTable, StaleHandleStaysInvalidForOverAMillionReuses) {
    using Table = HandleTable<int>;
    Table table(HandleKind::Window);
    auto const stale = table.insert(0);
    ASSERT_TRUE(table.remove(stale));
    std::size_t const period = (Table::kReserve + 1) << Table::kGenerationBits;
    std::size_t repeats_at = 0;
    for (std::size_t i = 1; i <= period; ++i) {
        auto const h = table.insert(int(i));
        ASSERT_NE(h, 0u);
        if (h == stale) {
            repeats_at = i;
            break;
        }
        ASSERT_EQ(table.get(stale), nullptr) << "after " << i << " reuses";
        ASSERT_TRUE(table.remove(h));
    }
    // The handle value comes back only when its slot's 12-bit generation has wrapped.
    EXPECT_EQ(repeats_at, period);
    EXPECT_GT(period, 1'000'000u);
}

TEST(HandleTable, HandlesSurviveATripThroughA32BitValue) {
    HandleTable<int> windows(HandleKind::Window);
    HandleTable<int> dcs(HandleKind::DeviceContext);
    std::uint64_t last_window = 0, last_dc = 0;
    for (int i = 0; i < 5000; ++i) {
        last_window = windows.insert(i);
        last_dc = dcs.insert(i);
        if (i % 3 == 0) {
            windows.remove(last_window);
            dcs.remove(last_dc);
        }
    }
    windows.for_each([&](std::uint64_t h, int& value) {
        EXPECT_LE(h, 0x7FFFFFFFu);
        ASSERT_NE(windows.get(through_long(h)), nullptr);
        EXPECT_EQ(*windows.get(through_long(h)), value);
        EXPECT_EQ(*windows.get(std::uint32_t(h)), value);
    });
    // The kind is part of the handle: one table's handles are foreign to another.
    windows.for_each([&](std::uint64_t h, int&) { EXPECT_EQ(dcs.get(h), nullptr); });
    dcs.for_each([&](std::uint64_t h, int&) { EXPECT_EQ(windows.get(h), nullptr); });
}

TEST(HandleTable, ZeroForeignAndWideHandlesAreInvalid) {
    HandleTable<int> table(HandleKind::GdiObject);
    auto const h = table.insert(1);
    EXPECT_EQ(table.get(0), nullptr);
    EXPECT_EQ(table.get(77), nullptr);
    EXPECT_EQ(table.get(fk::core::handle_kind_bits(HandleKind::GdiObject)), nullptr) << "index 0";
    // High bits are not dropped: a wider value that ends in a valid handle is not that handle.
    EXPECT_EQ(table.get(0xFFFF'FFFF'0000'0000ull | h), nullptr);
    EXPECT_EQ(table.get(0x8000'0000ull | h), nullptr);
    EXPECT_NE(table.get(h), nullptr);
}

TEST(HandleTable, AFullTableRefusesAndRecoversWhenASlotIsFreed) {
    using Table = HandleTable<int>;
    Table table(HandleKind::Memory);
    std::uint64_t last = 0;
    for (std::uint32_t i = 0; i < Table::kMaxSlots; ++i) {
        last = table.insert(int(i));
        ASSERT_NE(last, 0u) << i;
    }
    EXPECT_TRUE(table.full());
    EXPECT_EQ(table.insert(-1), 0u);
    ASSERT_TRUE(table.remove(last));
    auto const again = table.insert(-1);
    ASSERT_NE(again, 0u);
    EXPECT_NE(again, last);
    EXPECT_EQ(*table.get(again), -1);
    EXPECT_EQ(table.get(last), nullptr);
}
