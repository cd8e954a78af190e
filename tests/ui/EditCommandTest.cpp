// The undoable edit commands on small canvases: what Do, Undo and Redo leave,
// ids that stay dense, breakpoints across a delete, and the bounded history.
#include "ui/canvas/EditCommand.h"

#include "UiTestSupport.h"
#include "tests/debugger/DebugTestProject.h"
#include "tests/model/BtnTestCanvas.h"

#include "model/canvas/Breakpoint.h"
#include "model/canvas/BreakpointList.h"
#include "model/canvas/Network.h"
#include "model/canvas/ViewState.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "ui/canvas/GraphView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace btn_test;

namespace {

// Lists the selected objects as references, a kind and an id. In these tests kind 0 is a
// rectangle, 1 a condition, 2 a connector, 3 a frame and 4 a text, so {0, 1} reads as rectangle 1.
// Callers compare whole vectors, so the order of the references counts too.
std::vector<CElemRef> Selection(const CNetwork& net) {
    std::vector<CElemRef> refs;
    SaveSelectionRefs(net, refs);
    return refs;
}

// Does what an edit in the program does: run the command, then hand it to the canvas's history.
// AddCommand does not run it, which is why Do comes first; tests whose change has already happened
// skip this helper and call AddCommand directly. The history owns the command afterwards, so the
// returned pointer is good only while the history keeps it.
template <class Command, class... Args>
Command* Execute(CNetwork& net, Args&&... args) {
    auto p = std::make_unique<Command>(&net, std::forward<Args>(args)...);
    Command* raw = p.get();
    raw->Do();
    net.AddCommand(std::move(p));
    return raw;
}

// The class is part of the lookup because ids count separately per kind: rectangle A and condition
// P both have id 0. An id that finds nothing gives null. Tests look objects up again after an
// undone delete instead of going on with pointers taken before it.
CNode* NodeById(const CNetwork& net, int id) {
    return dynamic_cast<CNode*>(net.Elements().FindById(id, RUNTIME_CLASS(CNode)));
}
CConnector* ConnectorById(const CNetwork& net, int id) {
    return dynamic_cast<CConnector*>(net.Connectors().FindById(id, RUNTIME_CLASS(CConnector)));
}

// Rectangles A(0) B(1) C(2), condition P(0), connectors A->B (0), A->C (1), B->C (2), a text.
struct Canvas {
    // Holds the objects that the pointers below refer to. A test that deletes one of them must not
    // use its pointer afterwards.
    CNetwork net;
    CNode* a;
    CNode* b;
    CNode* c;
    CCondition* p;
    Canvas() {
        a = AddNode(net, "A()", 0, 0);
        b = AddNode(net, "B()", 200, 0);
        c = AddNode(net, "C()", 400, 0);
        p = AddCondition(net, "P()", 0, 200);
        // The order of these calls fixes ids and priorities that the tests spell out: A->B gets id
        // 0 and priority 1 of A, A->C id 1 and priority 2 of A, B->C id 2 and priority 1 of B.
        Connect(net, a, b);
        Connect(net, a, c);
        Connect(net, b, c);
        AddText(net, "note");
        // Routes the connectors before a test takes its first snapshot or notes a point, so later
        // comparisons start from routed geometry.
        net.Connectors().RerouteAll();
    }
};

}  // namespace

TEST(DeleteCommand, UndoRestoresTheCanvasAndRedoDeletesAgain) {
    Canvas f;
    // Taken before anything is selected. The bytes are the yardstick for undo, since they cover
    // the whole canvas and not just the deleted parts.
    const std::vector<uint8_t> before = WriteCanvas(f.net);
    f.b->Select(true);
    Execute<CDeleteCommand>(f.net);

    // B and its two connectors went; C took id 1, the survivor connector id 0.
    EXPECT_EQ(f.net.Elements().CountOfClass(RUNTIME_CLASS(CNode)), 2);
    ASSERT_NE(NodeById(f.net, 1), nullptr);
    EXPECT_EQ(NodeById(f.net, 1)->GetExpression(), "C()");
    // Connectors of a deleted rectangle stay, dangling; ids stay dense.
    EXPECT_EQ(f.net.Connectors().CountOfClass(RUNTIME_CLASS(CConnector)), 3);
    const std::vector<uint8_t> deleted = WriteCanvas(f.net);

    f.net.Undo();
    // Undo leaves B selected, while the first snapshot was written with no selection, so the
    // selection is cleared before the two are compared.
    f.net.Select(false);
    EXPECT_EQ(WriteCanvas(f.net), before);
    // Connector 1 is A->C. Its end is compared with rectangle 2, which shows that C, renumbered to
    // 1 by the delete, has its old id again and that the connector still leads to it.
    ASSERT_NE(ConnectorById(f.net, 1), nullptr);
    EXPECT_EQ(ConnectorById(f.net, 1)->m_nPriority, 2);
    EXPECT_EQ(ConnectorById(f.net, 1)->m_pEnd, NodeById(f.net, 2));

    f.net.Redo();
    EXPECT_EQ(WriteCanvas(f.net), deleted);
    // A second undo after the redo checks that the command can go round more than once, and that
    // it selects B itself, as the selection had been cleared.
    f.net.Undo();
    EXPECT_EQ(Selection(f.net), (std::vector<CElemRef>{{0, 1}}));
}

