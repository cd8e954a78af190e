// Connectors: routing (straight, elbow, twin curves, self loops), label layout,
// hit tests, ends and twins, priorities and what is drawn.
#include "model/canvas/Connector.h"

#include "model/canvas/Condition.h"
#include "model/canvas/Element.h"
#include "model/canvas/Node.h"
#include "model/canvas/ViewState.h"
#include "platform/RecordingDC.h"

#include <gtest/gtest.h>

#include <memory>

using Kind = CRecordingDC::Kind;

namespace {

// Selects the font that the label expectations rest on: with it "1" measures 8 x 14 and "[x]" is
// 24 wide.
struct CCanvasDC : CRecordingDC {
    CCanvasDC() { SelectObject(CFont("Arial", 14)); }
};

// Each test builds its diagram from two owning composites and works on raw pointers into them. The
// view state is global, so it is the one thing a test can leave behind for the next.
class ConnectorTest : public ::testing::Test {
protected:
    // The view state may still hold a pCurrent that points into this fixture's connectors or
    // nodes. Resetting it keeps that pointer from outliving them.
    void TearDown() override { CanvasViewState() = CCanvasViewState(); }

    // Puts an element with a fixed box into the composite, which takes ownership. The returned
    // pointer is good only while the composite keeps the child.
    template <class T = CNode>
    T* Add(CRect rect) {
        auto p = std::make_unique<T>();
        p->m_rect = rect;
        // Marks the box as already laid out, so routes are worked out from exactly the given
        // rectangle.
        p->m_bNeedsLayout = false;
        T* raw = p.get();
        elements.AddChild(std::move(p));
        return raw;
    }
    // The elbow kind and both ends are set before Reroute, because the route is computed from
    // them. Passing the same element twice gives a self loop.
    CConnector* Connect(CElement* pFrom, CElement* pTo, int32_t nElbow = kElbowNone) {
        auto p = std::make_unique<CConnector>();
        CConnector* raw = p.get();
        connectors.AddChild(std::move(p));
        raw->m_nElbow = nElbow;
        raw->SetStartElement(pFrom);
        raw->SetEndElement(pTo);
        raw->Reroute();
        return raw;
    }

    // Members are destroyed in reverse order, so the connectors go first, while the elements they
    // point at still exist.
    CElementComposite elements;
    CConnectorComposite connectors;
};

}  // namespace

// The ends lie where the line between the box centres, (50, 25) to (350, 25), leaves one box and
// enters the other: x = 100 and x = 300.
TEST_F(ConnectorTest, StraightRunsBetweenTheBorders) {
    CNode* a = Add(CRect(0, 0, 100, 50));
    CNode* b = Add(CRect(300, 0, 400, 50));
    CConnector* k = Connect(a, b);
    EXPECT_EQ(k->m_ptStart, CPoint(100, 25));
    EXPECT_EQ(k->m_ptEnd, CPoint(300, 25));
    EXPECT_EQ(k->m_nPriority, 1);
    EXPECT_EQ(k->GetCenter(), CPoint(200, 25));

    CCanvasDC dc;
    k->Draw(&dc);   // measures the number "1": 8 x 14
    // The arrow strokes end 12 units back from the tip: 300 - 12 = 288.
    EXPECT_EQ(k->m_ptArrow1, CPoint(288, 20));
    EXPECT_EQ(k->m_ptArrow2, CPoint(288, 29));
    EXPECT_EQ(k->m_ptBreakpoint, CPoint(201, 35));
    EXPECT_EQ(k->m_ptControl, CPoint(200, 11));
    EXPECT_EQ(k->m_ptLabel, CPoint(196, 15));
    // The number's box is centred on (200, 15), above the line: 8 wide gives 196 to 204, 14 high
    // gives 8 to 22. m_ptLabel is the middle of its left side.
    EXPECT_EQ(k->m_rcPriority, CRect(196, 8, 204, 22));
    // A single connector shows no number.
    EXPECT_TRUE(dc.GetTexts().empty());
    const auto lines = dc.CallsOf(Kind::Line);
    ASSERT_EQ(lines.size(), 3u);   // the line and two arrow strokes
    EXPECT_EQ(lines[0].points, (std::vector<CPoint>{CPoint(100, 25), CPoint(300, 25)}));
}

