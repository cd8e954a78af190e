// The canvas commands' update rules, the commands that need no dialog, and the
// context menus' contents.
#include "ui/canvas/EditCommandRules.h"

#include "ui/canvas/EditCommandMenu.h"

#include "UiTestSupport.h"

#include "tests/model/BtnTestCanvas.h"

#include "model/canvas/Network.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

using namespace btn_test;

namespace {

// Rectangles A (initial), B, condition P; A->B (1), A->P (2); a frame around A and B made later.
struct Canvas {
    // Holds the objects that the pointers below refer to. A pointer is good only while its object
    // stays in this network.
    CNetwork net;
    CNode* a;
    CNode* b;
    CCondition* p;
    CConnector* ab;
    CConnector* ap;
    // The order of creation fixes the ids and priorities the tests rely on. Nodes and conditions
    // are numbered separately from 0, so A is node 0, B node 1 and P condition 0. A->B is
    // connected first and gets priority 1, A->P gets 2.
    Canvas() {
        a = AddNode(net, "A()", 0, 0);
        b = AddNode(net, "B()", 300, 0);
        p = AddCondition(net, "P()", 0, 300);
        ab = Connect(net, a, b);
        ap = Connect(net, a, p);
        AddText(net, "note");
        net.Connectors().RerouteAll();
    }
    // Changes the network's selection as well as filling the context: everything is deselected,
    // then pCurrent alone is selected. A test that needs several objects selected must call this
    // first and select them afterwards.
    CCanvasCommandContext Context(CDrawable* pCurrent, bool bEditable = true) {
        net.Select(false);
        if (pCurrent)
            pCurrent->Select(true);
        CCanvasCommandContext context;
        context.pNetwork = &net;
        context.pCurrent = pCurrent;
        context.bEditable = bEditable;
        // Redo is enabled only with the focus, so it is on by default and a test clears it where
        // that matters.
        context.bCanvasFocus = true;
        return context;
    }
};

// References compare by value, so a test can write the expected selection as pairs: {0, 0} is A,
// {0, 1} is B and {3, 0} is the first frame.
std::vector<CElemRef> Selection(const CNetwork& net) {
    std::vector<CElemRef> refs;
    SaveSelectionRefs(net, refs);
    return refs;
}

// Gives one entry per item, with "-" for a separator, so positions match the menu's own indexes.
// Submenus are not entered; tests read those through the item.
std::vector<std::string> Texts(const std::vector<CCanvasMenuItem>& items) {
    std::vector<std::string> texts;
    for (const CCanvasMenuItem& item : items)
        texts.push_back(item.IsSeparator() ? "-" : std::string(item.strText));
    return texts;
}

}  // namespace

