// The canvas gestures without a window: a fake host, a real canvas and the real
// edit commands. Each script checks the interaction state, the canvas and what
// the history holds.
#include "ui/canvas/GraphInteraction.h"

#include "model/canvas/DebugMode.h"
#include "model/canvas/ViewState.h"
#include "platform/RecordingDC.h"
#include "tests/model/BtnTestCanvas.h"
#include "tests/ui/FakeGraphHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace btn_test;

namespace {

// Rectangles A (100,100)-(200,175) and B (400,100)-(500,175), condition P
// (100,400)-(200,475); connector A->B; a text. The commands are the real ones.
class GraphInteractionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The debug flag and the view state are reached through free functions and outlive a
        // fixture, so both are put back to their starting values before each test as well as after
        // it.
        SetDebugModeFlag(false);
        CanvasViewState() = CCanvasViewState();
        a = AddNode(net, "A()", 100, 100);
        b = AddNode(net, "B()", 400, 100);
        p = AddCondition(net, "P()", 100, 400);
        ab = Connect(net, a, b);
        text = AddText(net, "note");
        text->m_rect = CRect(600, 600, 700, 640);
        // Routed only once the three boxes stand in place: tests press on ab->m_ptStart and
        // ab->m_ptEnd, and those points have to match the layout.
        net.Connectors().RerouteAll();
        gi.SetNetwork(&net);
    }
    void TearDown() override {
        // The interaction lets go of the canvas while the canvas still exists. The view state is
        // reset too, because its pCurrent is a plain pointer that would otherwise outlast the
        // objects of net.
        gi.SetNetwork(nullptr);
        SetDebugModeFlag(false);
        CanvasViewState() = CCanvasViewState();
    }
    int State() const { return CanvasViewState().nState; }
    void Press(CPoint pt, GraphKeys keys = {}) { gi.OnLButtonDown(keys, pt); }
    void Move(CPoint pt) { gi.OnMouseMove({}, pt); }
    void Release(CPoint pt) { gi.OnLButtonUp({}, pt); }
    // Sends two moves, the first to the midpoint, so a gesture that records one command shows that
    // intermediate moves add none. From (150,130) to (170,140) the midpoint is (160,135).
    void Drag(CPoint from, CPoint to, GraphKeys keys = {}) {
        Press(from, keys);
        Move(CPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
        Move(to);
        Release(to);
    }

    // The order matters: gi is built with host and points at net, so it is declared after both and
    // destroyed before them. The pointers below refer to objects living on net and are not deleted
    // here.
    CNetwork net;
    CFakeHost host;
    CGraphInteraction gi{host};
    CNode* a = nullptr;
    CNode* b = nullptr;
    CCondition* p = nullptr;
    CConnector* ab = nullptr;
    CText* text = nullptr;
};

// The first flag is shift and the second is ctrl. A default GraphKeys stands for a press without
// either.
constexpr GraphKeys kShift{true, false};
constexpr GraphKeys kCtrl{false, true};
constexpr GraphKeys kCtrlShift{true, true};

