/*
 * Checks rows with non-fatal expectations, so one wrong slot does not hide later ones.
 */
#include "SlotTable.h"

#include <gtest/gtest.h>

void expect_slots(std::initializer_list<SlotRow> rows)
{
    for (const SlotRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(row.isVirtual);
        EXPECT_EQ(row.adjustment, 0);
        EXPECT_EQ(row.slot, kDispatchSlots + row.number);
    }
}