TEST(DeleteCommand, ConnectorsComeBackWithTheirPriorities) {
    Canvas f;
    // Only the connector is selected, so its two rectangles stay and the test sees how priorities
    // and ids close up around the gap.
    ConnectorById(f.net, 0)->Select(true);   // A->B, priority 1 of A
    Execute<CDeleteCommand>(f.net);
    ASSERT_EQ(f.a->GetConnectorCount(), 1);
    // A->C had priority 2 and moves up to 1, because the priorities of a rectangle's outgoing
    // connectors run from 1 without gaps.
    EXPECT_EQ(f.a->m_outgoing[0]->m_nPriority, 1);
    EXPECT_EQ(f.a->m_outgoing[0]->m_nId, 1);   // ids below the count stay
    // Two connectors remain, so the valid ids are 0 and 1. B->C had id 2, which is no longer below
    // the count, and takes the free id 0.
    EXPECT_EQ(ConnectorById(f.net, 0)->m_pStart, f.b);   // B->C filled the gap

    f.net.Undo();
    CNode* a = NodeById(f.net, 0);
    // m_outgoing follows the priorities: the restored A->B is back at index 0 with id 0, and A->C
    // moves back to index 1 with priority 2.
    ASSERT_EQ(a->GetConnectorCount(), 2);
    EXPECT_EQ(a->m_outgoing[0]->m_nId, 0);
    EXPECT_EQ(a->m_outgoing[0]->m_pEnd, NodeById(f.net, 1));
    EXPECT_EQ(a->m_outgoing[1]->m_nId, 1);
    EXPECT_EQ(a->m_outgoing[1]->m_nPriority, 2);
}

namespace {

// What reaches the engine: the ids of the breakpoints sent, in order.
class AddRecorder : public CBreakpointSender {
public:
    // Records the element the breakpoint sits on, so the result can be compared directly with
    // objects found on the canvas.
    void SendAdd(CBreakpoint& breakpoint) override { added.push_back(breakpoint.GetElement()); }
    // Enabling and removing are ignored, because the test checks just what is added and what is
    // disabled.
    void SendEnable(CBreakpoint&) override {}
    void SendDisable(CBreakpoint& breakpoint) override { disabled.push_back(breakpoint.GetElement()); }
    void SendRemove(CBreakpoint&) override {}
    std::vector<CDrawable*> added;
    std::vector<CDrawable*> disabled;
};

}  // namespace

