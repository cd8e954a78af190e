// Rectangles, compound actions and conditions: what they draw, their hit tests
// and border geometry, and the compound action's entry text.
#include "model/canvas/Behavior.h"
#include "model/canvas/Breakpoint.h"
#include "model/decl/Catalog.h"
#include "model/canvas/Condition.h"
#include "model/canvas/Node.h"
#include "model/canvas/ViewState.h"
#include "platform/RecordingDC.h"

#include <gtest/gtest.h>

using Kind = CRecordingDC::Kind;

namespace {

// Each drawing test draws through this context, so the label positions they expect all rest on
// this one font.
struct CCanvasDC : CRecordingDC {
    CCanvasDC() { SelectObject(CFont("Arial", 14)); }
};

// A laid-out rectangle at a known place.
template <class T>
void Place(T& element, CRect rect) {
    element.m_rect = rect;
    // With the flag cleared, drawing keeps the given rectangle, which the expected coordinates are
    // computed from.
    element.m_bNeedsLayout = false;
}

// The fixed expression "1" matters to EntryText, which changes it in a copy and checks that the
// original still has it.
CBinding MakeBinding(const char* name) {
    CVariable variable;
    variable.SetName(name);
    return CBinding(variable, "", "1");
}

}  // namespace

// Most rows set a role together with a weaker one, so the table fixes the precedence: initial
// before final, final before catch, catch before always, and white when none is set.
TEST(NodeDraw, FillFollowsTheRole) {
    struct Case {
        bool initial, final, catchRole, always;
        COLORREF fill;
    } cases[] = {
        {true, true, false, false, RGB(96, 255, 96)},   // initial and final: green
        {false, true, true, false, RGB(255, 96, 96)},
        {false, false, true, true, RGB(96, 96, 255)},
        {false, false, false, true, RGB(255, 255, 96)},
        {false, false, false, false, RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        CNode node;
        Place(node, CRect(0, 0, 100, 40));
        node.m_bInitial = c.initial;
        node.m_bFinal = c.final;
        node.m_bCatch = c.catchRole;
        node.m_bAlways = c.always;
        node.m_strDisplay = "Go()";
        CCanvasDC dc;
        node.Draw(&dc);
        const auto boxes = dc.CallsOf(Kind::Rectangle);
        // An assertion rather than an expectation, because boxes[0] is read next; the same holds
        // for the other size checks that come before an index.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].brush.GetColor(), c.fill);
        const auto texts = dc.CallsOf(Kind::Text);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts[0].crBk, c.fill);   // the label's background matches
        // Drawing must hand the context back with the background colour and brush it came with, or
        // the next element drawn would inherit this one's fill.
        EXPECT_EQ(dc.GetBkColor(), RGB(255, 255, 255));
        EXPECT_EQ(dc.GetCurrentBrush(), CBrush());
    }
}

// A called behaviour shows as one box with a pen of width 2; if it is also flagged as not
// multi-tick, as two thin boxes, one inside the other.
TEST(NodeDraw, BordersShowWhatIsCalled) {
    CNode multiTick;
    Place(multiTick, CRect(0, 0, 100, 40));
    multiTick.m_bCallsBehavior = 1;
    CCanvasDC dc;
    multiTick.Draw(&dc);
    auto boxes = dc.CallsOf(Kind::Rectangle);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].pen.GetWidth(), 2);

    CNode oneTick;
    Place(oneTick, CRect(0, 0, 100, 40));
    oneTick.m_bCallsBehavior = 1;
    oneTick.m_bCallsNonMultiTick = 1;
    // The context is reused, so without this the box of the first drawing would be counted too,
    // making three.
    dc.ClearCalls();
    oneTick.Draw(&dc);
    boxes = dc.CallsOf(Kind::Rectangle);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].pen.GetWidth(), 1);
    // The inner box lies 2 units inside each side of (0, 0, 100, 40).
    EXPECT_EQ(boxes[1].rect, CRect(2, 2, 98, 38));
    EXPECT_EQ(dc.GetCurrentPen(), CPen());
}

