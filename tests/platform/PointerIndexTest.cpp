#include "platform/PointerIndex.h"

#include <gtest/gtest.h>

#include <vector>

TEST(CPointerIndex, SetFindOverwriteAndClear) {
    CPointerIndex index;
    int probe = 0;
    EXPECT_EQ(index.Find(&probe), CPointerIndex::npos);
    EXPECT_EQ(index.Find(nullptr), CPointerIndex::npos);

    // Enough entries to grow the table several times; neighbouring addresses
    // share their low bits, as heap blocks do.
    std::vector<long> values(5000);
    for (size_t i = 0; i < values.size(); ++i)
        index.Set(&values[i], i);
    EXPECT_EQ(index.GetCount(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(index.Find(&values[i]), i);
    EXPECT_EQ(index.Find(&probe), CPointerIndex::npos);

    index.Set(&values[10], 99);   // overwritten, not added
    EXPECT_EQ(index.Find(&values[10]), 99u);
    EXPECT_EQ(index.GetCount(), values.size());

    index.Clear();
    EXPECT_EQ(index.GetCount(), 0u);
    EXPECT_EQ(index.Find(&values[10]), CPointerIndex::npos);
    index.Set(&probe, 3);
    EXPECT_EQ(index.Find(&probe), 3u);
}