// Two projects with the same behaviour, each with its own breakpoint list. An
// undone delete gives every breakpoint back to the list that held it: those
// of the surviving elements (renumbered ones found again) and those of the
// deleted elements, with what the user set on them, sent as setting them
// would. The other list is not touched.
TEST(DeleteCommand, BreakpointsComeBackIntoTheListThatHeldThem) {
    DebugTestProject one;
    DebugTestProject other;
    // The list asks this function for its project's catalog. Giving the two lists different
    // projects is what lets the test tell them apart.
    CBreakpointList list([&] { return &one.catalog; });
    CBreakpointList otherList([&] { return &other.catalog; });
    CNetwork& canvas = *one.pPatrolCanvas;
    CBreakpoint* pDeleted = list.AddBreakpoint(std::make_unique<CBreakpoint>(&canvas, one.nodes[1]));
    list.AddBreakpoint(std::make_unique<CBreakpoint>(&canvas, one.nodes[2]));   // renumbered from 2 to 1
    list.AddBreakpoint(std::make_unique<CBreakpoint>(&canvas, one.condition));   // deleted too
    // Three settings that differ from a fresh breakpoint, so a restore that merely made a new one
    // on the same element would be noticed.
    pDeleted->m_nIterations = 4;
    pDeleted->m_strConstraint = "steps > 2";
    pDeleted->m_bEnabled = 0;
    // Sits on the matching rectangle of the matching canvas in the other project. A restore that
    // went by behaviour and id alone could confuse the two lists.
    CBreakpoint* pOther = otherList.AddBreakpoint(std::make_unique<CBreakpoint>(other.pPatrolCanvas, other.nodes[2]));
    ASSERT_EQ(list.GetCount(), 3);
    one.nodes[1]->Select(true);
    one.condition->Select(true);
    Execute<CDeleteCommand>(canvas);
    ASSERT_EQ(list.GetCount(), 1);
    // Rectangle 1 is now the former rectangle 2, and its breakpoint has stayed with it through the
    // renumbering.
    EXPECT_NE(NodeById(canvas, 1)->m_pBreakpoint, nullptr);

    AddRecorder engine;
    // The sender is attached after the delete and the dirty flag is cleared next, so what is
    // recorded and flagged from here on comes from the undo.
    list.SetSender(&engine);
    list.SetDirty(false);
    canvas.Undo();
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_TRUE(list.IsDirty());   // the next save writes them
    CDrawable* pCondition = canvas.Elements().FindById(0, RUNTIME_CLASS(CCondition));
    // The breakpoints are expected on rectangle 1 (deleted and restored), rectangle 2 (a survivor,
    // renumbered to 1 and back) and the restored condition.
    const std::vector<CDrawable*> expected{NodeById(canvas, 1), NodeById(canvas, 2), pCondition};
    for (CDrawable* p : expected) {
        ASSERT_NE(p, nullptr);
        // The link has to hold from both sides: the element points to its breakpoint, the list
        // contains that breakpoint, and the breakpoint points back to the element.
        CBreakpoint* pBreakpoint = dynamic_cast<CElement*>(p)->m_pBreakpoint;
        EXPECT_TRUE(list.Contains(pBreakpoint));
        EXPECT_EQ(pBreakpoint->GetElement(), p);
    }
    // Rectangle 0 never had a breakpoint, so a restore that shifted the ids by one would show up
    // here.
    EXPECT_EQ(NodeById(canvas, 0)->m_pBreakpoint, nullptr);
    const CBreakpoint& restored = *NodeById(canvas, 1)->m_pBreakpoint;
    EXPECT_EQ(restored.m_nIterations, 4);
    EXPECT_EQ(restored.m_strConstraint, "steps > 2");
    EXPECT_EQ(restored.m_bEnabled, 0);
    std::vector<CDrawable*> sent = engine.added;
    // Both sides are sorted because the order of sending is not part of what is tested. Comparing
    // whole vectors still catches a breakpoint sent twice, and requires the survivor's to be sent
    // as well.
    std::sort(sent.begin(), sent.end());
    std::vector<CDrawable*> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sent, sorted);
    // A breakpoint that was switched off is added and then also disabled, so the engine does not
    // stop on it. The other two are enabled and must not appear here.
    EXPECT_EQ(engine.disabled, (std::vector<CDrawable*>{NodeById(canvas, 1)}));
    // The recorder is declared after the list and so is destroyed before it; detaching it keeps
    // the list from holding a dead sender. The redo and undo below are therefore not recorded.
    list.SetSender(nullptr);
    ASSERT_EQ(otherList.GetCount(), 1);
    // Compares the pointer, so the other list must hold the very same breakpoint and not an equal
    // copy.
    EXPECT_EQ(otherList.GetAt(0), pOther);
    EXPECT_EQ(pOther->GetElement(), other.nodes[2]);

    // Redo takes the two away again, and undo brings them back again.
    canvas.Redo();
    EXPECT_EQ(list.GetCount(), 1);
    canvas.Undo();
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_NE(NodeById(canvas, 1)->m_pBreakpoint, nullptr);
    EXPECT_EQ(otherList.GetCount(), 1);
}

TEST(DeleteCommand, MembersOfASelectedFrameGoWithIt) {
    Canvas f;
    f.a->Select(true);
    f.b->Select(true);
    Execute<CCreateSubBehavCommand>(f.net);
    // Creating the frame needed A and B selected. Clearing that and selecting the frame alone
    // means the two rectangles can only be deleted through their membership.
    f.net.Select(false);
    f.net.Frames().GetChild(0)->Select(true);
    Execute<CDeleteCommand>(f.net);
    EXPECT_EQ(f.net.Elements().CountOfClass(RUNTIME_CLASS(CNode)), 1);
    EXPECT_EQ(f.net.Frames().GetChildCount(), 0);
    f.net.Undo();
    EXPECT_EQ(f.net.Elements().CountOfClass(RUNTIME_CLASS(CNode)), 3);
    ASSERT_EQ(f.net.Frames().GetChildCount(), 1);
    // One undo has to restore the membership along with the rectangles and the frame.
    EXPECT_EQ(static_cast<CSubBehavior*>(f.net.Frames().GetChild(0))->m_members.size(), 2u);
}