// The corner takes one coordinate from each centre, so there are two candidates. Elbow 1 is the
// one where the path from the start turns left, elbow 2 where it turns right, with y growing
// downward. Right and down, elbow 1 goes down from (20, 20) to (20, 220), then right to the end
// box; right and up, it goes right to (220, 20) first.
TEST_F(ConnectorTest, ElbowCornersByQuadrantAndTurn) {
    struct Case {
        CRect end;
        int32_t elbow;
        CPoint corner;
    } cases[] = {
        // Start box (0, 0, 40, 40), centre (20, 20).
        {CRect(200, 200, 240, 240), 1, CPoint(20, 220)},     // right and down
        {CRect(200, 200, 240, 240), 2, CPoint(220, 20)},
        {CRect(200, -200, 240, -160), 1, CPoint(220, 20)},   // right and up
        {CRect(200, -200, 240, -160), 2, CPoint(20, -180)},
        {CRect(-200, 200, -160, 240), 1, CPoint(-180, 20)},  // left and down
        {CRect(-200, 200, -160, 240), 2, CPoint(20, 220)},
        {CRect(-200, -200, -160, -160), 1, CPoint(20, -180)},   // left and up
        {CRect(-200, -200, -160, -160), 2, CPoint(-180, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.end.left << "," << c.end.top << " elbow " << c.elbow);
        // Every case starts from an empty diagram. The pointers of the previous case are dead from
        // here on.
        elements.m_children.clear();
        connectors.m_children.clear();
        CNode* s = Add(CRect(0, 0, 40, 40));
        CNode* e = Add(c.end);
        CConnector* k = Connect(s, e, c.elbow);
        EXPECT_EQ(k->m_ptElbow, c.corner);
        // Both ends sit on their borders, lined up with the corner.
        EXPECT_TRUE(k->m_ptStart.x == c.corner.x || k->m_ptStart.y == c.corner.y);
        EXPECT_TRUE(k->m_ptEnd.x == c.corner.x || k->m_ptEnd.y == c.corner.y);
    }
}

// The centres are (100, 20) and (60, 220), and the end lies left and down, so elbow 1 puts the
// corner at (60, 20). No leg can leave the start box toward a point inside it, so start and corner
// both move down to the border at y = 40 and one vertical leg remains.
TEST_F(ConnectorTest, ElbowWithTheCornerInsideSnapsToTheBorder) {
    CNode* s = Add(CRect(0, 0, 200, 40));   // wide: the corner (60, 20) falls inside it
    CNode* e = Add(CRect(40, 200, 80, 240));
    CConnector* k = Connect(s, e, 1);
    EXPECT_EQ(k->m_ptStart, CPoint(60, 40));
    EXPECT_EQ(k->m_ptElbow, k->m_ptStart);
    EXPECT_EQ(k->m_ptEnd, CPoint(60, 200));
}

// Two connectors that join the same elements in opposite directions are twins. Each bends to its
// own side, as on one straight line they would cover each other.
TEST_F(ConnectorTest, TwinsCurveToOppositeSidesUntilOneGoes) {
    CNode* a = Add(CRect(0, 0, 100, 50));
    CNode* b = Add(CRect(300, 0, 400, 50));
    CConnector* there = Connect(a, b);
    CConnector* back = Connect(b, a);
    EXPECT_TRUE(there->m_bTwin);
    EXPECT_TRUE(back->m_bTwin);
    back->Reroute();
    EXPECT_LT(there->m_ptControl.y, 25);   // above the line
    EXPECT_GT(back->m_ptControl.y, 25);    // below it
    CCanvasDC dc;
    there->Draw(&dc);
    EXPECT_EQ(dc.CountOf(Kind::Bezier), 1);

    // The way back is deleted: the other one is straight again.
    back->Select(true);
    // The nodes and the surviving twin let go of the selected connector while it still exists;
    // only then is it deleted. UpdateTwins afterwards settles the flag of the one that is left.
    a->DetachSelected();
    b->DetachSelected();
    there->DetachSelected();
    connectors.DeleteSelected();
    connectors.UpdateTwins();
    EXPECT_FALSE(there->m_bTwin);
    there->Reroute();
    EXPECT_EQ(there->m_ptEnd, CPoint(300, 25));
}

// Twin flags are kept up by the end setters alone, with no Reroute or UpdateTwins in between. A
// change at one connector must also reach the flag of the other.
TEST_F(ConnectorTest, ReattachingAnEndDropsTheTwinBack) {
    CNode* a = Add(CRect(0, 0, 100, 50));
    CNode* b = Add(CRect(300, 0, 400, 50));
    CNode* c = Add(CRect(0, 300, 100, 350));
    CConnector* there = Connect(a, b);
    CConnector* back = Connect(b, a);
    ASSERT_TRUE(back->m_bTwin);
    there->SetEndElement(c);
    EXPECT_FALSE(back->m_bTwin);
    EXPECT_FALSE(there->m_bTwin);
    there->SetEndElement(b);
    EXPECT_TRUE(back->m_bTwin);
    back->SetStartElement(c);
    EXPECT_FALSE(there->m_bTwin);
    // The count covers outgoing connectors only: "there" still ends at b, yet b has none. "back"
    // is now the first one out of c, hence priority 1.
    EXPECT_EQ(b->GetConnectorCount(), 0);
    EXPECT_EQ(back->m_nPriority, 1);
}

// The loop is a circle of radius 15 around the box's bottom left corner (100, 150). It starts 15
// above the corner on the left side and ends 15 to the right of it on the bottom side.
TEST_F(ConnectorTest, SelfLoopSitsOnTheBottomLeftCorner) {
    CNode* n = Add(CRect(100, 100, 200, 150));
    CConnector* k = Connect(n, n);
    ASSERT_TRUE(k->IsNodeSelfLoop());
    EXPECT_EQ(k->m_ptStart, CPoint(100, 135));
    EXPECT_EQ(k->m_ptEnd, CPoint(115, 150));
    EXPECT_EQ(k->m_ptArrow1, CPoint(105, 156));
    EXPECT_EQ(k->m_ptArrow2, CPoint(115, 160));
    EXPECT_EQ(k->GetLoopRect(), CRect(85, 135, 115, 165));
    // The ring between radius 11 and 18 around the corner hits.
    struct Case {
        // Distances from the corner (100, 150), in order: 10, 11, 18, 19 and 0. Both limits of the
        // ring count as hits.
        CPoint p;
        bool hit;
    } cases[] = {{CPoint(110, 150), false}, {CPoint(111, 150), true}, {CPoint(100, 168), true},
                 {CPoint(100, 169), false}, {CPoint(100, 150), false}};
    for (const Case& c : cases)
        EXPECT_EQ(k->HitTest(c.p) != nullptr, c.hit) << c.p.x << "," << c.p.y;
    EXPECT_TRUE(k->HitTestRect(CRect(80, 140, 90, 150)));
    EXPECT_FALSE(k->HitTestRect(CRect(101, 136, 114, 149)));   // the quarter inside the box

    CCanvasDC dc;
    k->Draw(&dc);
    const auto arcs = dc.CallsOf(Kind::Arc);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0].rect, CRect(85, 135, 115, 165));
    // Arc runs counterclockwise by default, so from the top point to the right one it draws the
    // three quarters outside the box.
    EXPECT_EQ(arcs[0].points, (std::vector<CPoint>{CPoint(100, 135), CPoint(115, 150)}));

    // While the view drags one of its handles it is an ordinary connector.
    CanvasViewState().pCurrent = k;
    CanvasViewState().nState = STATE_DRAG_END;
    EXPECT_FALSE(k->IsNodeSelfLoop());
    // A condition never loops to itself.
    CanvasViewState() = CCanvasViewState();
    CCondition* cond = Add<CCondition>(CRect(300, 300, 400, 350));
    EXPECT_FALSE(Connect(cond, cond)->IsNodeSelfLoop());
}