TEST(CanvasCommandRules, EnablingAndChecks) {
    Canvas f;
    struct Case {
        const char* name;
        UINT nId;
        int current;   // 0 none, 1 A, 2 B, 3 A->B, 4 A->P, 5 text
        bool bEditable;
        bool bEnabled;
        bool bChecked;
    } cases[] = {
        {"copy needs a selection", ID_EDIT_COPY, 0, true, false, false},
        {"copy read-only", ID_EDIT_COPY, 1, false, true, false},
        {"delete read-only", ID_EDIT_DELETE, 1, false, false, false},
        {"delete", ID_EDIT_DELETE, 1, true, true, false},
        {"undo without history", ID_EDIT_UNDO, 1, true, false, false},
        {"initial on the initial", ID_INITIAL, 1, true, true, true},
        {"final on the initial", ID_FINAL, 1, true, false, false},
        {"catch on the initial", ID_CATCH, 1, true, false, false},
        {"final on B", ID_FINAL, 2, true, true, false},
        {"always on B", ID_ALWAYS, 2, true, true, false},
        {"roles on a connector", ID_INITIAL, 3, true, false, false},
        {"increment priority 1 of 2", ID_INCREMENT_PRIORITY, 3, true, true, false},
        {"increment priority 2 of 2", ID_INCREMENT_PRIORITY, 4, true, false, false},
        {"decrement priority 1", ID_DECREMENT_PRIORITY, 3, true, false, false},
        {"decrement priority 2", ID_DECREMENT_PRIORITY, 4, true, true, false},
        {"set priority checked", ID_SET_PRIORITY_FIRST + 1, 4, true, true, true},
        {"straight checked", ID_STRAIGHT, 3, true, true, true},
        {"clockwise unchecked", ID_CLOCKWISE, 3, true, true, false},
        {"interrupt read-only", ID_INTERRUPT, 3, false, false, false},
        {"label truncated checked", ID_LABEL_TRUNCATED, 1, true, true, true},
        {"label on a text", ID_LABEL_FULL, 5, true, true, false},
        {"expression on a connector", ID_EXPRESSION, 3, true, false, false},
        {"breakpoint on an element", ID_BREAKPOINT, 2, false, true, false},
        {"bindings on a connector", ID_BINDINGS, 3, false, true, false},
        {"binding without bindings", ID_BINDING, 3, true, false, false},
        {"comment on a text", ID_COMMENT, 5, true, false, false},
        {"destroy without a frame", ID_DESTROY_SUBBEHAVIOR, 1, true, false, false},
        {"insert read-only", ID_INSERT_ACTION, 0, false, false, false},
        {"select all", ID_EDIT_SELECT_ALL, 0, false, true, false},
    };
    // The current number of a row is an index into this array, so the order here must match the
    // legend in the struct. For example 4 picks A->P, whose priority is 2 of 2 and cannot be
    // incremented.
    CDrawable* objects[] = {nullptr, f.a, f.b, f.ab, f.ap, f.net.Texts().GetChild(0)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The context is made anew for each row, so no row inherits the selection of the one
        // before. States are only queried here and no command runs, which keeps the history empty
        // for the undo row.
        const CCanvasCommandState state = GetCanvasCommandState(c.nId, f.Context(objects[c.current], c.bEditable));
        EXPECT_EQ(state.bEnabled, c.bEnabled);
        EXPECT_EQ(state.bChecked, c.bChecked);
    }
    // Redo needs the canvas's focus.
    ASSERT_TRUE(ExecuteCanvasCommand(ID_FINAL, f.Context(f.b)));
    f.net.Undo();
    CCanvasCommandContext context = f.Context(f.b);
    EXPECT_TRUE(GetCanvasCommandState(ID_EDIT_REDO, context).bEnabled);
    context.bCanvasFocus = false;
    EXPECT_FALSE(GetCanvasCommandState(ID_EDIT_REDO, context).bEnabled);
}

TEST(CanvasCommandRules, RepeatingAValueRecordsNothing) {
    Canvas f;
    struct Case {
        const char* name;
        UINT nId;
        CDrawable* pCurrent;
    } cases[] = {
        {"same label mode", ID_LABEL_TRUNCATED, f.a},
        {"same priority", ID_SET_PRIORITY_FIRST, f.ab},
        {"initial again", ID_INITIAL, f.a},
        {"a disabled command", ID_FINAL, f.a},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A repeated value and a disabled command look the same to the caller: false is returned
        // and the history stays empty. Final is disabled on A because A is the initial node.
        EXPECT_FALSE(ExecuteCanvasCommand(c.nId, f.Context(c.pCurrent)));
        EXPECT_EQ(f.net.GetHistorySize(), 0);
    }
    // Final toggles, and each toggle is recorded.
    EXPECT_TRUE(ExecuteCanvasCommand(ID_FINAL, f.Context(f.b)));
    EXPECT_TRUE(f.b->m_bFinal);
    EXPECT_TRUE(ExecuteCanvasCommand(ID_FINAL, f.Context(f.b)));
    EXPECT_FALSE(f.b->m_bFinal);
    EXPECT_EQ(f.net.GetHistorySize(), 2);
    // A new priority and a new label mode are.
    EXPECT_TRUE(ExecuteCanvasCommand(ID_SET_PRIORITY_FIRST + 1, f.Context(f.ab)));
    EXPECT_EQ(f.ab->m_nPriority, 2);
    // Works only because of the step above: A->P now stands at 1 and can rise to 2. At its first
    // priority, 2 of 2, the command would be disabled.
    EXPECT_TRUE(ExecuteCanvasCommand(ID_INCREMENT_PRIORITY, f.Context(f.ap)));
    EXPECT_EQ(f.ap->m_nPriority, 2);
    EXPECT_TRUE(ExecuteCanvasCommand(ID_LABEL_COMMENT, f.Context(f.p)));
    EXPECT_EQ(f.p->m_nLabelMode, kLabelComment);
    // Two toggles, two priority changes and one label mode make five commands.
    EXPECT_EQ(f.net.GetHistorySize(), 5);
}