TEST(MoveCommand, UndoAndRedoPutTheObjectsBackSelected) {
    Canvas f;
    f.a->Select(true);
    f.c->Select(true);
    // The mouse has moved them already: appended without Do.
    f.net.Offset(30, 40, true);
    // The command is told the offset but not which objects moved, so it is built while A and C are
    // still selected. The selection is cleared afterwards to show that Undo selects them by
    // itself.
    f.net.AddCommand(std::make_unique<CMoveCommand>(&f.net, 30, 40));
    f.net.Select(false);

    f.net.Undo();
    // Rectangles here are 100 wide and 75 high. A went from (0, 0) to (30, 40), so its far corner
    // goes from (100, 75) to (130, 115) and back.
    EXPECT_EQ(NodeById(f.net, 0)->m_rect, CRect(0, 0, 100, 75));
    EXPECT_EQ(NodeById(f.net, 2)->m_rect, CRect(400, 0, 500, 75));
    EXPECT_EQ(Selection(f.net), (std::vector<CElemRef>{{0, 0}, {0, 2}}));

    f.net.Select(false);
    f.net.Redo();
    EXPECT_EQ(NodeById(f.net, 0)->m_rect, CRect(30, 40, 130, 115));
    EXPECT_EQ(NodeById(f.net, 2)->m_rect, CRect(430, 40, 530, 115));
    // B was not selected when the command was built, so redo must leave it where it is.
    EXPECT_EQ(NodeById(f.net, 1)->m_rect, CRect(200, 0, 300, 75));
    EXPECT_EQ(Selection(f.net), (std::vector<CElemRef>{{0, 0}, {0, 2}}));
}

TEST(ConnectorEndCommands, ReattachTheEndAndItsPriority) {
    Canvas f;
    // The user dragged A->B's start (priority 1 of A) onto P, 0 -> 200 down.
    CConnector* k = ConnectorById(f.net, 0);
    const CPoint start = k->m_ptStart;
    // Detach, move the point, then attach: the same three steps as a drag. The connector leaves
    // A's list with the first and joins P's with the last.
    k->SetStartElement(nullptr);
    k->MoveStartPoint(0, 200);
    k->SetStartElement(f.p);
    // The change is already made, so the command gets what it needs to go back: connector 0, its
    // former start A, the distance moved and the former priority 1. It is appended without Do.
    f.net.AddCommand(std::make_unique<CStartPointCommand>(&f.net, 0, CElemRef(f.a), 0, 200, 1));
    EXPECT_EQ(f.a->GetConnectorCount(), 1);

    f.net.Undo();
    EXPECT_EQ(k->m_pStart, f.a);
    EXPECT_EQ(k->m_nPriority, 1);
    // Attaching to A again is not enough: with priority 1 the connector must return in front of
    // A->C, which had moved up to first place meanwhile.
    EXPECT_EQ(f.a->m_outgoing[0], k);
    EXPECT_EQ(f.p->GetConnectorCount(), 0);
    EXPECT_TRUE(k->IsSelected());
    f.net.Redo();
    EXPECT_EQ(k->m_pStart, f.p);
    EXPECT_EQ(f.a->GetConnectorCount(), 1);
    f.net.Undo();
    // Undo moves by the negated offset, so after undo, redo and undo the point must land exactly
    // where it began.
    EXPECT_EQ(k->m_ptStart, start);

    // The end made free and undone.
    CConnector* bc = ConnectorById(f.net, 2);
    bc->SetEndElement(nullptr);
    bc->MoveEndPoint(10, 300);
    // No priority is passed here: it orders the connectors leaving an object, and the end does not
    // affect it.
    f.net.AddCommand(std::make_unique<CEndPointCommand>(&f.net, 2, CElemRef(f.c), 10, 300));
    f.net.Undo();
    EXPECT_EQ(bc->m_pEnd, f.c);
    f.net.Redo();
    EXPECT_EQ(bc->m_pEnd, nullptr);
}