TEST(NodeDraw, SelectionHighlightReminderAndLabelPlaces) {
    CNode node;
    Place(node, CRect(10, 20, 110, 60));
    node.m_strDisplay = "Go()";
    node.m_strReminder = "later";
    node.m_bHighlight = true;
    node.Select(true);
    CCanvasDC dc;
    node.Draw(&dc);
    const auto boxes = dc.CallsOf(Kind::Rectangle);
    ASSERT_EQ(boxes.size(), 4u);
    // Selection (behind), highlight, the box, the reminder square.
    EXPECT_EQ(boxes[0].rect, CRect(10 - 3 - 4, 20 - 3 - 4, 110 + 4 + 3, 60 + 4 + 3));
    EXPECT_EQ(boxes[0].brush.GetColor(), RGB(153, 153, 255));
    EXPECT_TRUE(boxes[0].pen.IsNull());
    // The highlight is the box (10, 20, 110, 60) grown by 4 on each side; the selection mark above
    // reaches 3 further, to (3, 13, 117, 67), so it stays visible around the highlight.
    EXPECT_EQ(boxes[1].rect, CRect(6, 16, 114, 64));
    EXPECT_EQ(boxes[1].brush.GetColor(), RGB(255, 255, 0));
    EXPECT_EQ(boxes[2].rect, node.m_rect);
    // A square of side 4 whose right edge is 6 inside the box and whose middle is at y = 40,
    // halfway down.
    EXPECT_EQ(boxes[3].rect, CRect(100, 38, 104, 42));
    EXPECT_EQ(boxes[3].brush.GetColor(), RGB(102, 255, 255));
    const auto texts = dc.CallsOf(Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rect.top, 31);   // moved down by 11
    // The label is centred: the box's middle is at x = 60 and the text starts 16 to the left of
    // it.
    EXPECT_EQ(texts[0].rect.left, 60 - 16);
}

// A disabled breakpoint is a hollow circle and an enabled one a filled circle in the same dark
// red, 7 units across and 3 units in from the left edge.
TEST(NodeDraw, BreakpointDot) {
    CNode node;
    Place(node, CRect(0, 0, 100, 40));
    CBreakpoint breakpoint(nullptr, &node);
    breakpoint.m_bEnabled = 0;
    node.m_pBreakpoint = &breakpoint;
    CCanvasDC dc;
    node.Draw(&dc);
    auto dots = dc.CallsOf(Kind::Ellipse);
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_EQ(dots[0].rect, CRect(3, 16, 10, 23));
    EXPECT_TRUE(dots[0].brush.IsNull());
    EXPECT_EQ(dots[0].pen.GetColor(), RGB(128, 0, 0));
    breakpoint.m_bEnabled = 1;
    node.m_bCallsBehavior = 1;   // thick pen: one unit further in
    dc.ClearCalls();
    node.Draw(&dc);
    dots = dc.CallsOf(Kind::Ellipse);
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_EQ(dots[0].rect, CRect(4, 16, 11, 23));
    EXPECT_EQ(dots[0].brush.GetColor(), RGB(128, 0, 0));
    // The breakpoint is declared after the node and so destroyed before it; the node must not keep
    // a pointer to it until then.
    node.m_pBreakpoint = nullptr;
}

