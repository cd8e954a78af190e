// Free texts (measuring, width handles, hiding while edited) and sub-behaviour
// frames (which selections make one, moving, removing).
#include "model/canvas/SubBehavior.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/Condition.h"
#include "model/canvas/Connector.h"
#include "model/canvas/Element.h"
#include "model/canvas/Node.h"
#include "model/canvas/Text.h"
#include "model/decl/Catalog.h"
#include "platform/RecordingDC.h"

#include <gtest/gtest.h>

#include <memory>

using Kind = CRecordingDC::Kind;

TEST(TextBox, MeasuresWithItsOwnFont) {
    CRecordingDC dc;   // 8 a character; the text's font is 16 high
    dc.SelectObject(CFont("Arial", 14));
    CText text;
    text.m_strText = "one two three";
    text.m_rect = CRect(10, 10, 66, 20);   // 7 characters wide
    text.Draw(&dc);
    EXPECT_EQ(text.m_rect, CRect(10, 10, 66, 42));   // two lines: "one two", "three"
    EXPECT_FALSE(text.m_bNeedsSize);
    EXPECT_EQ(dc.GetCurrentFont(), CFont("Arial", 14));   // the canvas font is back
    const auto texts = dc.CallsOf(Kind::Text);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].font.GetCellHeight(), 16);
}

TEST(TextBox, WidthHandlesTrackAndMeasure) {
    CRecordingDC dc;
    CText text;
    text.m_strText = "aaaa bbbbbbbbbb";   // the long word is 80 wide
    text.m_rect = CRect(100, 100, 300, 116);
    text.MeasureText(&dc);
    EXPECT_EQ(text.m_rect, CRect(100, 100, 220, 116));

    // Right handle dragged left: narrower, but the long word widens it again.
    ASSERT_EQ(text.HitTestWidthHandle(CPoint(223, 106)), &text);
    EXPECT_EQ(text.m_nHandle, kTextHandleRight);
    text.TrackWidthHandle(155);
    EXPECT_EQ(text.m_rect.right, 150);
    text.MeasureText(&dc);
    EXPECT_EQ(text.m_rect, CRect(100, 100, 180, 132));
    text.TrackWidthHandle(90);   // would cross the left edge: ignored
    EXPECT_EQ(text.m_rect.right, 180);

    // Left handle: the right edge stays.
    const int right = text.m_rect.right;
    ASSERT_EQ(text.HitTestWidthHandle(CPoint(text.m_rect.left - 3, 115)), &text);
    EXPECT_EQ(text.m_nHandle, kTextHandleLeft);
    text.TrackWidthHandle(60);
    EXPECT_EQ(text.m_rect.left, 64);
    text.MeasureText(&dc);
    EXPECT_EQ(text.m_rect.right, right);
    EXPECT_EQ(text.m_rect.left, 64);   // keeps the dragged width
    text.SizeToText(&dc);
    EXPECT_EQ(text.m_nHandle, kTextHandleNone);
    EXPECT_EQ(text.HitTestWidthHandle(CPoint(0, 0)), nullptr);
}

TEST(TextBox, HiddenWhileEditedAndSelectionMarks) {
    CRecordingDC dc;
    CText text;
    text.m_strText = "x";
    text.m_rect = CRect(100, 100, 140, 116);
    text.m_bNeedsSize = false;
    text.Select(true);
    text.m_nHandle = kTextHidden;
    text.Draw(&dc);
    EXPECT_TRUE(dc.GetCalls().empty());
    text.m_nHandle = kTextHandleNone;
    text.Draw(&dc);
    EXPECT_EQ(dc.CountOf(Kind::Rectangle), 6);
    const auto fills = dc.CallsOf(Kind::Fill);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].rect, CRect(94, 105, 99, 110));
    EXPECT_EQ(fills[1].rect, CRect(142, 105, 147, 110));
    EXPECT_EQ(text.HitTest(CPoint(95, 98)), &text);
    EXPECT_EQ(text.HitTest(CPoint(94, 98)), nullptr);
    EXPECT_EQ(text.HitTest(CPoint(146, 119)), &text);
}

namespace {

// A canvas-like composite: texts, frames, elements, connectors.
struct CCanvasParts : CDrawableComposite {
    CCanvasParts() {
        auto t = std::make_unique<CTextComposite>();
        auto f = std::make_unique<CSubBehaviorComposite>();
        auto e = std::make_unique<CElementComposite>();
        auto c = std::make_unique<CConnectorComposite>();
        texts = t.get();
        frames = f.get();
        elements = e.get();
        connectors = c.get();
        AddChild(std::move(t));
        AddChild(std::move(f));
        AddChild(std::move(e));
        AddChild(std::move(c));
    }
    template <class T>
    T* Add(CRect rect) {
        auto p = std::make_unique<T>();
        p->m_rect = rect;
        p->m_bNeedsLayout = false;
        T* raw = p.get();
        elements->AddChild(std::move(p));
        return raw;
    }
    CConnector* Connect(CElement* a, CElement* b) {
        auto p = std::make_unique<CConnector>();
        CConnector* raw = p.get();
        connectors->AddChild(std::move(p));
        raw->SetStartElement(a);
        raw->SetEndElement(b);
        raw->Reroute();
        return raw;
    }
    CTextComposite* texts;
    CSubBehaviorComposite* frames;
    CElementComposite* elements;
    CConnectorComposite* connectors;
};

}  // namespace

