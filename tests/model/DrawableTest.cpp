// The drawable base and its composite: selection queries, hit-test order, z-order,
// id assignment and the delete protocol.
#include "model/canvas/Drawable.h"

#include "model/canvas/Condition.h"
#include "model/canvas/Node.h"
#include "model/canvas/Text.h"
#include "platform/RecordingDC.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The composite owns the node. The plain pointer is taken before the move and stays valid only
// until the composite deletes that child. An id of -1 stands for a node not numbered yet.
CNode* AddNodeAt(CDrawableComposite& composite, CRect rect, int nId = -1) {
    auto pNode = std::make_unique<CNode>();
    pNode->m_rect = rect;
    pNode->m_nId = nId;
    CNode* p = pNode.get();
    composite.AddChild(std::move(pNode));
    return p;
}

// Lists the children in stored order, which is also the z-order: the last one is on top.
std::vector<CDrawable*> Children(const CDrawableComposite& composite) {
    std::vector<CDrawable*> out;
    for (const auto& p : composite.m_children)
        out.push_back(p.get());
    return out;
}

}  // namespace

TEST(DrawableComposite, EmptyAnswersNothing) {
    CDrawableComposite composite;
    EXPECT_EQ(composite.HitTest(CPoint(5, 5)), nullptr);
    EXPECT_EQ(composite.HasSelection(), 0);
    EXPECT_EQ(composite.FindSelected(), nullptr);
    // With no children to add, the rectangle passed in comes back unchanged.
    EXPECT_EQ(composite.UnionBounds(CRect(1, 2, 3, 4), false), CRect(1, 2, 3, 4));
    EXPECT_FALSE(composite.IsSelected());
}

// FindSelected is for commands that work on a single object, so two selected children give null,
// as none do. Code that handles several uses CollectSelected, which returns them in child order.
TEST(DrawableComposite, FindSelectedNeedsExactlyOne) {
    CDrawableComposite composite;
    CNode* a = AddNodeAt(composite, CRect(0, 0, 10, 10));
    CNode* b = AddNodeAt(composite, CRect(20, 0, 30, 10));
    a->Select(true);
    EXPECT_EQ(composite.FindSelected(), a);
    b->Select(true);
    EXPECT_EQ(composite.HasSelection(), 2);
    EXPECT_EQ(composite.FindSelected(), nullptr);
    EXPECT_EQ(composite.GetIfSelected(), a);   // the first child still answers for itself
    std::vector<CDrawable*> selected;
    composite.CollectSelected(selected);
    EXPECT_EQ(selected, (std::vector<CDrawable*>{a, b}));
}

TEST(DrawableComposite, HitTestsTopmostFirstAndDescends) {
    CDrawableComposite outer;
    auto inner = std::make_unique<CDrawableComposite>();
    CNode* below = AddNodeAt(*inner, CRect(0, 0, 50, 50));
    outer.AddChild(std::move(inner));
    CNode* above = AddNodeAt(outer, CRect(20, 20, 70, 70));
    // The point (30, 30) lies in both nodes, 0 to 50 and 20 to 70, so only the order of the search
    // decides. (5, 5) lies in the lower one alone.
    EXPECT_EQ(outer.HitTest(CPoint(30, 30)), above);   // the later child is on top
    EXPECT_EQ(outer.HitTest(CPoint(5, 5)), below);     // a composite answers its leaf
    EXPECT_EQ(outer.HitTest(CPoint(200, 200)), nullptr);
    // A node is a leaf and refuses children. Only a composite takes them.
    EXPECT_FALSE(below->AddChild(std::make_unique<CNode>()));
}

// The selected children go to the end and both groups keep their inner order: of 0, 1, 2, 3 with 0
// and 2 selected comes 1, 3, 0, 2. A second call must find this order finished.
TEST(DrawableComposite, BringsSelectedToFrontInOrder) {
    CDrawableComposite composite;
    std::vector<CNode*> n;
    for (int i = 0; i < 4; ++i)
        n.push_back(AddNodeAt(composite, CRect(0, 0, 10, 10)));
    n[0]->Select(true);
    n[2]->Select(true);
    composite.BringSelectedToFront();
    EXPECT_EQ(Children(composite), (std::vector<CDrawable*>{n[1], n[3], n[0], n[2]}));
    // Already on top: nothing moves, and the walk ends.
    composite.BringSelectedToFront();
    EXPECT_EQ(Children(composite), (std::vector<CDrawable*>{n[1], n[3], n[0], n[2]}));
}

