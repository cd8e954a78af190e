/*
 * The tests fix the arithmetic of points, sizes, rectangles and colours with small numbers. A
 * rectangle includes its left and top edges but not its right and bottom ones, and the width, hit
 * test and intersection results all follow from that. Rectangle methods such as NormalizeRect
 * change the object in place, so later checks build on earlier steps.
 */
#include "platform/Color.h"
#include "platform/Geometry.h"

#include <gtest/gtest.h>

TEST(CRect, RightAndBottomEdgesAreOutside) {
    const CRect r(10, 20, 30, 40);
    EXPECT_TRUE(r.PtInRect({10, 20}));
    EXPECT_TRUE(r.PtInRect({29, 39}));
    EXPECT_FALSE(r.PtInRect({30, 25}));
    EXPECT_FALSE(r.PtInRect({15, 40}));
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.CenterPoint(), CPoint(20, 30));
    EXPECT_FALSE(CRect(5, 5, 5, 9).PtInRect({5, 6}));
}

TEST(CRect, NormalizeInflateOffset) {
    CRect r(30, 40, 10, 20);
    // With left 30 beyond right 10 the rectangle counts as empty until normalising swaps the
    // edges.
    EXPECT_TRUE(r.IsRectEmpty());
    r.NormalizeRect();
    EXPECT_EQ(r, CRect(10, 20, 30, 40));
    r.InflateRect(2, 3);
    EXPECT_EQ(r, CRect(8, 17, 32, 43));
    r.DeflateRect(2, 3);
    // Deflating undoes the inflation, giving 10, 20, 30, 40 again; the shift by -10 and 5 then
    // leads to 0, 25, 20, 45.
    r.OffsetRect(CSize(-10, 5));
    EXPECT_EQ(r, CRect(0, 25, 20, 45));
    EXPECT_EQ(r.TopLeft(), CPoint(0, 25));
    EXPECT_EQ(r.BottomRight(), CPoint(20, 45));
}

TEST(CRect, IntersectAndUnionTreatEmptyRectanglesAsNothing) {
    CRect r;
    EXPECT_TRUE(r.IntersectRect(CRect(0, 0, 10, 10), CRect(5, 5, 20, 20)));
    EXPECT_EQ(r, CRect(5, 5, 10, 10));
    EXPECT_FALSE(r.IntersectRect(CRect(0, 0, 10, 10), CRect(10, 0, 20, 10)));   // touching only
    EXPECT_TRUE(r.IsRectNull());
    EXPECT_TRUE(r.UnionRect(CRect(0, 0, 10, 10), CRect(20, 5, 30, 30)));
    EXPECT_EQ(r, CRect(0, 0, 30, 30));
    EXPECT_TRUE(r.UnionRect(CRect(), CRect(1, 2, 3, 4)));
    EXPECT_EQ(r, CRect(1, 2, 3, 4));
    // The second rectangle has height but no width, so both are empty and there is nothing to
    // unite.
    EXPECT_FALSE(r.UnionRect(CRect(), CRect(3, 3, 3, 9)));
}

TEST(CPointAndCSize, Arithmetic) {
    CPoint p(3, 4);
    p += CSize(1, 1);
    EXPECT_EQ(p, CPoint(4, 5));
    EXPECT_EQ(p - CPoint(1, 2), CSize(3, 3));
    EXPECT_EQ(p + CSize(-4, -5), CPoint(0, 0));
}

TEST(COLORREF, LowByteIsRed) {
    static_assert(RGB(255, 0, 0) == 0x0000FF);
    static_assert(RGB(0, 255, 255) == 0xFFFF00);
    EXPECT_EQ(GetRValue(0x00C0FF10), 0x10);
    EXPECT_EQ(GetGValue(0x00C0FF10), 0xFF);
    EXPECT_EQ(GetBValue(0x00C0FF10), 0xC0);
}
