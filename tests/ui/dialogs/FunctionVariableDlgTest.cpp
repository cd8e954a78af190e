/*
 * Drives the declaration, variable and array value dialogs from code and checks what reaches the
 * model, what is reported and which controls can be used. A typical test builds a dialog over an
 * object of a small project, sets its types and any read-only state, calls InitDialog(), changes
 * widgets directly and ends with accept(). The setup has to come before InitDialog(), which fills
 * the controls and settles the title and the read-only state. Edits stay in the dialog until
 * accept() succeeds; a refused one leaves both the object and the open dialog as they were. Debug
 * mode and the remembered dialog size live outside the dialogs, so they can carry over from one to
 * the next.
 */
#include "ui/dialogs/ArrayValuesDlg.h"
#include "ui/dialogs/FunctionDlg.h"
#include "ui/dialogs/VariableDlg.h"

#include "DialogTestSupport.h"
#include "model/canvas/DebugMode.h"
#include "platform/BETreeCtrl.h"
#include "platform/qt/QtText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

// GoogleTest builds a new fixture for each test, so renamed actions, changed types and recorded
// messages don't leak into the next one.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override { DialogApp(); }
    CDialogProject project;
    CMessageBoxRecorder boxes;
};

// The result is used as a combo box index, so the flags must describe the declaration being
// edited; the type list is looked up with them.
int TypeIndex(const CTypeManager& types, int id, bool bConstant, bool bParameter) {
    return types.GetParamTypeIndex(id, bConstant, bParameter);
}

}  // namespace

TEST_F(DialogTest, RenamingAnActionWritesBackAndReportsTheChange) {
    CFunctionDlg dlg(project.pMove, &project.catalog, kDeclEdit);
    dlg.m_pTypes = &project.types;
    dlg.InitDialog();
    EXPECT_EQ(dlg.windowTitle(), QString("Edit Action Declaration"));
    // isHidden() reports the widget's own hidden flag and so works on a dialog that was never
    // shown, where isVisible() would be false for every control.
    EXPECT_TRUE(dlg.m_pBehaviorArea->isHidden());
    EXPECT_TRUE(dlg.m_pReturnType->isHidden());
    dlg.m_pName->setText("Walk");
    dlg.m_pDescription->setPlainText("one\ntwo");
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.m_bChanged);
    // Name and description count as a change, but the separate parameter flag must stay off, since
    // no parameter was touched.
    EXPECT_FALSE(dlg.m_bParamsChanged);
    EXPECT_EQ(project.pMove->GetName(), CString("Walk"));
    // The text box gives back bare line feeds, while the declaration stores a carriage return and
    // line feed for each break.
    EXPECT_EQ(project.pMove->GetDescription(), CString("one\r\ntwo"));
    EXPECT_TRUE(boxes.Messages().empty());
}

TEST_F(DialogTest, ATakenNameKeepsTheDialogOpenAndTheDeclaration) {
    CFunctionDlg dlg(project.pMove, &project.catalog, kDeclEdit);
    dlg.m_pTypes = &project.types;
    // The dialog has to be shown here: the test later tells a refused OK from an accepted one by
    // isVisible(), which is false from the start on an unshown dialog.
    dlg.show();
    dlg.InitDialog();
    dlg.m_pName->setText("IsNear");
    dlg.accept();
    ASSERT_EQ(boxes.Messages().size(), 1u);
    // The name check reaches across kinds: an action can't take the name of a predicate. The
    // rejected text stays in the edit box so that the user can correct it.
    EXPECT_EQ(boxes.Messages()[0].text, CString("Action name already in use by a predicate.     "));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.m_pName->text(), QString("IsNear"));
    EXPECT_EQ(project.pMove->GetName(), CString("Move"));
}

