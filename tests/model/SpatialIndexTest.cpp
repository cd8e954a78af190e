// The canvas index answers every child whose bounds meet a region, in child
// order, however the bounds lie: spread over a large canvas, left of or above
// the origin, huge (a damaged file), unbounded (not laid out yet) or empty.
#include "model/canvas/SpatialIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

bool Meets(const CRect& b, const CRect& r) {
    return b.left < r.right && r.left < b.right && b.top < r.bottom && r.top < b.bottom;
}

// Each child whose bounds meet the rect is a candidate; candidates ascend.
void ExpectCovers(const CSpatialIndex& index, const std::vector<CRect>& bounds, const CRect& rect) {
    std::vector<int32_t> near;
    index.Query(rect, near);
    EXPECT_TRUE(std::is_sorted(near.begin(), near.end()));
    EXPECT_EQ(std::adjacent_find(near.begin(), near.end()), near.end());
    for (size_t i = 0; i < bounds.size(); ++i) {
        if (!Meets(bounds[i], rect))
            continue;
        EXPECT_TRUE(std::binary_search(near.begin(), near.end(), int32_t(i)))
                << "child " << i << " (" << bounds[i].left << "," << bounds[i].top << ")-(" << bounds[i].right << ","
                << bounds[i].bottom << ") left out of (" << rect.left << "," << rect.top << ")-(" << rect.right << ","
                << rect.bottom << ")";
    }
}

TEST(SpatialIndex, AnswersEveryChildMeetingTheRegion) {
    std::mt19937 rng(7);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<CRect> bounds;
    for (int i = 0; i < 3000; ++i) {
        const int x = pick(-2000, 40000), y = pick(-2000, 60000);
        bounds.emplace_back(x, y, x + pick(0, 400), y + pick(0, 300));
    }
    bounds.emplace_back(-(1 << 24), -(1 << 24), 1 << 24, 1 << 24);                  // a damaged file's box
    bounds.emplace_back(INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2);  // not laid out
    bounds.emplace_back(500, 500, 500, 500);                                          // empty
    bounds.emplace_back(0, 0, 30000, 40);                                             // a long thin frame
    CSpatialIndex index;
    index.Build(bounds);
    for (int k = 0; k < 300; ++k) {
        const int x = pick(-3000, 41000), y = pick(-3000, 61000);
        ExpectCovers(index, bounds, CRect(x, y, x + pick(1, 1600), y + pick(1, 1200)));
    }
    ExpectCovers(index, bounds, CRect(500, 500, 501, 501));
    ExpectCovers(index, bounds, CRect(-100000, -100000, 100000, 100000));
}

TEST(SpatialIndex, AQuerySkipsWhatIsFarAway) {
    // A grid of 100 x 100 boxes; a 1600 x 1200 window meets a few dozen.
    std::vector<CRect> bounds;
    for (int i = 0; i < 10000; ++i)
        bounds.emplace_back((i % 100) * 150, (i / 100) * 120, (i % 100) * 150 + 140, (i / 100) * 120 + 100);
    CSpatialIndex index;
    index.Build(bounds);
    std::vector<int32_t> near;
    index.Query(CRect(3000, 3000, 4600, 4200), near);
    EXPECT_GE(near.size(), 110u);
    EXPECT_LE(near.size(), 400u);
}

TEST(SpatialIndex, WithoutBoundedChildrenEveryChildIsACandidate) {
    const std::vector<CRect> bounds(3, CRect(INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2));
    CSpatialIndex index;
    index.Build(bounds);
    std::vector<int32_t> near;
    index.Query(CRect(0, 0, 1, 1), near);
    EXPECT_EQ(near, (std::vector<int32_t>{0, 1, 2}));
    index.Build({});
    index.Query(CRect(0, 0, 1, 1), near);
    EXPECT_TRUE(near.empty());
}

// Children moved, reordered, removed and added after the build are found where
// they are now, and no longer where they were; the rest stay where they were.
TEST(SpatialIndex, ChangesAfterTheBuildAreFoundWhereTheyAreNow) {
    std::mt19937 rng(11);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto box = [&pick] {
        const int x = pick(-500, 20000), y = pick(-500, 20000);
        return CRect(x, y, x + pick(0, 300), y + pick(0, 200));
    };
    std::vector<CRect> bounds;
    for (int i = 0; i < 2000; ++i)
        bounds.push_back(box());
    CSpatialIndex index;
    index.Build(bounds);
    const CRect kUnbounded(INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2);
    for (int round = 0; round < 40; ++round) {
        // Moves: within the grid, out of it (far away, unbounded) and back.
        for (int k = 0; k < 50; ++k) {
            const int32_t i = pick(0, int(bounds.size()) - 1);
            const int nKind = pick(0, 9);
            const CRect after = nKind == 0 ? kUnbounded : nKind == 1 ? CRect(90000, 90000, 90100, 90100) : box();
            index.Move(i, bounds[size_t(i)], after);
            bounds[size_t(i)] = after;
        }
        // A reorder that drops a few children and brings new ones.
        std::vector<int32_t> order(bounds.size());
        for (size_t k = 0; k < order.size(); ++k)
            order[k] = int32_t(k);
        std::shuffle(order.begin(), order.end(), rng);
        order.resize(order.size() - size_t(pick(0, 5)));
        const size_t nAdded = size_t(pick(0, 5));
        std::vector<int32_t> oldToNew(bounds.size(), -1);
        std::vector<CRect> next;
        for (size_t k = 0; k < order.size(); ++k) {
            oldToNew[size_t(order[k])] = int32_t(k);
            next.push_back(bounds[size_t(order[k])]);
        }
        index.Renumber(oldToNew, int32_t(next.size() + nAdded));
        for (size_t k = 0; k < nAdded; ++k) {
            next.push_back(box());
            index.Move(int32_t(next.size() - 1), next.back(), next.back());
        }
        bounds = std::move(next);
        ASSERT_EQ(index.GetCount(), int32_t(bounds.size()));
        for (int q = 0; q < 20; ++q) {
            const CRect rect = box();
            ExpectCovers(index, bounds, CRect(rect.left, rect.top, rect.left + pick(1, 1600), rect.top + pick(1, 1200)));
        }
    }
    // What is answered is near: children far from the region are not among them
    // (the unbounded ones always are).
    std::vector<int32_t> near;
    const CRect region(5000, 5000, 5400, 5300);
    index.Query(region, near);
    for (const int32_t i : near) {
        CRect around = region;
        around.InflateRect(512, 512);   // the cells the region meets
        const CRect& b = bounds[size_t(i)];
        EXPECT_TRUE(b == kUnbounded || b == CRect(90000, 90000, 90100, 90100) ||
                    (b.left < around.right && around.left < b.right && b.top < around.bottom && around.top < b.bottom))
            << "child " << i << " answered far from where it is";
    }
}

}  // namespace
