/*
 * Drives the parameter dialog and the enumerated type dialog through their grids, as a user would,
 * and then looks at the model behind them. Edits stay in the grid until accept() passes its
 * checks; a refusal leaves a recorded message, a selected row and an untouched model. Each test
 * sets the dialog's inputs first, then calls InitDialog to fill the controls. Tests that open cell
 * editors, click or check visibility also show the dialog, and pump events where the result
 * arrives later.
 */
#include "ui/dialogs/EnumTypeDlg.h"
#include "ui/dialogs/GridCells.h"
#include "ui/dialogs/ParamsDlg.h"

#include "DialogTestSupport.h"
#include "model/canvas/DebugMode.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace {

// Adds to the shared project a method "move" on Point with two float parameters, dx and dy, for
// the parameter dialog to edit. The project is a member, so each test starts from fresh data.
class GridDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application must exist before a test constructs its dialog, because Qt widgets
        // cannot be created without one.
        DialogApp();
        auto move = std::make_unique<CMethod>();
        move->SetName("move");
        pMethod = project.pPoint->AddMethod(std::move(move));
        for (const char* pszName : {"dx", "dy"}) {
            auto p = std::make_unique<CParam>();
            p->SetName(pszName);
            p->SetType(kTypeFloat);
            pMethod->GetParams().Add(std::move(p));
        }
    }
    // The cell must already hold an item: QTableWidget returns null for an empty one, and the
    // result is used unchecked.
    QString Cell(const QTableWidget* pGrid, int i, int j) { return pGrid->item(i, j)->text(); }

    CDialogProject project;
    // Collects the messages the dialogs raise, so a test can read a refusal's text.
    CMessageBoxRecorder boxes;
    CMethod* pMethod = nullptr;
};

}  // namespace

// Columns are name, type and direction. Delete starts disabled since no row is selected yet, and
// accepting without an edit must leave m_bChanged false.
TEST_F(GridDialogTest, MethodParametersShowAndUnchangedOkChangesNothing) {
    CParamsDlg dlg(project.pPoint, pMethod, &pMethod->GetParams(), &project.types);
    dlg.InitDialog();
    ASSERT_EQ(dlg.m_pGrid->rowCount(), 2);
    EXPECT_EQ(Cell(dlg.m_pGrid, 0, 0), QString("dx"));
    EXPECT_EQ(Cell(dlg.m_pGrid, 0, 1), QString("float"));
    EXPECT_EQ(Cell(dlg.m_pGrid, 0, 2), QString("in"));
    EXPECT_FALSE(dlg.m_pDelete->isEnabled());
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.m_bChanged);
}

TEST_F(GridDialogTest, DuplicateParameterSelectsTheSecondRow) {
    CParamsDlg dlg(project.pPoint, pMethod, &pMethod->GetParams(), &project.types);
    dlg.show();
    dlg.InitDialog();
    // Writing to the item skips the cell editor, so the duplicate is first met when accept()
    // validates the grid.
    dlg.m_pGrid->item(1, 0)->setText("dx");
    dlg.accept();
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, CString("The parameter name 'dx' is a duplicate.       "));
    EXPECT_EQ(SelectedGridRow(dlg.m_pGrid), 1);
    EXPECT_TRUE(dlg.isVisible());
    // The second parameter is still dy in the method, since the refused "dx" existed only in the
    // grid.
    EXPECT_EQ(pMethod->GetParams().GetAt(1)->GetName(), CString("dy"));
}