TEST_F(DialogTest, ACoreActionOpensReadOnlyWithTheFocusOnCancel) {
    project.pMove->SetCore(true);
    CFunctionDlg dlg(project.pMove, &project.catalog, kDeclEdit);
    dlg.m_pTypes = &project.types;
    dlg.show();
    dlg.InitDialog();
    // Focus only arrives once the window events have been handled, so they are processed before
    // focusWidget() is read.
    QApplication::processEvents();
    EXPECT_EQ(dlg.windowTitle(), QString("Edit Action Declaration (Core)"));
    EXPECT_FALSE(dlg.m_pOk->isEnabled());
    EXPECT_FALSE(dlg.m_pInsert->isEnabled());
    EXPECT_TRUE(dlg.m_pName->isReadOnly());
    EXPECT_EQ(QApplication::focusWidget(), dlg.m_pCancel);
    // Calling accept() directly goes past the disabled OK button; the dialog must refuse by itself
    // and stay open.
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(DialogTest, DebugModeMakesADeclarationReadOnly) {
    // The flag is global. It is needed only while InitDialog() runs and is cleared before the
    // checks, so that later tests start without it; the title below shows that the dialog keeps
    // the state it opened with.
    SetDebugModeFlag(true);
    CFunctionDlg dlg(project.pIsNear, &project.catalog, kDeclEdit);
    dlg.m_pTypes = &project.types;
    dlg.InitDialog();
    SetDebugModeFlag(false);
    EXPECT_EQ(dlg.windowTitle(), QString("Edit Predicate Declaration (Debug Mode)"));
    EXPECT_FALSE(dlg.m_pOk->isEnabled());
}

TEST_F(DialogTest, AVoidPredicateShowsBooleanAndStoresTheChosenType) {
    project.pIsNear->SetReturnType(kTypeVoid);
    CFunctionDlg dlg(project.pIsNear, &project.catalog, kDeclEdit);
    dlg.m_pTypes = &project.types;
    dlg.InitDialog();
    EXPECT_EQ(dlg.m_pReturnType->currentText(), QString("boolean"));
    // The entry is looked up by its text, so the test doesn't depend on the order of the type
    // list.
    dlg.m_pReturnType->setCurrentIndex(dlg.m_pReturnType->findText("float"));
    dlg.accept();
    EXPECT_EQ(project.pIsNear->GetReturnType(), kTypeFloat);
    EXPECT_TRUE(dlg.m_bChanged);
}

TEST_F(DialogTest, AnUnknownReturnTypeIsReportedAndKeptWithoutASelection) {
    project.pIsNear->SetReturnType(777);
    CFunctionDlg dlg(project.pIsNear, &project.catalog, kDeclEdit);
    dlg.m_pTypes = &project.types;
    dlg.InitDialog();
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, CString("User-defined return type '777' no longer exists.     "));
    // An index of -1 means that nothing is selected in the combo box. Accepting in that state must
    // not write a type, so the declaration keeps 777 and isn't reported as changed.
    EXPECT_EQ(dlg.m_pReturnType->currentIndex(), -1);
    dlg.accept();
    EXPECT_EQ(project.pIsNear->GetReturnType(), 777);
    EXPECT_FALSE(dlg.m_bChanged);
}

TEST_F(DialogTest, BehaviourParametersMoveAndModesAreStored) {
    // Patrol already has the parameter "target"; a second one gives the move buttons something to
    // swap. The list then goes from target, speed to speed, target after OnDown(), to speed after
    // the first delete, and to empty after the second.
    auto second = std::make_unique<CParam>();
    second->SetName("speed");
    project.pPatrol->GetParams().Add(std::move(second));
    CFunctionDlg dlg(project.pPatrol, &project.catalog, kDeclEdit);
    dlg.m_pTypes = &project.types;
    dlg.InitDialog();
    EXPECT_EQ(dlg.windowTitle(), QString("Edit Behavior Declaration"));
    EXPECT_FALSE(dlg.m_pBehaviorArea->isHidden());
    EXPECT_TRUE(dlg.m_pExec[0]->isChecked());
    ASSERT_EQ(dlg.m_pParams->count(), 2);
    EXPECT_EQ(dlg.m_pParams->currentRow(), 0);
    dlg.OnUp();   // nothing above the first line
    // Only the first six characters are compared, which is the length of "target", because the
    // line goes on with the type and the direction.
    EXPECT_EQ(dlg.m_pParams->item(0)->text().left(6), QString("target"));
    dlg.OnDown();
    EXPECT_EQ(dlg.m_pParams->item(1)->text().left(6), QString("target"));
    // The selection follows the moved line, so pressing the button again would go on moving the
    // same parameter.
    EXPECT_EQ(dlg.m_pParams->currentRow(), 1);
    dlg.OnDelete();   // the last line: the selection moves up
    EXPECT_EQ(dlg.m_pParams->count(), 1);
    EXPECT_EQ(dlg.m_pParams->currentRow(), 0);
    dlg.OnDelete();
    // Nothing left to edit, delete or move.
    for (QPushButton* p : {dlg.m_pEdit, dlg.m_pDelete, dlg.m_pUp, dlg.m_pDown})
        EXPECT_FALSE(p->isEnabled()) << p->text().toStdString();
    // The position of a radio button decides the stored mode: the third execution button gives
    // kExecUntilBlocked and the second interrupt button gives kNonInterruptible. Checking one
    // clears the others of its group.
    dlg.m_pExec[2]->setChecked(true);
    dlg.m_pInterrupt[1]->setChecked(true);
    EXPECT_FALSE(dlg.m_pExec[0]->isChecked());
    // Nothing reaches the behaviour before OK.
    EXPECT_EQ(project.pPatrol->GetParams().GetSize(), 2);
    dlg.accept();
    EXPECT_TRUE(dlg.m_bChanged);
    EXPECT_TRUE(dlg.m_bParamsChanged);
    EXPECT_EQ(project.pPatrol->GetParams().GetSize(), 0);
    EXPECT_EQ(project.pPatrol->GetExecMode(), kExecUntilBlocked);
    EXPECT_EQ(project.pPatrol->GetInterruptMode(), kNonInterruptible);
    // Rewriting the declaration must leave the behavior's existing network in place.
    EXPECT_EQ(project.pPatrol->GetPolymorphismCount(), 1);
}