// The line runs at y = 25, so 29 and 21 are the last rows that hit.
TEST_F(ConnectorTest, HitWithinFourUnitsOfTheLine) {
    CNode* a = Add(CRect(0, 0, 100, 50));
    CNode* b = Add(CRect(300, 0, 400, 50));
    CConnector* k = Connect(a, b);
    EXPECT_EQ(k->HitTest(CPoint(200, 29)), k);
    EXPECT_EQ(k->HitTest(CPoint(200, 30)), nullptr);
    EXPECT_EQ(k->HitTest(CPoint(200, 21)), k);
    EXPECT_EQ(k->HitTest(CPoint(200, 20)), nullptr);
    EXPECT_EQ(k->HitTest(CPoint(96, 25)), k);      // the start handle
    EXPECT_EQ(k->HitTest(CPoint(94, 25)), nullptr);
    EXPECT_TRUE(k->HitTestRect(CRect(150, 0, 160, 100)));
    EXPECT_TRUE(k->HitTestRect(CRect(0, 20, 110, 30)));
    // This rectangle begins at y = 30, five units below the line, and so misses it.
    EXPECT_FALSE(k->HitTestRect(CRect(150, 30, 160, 100)));
}

// The end has no element, so its point is set by hand and moves with the offset, while the start
// is computed anew from its node.
TEST_F(ConnectorTest, FreeEndsMoveAttachedEndsFollow) {
    CNode* a = Add(CRect(0, 0, 100, 50));
    auto p = std::make_unique<CConnector>();
    CConnector* k = p.get();
    connectors.AddChild(std::move(p));
    k->SetStartElement(a);
    k->m_ptEnd = CPoint(300, 25);
    k->Reroute();
    k->Select(true);
    connectors.Offset(10, 5, true);
    EXPECT_EQ(k->m_ptEnd, CPoint(310, 30));
    // From the centre (50, 25) toward (310, 30) the line crosses x = 100 at about y = 25.96, which
    // is stored as 25.
    EXPECT_EQ(k->m_ptStart, CPoint(100, 25));   // attached: re-routed toward the new end
    EXPECT_TRUE(connectors.HasSelectedDangling());
    // The handles reach 5 units around each end: 100 - 5 and 25 - 5 at the start, 310 + 5 and 30 +
    // 5 at the end.
    EXPECT_EQ(connectors.UnionHandleBounds(CRect(), true), CRect(95, 20, 315, 35));
    int nPart = 0;
    EXPECT_EQ(connectors.HitTestEndpoints(CPoint(311, 31), nPart), k);
    // Part 4 is the end handle, part 3 the start handle.
    EXPECT_EQ(nPart, 4);
    EXPECT_EQ(connectors.HitTestEndpoints(CPoint(99, 27), nPart), k);
    EXPECT_EQ(nPart, 3);
    k->MoveEndPoint(0, 100);
    EXPECT_EQ(k->m_ptEnd, CPoint(310, 130));
}