TEST(InsertCommand, CreatesAndRemovesEachKind) {
    Canvas f;
    const std::vector<uint8_t> before = WriteCanvas(f.net);
    CBindings bindings;
    bindings.Add(MakeBinding("speed", "", "3"));
    auto* node = Execute<CInsertCommand>(f.net, int(CElemRef::kRectangle), CString("Walk()"), &bindings, 600, 300);
    // A, B and C hold ids 0 to 2, so the new rectangle gets the next one, 3.
    EXPECT_EQ(node->GetRef(), CElemRef(0, 3));
    CNode* walk = NodeById(f.net, 3);
    ASSERT_NE(walk, nullptr);
    // The coordinates given to the command are the centre of the new object, not its corner.
    EXPECT_EQ(walk->GetCenter(), CPoint(600, 300));
    EXPECT_EQ(walk->m_bindings.GetSize(), 1);
    EXPECT_EQ(Selection(f.net), (std::vector<CElemRef>{{0, 3}}));

    // A multi node counts among the rectangles: it takes the next rectangle id, 4, and is found
    // through the CNode class.
    Execute<CInsertCommand>(f.net, int(CElemRef::kMultiNode), CString(""), nullptr, 600, 500);
    EXPECT_NE(dynamic_cast<CMultiNode*>(NodeById(f.net, 4)), nullptr);
    Execute<CInsertCommand>(f.net, int(CElemRef::kCondition), CString("Q()"), nullptr, 600, 700);
    EXPECT_EQ(f.net.Elements().CountOfClass(RUNTIME_CLASS(CCondition)), 2);
    // This form of the command inserts a connector: its own reference, start, end and the two
    // points. Start and end are named by reference to Walk and Q, which earlier commands created,
    // so the history must be replayed in order.
    Execute<CInsertCommand>(f.net, CElemRef(2, 3), CElemRef(0, 3), CElemRef(1, 1), CPoint(600, 300),
                            CPoint(600, 700));
    CConnector* k = ConnectorById(f.net, 3);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->m_pStart, walk);
    EXPECT_EQ(k->m_nPriority, 1);
    Execute<CInsertCommand>(f.net, CElemRef(4, 1), CString("hello"), CRect(10, 10, 90, 40));
    EXPECT_EQ(f.net.Texts().GetChildCount(), 2);

    // One undo for each insert above: rectangle, multi node, condition, connector and text. They
    // run in reverse, so the connector goes before the objects it joins.
    for (int i = 0; i < 5; ++i)
        f.net.Undo();
    f.net.Select(false);
    EXPECT_EQ(WriteCanvas(f.net), before);
    for (int i = 0; i < 5; ++i)
        f.net.Redo();
    EXPECT_EQ(f.net.Elements().CountOfClass(RUNTIME_CLASS(CNode)), 5);
    // Both ends are checked through fresh lookups. The redone connector must be attached to the
    // objects the redo put there, not to those that existed before the undo.
    EXPECT_EQ(ConnectorById(f.net, 3)->m_pStart, NodeById(f.net, 3));
    EXPECT_EQ(ConnectorById(f.net, 3)->m_pEnd->GetExpression(), "Q()");
}

// The initial role is a side effect of inserting into an empty canvas, so redo has to hand it out
// again along with the rectangle.
TEST(InsertCommand, TheFirstRectangleOfAnEmptyCanvasBecomesInitial) {
    CNetwork net;
    Execute<CInsertCommand>(net, int(CElemRef::kRectangle), CString("A()"), nullptr, 50, 50);
    ASSERT_NE(net.Elements().GetInitialNode(), nullptr);
    net.Undo();
    EXPECT_EQ(net.Elements().GetChildCount(), 0);
    net.Redo();
    EXPECT_NE(net.Elements().GetInitialNode(), nullptr);
}