TEST_F(DialogTest, InsertingAParameterGoesThroughTheVariableDialog) {
    // A blank declaration that isn't in the catalog yet. The caller owns it, and the dialog fills
    // it in on OK.
    CFunction decl;
    CFunctionDlg dlg(&decl, &project.catalog, kDeclInsertAction);
    dlg.m_pTypes = &project.types;
    dlg.InitDialog();
    EXPECT_EQ(dlg.windowTitle(), QString("Insert Action Declaration"));
    EXPECT_FALSE(dlg.m_pEdit->isEnabled());
    // OnInsert() opens a modal dialog and doesn't return until that closes, so the code that
    // answers it must be queued beforehand. The zero timer fires inside the modal event loop,
    // fills in the name and closes the dialog. ASSERT_TRUE leaves only the lambda, not the test.
    QTimer::singleShot(0, [] {
        auto* pVar = dynamic_cast<CVariableDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(pVar);
        EXPECT_EQ(pVar->windowTitle(), QString("Insert Parameter"));
        pVar->m_pName->setText("distance");
        pVar->accept();
    });
    dlg.OnInsert();
    ASSERT_EQ(dlg.m_pParams->count(), 1);
    // Only the name was typed; integer and [in] are what a new parameter starts with.
    EXPECT_EQ(dlg.m_pParams->item(0)->text(), QString("distance : integer [in]"));
    EXPECT_TRUE(dlg.m_pEdit->isEnabled());
    dlg.m_pName->setText("Fly");
    dlg.accept();
    EXPECT_TRUE(dlg.m_bParamsChanged);
    EXPECT_EQ(decl.GetParams().GetSize(), 1);
}

TEST_F(DialogTest, ParameterKeepsItsOwnNameAndRefusesAnother) {
    CFunction decl;
    for (const char* pszName : {"a", "b"}) {
        auto p = std::make_unique<CParam>();
        p->SetName(pszName);
        decl.GetParams().Add(std::move(p));
    }
    CParam* pA = decl.GetParams().GetAt(0);
    {
        // Accepting with the name unchanged must work, so the check for duplicates has to skip the
        // parameter being edited.
        CVariableDlg dlg(pA, &decl);
        dlg.m_pTypes = &project.types;
        dlg.InitDialog();
        EXPECT_EQ(dlg.windowTitle(), QString("Edit Parameter"));
        EXPECT_EQ(dlg.m_pDirection->count(), 3);
        // A label shows its "&" unless it underlines the key of a buddy.
        EXPECT_EQ(dlg.m_pValueLabel->text(), QString("&Binding:"));
        // Goes over all labels, so one added later without a buddy fails here with its text in the
        // message.
        for (const QLabel* pLabel : dlg.findChildren<QLabel*>()) {
            if (pLabel->text().contains('&')) {
                EXPECT_NE(pLabel->buddy(), nullptr) << pLabel->text().toStdString();
            }
        }
        // The third of the three directions is the combined one, inOut.
        dlg.m_pDirection->setCurrentIndex(2);
        dlg.accept();
        EXPECT_TRUE(dlg.m_bChanged);
        EXPECT_EQ(pA->GetDirection(), CParam::inOut);
    }
    CVariableDlg dlg(pA, &decl);
    dlg.m_pTypes = &project.types;
    dlg.show();
    dlg.InitDialog();
    // "b" belongs to the other parameter of the same declaration, so this time the name is refused
    // and "a" stays.
    dlg.m_pName->setText("b");
    dlg.accept();
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, CString("Parameter name already in use.   "));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(pA->GetName(), CString("a"));
}