// The state a single press leads to, editable or not.
TEST_F(GraphInteractionTest, PressLeadsToTheStateOfWhatIsUnderIt) {
    // Each row gives the state and the number of selected objects right after the press, before
    // the release. The handle points are copied when the table is built, so later rows are not
    // affected by what earlier cases do to ab.
    struct Case {
        const char* name;
        CPoint point;
        GraphKeys keys;
        bool connectorTool;
        bool debugging;
        int state;
        int selected;
    } cases[] = {
        {"object", {150, 130}, {}, false, false, STATE_PRESSED, 1},
        {"object, not editable", {150, 130}, {}, false, true, STATE_IDLE, 1},
        {"empty canvas", {800, 300}, {}, false, false, STATE_RUBBER_BAND, 0},
        {"empty canvas, not editable", {800, 300}, {}, false, true, STATE_RUBBER_BAND, 0},
        {"ctrl on a connectable element", {150, 130}, kCtrl, false, false, STATE_CONNECT_PENDING, 0},
        {"ctrl on empty canvas", {800, 300}, kCtrl, false, false, STATE_CONNECT_PENDING, 0},
        {"ctrl, not editable: a plain click", {150, 130}, kCtrl, false, true, STATE_IDLE, 1},
        {"ctrl+shift on a rectangle copies it", {150, 130}, kCtrlShift, false, false, STATE_COPY_DRAG, 1},
        {"connector tool makes a connector", {150, 130}, {}, true, false, STATE_DRAG_END, 1},
        {"end handle", ab->m_ptEnd, {}, false, false, STATE_DRAG_END, 1},
        {"start handle", ab->m_ptStart, {}, false, false, STATE_DRAG_START, 1},
        {"start handle, not editable", ab->m_ptStart, {}, false, true, STATE_IDLE, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing is selected beforehand, so the expected count comes from this press alone. This
        // also shows that a connector's handle can be grabbed without selecting the connector
        // first.
        net.Select(false);
        SetDebugModeFlag(c.debugging);
        host.connectorMode = c.connectorTool;
        Press(c.point, c.keys);
        EXPECT_EQ(State(), c.state);
        EXPECT_EQ(net.HasSelection(), c.selected);
        // A release at the press point ends every one of these states, including the drags that
        // never saw a move.
        Release(c.point);
        EXPECT_EQ(State(), STATE_IDLE);
        // Undo what a case made, so that the next starts from the same canvas.
        while (net.CanUndo())
            net.Undo();
        // Undone commands would stay available for redo, so the history is emptied as well.
        net.ClearHistory();
        for (CConnector* pConnector : net.Connectors().GetConnectors())
            if (pConnector != ab) {
                // Detaching and deleting act on the selection, so a connector that undo left
                // behind is selected alone. Otherwise ab or a rectangle could go with it, and the
                // later cases need them.
                net.Select(false);
                pConnector->Select(true);
                net.DetachSelected();
                net.DeleteSelected();
            }
        SetDebugModeFlag(false);
    }
}

// The pointer travels only (2,1), which is too little to start a drag. The press still selects A
// and makes it the current object, but the rectangle stays put and the host hears of no
// modification.
TEST_F(GraphInteractionTest, AClickWithoutMovingSelectsAndRecordsNothing) {
    Press({150, 130});
    Move({152, 131});   // under 3 pixels
    Release({152, 131});
    EXPECT_TRUE(a->IsSelected());
    EXPECT_EQ(CanvasViewState().pCurrent, a);
    EXPECT_EQ(a->m_rect, CRect(100, 100, 200, 175));
    EXPECT_EQ(net.GetHistorySize(), 0);
    EXPECT_EQ(host.modified, 0);
}

// The pointer moves by (20,10), so the box goes from (100,100)-(200,175) to (120,110)-(220,185).
// Both moves of the drag end up in a single history entry, which undo and redo apply as a whole.
TEST_F(GraphInteractionTest, ADragMovesTheSelectionAndOneUndoPutsItBack) {
    Drag({150, 130}, {170, 140});
    EXPECT_EQ(a->m_rect, CRect(120, 110, 220, 185));
    ASSERT_EQ(net.GetHistorySize(), 1);
    EXPECT_GT(host.modified, 0);
    net.Undo();
    EXPECT_EQ(a->m_rect, CRect(100, 100, 200, 175));
    net.Redo();
    EXPECT_EQ(a->m_rect, CRect(120, 110, 220, 185));
}

// The offset of (-650,-630) would put the corner at (-550,-530); the move is limited so that the
// box stops at the origin.
TEST_F(GraphInteractionTest, TheSelectionCannotBeDraggedOffTheCanvas) {
    Drag({150, 130}, {-500, -500});
    EXPECT_EQ(a->m_rect.TopLeft(), CPoint(0, 0));
}

TEST_F(GraphInteractionTest, ShiftPressOnTheOnlySelectedObjectDeselectsIt) {
    a->Select(true);
    // Selecting the object directly does not go through the interaction, so UpdateSelection is
    // called to let it take note before the press.
    gi.UpdateSelection();
    Press({150, 130}, kShift);
    EXPECT_EQ(State(), STATE_IDLE);
    EXPECT_FALSE(a->IsSelected());
    // The deselecting press left the state idle, so this move of (50,70), far enough for a drag,
    // has nothing to move.
    Move({200, 200});
    Release({200, 200});
    EXPECT_EQ(a->m_rect, CRect(100, 100, 200, 175));
    EXPECT_EQ(net.GetHistorySize(), 0);
}

TEST_F(GraphInteractionTest, TheRubberBandSelectsWhatItEncloses) {
    // The band grows to (50,350)-(250,550). P at (100,400)-(200,475) lies wholly inside, while A
    // ends at y 175, above it. P is already selected during the move, not only on release, and
    // selecting is not a command.
    Press({50, 350});
    Move({250, 550});
    EXPECT_TRUE(p->IsSelected());
    EXPECT_FALSE(a->IsSelected());
    Release({250, 550});
    EXPECT_EQ(CanvasViewState().pCurrent, p);
    EXPECT_EQ(net.GetHistorySize(), 0);
}

// The start attaches to A, which is under the press, and the end stays free at the release point
// because nothing is there. Creating the connector and dragging its end count as one command, so
// one undo takes the list from two back to one.
TEST_F(GraphInteractionTest, AToolConnectorReleasedOnEmptyCanvasIsOneInsert) {
    host.connectorMode = true;
    Drag({150, 130}, {800, 300});
    ASSERT_EQ(net.Connectors().GetChildCount(), 2);
    CConnector* pNew = net.Connectors().GetConnectors().back();
    EXPECT_EQ(pNew->m_pStart, a);
    EXPECT_EQ(pNew->m_pEnd, nullptr);
    EXPECT_EQ(pNew->m_ptEnd, CPoint(800, 300));
    EXPECT_EQ(net.GetHistorySize(), 1);
    EXPECT_FALSE(host.connectorMode);   // the tool draws one connector
    net.Undo();
    EXPECT_EQ(net.Connectors().GetChildCount(), 1);
    net.Redo();
    EXPECT_EQ(net.Connectors().GetChildCount(), 2);
}

TEST_F(GraphInteractionTest, CtrlDragConnectsTwoElements) {
    Press({150, 130}, kCtrl);
    // One pixel each way keeps the gesture pending; only the larger move below creates the
    // connector and switches to dragging its end. The interaction itself turns the host's
    // connector mode on at that point and off again on release.
    Move({151, 131});
    EXPECT_EQ(State(), STATE_CONNECT_PENDING);
    Move({300, 300});
    EXPECT_EQ(State(), STATE_DRAG_END);
    EXPECT_TRUE(host.connectorMode);
    Move({150, 430});
    Release({150, 430});
    ASSERT_EQ(net.Connectors().GetChildCount(), 2);
    CConnector* pNew = net.Connectors().GetConnectors().back();
    EXPECT_EQ(pNew->m_pStart, a);
    EXPECT_EQ(pNew->m_pEnd, p);
    // ab already leaves A with priority 1, so the second connector from A gets 2.
    EXPECT_EQ(pNew->m_nPriority, 2);
    EXPECT_EQ(net.GetHistorySize(), 1);
    EXPECT_FALSE(host.connectorMode);
}

TEST_F(GraphInteractionTest, AHandleDroppedBackWhereItWasRecordsNothing) {
    // Taken as a copy, since m_ptEnd follows the pointer during the drag and the original point is
    // needed to drop it back.
    const CPoint end = ab->m_ptEnd;
    Press(end);
    Move({800, 800});
    // The end comes loose from B while dragging, before any release. Coming back over the handle's
    // old place attaches it again, and because the result equals the beginning no command is kept.
    EXPECT_EQ(ab->m_pEnd, nullptr);
    Move(end);
    Release(end);
    EXPECT_EQ(ab->m_pEnd, b);
    EXPECT_EQ(net.GetHistorySize(), 0);
}

TEST_F(GraphInteractionTest, AnEndDraggedToAnotherElementIsUndoable) {
    // (150,430) lies inside P, so the end attaches there. One undo puts it back on B.
    Drag(ab->m_ptEnd, {150, 430});
    EXPECT_EQ(ab->m_pEnd, p);
    ASSERT_EQ(net.GetHistorySize(), 1);
    net.Undo();
    EXPECT_EQ(ab->m_pEnd, b);
}

TEST_F(GraphInteractionTest, AStartDraggedOffItsElementIsFreed) {
    Drag(ab->m_ptStart, {800, 800});
    EXPECT_EQ(ab->m_pStart, nullptr);
    // A connector without a start element has no place in an element's order, which is shown as
    // -1. Undo has to restore the priority along with the start, not just the attachment.
    EXPECT_EQ(ab->m_nPriority, -1);
    ASSERT_EQ(net.GetHistorySize(), 1);
    net.Undo();
    EXPECT_EQ(ab->m_pStart, a);
    EXPECT_EQ(ab->m_nPriority, 1);
}

TEST_F(GraphInteractionTest, CtrlShiftDragDropsACopyThatUndoRemoves) {
    // The pointer moves down by 600. A's center is (150,137), as (100+175)/2 rounds down to 137,
    // so the copy is centered at (150,737) while A itself does not move.
    Drag({150, 130}, {150, 730}, kCtrlShift);
    ASSERT_EQ(net.Elements().GetChildCount(), 4);
    auto* pCopy = dynamic_cast<CNode*>(CanvasViewState().pCurrent);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_NE(pCopy, a);
    EXPECT_EQ(pCopy->GetExpression(), CString("A()"));
    EXPECT_EQ(pCopy->GetCenter(), CPoint(150, 737));
    EXPECT_EQ(a->m_rect, CRect(100, 100, 200, 175));
    ASSERT_EQ(net.GetHistorySize(), 1);
    net.Undo();
    EXPECT_EQ(net.Elements().GetChildCount(), 3);
    net.Redo();   // recreated where it was dropped
    ASSERT_EQ(net.Elements().GetChildCount(), 4);
    // Found through the end of the element list, because pCopy refers to the object that the undo
    // took away.
    EXPECT_EQ(net.Elements().GetElements().back()->GetCenter(), CPoint(150, 737));
}

// Debugging blocks changes but not selection: the press still selects A, yet the drag leaves the
// box alone. The arrow key returns false here, whereas on an editable canvas it returns true even
// when the move is refused.
TEST_F(GraphInteractionTest, NothingIsDraggedWhileDebugging) {
    SetDebugModeFlag(true);
    Drag({150, 130}, {300, 300});
    EXPECT_TRUE(a->IsSelected());
    EXPECT_EQ(a->m_rect, CRect(100, 100, 200, 175));
    EXPECT_EQ(net.GetHistorySize(), 0);
    EXPECT_FALSE(gi.OnArrowKey(GraphArrow::Right));
}

TEST_F(GraphInteractionTest, DoubleClicksOpenEditOrStay) {
    // With this flag set a double click opens the called behavior instead of editing. The host
    // gets the name before the parenthesis, so "Patrol(3)" opens "Patrol".
    a->m_bCallsBehavior = 1;
    a->SetExpression("Patrol(3)");
    gi.OnLButtonDown({}, {150, 130});
    gi.OnLButtonUp({}, {150, 130});
    gi.OnLButtonDblClk({}, {150, 130});
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0], CString("Patrol"));

    // P does not carry the flag, so its double click asks the host to edit the expression. As in
    // real input, a press and a release come first and make P current.
    gi.OnLButtonDown({}, {150, 430});
    gi.OnLButtonUp({}, {150, 430});
    gi.OnLButtonDblClk({}, {150, 430});
    EXPECT_EQ(host.editExpression, 1);

    gi.OnLButtonDblClk(kShift, {150, 430});   // shift alone: nothing
    EXPECT_EQ(host.editExpression, 1);

    // The point is inside the text box (600,600)-(700,640), and a double click there starts
    // in-place editing of that text.
    gi.OnLButtonDown({}, {650, 620});
    gi.OnLButtonUp({}, {650, 620});
    gi.OnLButtonDblClk({}, {650, 620});
    ASSERT_EQ(host.attached.size(), 1u);
    EXPECT_EQ(host.attached[0], text);
}