// Swap and toggle commands: Do changes, Undo brings the old value back, Redo again.
TEST(SwapCommands, UndoAndRedoAlternate) {
    // One row per command: execute runs it on a fresh canvas, and read turns the one value it
    // changes into text, so that a single loop can check quite different types.
    struct Case {
        const char* name;
        std::function<void(Canvas&)> execute;
        std::function<std::string(Canvas&)> read;
        std::string before, after;
    };
    auto connector = [](Canvas& f) { return ConnectorById(f.net, 0); };
    const Case cases[] = {
        {"expression", [](Canvas& f) { Execute<CExprCommand>(f.net, CElemRef(0, 1), CString("Run()")); },
         [](Canvas& f) { return std::string(NodeById(f.net, 1)->GetExpression()); }, "B()", "Run()"},
        {"comment", [](Canvas& f) { Execute<CCommentCommand>(f.net, CElemRef(1, 0), CString("why")); },
         [](Canvas& f) { return std::string(f.p->m_strComment); }, "", "why"},
        {"reminder", [](Canvas& f) { Execute<CReminderCommand>(f.net, CElemRef(2, 0), CString("todo")); },
         [&](Canvas& f) { return std::string(connector(f)->m_strReminder); }, "", "todo"},
        {"label", [](Canvas& f) { Execute<CLabelCommand>(f.net, CElemRef(0, 0), int(kLabelFull)); },
         [](Canvas& f) { return std::to_string(f.a->m_nLabelMode); }, "32945", "32944"},
        {"priority", [](Canvas& f) { Execute<CReprioritizeCommand>(f.net, CElemRef(2, 0), 2); },
         [&](Canvas& f) { return std::to_string(connector(f)->m_nPriority); }, "1", "2"},
        {"interrupt", [](Canvas& f) { Execute<CInterruptCommand>(f.net, CElemRef(2, 0)); },
         [&](Canvas& f) { return std::to_string(connector(f)->m_bInterrupt); }, "0", "1"},
        {"elbow", [](Canvas& f) { Execute<CElbowCommand>(f.net, CElemRef(2, 0), int(kElbowClockwise)); },
         [&](Canvas& f) { return std::to_string(connector(f)->m_nElbow); }, "0", "2"},
        {"final", [](Canvas& f) { Execute<CFinalCommand>(f.net, CElemRef(0, 2)); },
         [](Canvas& f) { return std::to_string(f.c->m_bFinal); }, "0", "1"},
        {"initial", [](Canvas& f) { Execute<CInitialCommand>(f.net, CElemRef(0, 1)); },
         [](Canvas& f) { return std::to_string(f.net.Elements().GetInitialNode()->m_nId); }, "0", "1"},
        {"text",
         [](Canvas& f) { Execute<CTextCommand>(f.net, CElemRef(4, 0), CString("new"), CRect(1, 2, 3, 4)); },
         [](Canvas& f) {
             // Joins the text and the right edge of its box, so one string covers both things the
             // command swaps: "note" with 120 becomes "new" with 3.
             auto* t = static_cast<CText*>(f.net.Texts().GetChild(0));
             return std::string(t->m_strText) + std::to_string(t->m_rect.right);
         },
         "note120", "new3"},
        {"resize", [](Canvas& f) { Execute<CResizeCommand>(f.net, 2000, 1500); },
         [](Canvas& f) { return std::to_string(f.net.m_nWidth) + "x" + std::to_string(f.net.m_nHeight); },
         "1000x1000", "2000x1500"},
        {"bindings",
         [](Canvas& f) {
             CBindings list;
             list.Add(MakeBinding("x", "", "1"));
             Execute<CBindingsCommand>(f.net, CElemRef(0, 0), list, 0);
         },
         [](Canvas& f) { return std::to_string(f.a->m_bindings.GetSize()); }, "0", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new canvas for each row keeps one command's effects out of the next, and the check of
        // the starting value makes sure that the command really changes something.
        Canvas f;
        EXPECT_EQ(c.read(f), c.before);
        c.execute(f);
        EXPECT_EQ(c.read(f), c.after);
        f.net.Undo();
        EXPECT_EQ(c.read(f), c.before);
        f.net.Redo();
        EXPECT_EQ(c.read(f), c.after);
    }
}

TEST(SwapCommands, SelectTheObjectTheyChange) {
    Canvas f;
    // A is selected first so the test can tell that the command replaces the selection with its
    // own object instead of adding to it.
    f.a->Select(true);
    Execute<CCommentCommand>(f.net, CElemRef(2, 2), CString("x"));
    EXPECT_EQ(Selection(f.net), (std::vector<CElemRef>{{2, 2}}));
    f.net.Undo();
    EXPECT_EQ(Selection(f.net), (std::vector<CElemRef>{{2, 2}}));
    // Resizing the canvas leaves the selection alone.
    Execute<CResizeCommand>(f.net, 1200, 1200);
    EXPECT_EQ(Selection(f.net), (std::vector<CElemRef>{{2, 2}}));
}

// What the commands show goes to the sink of the view that shows their canvas;
// a canvas no view shows shows nothing.
TEST(BindingCommands, ShowTheListAndTheEntryTheyChangeThroughTheirCanvassView) {
    UiApp();
    struct Sink : CEditCommandSink {
        // Pretends that the second entry is selected in the bindings box. Undo is expected to come
        // back to this index when there were bindings before.
        int GetBindingSelection(const CNetwork&) const override { return 1; }
        void ShowBindings(CNetwork&, const CBindings& bindings, int nSelect) override {
            // Written as count@index: "2@1" means a list of two bindings with the entry at index 1
            // selected.
            shown.push_back(std::to_string(bindings.GetSize()) + "@" + std::to_string(nSelect));
        }
        std::vector<std::string> shown;
    } sink;
    Canvas f;
    CGraphView view;
    CGraphView::Hooks hooks;
    // The view asks for its sink through this function, and the commands reach the sink through
    // the view that shows their canvas.
    hooks.commandSink = [&sink] { return &sink; };
    view.SetHooks(std::move(hooks));
    view.SetNetwork(&f.net);
    CBindings two;
    two.Add(MakeBinding("x", "", "1"));
    two.Add(MakeBinding("y", "", "2"));
    // No bindings before: undo selects nothing in the box.
    Execute<CBindingsCommand>(f.net, CElemRef(0, 0), two, 1);
    f.net.Undo();
    // Do shows the two new bindings with the index passed in, 1. Undo shows the empty list with
    // -1, which stands for no entry.
    EXPECT_EQ(sink.shown, (std::vector<std::string>{"2@1", "0@-1"}));
    f.net.Redo();
    // With bindings, undo goes back to the box's selection.
    sink.shown.clear();
    CBindings one;
    one.Add(MakeBinding("z", "", "3"));
    Execute<CBindingsCommand>(f.net, CElemRef(0, 0), one, 0);
    f.net.Undo();
    // Do shows the one new binding at the index passed in, 0. Undo shows the two former ones at
    // index 1, the box's own selection.
    EXPECT_EQ(sink.shown, (std::vector<std::string>{"1@0", "2@1"}));

    // One binding swapped at its index.
    sink.shown.clear();
    Execute<CBindingCommand>(f.net, CElemRef(0, 0), MakeBinding("y", "", "7"), 1);
    EXPECT_EQ(std::string(f.a->m_bindings.GetAt(1)->GetExpression()), "7");
    f.net.Undo();
    EXPECT_EQ(std::string(f.a->m_bindings.GetAt(1)->GetExpression()), "2");
    // The number of bindings stays at two and the swapped entry is selected both times, so Do and
    // Undo show the same thing though the value went from 2 to 7 and back.
    EXPECT_EQ(sink.shown, (std::vector<std::string>{"2@1", "2@1"}));

    // The view shows another canvas: the change is made, nothing is shown.
    Canvas other;
    view.SetNetwork(&other.net);
    sink.shown.clear();
    f.net.Redo();
    EXPECT_EQ(std::string(f.a->m_bindings.GetAt(1)->GetExpression()), "7");
    Execute<CBindingsCommand>(f.net, CElemRef(0, 0), one, 0);
    f.net.Undo();
    EXPECT_TRUE(sink.shown.empty());
    // The canvas other is declared after the view and destroyed before it, so the view must let go
    // of it first.
    view.SetNetwork(nullptr);
}

TEST(RoleCommands, CatchAndAlwaysTakeTheRoleAwayWhenRepeated) {
    using Make = std::function<void(CNetwork&, const CElemRef&)>;
    using Get = std::function<CNode*(CNetwork&)>;
    // The two roles follow the same rules, so each is given as a function that runs its command
    // and one that finds the rectangle holding it.
    const std::pair<Make, Get> roles[] = {
        {[](CNetwork& n, const CElemRef& r) { Execute<CCatchCommand>(n, r); },
         [](CNetwork& n) { return n.Elements().GetCatchNode(); }},
        {[](CNetwork& n, const CElemRef& r) { Execute<CAlwaysCommand>(n, r); },
         [](CNetwork& n) { return n.Elements().GetAlwaysNode(); }},
    };
    for (const auto& [make, get] : roles) {
        Canvas f;
        make(f.net, CElemRef(f.b));
        EXPECT_EQ(get(f.net), f.b);
        make(f.net, CElemRef(f.b));
        EXPECT_EQ(get(f.net), nullptr);
        // Taking the role away leaves nothing selected, while undoing that selects B again.
        EXPECT_EQ(f.net.HasSelection(), 0);
        f.net.Undo();
        EXPECT_EQ(get(f.net), f.b);
        EXPECT_TRUE(f.b->IsSelected());
        f.net.Undo();
        EXPECT_EQ(get(f.net), nullptr);
        f.net.Redo();
        f.net.Redo();
        EXPECT_EQ(get(f.net), nullptr);
        // Another rectangle takes the role over.
        f.net.Undo();
        // The undo before this gave the role back to B, so C takes it from a rectangle that holds
        // it and not from an empty place.
        make(f.net, CElemRef(f.c));
        EXPECT_EQ(get(f.net), f.c);
        EXPECT_FALSE(f.b->m_bCatch && f.b->m_bAlways);
    }
}

TEST(FrameCommands, CreateUndoLeavesTheFormerSelectionAndNoFrame) {
    Canvas f;
    f.a->Select(true);
    f.b->Select(true);
    Execute<CCreateSubBehavCommand>(f.net);
    ASSERT_EQ(f.net.Frames().GetChildCount(), 1);
    EXPECT_EQ(f.a->m_pOwnerFrame, f.net.Frames().GetChild(0));
    f.net.Undo();
    EXPECT_EQ(f.net.Frames().GetChildCount(), 0);
    // A belongs to no frame again; a pointer left here would lead to a frame that is no longer on
    // the canvas.
    EXPECT_EQ(f.a->m_pOwnerFrame, nullptr);
    EXPECT_EQ(Selection(f.net), (std::vector<CElemRef>{{0, 0}, {0, 1}}));
    f.net.Redo();
    EXPECT_EQ(f.net.Frames().GetChildCount(), 1);
}

TEST(FrameCommands, DestroyUndoBringsTheFrameBackWithItsIdAndMode) {
    Canvas f;
    f.a->Select(true);
    f.b->Select(true);
    Execute<CCreateSubBehavCommand>(f.net);
    f.net.Select(false);
    auto* frame = static_cast<CSubBehavior*>(f.net.Frames().GetChild(0));
    // Changes the mode from 4 to 0 before the frame is destroyed, so a restored frame with mode 4
    // would betray a lost setting.
    Execute<CExecCommand>(f.net, CElemRef(frame), 0);
    ASSERT_EQ(frame->m_nExecMode, 0);
    f.net.Select(false);
    frame->Select(true);
    Execute<CDestroySubBehavCommand>(f.net, *frame);
    EXPECT_EQ(f.net.Frames().GetChildCount(), 0);
    EXPECT_EQ(f.a->m_pOwnerFrame, nullptr);
    f.net.Undo();
    ASSERT_EQ(f.net.Frames().GetChildCount(), 1);
    // Fetched anew, since the earlier pointer belongs to the frame that was destroyed.
    auto* back = static_cast<CSubBehavior*>(f.net.Frames().GetChild(0));
    // The id matters beyond this check: the mode command still in the history refers to frame 0,
    // and the last undo reaches the restored frame through that reference.
    EXPECT_EQ(back->m_nId, 0);
    EXPECT_EQ(back->m_nExecMode, 0);
    EXPECT_EQ(Selection(f.net), (std::vector<CElemRef>{{3, 0}}));
    f.net.Undo();   // the mode
    EXPECT_EQ(back->m_nExecMode, 4);
}

TEST(MultiNodeCommand, SwapsDeepCopiesOfTheEntries) {
    CNetwork net;
    auto multi = std::make_unique<CMultiNode>();
    multi->m_entries.Add(std::make_unique<CMultiEntry>(CString("Stop()")));
    auto* m = static_cast<CMultiNode*>(net.AddElement(std::move(multi)));
    CMultiEntries entries;
    // An entry is either a binding or a plain expression; one of each is used, with the binding
    // first so that the last check can tell the new list from the old one.
    entries.Add(std::make_unique<CMultiEntry>(MakeBinding("speed", "", "2")));
    entries.Add(std::make_unique<CMultiEntry>(CString("Go()")));
    Execute<CMultiNodeCommand>(net, CElemRef(m), entries);
    entries.RemoveAll();   // the command holds its own copy
    EXPECT_EQ(m->m_entries.GetSize(), 2);
    net.Undo();
    ASSERT_EQ(m->m_entries.GetSize(), 1);
    EXPECT_EQ(std::string(m->m_entries.GetAt(0)->m_strName), "Stop()");
    net.Redo();
    // Redo after undo must still find the new entries, so undo has to keep them when it brings
    // "Stop()" back.
    EXPECT_TRUE(m->m_entries.GetAt(0)->IsBinding());
}

TEST(CommandHistory, KeepsTheLastHundredCommands) {
    CNetwork net;
    CNode* a = AddNode(net, "A()", 0, 0);
    // Command i replaces the comment i - 1 with i. After 150 of them the history holds commands 50
    // to 149, and undoing command 50 writes "49".
    for (int i = 0; i < 150; ++i)
        Execute<CCommentCommand>(net, CElemRef(a), CString(std::to_string(i).c_str()));
    EXPECT_EQ(net.GetHistorySize(), CNetwork::kMaxHistory);
    int undone = 0;
    while (net.CanUndo()) {
        net.Undo();
        ++undone;
    }
    EXPECT_EQ(undone, 100);
    // The oldest fifty went: the comment of command 49 is where undo stops.
    EXPECT_EQ(std::string(a->m_strComment), "49");
}

TEST(CommandHistory, AReferenceThatNoLongerResolvesDoesNothing) {
    CNetwork net;
    AddNode(net, "A()", 0, 0);
    const std::vector<uint8_t> before = WriteCanvas(net);
    // The canvas has just rectangle 0. Rectangle 7, connector 0 and the reference (-1, -1) name
    // nothing on it, so the commands must pass over them without failing.
    CExprCommand expr(&net, CElemRef(0, 7), "X()");
    expr.Do();
    CInterruptCommand interrupt(&net, CElemRef(2, 0));
    interrupt.Do();
    CFinalCommand final(&net, CElemRef(-1, -1));
    // Undo runs here without a Do before it, so the way back has to cope with an unresolved
    // reference as well.
    final.Undo();
    EXPECT_EQ(WriteCanvas(net), before);
}
