#include "ui/frame/ToolbarLayout.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::vector<UINT>>;

TEST(ArrangeToolbarRows, BarsThatDoNotFitStartTheNextRow) {
    // A 100 wide, B 60, C 50 (starts its own row), D 40, E hidden (its own row when shown).
    const std::vector<CToolbarSlot> bars = {
        {1, 100, false}, {2, 60, false}, {3, 50, true}, {4, 40, false}, {5, 0, true}};
    struct Case { int nWidth; Rows rows; } cases[] = {
        {500, {{1, 2}, {3, 4, 5}}},      // wide: only the own-row bar breaks
        {160, {{1, 2}, {3, 4, 5}}},      // exactly full
        {159, {{1}, {2}, {3, 4, 5}}},
        {80, {{1}, {2}, {3}, {4, 5}}},   // too wide for the dock: a row to itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nWidth);
        EXPECT_EQ(ArrangeToolbarRows(bars, c.nWidth), c.rows);
    }
    EXPECT_TRUE(ArrangeToolbarRows({}, 100).empty());
}

}  // namespace
