// Values handed back by the toolbar fields and dialogs become commands only when
// they changed and the canvas can be edited.
#include "ui/canvas/EditCommandApply.h"

#include "ui/canvas/EditCommand.h"

#include "tests/model/BtnTestCanvas.h"

#include "model/canvas/Network.h"
#include "model/canvas/ViewState.h"

#include <gtest/gtest.h>

#include <string>

using namespace btn_test;

namespace {

// Each test builds a small network, describes it in a command context and passes a value to an
// Apply function as if a field or dialog had returned it. The result says whether the value was
// taken and, for the fields, whether the field's text must be replaced. The history size then
// shows whether a command was recorded, and undo shows that it restores the old value. The binding
// field also depends on CanvasViewState, which is shared state outside the network, so it has to
// be set before each call that relies on it.
CCanvasCommandContext ContextFor(CNetwork& net, CDrawable* pCurrent, bool bEditable = true) {
    CCanvasCommandContext context;
    context.pNetwork = &net;
    context.pCurrent = pCurrent;
    context.bEditable = bEditable;
    return context;
}

}  // namespace

TEST(ExpressionField, RecordsAChangedExpressionWhole) {
    CNetwork net;
    CNode* a = AddNode(net, "A()", 0, 0);
    // The text equals the node's present expression, so nothing is recorded.
    EXPECT_FALSE(ApplyExpressionField(ContextFor(net, a), "A()").bChanged);
    EXPECT_EQ(net.GetHistorySize(), 0);

    // Long array constants are not cut at the field's old limit.
    const CString longText = CString("Set(") + CString(std::string(3000, '1').c_str()) + ")";
    // The text is 3005 characters long: "Set(", 3000 digits and the closing bracket.
    const CFieldUpdate update = ApplyExpressionField(ContextFor(net, a), longText);
    EXPECT_TRUE(update.bChanged);
    EXPECT_FALSE(update.bSetText);
    EXPECT_EQ(a->GetExpression(), longText);
    net.Undo();
    EXPECT_EQ(std::string(a->GetExpression()), "A()");

    // Read-only: the field gets the element's expression back.
    const CFieldUpdate refused = ApplyExpressionField(ContextFor(net, a, false), "B()");
    EXPECT_FALSE(refused.bChanged);
    EXPECT_TRUE(refused.bSetText);
    EXPECT_EQ(std::string(refused.strText), "A()");
    // The undone edit still counts, as it can be redone, and the refused edit added nothing, so
    // the size stays at 1.
    EXPECT_EQ(net.GetHistorySize(), 1);

    // A compound action empties the field.
    auto* multi = static_cast<CMultiNode*>(net.AddElement(std::make_unique<CMultiNode>()));
    const CFieldUpdate emptied = ApplyExpressionField(ContextFor(net, multi), "X()");
    EXPECT_TRUE(emptied.bSetText);
    EXPECT_TRUE(emptied.strText.IsEmpty());
    EXPECT_FALSE(emptied.bChanged);
}