TEST(CanvasCommandRules, FramesAndTheirModes) {
    Canvas f;
    // Made before A and B are selected, since Context clears the selection and the new frame is
    // formed from what is selected.
    CCanvasCommandContext context = f.Context(nullptr);
    f.a->Select(true);
    f.b->Select(true);
    ASSERT_TRUE(ExecuteCanvasCommand(ID_CREATE_SUBBEHAVIOR, context));
    auto* frame = static_cast<CSubBehavior*>(f.net.Frames().GetChild(0));
    ASSERT_NE(frame, nullptr);
    // A new frame starts in the one-tick mode, so choosing that mode again below records nothing.
    EXPECT_TRUE(GetCanvasCommandState(ID_EXEC_ONE_TICK, f.Context(frame)).bChecked);
    EXPECT_FALSE(ExecuteCanvasCommand(ID_EXEC_ONE_TICK, f.Context(frame)));
    EXPECT_TRUE(ExecuteCanvasCommand(ID_EXEC_RUN_UNTIL_BLOCKED, f.Context(frame)));
    EXPECT_TRUE(GetCanvasCommandState(ID_EXEC_RUN_UNTIL_BLOCKED, f.Context(frame)).bChecked);
    // The frame leaves the network here, so the pointer must not be used after this line.
    EXPECT_TRUE(ExecuteCanvasCommand(ID_DESTROY_SUBBEHAVIOR, f.Context(frame)));
    EXPECT_EQ(f.net.Frames().GetChildCount(), 0);
    // Creating the frame, changing its mode and destroying it are one command each.
    EXPECT_EQ(f.net.GetHistorySize(), 3);
}

TEST(CanvasCommandRules, InsertsAtThePoint) {
    Canvas f;
    // The point becomes the centre of the new element, as the check on GetCenter shows.
    ASSERT_TRUE(ExecuteCanvasCommand(ID_INSERT_CONDITION, f.Context(nullptr), CPoint(525, 415)));
    // P is condition 0, so the inserted one gets id 1.
    auto* c = dynamic_cast<CCondition*>(f.net.Elements().FindById(1, RUNTIME_CLASS(CCondition)));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetCenter(), CPoint(525, 415));
    EXPECT_TRUE(c->IsSelected());
    ASSERT_TRUE(ExecuteCanvasCommand(ID_NEW_COMPOUND, f.Context(nullptr), CPoint(100, 75)));
    // A compound action shares its numbering with the plain nodes: after A at 0 and B at 1 it gets
    // 2. The cast then proves that the node found is a compound one.
    EXPECT_NE(dynamic_cast<CMultiNode*>(f.net.Elements().FindById(2, RUNTIME_CLASS(CNode))), nullptr);
    f.net.Undo();
    f.net.Undo();
    // With both inserts undone, A, B and P remain.
    EXPECT_EQ(f.net.Elements().GetChildCount(), 3);
}