TEST_F(DialogTest, GlobalValueControlsFollowTheType) {
    CGlobal global;
    global.SetName("Grid");
    global.SetType(kTypeArray);
    global.SetInitialValue("5 array 1 {\n 1 7\n}");
    CVariableDlg dlg(&global, &project.catalog);
    dlg.m_pTypes = &project.types;
    dlg.InitDialog();
    EXPECT_EQ(dlg.windowTitle(), QString("Edit Global"));
    EXPECT_EQ(dlg.m_pValueLabel->text(), QString("&Initial Value:"));
    // An array has no single-line value: the Set Initial button takes the place of the edit box
    // and its "..." button. The direction is hidden because it applies to parameters.
    EXPECT_FALSE(dlg.m_pSetInitial->isHidden());
    EXPECT_TRUE(dlg.m_pValue->isHidden());
    EXPECT_TRUE(dlg.m_pEllipsis->isHidden());
    EXPECT_TRUE(dlg.m_pDirection->isHidden());
    // OK without touching anything keeps the array's cells.
    dlg.accept();
    EXPECT_FALSE(dlg.m_bChanged);
    EXPECT_EQ(global.GetInitialValue(), CString("5 array 1 {\n 1 7\n}"));

    // A second dialog over the same global, which still has its array type after the unchanged OK.
    CVariableDlg toString(&global, &project.catalog);
    toString.m_pTypes = &project.types;
    toString.InitDialog();
    // A global is neither a constant nor a parameter, hence the two false flags. Changing the
    // index sends the combo box's change signal, so the controls must switch at once, before OK.
    toString.m_pType->setCurrentIndex(TypeIndex(project.types, kTypeString, false, false));
    EXPECT_TRUE(toString.m_pSetInitial->isHidden());
    EXPECT_FALSE(toString.m_pValue->isHidden());
    EXPECT_FALSE(toString.m_pEllipsis->isHidden());
    toString.m_pValue->setText("\"north\"");
    toString.accept();
    EXPECT_TRUE(toString.m_bChanged);
    EXPECT_EQ(global.GetType(), kTypeString);
    // The quotes are part of the stored value and are kept as typed.
    EXPECT_EQ(global.GetInitialValue(), CString("\"north\""));
}

TEST_F(DialogTest, NewGlobalNamedLikeAnEnumeratorNamesTheType) {
    CGlobal global;
    CVariableDlg dlg(&global, &project.catalog);
    dlg.m_pTypes = &project.types;
    dlg.InitDialog();
    // No mode is passed to this dialog; the unnamed global gets the Insert title, while the named
    // one in the test above got Edit.
    EXPECT_EQ(dlg.windowTitle(), QString("Insert Global"));
    dlg.m_pName->setText("Red");
    dlg.accept();
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, CString("Global name already in use by enum type 'Color'.   "));
    // The refused name must not reach the global, which stays unnamed.
    EXPECT_TRUE(global.GetName().IsEmpty());
}

TEST_F(DialogTest, ReadOnlyConstantOnlyCancels) {
    CConstant* pMax = project.catalog.GetConstants().GetAt(0);
    pMax->SetInitialValue("10");
    CVariableDlg dlg(pMax, &project.catalog);
    dlg.m_pTypes = &project.types;
    // Set before InitDialog(), which builds the title and locks the controls from it.
    dlg.m_bReadOnly = true;
    dlg.InitDialog();
    EXPECT_EQ(dlg.windowTitle(), QString("Edit Constant (Read-Only)"));
    EXPECT_EQ(dlg.m_pValueLabel->text(), QString("&Value:"));
    EXPECT_EQ(dlg.m_pValue->text(), QString("10"));
    EXPECT_TRUE(dlg.m_pName->isReadOnly());
    // Text boxes are made read-only instead of disabled, so their contents can still be selected
    // and copied. A combo box has no such state and is disabled.
    EXPECT_TRUE(dlg.m_pValue->isReadOnly());
    EXPECT_FALSE(dlg.m_pType->isEnabled());
    EXPECT_FALSE(dlg.m_pOk->isEnabled());
}

