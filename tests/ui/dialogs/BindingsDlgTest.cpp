// The bindings and compound-action grids: the row rules, each dialog driven
// through its buttons with the expression dialog answered in code, and the
// results applied to a canvas as undoable commands.
#include "ui/dialogs/BindingsDlg.h"
#include "ui/dialogs/ExprDlg.h"
#include "ui/dialogs/MultiNodeDlg.h"
#include "ui/dialogs/RowListLogic.h"

#include "ui/canvas/EditCommandApply.h"

#include "tests/ui/dialogs/CanvasDialogTestProject.h"

#include "model/canvas/Node.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Makes a binding from plain text: an empty member binds the whole variable, while "pt" with "px"
// is shown by the grid as "pt.px". Only the variable's name is set.
CBinding Bind(const char* variable, const char* member, const char* expression) {
    CVariable v;
    v.SetName(variable);
    return CBinding(v, member, expression);
}

// Takes the row as the dialogs count it, from 1, and subtracts 1 for the table's own index, so
// Row(grid, 2) reads item row 1. Both cells must exist, since item() gives null for an empty
// place.
std::string Row(QTableWidget* pGrid, int nRow) {
    return pGrid->item(nRow - 1, 0)->text().toStdString() + " | " + pGrid->item(nRow - 1, 1)->text().toStdString();
}

// Answers the expression dialog: the variable (binding form) and the text.
std::function<bool(CExprDlg&)> Answer(const char* variable, const char* text, int* pCalls = nullptr,
                                      bool* pReadOnly = nullptr) {
    // The lambda copies the pointers, not what they point to, so the strings and the two outputs
    // must live as long as the dialog that holds this answer. The tests pass literals and locals
    // declared beside the dialog.
    return [=](CExprDlg& dlg) {
        if (pCalls)
            ++*pCalls;
        // The expression dialog is neither shown nor run here, so its setup is called by hand
        // before its state is read and its fields are filled.
        dlg.OnInitDialog();
        if (pReadOnly)
            *pReadOnly = dlg.m_bReadOnly;
        // A null variable leaves the combo as it is, which suits the compound-action calls. A name
        // the combo lacks would give findText's -1 and clear the choice.
        if (dlg.IsBindingMode() && variable)
            dlg.GetVariableCombo()->setCurrentIndex(dlg.GetVariableCombo()->findText(variable));
        dlg.GetExpressionEdit()->setText(text);
        dlg.OnOK();
        // Reports what OK led to rather than a fixed true: if OnOK does not accept the input, the
        // calling dialog sees the same false as after a cancel.
        return dlg.result() == QDialog::Accepted;
    };
}

// The context the Apply functions need to change a node: its canvas, the node as the current
// object, and leave to edit.
CCanvasCommandContext Editable(CNetwork& net, CDrawable* pCurrent) {
    CCanvasCommandContext context;
    context.pNetwork = &net;
    context.pCurrent = pCurrent;
    context.bEditable = true;
    return context;
}

}  // namespace

TEST(RowList, SelectionAfterEachOperation) {
    // InitialRow turns a list index from 0 into a grid row from 1, so index 1 of 3 gives row 2.
    // With no valid index the result is -1, the value for no selection throughout these dialogs.
    EXPECT_EQ(InitialRow(0, 0), -1);
    EXPECT_EQ(InitialRow(1, 3), 2);
    EXPECT_EQ(InitialRow(3, 3), -1);   // a stale index selects nothing
    EXPECT_EQ(InitialRow(-1, 3), -1);

    // Here rowsBefore is one more than the number of entries: {1, 2, -1} deletes the only entry,
    // and {3, 4, 2} the last of three, so the selection falls back to row 2. Deleting row 2 of
    // three keeps row 2, now the entry that followed.
    struct DeleteCase {
        int row, rowsBefore, after;
    } deletes[] = {{1, 2, -1}, {3, 4, 2}, {2, 4, 2}, {1, 4, 1}};
    for (const DeleteCase& c : deletes)
        EXPECT_EQ(RowAfterDelete(c.row, c.rowsBefore), c.after) << c.row << " of " << c.rowsBefore;

    // The count here is the entries alone. Rows start at 1 but the swapped pair are list indexes
    // from 0: row 3 moved up swaps 1 and 2 and selects row 2, and row 1 moved down swaps 0 and 1
    // and also selects row 2.
    struct MoveCase {
        bool up;
        int row, count;
        bool done;
        int a, b, newRow;
    } moves[] = {
        {true, 1, 3, false, -1, -1, -1}, {true, -1, 3, false, -1, -1, -1}, {true, 3, 3, true, 1, 2, 2},
        {false, 3, 3, false, -1, -1, -1}, {false, -1, 3, false, -1, -1, -1}, {false, 1, 3, true, 0, 1, 2},
    };
    for (const MoveCase& c : moves) {
        SCOPED_TRACE(std::string(c.up ? "up " : "down ") + std::to_string(c.row));
        const CRowMove m = c.up ? MoveRowUp(c.row, c.count) : MoveRowDown(c.row, c.count);
        EXPECT_EQ(m.bDone, c.done);
        // A refused move has no swap to compare; the -1 values in those table rows are only
        // fillers.
        if (m.bDone) {
            EXPECT_EQ(m.nSwapA, c.a);
            EXPECT_EQ(m.nSwapB, c.b);
            EXPECT_EQ(m.nNewRow, c.newRow);
        }
    }
    // Edit depends on a selected row alone and stays on in read-only mode, where it serves for
    // viewing. Delete is off there even with a row selected.
    EXPECT_FALSE(RowButtonsFor(-1, false).bEdit);
    EXPECT_TRUE(RowButtonsFor(1, true).bEdit);
    EXPECT_FALSE(RowButtonsFor(1, true).bDelete);
}