TEST(NodeGeometry, HitsAndBorderPoints) {
    CNode node;
    Place(node, CRect(100, 100, 200, 150));
    EXPECT_EQ(node.HitTest(CPoint(97, 97)), &node);      // the selection rectangle counts
    EXPECT_EQ(node.HitTest(CPoint(96, 97)), nullptr);
    // The margin is 3 at the left and top and 4 at the right and bottom, where the edge itself is
    // excluded: 203 still hits and 204 misses.
    EXPECT_EQ(node.HitTest(CPoint(203, 153)), &node);
    EXPECT_EQ(node.HitTest(CPoint(204, 153)), nullptr);
    EXPECT_TRUE(node.HitTestRect(CRect(190, 140, 250, 250)));
    // The rectangle test has no such margin: this rectangle starts exactly at the box's corner
    // (200, 150) and only touches it.
    EXPECT_FALSE(node.HitTestRect(CRect(200, 150, 250, 250)));

    EXPECT_EQ(node.GetAttachPoint(CPoint(150, 0)), CPoint(150, 100));     // straight above: top middle
    EXPECT_EQ(node.GetAttachPoint(CPoint(150, 125)), CPoint(150, 125));   // inside: the centre
    EXPECT_EQ(node.GetAttachPoint(CPoint(0, 125)), CPoint(100, 125));
    // From the centre (150, 125) the direction is (200, 150). The bottom is reached after 25/150 =
    // 1/6 of the way, the right side only after 1/4, so x = 150 + 200/6 = 183.
    EXPECT_EQ(node.GetAttachPoint(CPoint(350, 275)), CPoint(183, 150));   // enters through the bottom

    EXPECT_EQ(node.GetNearestBorderPoint(CPoint(50, 120)), CPoint(100, 120));
    EXPECT_EQ(node.GetNearestBorderPoint(CPoint(250, 120)), CPoint(200, 120));
    // A point moves to the border only if it is level with the box in one direction. This one is
    // beyond it in both, so it comes back unchanged, as does the inside point (130, 120) below.
    EXPECT_EQ(node.GetNearestBorderPoint(CPoint(50, 20)), CPoint(50, 20));
    EXPECT_EQ(node.GetNearestBorderPoint(CPoint(130, 170)), CPoint(130, 150));
    EXPECT_EQ(node.GetNearestBorderPoint(CPoint(130, 90)), CPoint(130, 100));
    EXPECT_EQ(node.GetNearestBorderPoint(CPoint(130, 120)), CPoint(130, 120));

    node.m_bCallsBehavior = 1;
    // The thick pen of a node that calls a behaviour reaches one unit beyond the rectangle at the
    // left and top.
    EXPECT_EQ(node.UnionBounds(CRect(), false), CRect(99, 99, 200, 150));
    EXPECT_EQ(node.UnionBounds(CRect(), true), CRect());
}

// Neighbouring binding entries share one pair of brackets, while each call takes a line of its
// own; a binding that follows a call opens new brackets.
TEST(MultiNode, EntryText) {
    CMultiEntries entries;
    EXPECT_EQ(entries.GetText(), "");
    entries.Add(std::make_unique<CMultiEntry>(MakeBinding("a")));
    entries.Add(std::make_unique<CMultiEntry>(MakeBinding("b")));
    entries.Add(std::make_unique<CMultiEntry>("Act1()"));
    entries.Add(std::make_unique<CMultiEntry>("Act2()"));
    EXPECT_EQ(entries.GetText(), "[a, b]\nAct1()\nAct2()");

    CMultiEntries single;
    single.Add(std::make_unique<CMultiEntry>("Act()"));
    EXPECT_EQ(single.GetText(), "Act()");
    single.Add(std::make_unique<CMultiEntry>(MakeBinding("x")));
    EXPECT_EQ(single.GetText(), "Act()\n[x]");

    CMultiEntries copy(entries);
    // The comparison goes by content: the copy holds entry objects of its own and still does not
    // differ.
    EXPECT_FALSE(copy.Differs(entries));
    copy.m_entries[1]->m_pBinding->SetExpression("2");
    EXPECT_TRUE(copy.Differs(entries));
    EXPECT_EQ(entries.m_entries[1]->m_pBinding->GetExpression(), "1");   // the copy is deep
    EXPECT_TRUE(single.Differs(entries));
}