TEST_F(DialogTest, UnknownUserTypeBecomesInteger) {
    CNetwork& net = *project.pPatrol->GetPolymorphism(0);
    CVariable* pCount = net.m_locals.GetAt(0);
    // No type has this id. Unlike the unknown return type of a predicate, which is kept, an
    // unknown variable type is replaced by integer, and OK writes that back.
    pCount->SetType(999);
    // A local is opened with the list it belongs to and the behavior that owns it, in place of the
    // catalog used for globals and constants.
    CVariableDlg dlg(pCount, &net.m_locals, project.pPatrol);
    dlg.m_pTypes = &project.types;
    dlg.InitDialog();
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, CString("User-defined type no longer exists.     "));
    EXPECT_EQ(dlg.m_pType->currentText(), QString("integer"));
    EXPECT_EQ(dlg.windowTitle(), QString("Edit Local"));
    EXPECT_TRUE(dlg.m_pValueLabel->isHidden());
    dlg.accept();
    EXPECT_EQ(pCount->GetType(), kTypeInteger);
}

TEST_F(DialogTest, ArrayValuesOfANewVariableAreTenEmptyEntries) {
    // No value text is set, so the grid falls back to its default of ten rows and one column.
    CDlgInitialArrayValues dlg;
    dlg.InitDialog();
    EXPECT_EQ(dlg.m_pGrid->rowCount(), 10);
    EXPECT_EQ(dlg.m_pGrid->columnCount(), 1);
    EXPECT_TRUE(dlg.m_pColumns->isHidden());
    dlg.accept();
    // The text is compared as a whole, so white space counts: each empty cell is a line break, a
    // space, a zero and another space, and the closing brace stands on its own line.
    std::string expected = "5 array 10 {";
    for (int i = 0; i < 10; ++i)
        expected += "\n 0 ";
    expected += "\n}";
    EXPECT_EQ(dlg.GetValueText(), CString(expected));
}

TEST_F(DialogTest, ArrayValuesResizeKeepsCellsAndTablesRoundTrip) {
    CDlgInitialArrayValues dlg;
    // Table mode is chosen before the text is set and the grid built, so the nested arrays are
    // read as rows: two outer entries of three cells each give a 2 by 3 grid, and cell (1, 2) is
    // the last one, "f".
    dlg.SetTableMode();
    dlg.SetValueText("5 array 2 {\n5 array 3 { 1 a 1 b 1 c }\n5 array 3 { 1 d 1 e 1 f }\n}");
    dlg.InitDialog();
    EXPECT_EQ(dlg.m_pRowsLabel->text(), QString("Number of rows:"));
    ASSERT_EQ(dlg.m_pGrid->rowCount(), 2);
    ASSERT_EQ(dlg.m_pGrid->columnCount(), 3);
    EXPECT_EQ(dlg.m_pGrid->item(1, 2)->text(), QString("f"));
    dlg.m_pGrid->item(0, 0)->setText("x");
    // Going from three columns to two drops "c" and "f". The other cells stay, including the "x"
    // typed just before, which isn't part of the text that was loaded.
    dlg.m_pColumns->setText("2");
    EXPECT_TRUE(dlg.Resize());
    EXPECT_EQ(dlg.m_pGrid->columnCount(), 2);
    EXPECT_EQ(dlg.m_pGrid->item(0, 0)->text(), QString("x"));
    // One above the upper limit. Resize() reports it and returns false without touching the grid,
    // so there are still two rows.
    dlg.m_pRows->setText("10001");
    EXPECT_FALSE(dlg.Resize());
    ASSERT_FALSE(boxes.Messages().empty());
    EXPECT_EQ(boxes.Messages().back().text, CString("Please enter an integer between 0 and 10000."));
    EXPECT_EQ(dlg.m_pGrid->rowCount(), 2);
    // The command works on selected cells, so the cell is both made current and selected; its "b"
    // then gains a pair of quotes.
    dlg.m_pGrid->setCurrentCell(0, 1);
    dlg.m_pGrid->item(0, 1)->setSelected(true);
    dlg.EnquoteSelection();
    EXPECT_EQ(dlg.m_pGrid->item(0, 1)->text(), QString("\"b\""));
}