class BindingsDlgTest : public ::testing::Test {
protected:
    // Widgets may be built only once a QApplication exists, so this comes before any test body
    // creates a dialog.
    void SetUp() override { DialogApp(); }
    CCanvasDialogProject project;
    CMessageBoxRecorder messages;
};

TEST_F(BindingsDlgTest, EmptyListSelectsNothing) {
    CBindings empty;
    CBindingsDlg dlg(empty, 0);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.GetSelectedRow(), -1);
    // Ids used through these tests: 1007 Insert, 1008 Edit, 1009 Delete, 1010 Up, 1011 Down and 1
    // for OK. Edit and Delete need a selected row, and index 0 of an empty list gives none.
    EXPECT_FALSE(dlg.GetButton(1008)->isEnabled());
    EXPECT_FALSE(dlg.GetButton(1009)->isEnabled());
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Edit Bindings");
}

TEST_F(BindingsDlgTest, RowsDeleteAndReorder) {
    CBindings list;
    list.Add(Bind("x", "", "1"));
    list.Add(Bind("pt", "px", "2"));
    list.Add(Bind("Speed", "", "3"));
    // The second argument is a list index from 0, so 2 opens with row 3 selected.
    CBindingsDlg dlg(list, 2);
    dlg.OnInitDialog();
    EXPECT_EQ(Row(dlg.GetGrid(), 2), "pt.px | 2");
    EXPECT_EQ(dlg.GetSelectedRow(), 3);

    // Down on the last and Up on the first do nothing.
    dlg.OnDown();
    EXPECT_EQ(dlg.GetSelectedRow(), 3);
    dlg.SelectRow(1);
    dlg.OnUp();
    EXPECT_EQ(dlg.GetSelectedRow(), 1);
    // Reordered and back: no change to report.
    dlg.OnDown();
    EXPECT_EQ(dlg.GetSelectedRow(), 2);
    EXPECT_EQ(Row(dlg.GetGrid(), 1), "pt.px | 2");
    dlg.OnUp();
    dlg.OnOK();
    // Rows were moved but ended in their first order, so having used Up or Down must not by itself
    // count as a change.
    EXPECT_FALSE(dlg.m_bModified);
    // On OK the selection goes back to a list index: row 1 is reported as 0.
    EXPECT_EQ(dlg.m_nSel, 0);

    // Starts again from the same list, still with three entries, to follow the selection through
    // 3, 2, 1 and then -1 as each row goes.
    CBindingsDlg del(list, 2);
    del.OnInitDialog();
    del.OnDelete();   // the last of three: the new last row
    EXPECT_EQ(del.GetSelectedRow(), 2);
    del.OnDelete();
    del.OnDelete();   // the only one left: none
    EXPECT_EQ(del.GetSelectedRow(), -1);
    EXPECT_FALSE(del.GetButton(1009)->isEnabled());
    del.OnOK();
    EXPECT_TRUE(del.m_bModified);
    EXPECT_EQ(del.m_pBindings->GetSize(), 0);
    EXPECT_EQ(del.m_nSel, -1);
    EXPECT_EQ(list.GetSize(), 3);   // the caller's list is untouched
}