TEST(MultiNode, TheCardBehindCounts) {
    CMultiNode multi;
    Place(multi, CRect(100, 100, 200, 150));
    // The card is the box moved by (-3, -3), so it starts at 97 and its margin at 94: 95 hits and
    // 93 misses.
    EXPECT_EQ(multi.HitTest(CPoint(95, 95)), &multi);   // only the card behind is there
    EXPECT_EQ(multi.HitTest(CPoint(93, 93)), nullptr);
    EXPECT_TRUE(multi.HitTestRect(CRect(90, 90, 99, 99)));
    EXPECT_EQ(multi.UnionBounds(CRect(), false), CRect(97, 97, 200, 150));

    multi.m_entries.Add(std::make_unique<CMultiEntry>("Act()"));
    // The new entry changes the text, so a layout is wanted here. It may change the rectangle,
    // which is why the checks below read m_rect after drawing instead of using fixed numbers.
    multi.m_bNeedsLayout = true;
    multi.Select(true);
    CCanvasDC dc;
    multi.Draw(&dc);
    EXPECT_EQ(multi.GetExpression(), "Act()");
    const auto boxes = dc.CallsOf(Kind::Rectangle);
    ASSERT_EQ(boxes.size(), 4u);   // two selection marks, the card, the box
    EXPECT_EQ(boxes[1].rect, boxes[0].rect - CPoint(3, 3));
    EXPECT_EQ(boxes[2].rect, multi.m_rect - CPoint(3, 3));
    EXPECT_EQ(boxes[3].rect, multi.m_rect);
}

// The condition and the node get the same rectangle, so a differing answer at the corner comes
// from the shape alone.
TEST(ConditionGeometry, TheOvalDecides) {
    CCondition cond;
    Place(cond, CRect(103, 103, 196, 146));   // selection rectangle (100, 100, 200, 150)
    CNode node;
    Place(node, CRect(103, 103, 196, 146));
    EXPECT_EQ(cond.HitTest(CPoint(100, 100)), nullptr);   // the corner misses the oval
    EXPECT_EQ(node.HitTest(CPoint(100, 100)), &node);
    EXPECT_EQ(cond.HitTest(CPoint(150, 125)), &cond);
    EXPECT_EQ(cond.HitTest(CPoint(100, 125)), &cond);
    // The nearest corner is (105, 105): (45/50)² + (20/25)² = 1.45, more than 1 and so outside the
    // oval.
    EXPECT_FALSE(cond.HitTestRect(CRect(95, 95, 105, 105)));   // only the corner area
    EXPECT_TRUE(cond.HitTestRect(CRect(95, 95, 160, 105)));    // spans the centre
    // Here the nearest corner is (120, 115): (30/50)² + (10/25)² = 0.52, inside.
    EXPECT_TRUE(cond.HitTestRect(CRect(110, 105, 120, 115)));  // its nearest corner lies inside

    CCondition oval;
    Place(oval, CRect(100, 100, 200, 150));   // centre (150, 125), half axes 50 and 25
    EXPECT_EQ(oval.GetAttachPoint(CPoint(150, 300)), CPoint(150, 150));   // below: the bottom
    EXPECT_EQ(oval.GetAttachPoint(CPoint(150, 0)), CPoint(150, 100));
    EXPECT_EQ(oval.GetAttachPoint(CPoint(400, 125)), CPoint(200, 125));   // level with the centre
    EXPECT_EQ(oval.GetAttachPoint(CPoint(0, 125)), CPoint(100, 125));
    EXPECT_EQ(oval.GetAttachPoint(CPoint(160, 130)), CPoint(150, 125));   // inside
    // Measured in half axes the direction (100, 50) is (2, 2), of length 2.83; dividing by that
    // length puts the point on the oval.
    const CPoint diagonal = oval.GetAttachPoint(CPoint(250, 175));
    EXPECT_EQ(diagonal, CPoint(185, 142));   // (35.36, 17.68) from the centre, truncated

    EXPECT_EQ(oval.GetNearestBorderPoint(CPoint(150, 200)), CPoint(150, 150));
    EXPECT_EQ(oval.GetNearestBorderPoint(CPoint(300, 125)), CPoint(200, 125));
    EXPECT_EQ(oval.GetNearestBorderPoint(CPoint(0, 0)), CPoint(0, 0));

    CCondition flat;
    Place(flat, CRect(100, 100, 100, 100));   // read from a file, never laid out
    // Both half axes are 0, so nothing may be divided by them: the border point returns its
    // argument and the attach point the centre.
    EXPECT_EQ(flat.GetNearestBorderPoint(CPoint(100, 300)), CPoint(100, 300));
    EXPECT_EQ(flat.GetAttachPoint(CPoint(0, 0)), CPoint(100, 100));
}