// Three nodes end with the ids 0 to 2. The node with 0 keeps it, 5 becomes 1 although nobody else
// had it, and the unnumbered node gets 2. m_nPrevId holds the id from before a change, and is -1
// where the id stayed or there was none.
TEST(DrawableComposite, AssignIdsKeepsSurvivorsAndFillsGaps) {
    CDrawableComposite composite;
    CNode* a = AddNodeAt(composite, CRect(), 0);
    CNode* b = AddNodeAt(composite, CRect(), 5);
    CNode* c = AddNodeAt(composite, CRect(), -1);
    auto cond = std::make_unique<CCondition>();
    cond->m_nId = 7;
    CCondition* d = cond.get();
    composite.AddChild(std::move(cond));
    composite.AssignIds(RUNTIME_CLASS(CNode));
    EXPECT_EQ(a->m_nId, 0);
    EXPECT_EQ(b->m_nId, 1);
    EXPECT_EQ(c->m_nId, 2);
    EXPECT_EQ(a->m_nPrevId, -1);
    EXPECT_EQ(b->m_nPrevId, 5);
    EXPECT_EQ(c->m_nPrevId, -1);
    EXPECT_EQ(d->m_nId, 7);   // another class keeps its numbering
    EXPECT_EQ(composite.FindById(1, RUNTIME_CLASS(CNode)), b);
    // An id is unique only within its class: 7 belongs to the condition, so a search among the
    // nodes finds nothing.
    EXPECT_EQ(composite.FindById(7, RUNTIME_CLASS(CNode)), nullptr);

    // Two objects claiming one id (a damaged file): the second is renumbered.
    b->m_nId = 0;
    // The first in child order keeps the shared 0. Since the third node holds 2, the second gets
    // the free 1, and its previous id is now 0.
    composite.AssignIds(RUNTIME_CLASS(CNode));
    EXPECT_EQ(a->m_nId, 0);
    EXPECT_EQ(b->m_nId, 1);
    EXPECT_EQ(b->m_nPrevId, 0);
}

// A CMultiNode is counted along with CNode, a condition is not, and a null class counts all three
// children.
TEST(DrawableComposite, CompoundActionsCountAsRectangles) {
    CDrawableComposite composite;
    AddNodeAt(composite, CRect());
    composite.AddChild(std::make_unique<CMultiNode>());
    composite.AddChild(std::make_unique<CCondition>());
    EXPECT_EQ(composite.CountOfClass(RUNTIME_CLASS(CNode)), 2);
    EXPECT_EQ(composite.CountOfClass(RUNTIME_CLASS(CCondition)), 1);
    EXPECT_EQ(composite.CountOfClass(nullptr), 3);
}

TEST(DrawableComposite, DeletesSelectedLeavesAndDescends) {
    CDrawableComposite outer;
    auto inner = std::make_unique<CDrawableComposite>();
    CNode* keep = AddNodeAt(*inner, CRect());
    CNode* gone = AddNodeAt(*inner, CRect());
    // Kept for the comparison at the end, as the unique_ptr is empty after the move.
    CDrawableComposite* pInner = inner.get();
    outer.AddChild(std::move(inner));
    CNode* top = AddNodeAt(outer, CRect());
    gone->Select(true);
    top->Select(true);
    // From here gone and top point to deleted objects and must not be used. The inner composite
    // survives, since it is searched for selected leaves and not removed itself.
    outer.DeleteSelected();
    EXPECT_EQ(Children(outer), (std::vector<CDrawable*>{pInner}));
    EXPECT_EQ(Children(*pInner), (std::vector<CDrawable*>{keep}));
}