TEST_F(BindingsDlgTest, InsertAndEditGoThroughTheExpressionDialogThenApply) {
    // The canvas takes ownership of the node; pNode is a plain pointer that stays usable while
    // project keeps the canvas.
    CNode* pNode = static_cast<CNode*>(project.pNet->AddElement(std::make_unique<CNode>()));
    pNode->SetExpression("Walk(target)");
    pNode->m_bindings.Add(Bind("x", "", "1"));

    CBindingsDlg dlg(pNode->m_bindings, 0);
    // The hook stands in for running the expression dialog, and is replaced before each step that
    // needs another answer.
    dlg.m_runExprDialog = Answer("Speed", "2.5");
    dlg.OnInitDialog();
    dlg.OnInsert();
    EXPECT_EQ(dlg.GetSelectedRow(), 2);
    EXPECT_EQ(Row(dlg.GetGrid(), 2), "Speed | 2.5");
    dlg.SelectRow(1);
    dlg.m_runExprDialog = Answer("x", "count + 1");
    dlg.OnEdit();
    EXPECT_EQ(Row(dlg.GetGrid(), 1), "x | count + 1");
    // Cancel in the expression dialog adds nothing.
    dlg.m_runExprDialog = [](CExprDlg&) { return false; };
    dlg.OnInsert();
    EXPECT_EQ(dlg.m_pBindings->GetSize(), 2);
    dlg.OnOK();
    ASSERT_TRUE(dlg.m_bModified);

    // The node changes only here; until now the edits lived in the dialog's own list. Insert and
    // edit are applied as one command, which is why a single Undo below brings back [x=1].
    EXPECT_TRUE(ApplyBindings(Editable(*project.pNet, pNode), *dlg.m_pBindings, dlg.m_nSel));
    EXPECT_EQ(pNode->m_bindings.GetSummary(true).str(), "[x=count + 1,\nSpeed=2.5]");
    project.pNet->Undo();
    EXPECT_EQ(pNode->m_bindings.GetSummary(true).str(), "[x=1]");
}

TEST_F(BindingsDlgTest, ReadOnlyOnlyViews) {
    CBindings list;
    list.Add(Bind("x", "", "1"));
    CBindingsDlg dlg(list, 0);
    // Set before OnInitDialog, so that the title and the buttons are already in their read-only
    // form when checked.
    dlg.m_bReadOnly = true;
    int nCalls = 0;
    bool bReadOnly = false;
    dlg.m_runExprDialog = Answer("x", "2", &nCalls, &bReadOnly);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Edit Bindings (Read-Only)");
    // Edit, 1008, is left out of this list on purpose: it stays enabled so that a binding can
    // still be looked at.
    for (int id : {1007, 1009, 1010, 1011})
        EXPECT_FALSE(dlg.GetButton(id)->isEnabled()) << id;
    EXPECT_TRUE(dlg.GetButton(1008)->isEnabled());
    dlg.OnEdit();   // opens for viewing
    EXPECT_EQ(nCalls, 1);
    EXPECT_TRUE(bReadOnly);
    dlg.OnOK();
    // The answer typed "2" over the old "1", yet a read-only dialog must report no change.
    EXPECT_FALSE(dlg.m_bModified);
}

// ---------------------------------------------------------------- compound action

class MultiNodeDlgTest : public BindingsDlgTest {
protected:
    // Adds a node with one entry of each kind, in rows 1 to 3: a binding, a call to a behaviour
    // and a call to an action. The last two are built alike from text; the dialog tells them apart
    // when it shows them.
    CMultiNode* AddCompound() {
        auto multi = std::make_unique<CMultiNode>();
        multi->m_entries.Add(std::make_unique<CMultiEntry>(Bind("pt", "px", "3")));
        multi->m_entries.Add(std::make_unique<CMultiEntry>(CString("Patrol(target)")));
        multi->m_entries.Add(std::make_unique<CMultiEntry>(CString("Jump(2)")));
        return static_cast<CMultiNode*>(project.pNet->AddElement(std::move(multi)));
    }
};

TEST_F(MultiNodeDlgTest, ShowsWhatEachEntryIs) {
    CMultiNode* pMulti = AddCompound();
    CMultiNodeDlg dlg(pMulti->m_entries);
    dlg.OnInitDialog();
    EXPECT_EQ(Row(dlg.GetGrid(), 1), "pt | 3");   // the member is not shown
    EXPECT_EQ(Row(dlg.GetGrid(), 2), "(Behavior) | Patrol(target)");
    EXPECT_EQ(Row(dlg.GetGrid(), 3), "(Action) | Jump(2)");
    // This dialog takes no starting index, so nothing is selected at first, unlike the bindings
    // grid.
    EXPECT_EQ(dlg.GetSelectedRow(), -1);
    // The name is what stands before the parenthesis, with the blanks around it removed.
    EXPECT_EQ(CallName(" Patrol (x)").str(), "Patrol");
}