// Follows one session: dx moves below dy, a third row is added and typed, and OK writes all of it.
// The method must end with dy, dx, scale, in the grid's order.
TEST_F(GridDialogTest, MovingInsertingAndChoosingATypeReachTheMethodOnOk) {
    CParamsDlg dlg(project.pPoint, pMethod, &pMethod->GetParams(), &project.types);
    dlg.show();
    dlg.InitDialog();
    SelectGridRow(dlg.m_pGrid, 0);
    EXPECT_TRUE(dlg.m_pDelete->isEnabled());
    dlg.OnUp();   // the first row stays
    EXPECT_EQ(Cell(dlg.m_pGrid, 0, 0), QString("dx"));
    dlg.OnDown();
    EXPECT_EQ(Cell(dlg.m_pGrid, 1, 0), QString("dx"));
    EXPECT_EQ(SelectedGridRow(dlg.m_pGrid), 1);

    dlg.OnInsert();
    ASSERT_EQ(dlg.m_pGrid->rowCount(), 3);
    // OnInsert opens an editor on the new name cell. Qt parents it to the viewport, which is where
    // it can be found.
    auto* pEditor = dlg.m_pGrid->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(pEditor);
    // No Return is sent: the click on the next cell ends this edit, and "scale" is checked in the
    // grid afterwards.
    pEditor->setText("scale");
    // A click on the type cell opens its list; the choice lands in the cell at once.
    const QRect rect = dlg.m_pGrid->visualItemRect(dlg.m_pGrid->item(2, 1));
    QTest::mouseClick(dlg.m_pGrid->viewport(), Qt::LeftButton, {}, rect.center());
    QComboBox* pList = nullptr;
    // The list may appear only after further events, so the test waits for it and keeps the
    // pointer that the lambda finds.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        pList = dlg.m_pGrid->findChild<QComboBox*>("cellList");
        return pList != nullptr;
    }));
    const int nInteger = pList->findText("integer");
    ASSERT_GE(nInteger, 0);
    pList->setCurrentIndex(nInteger);
    // setCurrentIndex does not emit activated, which QComboBox keeps for a user's choice, so the
    // signal is sent by hand.
    emit pList->activated(nInteger);
    QApplication::processEvents();
    EXPECT_EQ(Cell(dlg.m_pGrid, 2, 0), QString("scale"));
    EXPECT_EQ(Cell(dlg.m_pGrid, 2, 1), QString("integer"));
    dlg.m_pDescription->setPlainText("Moves the point.");
    dlg.accept();
    EXPECT_TRUE(dlg.m_bChanged);
    ASSERT_EQ(pMethod->GetParams().GetSize(), 3);
    EXPECT_EQ(pMethod->GetParams().GetAt(0)->GetName(), CString("dy"));
    EXPECT_EQ(pMethod->GetParams().GetAt(2)->GetName(), CString("scale"));
    EXPECT_EQ(pMethod->GetParams().GetAt(2)->GetType(), kTypeInteger);
    EXPECT_EQ(pMethod->GetDescription(), CString("Moves the point."));
}

// Deleting row 1 of two selects row 0; deleting that one leaves no selection, reported as -1, and
// disables Delete. The method still has both parameters because the dialog was not accepted.
TEST_F(GridDialogTest, DeletingTheLastRowSelectsThePrevious) {
    CParamsDlg dlg(project.pPoint, pMethod, &pMethod->GetParams(), &project.types);
    dlg.InitDialog();
    SelectGridRow(dlg.m_pGrid, 1);
    dlg.OnDelete();
    EXPECT_EQ(SelectedGridRow(dlg.m_pGrid), 0);
    dlg.OnDelete();
    EXPECT_EQ(SelectedGridRow(dlg.m_pGrid), -1);
    EXPECT_FALSE(dlg.m_pDelete->isEnabled());
    EXPECT_EQ(pMethod->GetParams().GetSize(), 2);
}

TEST_F(GridDialogTest, AClickBelowTheRowsSelectsNone) {
    CParamsDlg dlg(project.pPoint, pMethod, &pMethod->GetParams(), &project.types);
    dlg.show();
    dlg.InitDialog();
    SelectGridRow(dlg.m_pGrid, 1);
    ASSERT_TRUE(dlg.m_pDelete->isEnabled());
    const QRect last = dlg.m_pGrid->visualItemRect(dlg.m_pGrid->item(1, 0));
    // Twenty pixels below the last row is empty viewport, where no item lies under the mouse. The
    // dialog had to be shown for these positions to be real.
    QTest::mouseClick(dlg.m_pGrid->viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 20));
    EXPECT_EQ(SelectedGridRow(dlg.m_pGrid), -1);
    EXPECT_FALSE(dlg.m_pDelete->isEnabled());
}

TEST_F(GridDialogTest, ReadOnlyMethodDisablesTheGrid) {
    CParamsDlg dlg(project.pPoint, pMethod, &pMethod->GetParams(), &project.types);
    // Set before InitDialog, which carries the flag over to the title and the controls.
    dlg.m_bReadOnly = true;
    dlg.InitDialog();
    EXPECT_EQ(dlg.windowTitle(), QString("Edit Method (Read-Only)"));
    EXPECT_FALSE(dlg.m_pGrid->isEnabled());
    EXPECT_FALSE(dlg.m_pInsert->isEnabled());
    EXPECT_TRUE(dlg.m_pDescription->isReadOnly());
}