TEST(ConditionDraw, OvalHighlightAndLabel) {
    CCondition cond;
    Place(cond, CRect(0, 0, 100, 60));
    cond.m_strDisplay = "P()";
    cond.m_bHighlight = true;
    // The colour comes from the environment of the frame the canvas is drawn for.
    CCanvasEnvironment followed;
    followed.crConditionHighlight = RGB(0, 232, 0);
    CCanvasDC dc;
    dc.SetEnvironment(&followed);
    cond.Draw(&dc);
    const auto ovals = dc.CallsOf(Kind::Ellipse);
    ASSERT_EQ(ovals.size(), 2u);
    // Unlike a node's highlight this one is not even: 4 at the left and right, 3 above and 5
    // below.
    EXPECT_EQ(ovals[0].rect, CRect(-4, -3, 104, 65));
    EXPECT_EQ(ovals[0].brush.GetColor(), RGB(0, 232, 0));
    EXPECT_EQ(ovals[1].rect, cond.m_rect);
    EXPECT_EQ(ovals[1].brush.GetColor(), RGB(255, 255, 255));
    const auto texts = dc.CallsOf(Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rect.top, 13);   // taller than 37
    // Another frame's context, and one of none, keep their own colour.
    CCanvasEnvironment checked;
    CCanvasDC other;
    other.SetEnvironment(&checked);
    cond.Draw(&other);
    // A fresh environment and a context without one give the same default colour; the value set in
    // the first environment must not leak into either.
    EXPECT_EQ(other.CallsOf(Kind::Ellipse)[0].brush.GetColor(), RGB(0, 255, 255));
    CCanvasDC plain;
    cond.Draw(&plain);
    EXPECT_EQ(plain.CallsOf(Kind::Ellipse)[0].brush.GetColor(), RGB(0, 255, 255));
}

// The name before any parenthesis is looked up with case respected, so "Glance" links without
// arguments and "patrol()" does not. The second flag is set only for a behaviour found that does
// not run over many ticks.
TEST(NodeLink, FindsTheCalledBehaviourAndItsMode) {
    CCatalog catalog;
    auto addBehavior = [&](const char* name, int32_t nMode) {
        auto pBehavior = std::make_unique<CBehavior>();
        pBehavior->SetName(name);
        pBehavior->SetExecMode(nMode);
        catalog.GetBehaviorList().Add(std::move(pBehavior));
    };
    addBehavior("Patrol", kExecMultiTick);
    addBehavior("Glance", kExecOneTick);
    struct Case {
        const char* expression;
        int32_t calls, nonMultiTick;
    } cases[] = {{"Patrol(1, 2)", 1, 0}, {"Glance()", 1, 1}, {"Glance", 1, 1}, {"Walk()", 0, 0}, {"patrol()", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        CNode node;
        node.SetExpression(c.expression);
        node.LinkToFunction(catalog);
        EXPECT_EQ(node.m_bCallsBehavior, c.calls);
        EXPECT_EQ(node.m_bCallsNonMultiTick, c.nonMultiTick);
    }
}