TEST_F(MultiNodeDlgTest, DoubleClickOnABehaviourOpensItUnlessCtrlIsHeld) {
    CMultiNode* pMulti = AddCompound();
    {
        CMultiNodeDlg dlg(pMulti->m_entries);
        int nCalls = 0;
        dlg.m_runExprDialog = Answer(nullptr, "Patrol(target)", &nCalls);
        dlg.OnInitDialog();
        dlg.show();
        // The second argument says whether Ctrl is held. Without it, row 2 ends the dialog instead
        // of editing.
        dlg.OnDoubleClickRow(2, false);
        QApplication::processEvents();
        // The whole call text is handed over, arguments included, not just the name. The dialog
        // ends as a cancel and no expression dialog is opened.
        EXPECT_EQ(dlg.m_strOpenBehavior.str(), "Patrol(target)");
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_FALSE(dlg.m_bModified);
        EXPECT_EQ(nCalls, 0);
    }
    CMultiNodeDlg dlg(pMulti->m_entries);
    bool bBehaviorFlag = false;
    // Reads the flag before passing on to Answer, so it must have been set by the compound dialog
    // before it runs the hook, not by the expression dialog's own setup.
    dlg.m_runExprDialog = [&](CExprDlg& expr) {
        bBehaviorFlag = expr.m_bIsBehavior;
        return Answer(nullptr, "Patrol(pt)")(expr);
    };
    dlg.OnInitDialog();
    dlg.OnDoubleClickRow(2, true);
    EXPECT_TRUE(bBehaviorFlag);
    EXPECT_TRUE(dlg.m_strOpenBehavior.IsEmpty());
    EXPECT_EQ(Row(dlg.GetGrid(), 2), "(Behavior) | Patrol(pt)");
    // An action row edits on a plain double click.
    dlg.m_runExprDialog = Answer(nullptr, "Jump(3)");
    dlg.OnDoubleClickRow(3, false);
    EXPECT_EQ(Row(dlg.GetGrid(), 3), "(Action) | Jump(3)");
}

TEST_F(MultiNodeDlgTest, NewEntriesAppendInOrderReorderAndApply) {
    CMultiNode* pMulti = AddCompound();
    CMultiNodeDlg dlg(pMulti->m_entries);
    dlg.OnInitDialog();
    dlg.m_runExprDialog = Answer(nullptr, "Walk(target)");
    // With three entries and no selection, the new action becomes row 4 and the binding after it
    // row 5, which is then selected.
    dlg.OnNewAction();
    dlg.m_runExprDialog = Answer("x", "4");
    dlg.OnNewBinding();
    EXPECT_EQ(dlg.GetSelectedRow(), 5);
    EXPECT_EQ(Row(dlg.GetGrid(), 4), "(Action) | Walk(target)");
    EXPECT_EQ(Row(dlg.GetGrid(), 5), "x | 4");
    dlg.OnUp();   // bindings and calls move alike
    EXPECT_EQ(Row(dlg.GetGrid(), 4), "x | 4");
    EXPECT_EQ(dlg.GetSelectedRow(), 4);
    dlg.OnOK();
    ASSERT_TRUE(dlg.m_bModified);

    // Taken after OK but before applying: the dialog edits its own entries, so the node still
    // holds its first three.
    const CString before = pMulti->m_entries.GetText();
    EXPECT_TRUE(ApplyMultiNodeEntries(Editable(*project.pNet, pMulti), *dlg.m_pEntries));
    EXPECT_EQ(pMulti->m_entries.GetSize(), 5);
    // One Undo must take back both additions and the reordering together.
    project.pNet->Undo();
    EXPECT_EQ(pMulti->m_entries.GetText(), before);
}