TEST_F(DialogTest, ReadOnlyArrayValuesOnlyClose) {
    CDlgInitialArrayValues dlg;
    dlg.SetReadOnly();
    dlg.InitDialog();
    EXPECT_EQ(dlg.windowTitle(), QString("Array Values (Read-Only)"));
    // Here the buttons that would change something are hidden, not just disabled, and the
    // remaining one says Close because there is nothing to cancel.
    EXPECT_TRUE(dlg.m_pOk->isHidden());
    EXPECT_TRUE(dlg.m_pResize->isHidden());
    EXPECT_EQ(dlg.m_pCancel->text(), QString("Close"));
    // Without edit triggers neither a double click nor a key press opens a cell for editing.
    EXPECT_EQ(dlg.m_pGrid->editTriggers(), QAbstractItemView::NoEditTriggers);
}

namespace {

// Stands in for the project bar's file states. Two of them can be switched by a test and the rest
// answer FALSE, so a read-only dialog can be traced to the flag that was set.
class CFlags : public CReadOnlyFlagsSource {
public:
    BOOL IsBaseDatReadOnly() const override { return FALSE; }
    BOOL IsProjectApdReadOnly() const override { return m_bProjectApd; }
    BOOL IsBaseTpdReadOnly() const override { return FALSE; }
    BOOL IsProjectTpdReadOnly() const override { return FALSE; }
    BOOL IsDqxReadOnly() const override { return m_bDqx; }
    BOOL IsCurrentBehaviorReadOnly() const override { return FALSE; }
    BOOL m_bProjectApd = FALSE;
    BOOL m_bDqx = FALSE;
};

}  // namespace

TEST_F(DialogTest, FileStatesOfTheProjectBarMakeTheDialogReadOnly) {
    CFlags flags;
    flags.m_bProjectApd = TRUE;
    CFunctionDlg action(project.pIsNear, &project.catalog, kDeclEdit);
    action.m_pTypes = &project.types;
    action.m_pReadOnlyFlags = &flags;
    action.InitDialog();
    EXPECT_EQ(action.windowTitle(), QString("Edit Predicate Declaration (Project APD Read-Only)"));
    // A behaviour lives in the DQX and its BTN, not in Project.apd.
    CFunctionDlg behavior(project.pPatrol, &project.catalog, kDeclEdit);
    behavior.m_pTypes = &project.types;
    behavior.m_pReadOnlyFlags = &flags;
    behavior.InitDialog();
    // The Project APD flag is still set at this point and must have no effect on a behavior.
    EXPECT_FALSE(behavior.IsReadOnly());
    flags.m_bDqx = TRUE;
    // A new dialog is opened for the changed flag, because the title is made when the dialog is
    // initialized.
    CFunctionDlg dqx(project.pPatrol, &project.catalog, kDeclEdit);
    dqx.m_pTypes = &project.types;
    dqx.m_pReadOnlyFlags = &flags;
    dqx.InitDialog();
    EXPECT_EQ(dqx.windowTitle(), QString("Edit Behavior Declaration (DQX Read-Only)"));
    EXPECT_FALSE(dqx.m_pExec[0]->isEnabled());
}

TEST_F(DialogTest, BehaviourDialogsOpenTallerAndTheSizeCarriesOver) {
    int nActionHeight = 0;
    {
        CFunctionDlg action(project.pMove, &project.catalog, kDeclEdit);
        action.m_pTypes = &project.types;
        action.InitDialog();
        // Measured before the resize below, which adds to the width alone, so the later comparison
        // is about the opening height of the two kinds.
        nActionHeight = action.height();
        action.resize(action.width() + 50, action.height());
        // Cancelling must keep the size too. The action dialog is destroyed at the end of this
        // block, so the next one can only get the width from state kept outside the dialog.
        action.reject();
    }
    CFunctionDlg behavior(project.pPatrol, &project.catalog, kDeclEdit);
    behavior.m_pTypes = &project.types;
    behavior.InitDialog();
    EXPECT_GT(behavior.height(), nActionHeight);
    // At least the minimum width of 365 plus the 50 added above, 415 in all; with no size carried
    // over the dialog could open narrower.
    EXPECT_GE(behavior.width(), 365 + 50);
    EXPECT_GE(behavior.minimumWidth(), 365);
    EXPECT_GE(behavior.minimumHeight(), 325);
}