// Each band is worked out from the saved selection, not from the result of the band before. The
// first covers both nodes and inverts them. The second covers only b: a returns to its saved state
// and b stays selected, where toggling the current state would have switched it off.
TEST(DrawableComposite, RubberBandTogglesAgainstTheSavedSelection) {
    CDrawableComposite composite;
    CNode* a = AddNodeAt(composite, CRect(0, 0, 10, 10));
    CNode* b = AddNodeAt(composite, CRect(100, 0, 110, 10));
    a->Select(true);
    composite.SaveSelection();
    composite.SelectInRectXorSaved(CRect(-5, -5, 200, 20));
    EXPECT_FALSE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    composite.SelectInRectXorSaved(CRect(90, -5, 200, 20));
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
}

// A canvas large enough to be searched by position answers as a test of every
// child would, bands drawn in any direction alike.
TEST(DrawableComposite, RubberBandOnALargeCompositeMeetsWhatATestOfEachChildMeets) {
    CDrawableComposite composite;
    std::vector<CNode*> nodes;
    // The nodes are 30 by 20 on a grid of 50 by 40, which leaves gaps of 20 between them.
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 10; ++col)
            nodes.push_back(AddNodeAt(composite, CRect(col * 50, row * 40, col * 50 + 30, row * 40 + 20)));
    CRecordingDC dc;
    composite.Draw(&dc);   // laid out: each child's paint bounds are known
    for (size_t i = 0; i < nodes.size(); i += 7)
        nodes[i]->Select(true);
    composite.SaveSelection();
    // The second band is the first drawn backwards, the third covers the whole grid, the fourth
    // lies outside it, and the last fits in the gap between four nodes and meets none.
    const CRect bands[] = {CRect(40, 30, 160, 130), CRect(160, 130, 40, 30), CRect(-10, -10, 600, 500),
                           CRect(1000, 1000, 1100, 1100), CRect(31, 21, 49, 39)};
    for (const CRect& band : bands) {
        composite.SelectInRectXorSaved(band);
        // The expected state is computed for each node alone: selected if exactly one of "met by
        // the band" and "selected when saved" holds.
        for (CNode* pNode : nodes)
            ASSERT_EQ(pNode->IsSelected(), pNode->HitTestRect(band) != pNode->GetSavedSelection())
                << "band " << band.left << "," << band.top << "," << band.right << "," << band.bottom;
    }
}

TEST(DrawableComposite, DrawPlainLeavesTheSelectionAsItWas) {
    CDrawableComposite composite;
    auto text = std::make_unique<CText>();
    CText* t = text.get();
    composite.AddChild(std::move(text));
    // Selected on purpose: with an unselected text a lost selection would go unnoticed.
    t->Select(true);
    t->m_nHandle = kTextHidden;   // draws nothing, so no context is needed
    composite.DrawPlain(nullptr);
    EXPECT_TRUE(t->IsSelected());
}

// The mode is a global state, so it has to end also when reading fails. The exception destroys the
// scope before the handler runs, and the last check sees the mode off.
TEST(SelectionMode, ScopeRestoresOnEveryExit) {
    EXPECT_FALSE(IsSelectionMode());
    try {
        CSelectionModeScope scope;
        EXPECT_TRUE(IsSelectionMode());
        throw std::runtime_error("read failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(IsSelectionMode());
}

// Canvases built where nothing shows them note their changes once, when the
// outermost scope ends; without a change the stamp stays.
TEST(CanvasChangeStamp, AFreshCanvasScopeNotesItsChangesOnceAtItsEnd) {
    // The stamp is shared by the whole program and may have moved in other tests, so it is only
    // compared with values read here.
    const uint64_t nBefore = GetCanvasChangeStamp();
    {
        const CFreshCanvasScope outer;
        {
            const CFreshCanvasScope inner;
            NoteCanvasChange();
            NoteCanvasChange();
        }
        NoteCanvasChange();
        // The inner scope has ended with two changes noted, but the outer one is still open and
        // holds them back together with the third.
        EXPECT_EQ(GetCanvasChangeStamp(), nBefore);
    }
    const uint64_t nAfter = GetCanvasChangeStamp();
    EXPECT_GT(nAfter, nBefore);
    { const CFreshCanvasScope unchanged; }
    EXPECT_EQ(GetCanvasChangeStamp(), nAfter);
    // Outside a scope a change moves the stamp at once.
    NoteCanvasChange();
    EXPECT_GT(GetCanvasChangeStamp(), nAfter);
}