// A priority ranks a connector among those leaving its start, so without a start it falls to -1
// and the number goes from both the name and the drawing.
TEST_F(ConnectorTest, DetachingTheStartDropsThePriority) {
    CNode* a = Add(CRect(0, 0, 100, 50));
    CNode* b = Add(CRect(300, 0, 400, 50));
    CConnector* k = Connect(a, b);
    EXPECT_EQ(k->GetLabel(), "Connector(1) from Node None");
    a->Select(true);
    // The connector itself is not selected; it lets go of its start because that node is.
    k->DetachSelected();
    EXPECT_EQ(k->m_pStart, nullptr);
    EXPECT_EQ(k->m_nPriority, -1);
    EXPECT_TRUE(k->m_bNeedsLayout);
    EXPECT_EQ(k->GetLabel(), "Connector");
    CCanvasDC dc;
    k->Draw(&dc);
    EXPECT_TRUE(k->m_rcPriority.IsRectEmpty());
    EXPECT_TRUE(dc.GetTexts().empty());
}

// The number shows in full label mode, when the start is the current object, or when the start has
// more than one connector.
TEST_F(ConnectorTest, PriorityNumbersShowWhenTheyMatter) {
    CNode* a = Add(CRect(0, 0, 100, 50));
    CNode* b = Add(CRect(300, 0, 400, 50));
    CNode* c = Add(CRect(0, 300, 100, 350));
    CConnector* k1 = Connect(a, b);
    EXPECT_FALSE(k1->IsPriorityShown());
    k1->m_nLabelMode = kLabelFull;
    EXPECT_TRUE(k1->IsPriorityShown());
    k1->m_nLabelMode = kLabelTruncated;

    // The start is the view's current object: green, the number in bold.
    a->Select(true);
    CanvasViewState().pCurrent = a;
    EXPECT_TRUE(k1->IsGreen());
    CCanvasDC dc;
    k1->Draw(&dc);
    const auto texts = dc.CallsOf(Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "1");
    EXPECT_TRUE(texts[0].font.IsBold());
    EXPECT_EQ(dc.CallsOf(Kind::Line)[0].pen.GetColor(), RGB(0, 201, 0));
    // Drawing the bold number must put the previous font back, or later text in the same context
    // would be bold too.
    EXPECT_FALSE(dc.GetCurrentFont().IsBold());
    CanvasViewState() = CCanvasViewState();

    // A second connector leaves a, so the order between the two now matters and the first shows
    // its number as well.
    CConnector* k2 = Connect(a, c);
    EXPECT_TRUE(k1->IsPriorityShown());
    EXPECT_EQ(k2->m_nPriority, 2);
}