TEST(CanvasContextMenus, ElementMenusCarryTheRolesAndTheLabelMark) {
    Canvas f;
    // The point lies on A. Prepare selects the object under the point before it builds the menu,
    // which the selection check at the end confirms.
    const CCanvasMenu rectangle = PrepareCanvasContextMenu(f.net, CPoint(50, 30));
    EXPECT_EQ(rectangle.nResource, 190);
    EXPECT_EQ(Texts(rectangle.items),
              (std::vector<std::string>{"Cu&t", "&Copy", "&Delete", "-", "Edit &Expression...", "Edit &Bindings...", "-",
                                        "Initial", "Final", "-", "Catch", "Always", "-", "Set Label",
                                        "Edit Comment...", "Edit Reminder..."}));
    EXPECT_TRUE(rectangle.items[7].bChecked);   // A is initial
    // Counted from the end, where Set Label is followed by the comment and reminder items: with 16
    // items this is index 13.
    const CCanvasMenuItem& label = rectangle.items[rectangle.items.size() - 3];
    ASSERT_TRUE(label.IsPopup());
    EXPECT_EQ(Texts(label.submenu), (std::vector<std::string>{"Full", "Truncated", "Comment/Reminder"}));
    EXPECT_TRUE(label.submenu[1].bChecked && label.submenu[1].bRadio);
    EXPECT_EQ(Selection(f.net), (std::vector<CElemRef>{{0, 0}}));

    const CCanvasMenu condition = PrepareCanvasContextMenu(f.net, CPoint(50, 330));
    EXPECT_EQ(condition.nResource, 190);
    // A condition has no roles, so the two role groups with their separators are missing: 16 less
    // 6 leaves 10, and Set Label moves from index 13 to 7.
    EXPECT_EQ(condition.items.size(), 10u);
    EXPECT_EQ(std::string(condition.items[7].strText), "Set Label");
}

TEST(CanvasContextMenus, ConnectorMenuOffersItsPriorities) {
    Canvas f;
    f.net.Select(false);
    f.ap->Select(true);
    // Build reads the current selection and takes no point, so the connector has to be selected
    // beforehand.
    const CCanvasMenu menu = BuildCanvasContextMenu(f.net);
    EXPECT_EQ(menu.nResource, 191);
    EXPECT_EQ(Texts(menu.items),
              (std::vector<std::string>{"Cu&t", "&Copy", "&Delete", "-", "Edit &Bindings...", "-", "Set Priority",
                                        "Interrupt", "-", "Set Label", "Edit Comment...", "Edit Reminder..."}));
    const CCanvasMenuItem& priorities = menu.items[6];
    // There is one entry for each connector leaving the start element, and A has two.
    ASSERT_EQ(priorities.submenu.size(), 2u);
    EXPECT_EQ(priorities.submenu[0].nId, 40001u);
    EXPECT_EQ(std::string(priorities.submenu[1].strText), "2");
    EXPECT_TRUE(priorities.submenu[1].bChecked);

    // Without a start element: one plain item that does nothing.
    f.ap->SetStartElement(nullptr);
    const CCanvasMenu loose = BuildCanvasContextMenu(f.net);
    EXPECT_FALSE(loose.items[6].IsPopup());
    EXPECT_EQ(loose.items[6].nId, UINT(ID_SET_PRIORITY_NONE));
    EXPECT_FALSE(ExecuteCanvasCommand(ID_SET_PRIORITY_NONE, f.Context(f.ap)));
}

TEST(CanvasContextMenus, CanvasSelectionFrameAndTextMenus) {
    Canvas f;
    // Two objects are selected first so that the click on an empty place has something to
    // deselect.
    f.a->Select(true);
    f.b->Select(true);
    // On an empty place: the canvas is deselected first.
    const CCanvasMenu canvas = PrepareCanvasContextMenu(f.net, CPoint(900, 900));
    EXPECT_EQ(canvas.nResource, 189);
    EXPECT_EQ(f.net.HasSelection(), 0);
    EXPECT_EQ(Texts(canvas.items), (std::vector<std::string>{"&Paste", "-", "Insert &Action", "Insert &Condition", "-",
                                                             "Insert Co&mpound Action"}));
    // On an object of a selection: the selection stays.
    f.a->Select(true);
    f.b->Select(true);
    // The point lies on B, which is already part of the selection, so both objects stay selected
    // and the menu for several objects appears.
    const CCanvasMenu selection = PrepareCanvasContextMenu(f.net, CPoint(350, 30));
    EXPECT_EQ(selection.nResource, 228);
    EXPECT_EQ(f.net.HasSelection(), 2);
    EXPECT_EQ(std::string(selection.items.back().strText), "Create &Sub-Behavior");

    CCanvasCommandContext context = f.Context(nullptr);
    f.a->Select(true);
    f.b->Select(true);
    ASSERT_TRUE(ExecuteCanvasCommand(ID_CREATE_SUBBEHAVIOR, context));
    // Cleared so that the frame is the only thing selected when its menu is built.
    f.net.Select(false);
    auto* frame = f.net.Frames().GetChild(0);
    frame->Select(true);
    // Set directly, without a command; mode 0 must check the first entry of the mode submenu.
    static_cast<CSubBehavior*>(frame)->m_nExecMode = 0;
    const CCanvasMenu frameMenu = BuildCanvasContextMenu(f.net);
    EXPECT_EQ(frameMenu.nResource, 229);
    ASSERT_TRUE(frameMenu.items[4].IsPopup());
    EXPECT_TRUE(frameMenu.items[4].submenu[0].bChecked);
    EXPECT_EQ(std::string(frameMenu.items.back().strText), "Extract &Behavior");

    f.net.Select(false);
    f.net.Texts().GetChild(0)->Select(true);
    EXPECT_EQ(BuildCanvasContextMenu(f.net).nResource, 214);
}

