#include "platform/core/HandleTable.h"

#include <gtest/gtest.h>

#include <string>

using fk::core::HandleTable;

TEST(HandleTable, StaleHandleNeverNamesANewerObject) {
    HandleTable<std::string> table;
    auto first = table.insert("first");
    ASSERT_TRUE(table.remove(first));
    auto second = table.insert("second"); // reuses the slot
    EXPECT_NE(first, second);
    EXPECT_EQ(table.get(first), nullptr);
    EXPECT_FALSE(table.remove(first));
    ASSERT_NE(table.get(second), nullptr);
    EXPECT_EQ(*table.get(second), "second");
    EXPECT_EQ(table.size(), 1u);
}

TEST(HandleTable, ZeroAndForeignHandlesAreInvalid) {
    HandleTable<int> table;
    table.insert(1);
    EXPECT_EQ(table.get(0), nullptr);
    EXPECT_EQ(table.get(0xFFFF'FFFF'0000'0001ull), nullptr);
    EXPECT_EQ(table.get(77), nullptr);
}