TEST_F(GraphInteractionTest, CtrlDoubleClickRightAfterMakingAConnectorDoesNothing) {
    a->m_bCallsBehavior = 1;
    Press({150, 130}, kCtrl);
    Move({300, 300});
    Move({450, 130});
    Release({450, 130});
    // The fake clock decides here. A ctrl double click 200 after the connector was made is
    // ignored, so a fast ctrl drag does not also open an edit; at 600 in total it counts. Ctrl
    // edits the expression even though A calls a behavior.
    host.now += 200;
    gi.OnLButtonDblClk(kCtrl, {150, 130});
    EXPECT_EQ(host.editExpression, 0);
    host.now += 400;
    gi.OnLButtonDblClk(kCtrl, {150, 130});
    EXPECT_EQ(host.editExpression, 1);
    EXPECT_EQ(CanvasViewState().pCurrent, a);
}

TEST_F(GraphInteractionTest, APointerLeftOfTheViewScrollsByItsDistanceEachTick) {
    host.scroll = CPoint(100, 0);
    Press({50, 130});   // canvas (150, 130): on A
    // The pointer is 40 left of the view, so each tick scrolls by 40: 100 becomes 60, then 20, and
    // the third step stops at 0 instead of reaching -20. The release stops the timer.
    Move({-40, 130});
    std::vector<int> positions;
    for (int i = 0; i < 4; ++i) {
        gi.OnTimer();
        positions.push_back(host.scroll.x);
    }
    EXPECT_EQ(positions, (std::vector<int>{60, 20, 0, 0}));
    Release({-40, 130});
    EXPECT_FALSE(host.timer);
}