TEST(CanvasCommandRules, ExtractSeesTheFramesMembersThenTheSelectionComesBack) {
    Canvas f;
    CCanvasCommandContext context = f.Context(nullptr);
    f.a->Select(true);
    f.b->Select(true);
    ASSERT_TRUE(ExecuteCanvasCommand(ID_CREATE_SUBBEHAVIOR, context));
    auto* frame = static_cast<CSubBehavior*>(f.net.Frames().GetChild(0));
    // Differs from the -1 that mode starts with below, so the later check shows both that the
    // callback ran and that it received the frame's own mode.
    frame->m_nExecMode = 2;
    f.net.Select(false);
    frame->Select(true);
    std::vector<CElemRef> seen;
    int mode = -1;
    // The members are selected only while the callback runs, so it has to read the selection
    // itself. Afterwards the frame is selected again.
    ExtractFrameBehavior(f.net, *frame, [&](CNetwork& net, int nExecMode) {
        seen = Selection(net);
        mode = nExecMode;
    });
    EXPECT_EQ(seen, (std::vector<CElemRef>{{0, 0}, {0, 1}}));
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(Selection(f.net), (std::vector<CElemRef>{{3, 0}}));
}

TEST(CanvasContextMenus, BecomeQMenusThatReportTheChosenId) {
    // Qt needs its application object before the first widget is created, so this comes before the
    // menu.
    UiApp();
    Canvas f;
    f.net.Select(false);
    f.ap->Select(true);
    const CCanvasMenu menu = BuildCanvasContextMenu(f.net);
    std::vector<UINT> chosen;
    // The state callback below uses this by reference. It is declared before the menu and so
    // outlives it.
    const CCanvasCommandContext context = f.Context(f.ap);
    // The menu gets no parent, so the unique_ptr is its sole owner.
    std::unique_ptr<QMenu> qmenu(MakeCanvasContextMenu(
        menu, nullptr, [&](UINT nId) { chosen.push_back(nId); },
        [&](UINT nId) { return GetCanvasCommandState(nId, context); }));
    const QList<QAction*> actions = qmenu->actions();
    // Each item, separators included, becomes one action, so the indexes below are the same as in
    // menu.items.
    ASSERT_EQ(actions.size(), qsizetype(menu.items.size()));
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Cu&t"));
    EXPECT_TRUE(actions[3]->isSeparator());
    QMenu* priorities = actions[6]->menu();
    ASSERT_NE(priorities, nullptr);
    ASSERT_EQ(priorities->actions().size(), 2);
    // A->P has priority 2, so the second entry carries the mark.
    EXPECT_TRUE(priorities->actions()[1]->isChecked());
    EXPECT_FALSE(priorities->actions()[0]->isChecked());
    EXPECT_FALSE(actions[7]->isChecked());   // Interrupt
    // Triggering an entry just passes its id to the callback, which stores it here; no canvas
    // command is executed by this test.
    priorities->actions()[0]->trigger();
    EXPECT_EQ(chosen, (std::vector<UINT>{40001}));
}