TEST_F(MultiNodeDlgTest, ReadOnlyChangesNothing) {
    CMultiNode* pMulti = AddCompound();
    CMultiNodeDlg dlg(pMulti->m_entries);
    dlg.m_bReadOnly = true;
    bool bReadOnly = false;
    // Returns true without touching the dialog, so it tests that the grid ignores even an accepted
    // answer when read-only, rather than relying on the expression dialog to refuse.
    dlg.m_runExprDialog = [&](CExprDlg& expr) {
        bReadOnly = expr.m_bReadOnly;
        return true;   // as if OK could be pressed
    };
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Edit Compound Action (Read-Only)");
    for (int id : {1093, 1094, 1009, 1010, 1011})
        EXPECT_FALSE(dlg.GetButton(id)->isEnabled()) << id;
    dlg.SelectRow(1);
    dlg.OnEdit();   // a binding entry: viewed read-only, never taken
    EXPECT_TRUE(bReadOnly);
    dlg.OnOK();
    EXPECT_FALSE(dlg.m_bModified);
    EXPECT_EQ(Row(dlg.GetGrid(), 1), "pt | 3");
}

TEST_F(BindingsDlgTest, ClicksSelectRowsAndADoubleClickEdits) {
    CBindings list;
    list.Add(Bind("x", "", "1"));
    list.Add(Bind("Speed", "", "2"));
    CBindingsDlg dlg(list, 0);
    int nCalls = 0;
    dlg.m_runExprDialog = Answer("Speed", "3", &nCalls);
    // OnInitDialog is not called by hand in this test: showing the dialog is enough to fill the
    // grid, and real clicks need the rows laid out.
    dlg.show();
    QTableWidget* pGrid = dlg.GetGrid();
    // item(1, 1) is the second row counted from 0, the dialog's row 2. The rectangle is in
    // viewport coordinates, so the clicks are sent to the viewport and not to the table.
    const QPoint second = pGrid->visualItemRect(pGrid->item(1, 1)).center();
    QTest::mouseClick(pGrid->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(dlg.GetSelectedRow(), 2);
    QTest::mouseDClick(pGrid->viewport(), Qt::LeftButton, {}, second);
    // The single click before only selected the row, and the presses that make up the double click
    // open the editor once, not twice.
    EXPECT_EQ(nCalls, 1);
    EXPECT_EQ(Row(pGrid, 2), "Speed | 3");
    // Below the rows: no selection.
    QTest::mouseClick(pGrid->viewport(), Qt::LeftButton, {}, QPoint(5, pGrid->viewport()->height() - 3));
    EXPECT_EQ(dlg.GetSelectedRow(), -1);
    dlg.reject();
}

TEST_F(BindingsDlgTest, ButtonsFollowTheResizeRules) {
    CBindings list;
    list.Add(Bind("a", "", "1"));
    CBindingsDlg dlg(list, 0);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // Positions are mapped to the dialog, so that buttons can be compared whatever widget holds
    // them.
    auto at = [&dlg](int nId) { return dlg.GetButton(nId)->mapTo(&dlg, QPoint(0, 0)); };
    const int ids[] = {1007, 1008, 1009, 1010, 1011, 1};
    std::map<int, QPoint> before;
    for (int nId : ids)
        before[nId] = at(nId);
    // Edit is level with Insert and right of Delete; centred once there is room.
    auto placed = [&dlg, &at] {
        // The returned test allows for an offset of 2 pixels left of centre: in a dialog 600 wide,
        // an 80 wide button belongs at 300 - 40 - 2 = 258.
        QPushButton* pEdit = dlg.GetButton(1008);
        QPushButton* pDelete = dlg.GetButton(1009);
        EXPECT_EQ(at(1008).y(), at(1007).y());
        EXPECT_GT(at(1008).x(), at(1009).x() + pDelete->width());
        return at(1008).x() == dlg.width() / 2 - pEdit->width() / 2 - 2;
    };
    // Before the resize only the checks inside count. The result is ignored because the dialog may
    // still be too narrow to centre Edit clear of Delete.
    placed();
    const int dx = 240, dy = 90;
    dlg.resize(dlg.width() + dx, dlg.height() + dy);
    // The buttons may move only once later events are handled, so this waits for OK to reach its
    // new height before the other positions are compared.
    EXPECT_TRUE(QTest::qWaitFor([&] { return at(1).y() == before[1].y() + dy; }));
    // Insert and Delete move down; Up, Down, OK and Cancel with the corner.
    for (int nId : {1007, 1009})
        EXPECT_EQ(at(nId), before[nId] + QPoint(0, dy)) << nId;
    for (int nId : {1010, 1011, 1})
        EXPECT_EQ(at(nId), before[nId] + QPoint(dx, dy)) << nId;
    // With 240 more pixels of width there is room, so Edit must now be centred as well as clear of
    // Delete.
    EXPECT_TRUE(placed());
}