TEST(SubBehaviorFrame, WhichSelectionsMakeAFrame) {
    CCanvasParts canvas;
    CNode* a = canvas.Add<CNode>(CRect(0, 0, 50, 30));
    CNode* b = canvas.Add<CNode>(CRect(100, 0, 150, 30));
    CCondition* c = canvas.Add<CCondition>(CRect(0, 100, 50, 130));
    CNode* outside = canvas.Add<CNode>(CRect(300, 0, 350, 30));
    CConnector* ab = canvas.Connect(a, b);
    CConnector* bOut = canvas.Connect(b, outside);

    a->Select(true);
    c->Select(true);
    EXPECT_FALSE(CSubBehavior::CanCreateFromSelection(canvas));   // one rectangle and a condition
    b->Select(true);
    ab->Select(true);
    bOut->Select(true);
    ASSERT_TRUE(CSubBehavior::CanCreateFromSelection(canvas));
    std::unique_ptr<CSubBehavior> frame = CSubBehavior::CreateFromSelection(canvas);
    ASSERT_TRUE(frame);
    // The connector leaving the selection is not a member.
    EXPECT_EQ(frame->m_members, (std::vector<CDrawable*>{a, b, c, ab}));
    EXPECT_FALSE(bOut->IsSelected());
    EXPECT_EQ(a->m_pOwnerFrame, frame.get());
    EXPECT_EQ(bOut->m_pOwnerFrame, nullptr);
    EXPECT_EQ(frame->m_nExecMode, 4);
    EXPECT_EQ(frame->m_rect, CRect(-10, -10, 160, 140));
    CSubBehavior* pFrame = frame.get();
    canvas.frames->AddChild(std::move(frame));

    // Members of a frame cannot make another one; a selected frame blocks it too.
    canvas.Select(false);
    a->Select(true);
    b->Select(true);
    EXPECT_FALSE(CSubBehavior::CanCreateFromSelection(canvas));
    EXPECT_FALSE(canvas.frames->CanCut());   // a member without its frame
    pFrame->Select(true);
    EXPECT_FALSE(CSubBehavior::CanCreateFromSelection(canvas));
    EXPECT_TRUE(canvas.frames->CanCut());

    canvas.Select(false);
    pFrame->Select(true);
    canvas.frames->SelectMembersOfSelected(true);
    EXPECT_TRUE(c->IsSelected() && ab->IsSelected());
    EXPECT_FALSE(outside->IsSelected());

    EXPECT_TRUE(canvas.frames->Remove(pFrame));
    EXPECT_EQ(a->m_pOwnerFrame, nullptr);
    EXPECT_EQ(canvas.frames->GetChildCount(), 0);
    EXPECT_EQ(canvas.elements->GetChildCount(), 4);   // the members stay
    CSubBehavior stranger;
    EXPECT_FALSE(canvas.frames->Remove(&stranger));
}

TEST(SubBehaviorFrame, MovesAsOne) {
    CCanvasParts canvas;
    CNode* a = canvas.Add<CNode>(CRect(0, 0, 50, 30));
    CNode* b = canvas.Add<CNode>(CRect(100, 0, 150, 30));
    a->Select(true);
    b->Select(true);
    std::unique_ptr<CSubBehavior> frame = CSubBehavior::CreateFromSelection(canvas);
    CSubBehavior* pFrame = frame.get();
    canvas.frames->AddChild(std::move(frame));
    canvas.Select(false);

    // Only the frame selected: it takes its members along.
    pFrame->Select(true);
    canvas.Offset(5, 7, true);
    EXPECT_EQ(a->m_rect, CRect(5, 7, 55, 37));
    EXPECT_EQ(pFrame->m_rect, CRect(-5, -3, 165, 47));
    // One member selected: the member moves in its composite, the rest with the frame.
    canvas.Select(false);
    b->Select(true);
    canvas.Offset(1, 0, true);
    EXPECT_EQ(a->m_rect.left, 6);
    EXPECT_EQ(b->m_rect.left, 106);
    // Nothing of it selected: nothing moves.
    canvas.Select(false);
    canvas.Offset(1, 0, true);
    EXPECT_EQ(a->m_rect.left, 6);
    EXPECT_EQ(pFrame->HitTest(CPoint(-7, 0)), pFrame);
    EXPECT_EQ(pFrame->HitTest(CPoint(-8, 0)), nullptr);
}

TEST(SubBehaviorFrame, FollowsAMemberThatStartsOrStopsCallingABehaviour) {
    CCanvasParts canvas;
    CNode* a = canvas.Add<CNode>(CRect(0, 0, 50, 30));
    CNode* b = canvas.Add<CNode>(CRect(100, 0, 150, 30));
    a->SetExpression("Patrol(2)");
    a->Select(true);
    b->Select(true);
    std::unique_ptr<CSubBehavior> frame = CSubBehavior::CreateFromSelection(canvas);
    CSubBehavior* pFrame = frame.get();
    canvas.frames->AddChild(std::move(frame));
    ASSERT_EQ(pFrame->m_rect, CRect(-10, -10, 160, 40));

    // Linked to a catalog that has the behaviour: the thick border reaches one
    // further at left and top, and the frame grows without waiting for a layout.
    CCatalog catalog;
    auto pPatrol = std::make_unique<CBehavior>();
    pPatrol->SetName("Patrol");
    const CFunction* pAdded = pPatrol.get();
    ASSERT_TRUE(catalog.GetBehaviorList().Add(std::move(pPatrol)));
    a->LinkToFunction(catalog);
    EXPECT_EQ(pFrame->m_rect, CRect(-11, -11, 160, 40));
    ASSERT_TRUE(catalog.GetBehaviorList().Remove(pAdded));
    a->LinkToFunction(catalog);
    EXPECT_EQ(pFrame->m_rect, CRect(-10, -10, 160, 40));
}