TEST_F(GraphInteractionTest, ArrowKeysMoveTheSelectionInsideTheCanvasOnly) {
    // The box touches the left border, so a step left is refused. The key still counts as handled
    // and leaves no history entry, while the step down moves the box by one pixel and is recorded.
    a->m_rect = CRect(0, 100, 100, 175);
    a->Select(true);
    EXPECT_TRUE(gi.OnArrowKey(GraphArrow::Left));   // would leave the canvas
    EXPECT_EQ(net.GetHistorySize(), 0);
    EXPECT_EQ(a->m_rect.left, 0);
    EXPECT_TRUE(gi.OnArrowKey(GraphArrow::Down));
    EXPECT_EQ(a->m_rect, CRect(0, 101, 100, 176));
    ASSERT_EQ(net.GetHistorySize(), 1);
    net.Undo();
    EXPECT_EQ(a->m_rect, CRect(0, 100, 100, 175));
}

TEST_F(GraphInteractionTest, HoverLoadsATipOncePerObject) {
    a->m_strComment = "guards the door";
    b->m_strReminder = "check speed";
    Move({150, 130});
    // Still over A, so no second tip is loaded. Reaching B loads one and marks it as a reminder,
    // and reaching empty canvas loads an empty one, which together with the empty status text
    // clears what was shown.
    Move({160, 140});
    ASSERT_EQ(host.tips.size(), 1u);
    EXPECT_EQ(host.tips[0], CString("guards the door"));
    EXPECT_FALSE(host.reminderTip);
    EXPECT_EQ(host.status, CString("To add a connector, use ctrl-click."));
    Move({450, 130});
    ASSERT_EQ(host.tips.size(), 2u);
    EXPECT_TRUE(host.reminderTip);
    Move({800, 300});
    ASSERT_EQ(host.tips.size(), 3u);
    EXPECT_TRUE(host.tips[2].IsEmpty());
    EXPECT_TRUE(host.status.IsEmpty());
}

