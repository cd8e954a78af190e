/*
 * Drawing goes to a context that records its calls, so the tests can inspect shapes, text boxes
 * and state without a screen. A recorded call keeps the pen, brush or colours in force when it was
 * made, which is why the tests select first and draw afterwards. Text has fixed measures, 8 units
 * a character and the font's height a line, so the expected boxes can be worked out by hand.
 */
#include "platform/RecordingDC.h"

#include <gtest/gtest.h>

using Kind = CRecordingDC::Kind;

TEST(DrawContext, SelectAnswersWhatItReplaces) {
    CRecordingDC dc;
    const CPen red(PS_SOLID, 2, RGB(255, 0, 0));
    // The replaced pen is returned by value and can be selected again later to restore the earlier
    // state.
    const CPen old = dc.SelectObject(red);
    EXPECT_EQ(old, CPen());
    EXPECT_EQ(dc.SelectObject(old), red);
    dc.SelectStockObject(NULL_BRUSH);
    EXPECT_TRUE(dc.GetCurrentBrush().IsNull());
    dc.SelectStockObject(NULL_PEN);
    dc.MoveTo(0, 0);
    dc.LineTo(10, 10);   // a null pen draws no line but still moves
    EXPECT_EQ(dc.CountOf(Kind::Line), 0);
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(10, 10));
}

TEST(DrawContext, RecordsShapesWithTheirState) {
    CRecordingDC dc;
    dc.SelectObject(CBrush(RGB(96, 255, 96)));
    dc.Rectangle(CRect(10, 20, 5, 8));   // normalised
    dc.SetBkColor(RGB(1, 2, 3));
    dc.TextOut(3, 4, "ab");
    ASSERT_EQ(dc.GetCalls().size(), 2u);
    EXPECT_EQ(dc.GetCalls()[0].rect, CRect(5, 8, 10, 20));
    EXPECT_EQ(dc.GetCalls()[0].brush.GetColor(), RGB(96, 255, 96));
    // Two characters of 8 units make the box 16 wide, from 3 to 19; the height without a selected
    // font is 16, from 4 to 20.
    EXPECT_EQ(dc.GetCalls()[1].rect, CRect(3, 4, 19, 20));
    EXPECT_EQ(dc.GetCalls()[1].crBk, RGB(1, 2, 3));
}

TEST(DrawContext, MeasuresTextLikeTheOriginalsDrawText) {
    CRecordingDC dc;   // 8 units a character
    dc.SelectObject(CFont("Arial", 14));
    // CR LF, LF and a lone CR each end one line, so the second text has 4 lines of 14 = 56 and its
    // widest, "cdef", is 32. With DT_SINGLELINE the CR and LF count as characters: 6 * 8 = 48. At
    // width 48 "aa bb" fits with 40 and "cc" wraps. Empty text still takes one line.
    struct Case {
        const char* text;
        int width;
        UINT format;
        CRect expected;
    } cases[] = {
        {"abc", 0, DT_CALCRECT | DT_CENTER | DT_NOPREFIX | DT_NOCLIP, CRect(0, 0, 24, 14)},
        {"ab\r\ncdef\nx\ry", 0, DT_CALCRECT | DT_CENTER, CRect(0, 0, 32, 56)},
        {"ab\r\ncd", 0, DT_CALCRECT | DT_SINGLELINE, CRect(0, 0, 48, 14)},
        // Wrapping: the box shrinks to the widest line, a long word widens it.
        {"aa bb cc", 48, DT_CALCRECT | DT_WORDBREAK, CRect(0, 0, 40, 28)},
        {"aa bbbbbbbbbb cc", 48, DT_CALCRECT | DT_WORDBREAK, CRect(0, 0, 80, 42)},
        {"", 10, DT_CALCRECT | DT_WORDBREAK, CRect(0, 0, 0, 14)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CRect r(0, 0, c.width, 0);
        const int h = dc.DrawText(c.text, r, c.format);
        EXPECT_EQ(r, c.expected);
        EXPECT_EQ(h, c.expected.Height());
    }
    EXPECT_TRUE(dc.GetCalls().empty());   // measuring draws nothing
}

TEST(DrawContext, DrawsCentredLinesInTheBox) {
    CRecordingDC dc;
    dc.SelectObject(CFont("Arial", 14));
    dc.DrawText("ab\ncdef", CRect(0, 10, 100, 50), DT_CENTER | DT_NOCLIP);
    const auto texts = dc.CallsOf(Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    // Centring "ab" gives (100 - 16) / 2 = 42, and "cdef" (100 - 32) / 2 = 34. The second line
    // starts one font height lower, at 10 + 14 = 24.
    EXPECT_EQ(texts[0].rect.TopLeft(), CPoint(42, 10));
    EXPECT_EQ(texts[1].rect.TopLeft(), CPoint(34, 24));
    EXPECT_FALSE(texts[0].bClipped);
    dc.ClearCalls();
    dc.DrawText("x", CRect(0, 0, 10, 10), DT_LEFT);
    ASSERT_EQ(dc.CountOf(Kind::Text), 1);
    EXPECT_TRUE(dc.GetCalls()[0].bClipped);
    EXPECT_FALSE(dc.HasClip());   // the clip of one call does not stay
}

TEST(DrawContext, MapsLogicalToDevice) {
    CRecordingDC dc;
    dc.SetWindowOrg(100, 50);
    CPoint p(110, 60);
    dc.LPtoDP(p);
    EXPECT_EQ(p, CPoint(10, 10));
    // Now the extents scale as well: 17 * 600 / 85 = 120. Before, only the window origin was
    // subtracted.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(85, 85);
    dc.SetViewportExt(600, 600);
    dc.SetWindowOrg(0, 0);
    p = CPoint(85, 17);
    dc.LPtoDP(p);
    EXPECT_EQ(p, CPoint(600, 120));
    dc.DPtoLP(p);
    EXPECT_EQ(p, CPoint(85, 17));
    dc.SetWindowExt(0, 5);   // refused: it would divide by zero
    EXPECT_EQ(dc.GetWindowExt(), CSize(85, 85));
}