TEST_F(GridDialogTest, EnumInsertProposesTheNextIntegerAndOkStoresRows) {
    CEnumTypeDlg dlg(project.pColor);
    // The catalog and types are needed to check names, so they are set before the dialog is filled
    // or accepted.
    dlg.m_pCatalog = &project.catalog;
    dlg.m_pTypes = &project.types;
    dlg.show();
    dlg.InitDialog();
    EXPECT_EQ(dlg.windowTitle(), QString("Edit Enumerated Type"));
    ASSERT_EQ(dlg.m_pGrid->rowCount(), 2);
    // In this grid the value is column 0 and the name column 1, the reverse of what the type's
    // m_names and m_values order might suggest.
    EXPECT_EQ(Cell(dlg.m_pGrid, 1, 0), QString("2"));
    EXPECT_EQ(Cell(dlg.m_pGrid, 1, 1), QString("Green"));
    EXPECT_TRUE(dlg.m_pInteger->isChecked());
    dlg.OnInsert();
    // The present values are 1 and 2, so the new row is offered 3 and only its name is left to
    // type.
    EXPECT_EQ(Cell(dlg.m_pGrid, 2, 0), QString("3"));
    auto* pEditor = dlg.m_pGrid->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(pEditor);
    pEditor->setText("Blue");
    // Return commits the editor's text to the cell; the events that follow let the edit finish
    // before the cell is read.
    QTest::keyClick(pEditor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Cell(dlg.m_pGrid, 2, 1), QString("Blue"));
    dlg.accept();
    EXPECT_TRUE(dlg.m_bChanged);
    ASSERT_EQ(project.pColor->m_names.GetSize(), 3);
    EXPECT_EQ(project.pColor->m_names.GetAt(2), CString("Blue"));
    EXPECT_EQ(project.pColor->m_values.GetAt(2), CString("3"));
}

// Values are kept in ascending order. Changing Red from 1 to 7 puts it after Green with 2, so it
// moves from row 0 to row 1 and the selection goes with it.
TEST_F(GridDialogTest, EditedEnumValueMovesItsRow) {
    CEnumTypeDlg dlg(project.pColor);
    dlg.m_pCatalog = &project.catalog;
    dlg.m_pTypes = &project.types;
    dlg.show();
    dlg.InitDialog();
    dlg.m_pGrid->setCurrentCell(0, 0);
    dlg.m_pGrid->editItem(dlg.m_pGrid->item(0, 0));
    auto* pEditor = dlg.m_pGrid->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(pEditor);
    pEditor->setText("7");
    QTest::keyClick(pEditor, Qt::Key_Return);
    QApplication::processEvents();
    QApplication::processEvents();   // the end of the edit, then the placing
    EXPECT_EQ(Cell(dlg.m_pGrid, 1, 1), QString("Red"));
    EXPECT_EQ(Cell(dlg.m_pGrid, 1, 0), QString("7"));
    EXPECT_EQ(SelectedGridRow(dlg.m_pGrid), 1);
}

TEST_F(GridDialogTest, EnumRefusalKeepsTheTypeAndSelectsTheEntry) {
    CEnumTypeDlg dlg(project.pColor);
    dlg.m_pCatalog = &project.catalog;
    dlg.m_pTypes = &project.types;
    dlg.show();
    dlg.InitDialog();
    dlg.m_pGrid->item(1, 1)->setText("");
    dlg.m_pString->setChecked(true);
    dlg.accept();
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, CString("Please specify a name for entry 2.     "));
    EXPECT_EQ(SelectedGridRow(dlg.m_pGrid), 1);
    EXPECT_TRUE(dlg.isVisible());
    // The String choice was made in the dialog only, so after the refusal the type is still an
    // integer type.
    EXPECT_EQ(project.pColor->m_bInteger, 1);
    EXPECT_EQ(project.pColor->m_names.GetAt(1), CString("Green"));

    // The second entry is still unnamed, yet the message is now about the type name: that check
    // comes before the entries.
    dlg.m_pName->setText("Point");
    dlg.accept();
    EXPECT_EQ(boxes.Messages().back().text, CString("'Point' is a class name.       "));
}

TEST_F(GridDialogTest, CoreEnumOpensReadOnlyAndOkChangesNothing) {
    // The mark on the type alone makes the dialog read-only; the test sets no flag on the dialog
    // itself. OK stays enabled and simply closes it without a change.
    project.pColor->m_bCore = 1;
    CEnumTypeDlg dlg(project.pColor);
    dlg.m_pCatalog = &project.catalog;
    dlg.m_pTypes = &project.types;
    dlg.InitDialog();
    EXPECT_EQ(dlg.windowTitle(), QString("Edit Enumerated Type (Read-Only)"));
    EXPECT_FALSE(dlg.m_pInteger->isEnabled());
    EXPECT_FALSE(dlg.m_pInsert->isEnabled());
    EXPECT_FALSE(dlg.m_pDelete->isEnabled());
    EXPECT_TRUE(dlg.m_pName->isReadOnly());
    EXPECT_EQ(dlg.m_pGrid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(dlg.m_pOk->isEnabled());
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.m_bChanged);
}