TEST(GraphTipText, CommentModeShowsBindingsAndExpression) {
    CNetwork net;
    CNode* pNode = AddNode(net, "Wait(2)", 0, 0);
    pNode->m_nLabelMode = kLabelComment;
    // Starts as true so that the test can tell that BuildTipText writes false rather than leaving
    // the flag alone.
    bool bReminder = true;
    EXPECT_EQ(CGraphInteraction::BuildTipText(pNode, bReminder), CString("Wait(2)"));
    EXPECT_FALSE(bReminder);
    pNode->SetExpression("");
    EXPECT_EQ(CGraphInteraction::BuildTipText(pNode, bReminder), CString("None"));
    EXPECT_TRUE(CGraphInteraction::BuildTipText(nullptr, bReminder).IsEmpty());
}

// The press hands the host a null text, meaning a new one, and switches the tool off at once. No
// gesture begins: the state stays idle and the scroll timer is not started.
TEST_F(GraphInteractionTest, TheTextToolStartsAnEditAndNothingElse) {
    host.textMode = true;
    Press({800, 300});
    ASSERT_EQ(host.attached.size(), 1u);
    EXPECT_EQ(host.attached[0], nullptr);
    EXPECT_FALSE(host.textMode);
    EXPECT_EQ(State(), STATE_IDLE);
    EXPECT_FALSE(host.timer);
}

TEST_F(GraphInteractionTest, ATextWidthDragIsOneUndoableTextCommand) {
    text->Select(true);
    gi.UpdateSelection();
    const CRect before = text->m_rect;
    // Taken once before the press, because the handle moves with the right border of the box
    // during the drag.
    const CPoint handle = text->GetRightHandleRect().CenterPoint();
    Press(handle);
    ASSERT_EQ(State(), STATE_TEXT_WIDTH);
    Move({handle.x + 40, handle.y});
    Release({handle.x + 40, handle.y});
    EXPECT_NE(text->m_rect, before);
    ASSERT_EQ(net.GetHistorySize(), 1);
    net.Undo();
    EXPECT_EQ(text->m_rect, before);
}