TEST(BindingField, RecordsByTheViewsState) {
    struct Case {
        const char* name;
        int nState;
        int nHistoryAfter;   // commands in the history after the edit
    } cases[] = {
        {"idle: its own entry", STATE_IDLE, 2},
        {"dropped on an object: no entry", STATE_BINDING_DROPPED, 1},
        {"dropped as a new rectangle: the insert takes it", STATE_BINDING_DROPPED_NEW, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNetwork net;
        CBindings bindings;
        bindings.Add(MakeBinding("speed", "", ""));
        // The insert is done and added by hand, which puts one command in the history before the
        // binding is edited. An idle edit therefore makes 2, and the two dropped states stay at 1.
        auto insert = std::make_unique<CInsertCommand>(&net, int(CElemRef::kRectangle), CString("Go()"), &bindings,
                                                       100, 100);
        insert->Do();
        net.AddCommand(std::move(insert));
        // The rectangle is reached through the selection, because the insert command leaves its
        // new element selected.
        CDrawable* node = net.FindSelected();
        ASSERT_NE(node, nullptr);
        // Set right before the call, since ApplyBindingField reads the state to choose how to
        // record and puts it back to idle.
        CanvasViewState().nState = c.nState;
        const CFieldUpdate update = ApplyBindingField(ContextFor(net, node), 0, "12");
        EXPECT_TRUE(update.bChanged);
        EXPECT_EQ(CanvasViewState().nState, STATE_IDLE);
        EXPECT_EQ(net.GetHistorySize(), c.nHistoryAfter);
        EXPECT_EQ(std::string(node->GetBindings()->GetAt(0)->GetExpression()), "12");
        if (c.nState == STATE_BINDING_DROPPED_NEW) {
            // One undo takes the rectangle away; redo brings it back with the binding.
            net.Undo();
            EXPECT_EQ(net.Elements().GetChildCount(), 0);
            net.Redo();
            // Looked up again after the redo. The undo took away the element that node pointed to,
            // so node must not be used here.
            CDrawable* again = net.Elements().GetChild(0);
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(std::string(again->GetBindings()->GetAt(0)->GetExpression()), "12");
        }
    }
    // Read-only: the field gets the binding's expression back.
    CNetwork net;
    CNode* a = AddNode(net, "A()", 0, 0);
    // Added straight to the node without a command, so the history is still empty when the refused
    // edit is checked.
    a->m_bindings.Add(MakeBinding("x", "", "1"));
    const CFieldUpdate refused = ApplyBindingField(ContextFor(net, a, false), 0, "2");
    EXPECT_TRUE(refused.bSetText);
    EXPECT_EQ(std::string(refused.strText), "1");
    EXPECT_EQ(net.GetHistorySize(), 0);
}

TEST(DialogResults, RecordOnlyChangesOnAnEditableCanvas) {
    CNetwork net;
    CNode* a = AddNode(net, "A()", 0, 0);
    EXPECT_FALSE(ApplyComment(ContextFor(net, a, false), "rewrapped"));
    EXPECT_FALSE(ApplyComment(ContextFor(net, a), ""));
    EXPECT_TRUE(ApplyComment(ContextFor(net, a), "why"));
    EXPECT_TRUE(ApplyReminder(ContextFor(net, a), "todo"));
    // The canvas is already 1000 by 1000, so the same size records nothing, while a width of 1500
    // does.
    EXPECT_FALSE(ApplyCanvasSize(ContextFor(net, nullptr), 1000, 1000));
    EXPECT_TRUE(ApplyCanvasSize(ContextFor(net, nullptr), 1500, 1000));
    EXPECT_TRUE(AppendBinding(ContextFor(net, a), MakeBinding("x", "", "1")));
    EXPECT_TRUE(AppendBinding(ContextFor(net, a), MakeBinding("y", "", "2")));
    EXPECT_EQ(a->m_bindings.GetSize(), 2);
    // Handing the node its own bindings back is no change, and the same holds for its single
    // binding below.
    EXPECT_FALSE(ApplyBindings(ContextFor(net, a), a->m_bindings, 0));
    EXPECT_FALSE(ApplyBinding(ContextFor(net, a), *a->m_bindings.GetAt(1), 1));
    EXPECT_TRUE(ApplyBinding(ContextFor(net, a), MakeBinding("y", "", "3"), 1));
    // The six are the comment, the reminder, the canvas size, two appended bindings and the new
    // expression of y.
    EXPECT_EQ(net.GetHistorySize(), 6);
    // Undo runs from the newest back: y returns to "2", then y and x go, then the width falls from
    // 1500 to 1000, and the reminder and comment are cleared last.
    for (int i = 0; i < 6; ++i)
        net.Undo();
    EXPECT_TRUE(a->m_strComment.IsEmpty());
    EXPECT_EQ(a->m_bindings.GetSize(), 0);
    EXPECT_EQ(net.m_nWidth, 1000);
}