TEST_F(ConnectorTest, LabelShowsBindingsOrComment) {
    CNode* a = Add(CRect(0, 0, 100, 50));
    CNode* b = Add(CRect(300, 0, 400, 50));
    CConnector* k = Connect(a, b);
    CVariable v;
    v.SetName("x");
    k->m_bindings.Add(CBinding(v, "", "1"));
    k->m_strReminder = "r";
    k->m_bInterrupt = 1;
    CCanvasDC dc;
    k->Draw(&dc);
    EXPECT_EQ(k->m_strLabel, "[x]");
    // Three characters of 8 units each.
    EXPECT_EQ(k->m_rcLabel.Width(), 24);
    EXPECT_EQ(k->m_rcLabel.left, k->m_rcPriority.right + 5);
    EXPECT_EQ(dc.CallsOf(Kind::Line)[0].pen.GetStyle(), PS_DASH);
    EXPECT_EQ(dc.CallsOf(Kind::Line)[1].pen.GetStyle(), PS_SOLID);   // the arrow stays solid
    const auto boxes = dc.CallsOf(Kind::Rectangle);
    ASSERT_EQ(boxes.size(), 1u);
    // The reminder's mark is a 4 x 4 square, 5 to the right of the label and 6 below its top.
    EXPECT_EQ(boxes[0].rect, CRect(k->m_rcLabel.right + 5, k->m_rcLabel.top + 6, k->m_rcLabel.right + 9,
                                   k->m_rcLabel.top + 10));
    // The label's box (with the reminder's room) hits.
    EXPECT_EQ(k->HitTest(CPoint(k->m_rcLabel.right + 10, k->m_rcLabel.top + 1)), k);

    k->m_nLabelMode = kLabelComment;
    k->m_strComment = "why";
    // Plain field writes ask for no new layout, so the flag is set by hand; the next Draw then
    // rebuilds m_strLabel.
    k->m_bNeedsLayout = true;
    k->Draw(&dc);
    EXPECT_EQ(k->m_strLabel, "why\n----------\nr");
}