// Drops of a variable: onto empty canvas, an object, a placeholder, a compound action.
TEST_F(GraphInteractionTest, AVariableDroppedOnEmptyCanvasBecomesARectangleWithItsBinding) {
    // The new rectangle is centered on the drop point and already carries the binding. Both belong
    // to one command, so a single undo removes them together.
    gi.DropVariable("speed", {800, 300});
    EXPECT_EQ(State(), STATE_BINDING_DROPPED_NEW);
    ASSERT_EQ(net.Elements().GetChildCount(), 4);
    auto* pNew = dynamic_cast<CNode*>(CanvasViewState().pCurrent);
    ASSERT_NE(pNew, nullptr);
    ASSERT_EQ(pNew->m_bindings.GetSize(), 1);
    EXPECT_EQ(pNew->m_bindings.GetAt(0)->GetVariableText(false), CString("speed"));
    EXPECT_EQ(pNew->GetCenter(), CPoint(800, 300));
    EXPECT_EQ(host.bindingFocus, 1);
    EXPECT_EQ(net.GetHistorySize(), 1);
    net.Undo();
    EXPECT_EQ(net.Elements().GetChildCount(), 3);
}

TEST_F(GraphInteractionTest, AVariableDroppedOnTheCurrentObjectAddsABinding) {
    // SelectAt reports whether the current object changed. B has to be current for the drop to add
    // the binding to it rather than create a rectangle.
    ASSERT_TRUE(gi.SelectAt({450, 130}));
    EXPECT_FALSE(gi.SelectAt({450, 130}));   // already current: no change
    gi.DropVariable("speed", {450, 130});
    EXPECT_EQ(State(), STATE_BINDING_DROPPED);
    ASSERT_EQ(b->m_bindings.GetSize(), 1);
    net.Undo();
    EXPECT_EQ(b->m_bindings.GetSize(), 0);
}

TEST_F(GraphInteractionTest, AVariableFillsAPlaceholderInsteadOfBinding) {
    a->SetExpression("Move(*, 3)");
    gi.SelectAt({150, 130});
    // The asterisk in the current object's expression is the placeholder. While there is one, a
    // drop replaces it with the variable name, adds no binding and leaves the state idle.
    ASSERT_TRUE(gi.HasPlaceholder());
    gi.DropVariable("speed", {150, 130});
    EXPECT_EQ(a->GetExpression(), CString("Move(speed, 3)"));
    EXPECT_EQ(a->m_bindings.GetSize(), 0);
    EXPECT_EQ(State(), STATE_IDLE);
    net.Undo();
    EXPECT_EQ(a->GetExpression(), CString("Move(*, 3)"));
}

TEST_F(GraphInteractionTest, ACompoundActionTakesDropsAsEntries) {
    auto pMulti = std::make_unique<CMultiNode>();
    pMulti->m_rect = CRect(700, 100, 800, 175);
    pMulti->m_entries.Add(std::make_unique<CMultiEntry>(CString("Say(*)")));
    // The canvas takes ownership and the plain pointer is kept for the checks. The box was set
    // before, so that SelectAt at (750,130) can hit it.
    auto* pAdded = static_cast<CMultiNode*>(net.AddElement(std::move(pMulti)));
    gi.SelectAt({750, 130});
    ASSERT_EQ(CanvasViewState().pCurrent, pAdded);
    // Three changes follow, each its own command: the placeholder of the first entry is filled,
    // the drop appends a binding entry, and the last call appends a plain one. Three undos
    // therefore lead back to the single original entry.
    gi.FillPlaceholder("name");
    EXPECT_EQ(pAdded->m_entries.GetAt(0)->m_strName, CString("Say(name)"));
    gi.DropVariable("speed", {750, 130});
    ASSERT_EQ(pAdded->m_entries.GetSize(), 2);
    EXPECT_TRUE(pAdded->m_entries.GetAt(1)->IsBinding());
    gi.AddCompoundEntry("Wait(1)");
    EXPECT_EQ(pAdded->m_entries.GetSize(), 3);
    EXPECT_EQ(net.GetHistorySize(), 3);
    net.Undo();
    net.Undo();
    net.Undo();
    ASSERT_EQ(pAdded->m_entries.GetSize(), 1);
    EXPECT_EQ(pAdded->m_entries.GetAt(0)->m_strName, CString("Say(*)"));
}

// The drop is ignored as a whole: neither a rectangle nor a history entry appears.
TEST_F(GraphInteractionTest, NothingIsDroppedWhileDebugging) {
    SetDebugModeFlag(true);
    gi.DropVariable("speed", {800, 300});
    EXPECT_EQ(net.Elements().GetChildCount(), 3);
    EXPECT_EQ(net.GetHistorySize(), 0);
}

}  // namespace
