/*
 * Drives the class dialogs by filling their widgets and calling their handlers directly, with
 * message boxes recorded instead of shown. The edit dialog loads a class into two grids, checks
 * them on accept and only then writes the changes back, so a refusal leaves the class as it was.
 * The Java name is checked when its edit is left and once more on accept. The dialogs for a new
 * class and for an import do not change a class here; they hand back the typed text.
 */
#include "ui/dialogs/ClassDlg.h"
#include "ui/dialogs/GridCells.h"
#include "ui/dialogs/ParamsDlg.h"

#include "DialogTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

// Each test gets a fresh project and recorder, so changes to Point do not leak from one test to
// the next. Point starts with one float field x and one method move, which the row numbers in the
// tests rely on.
class ClassDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt needs the application object before the first widget is created, so this comes before
        // any test body builds a dialog.
        DialogApp();
        auto x = std::make_unique<CMemberVariable>();
        x->SetName("x");
        x->SetType(kTypeFloat);
        project.pPoint->GetMembers().Add(std::move(x));
        auto move = std::make_unique<CMethod>();
        move->SetName("move");
        project.pPoint->AddMethod(std::move(move));
    }
    // The catalog is handed over before InitDialog. Tests that skip Open would find no rows to
    // work on.
    void Open(CClassDlg& dlg) {
        dlg.m_pCatalog = &project.catalog;
        dlg.InitDialog();
    }
    CDialogProject project;
    CMessageBoxRecorder boxes;
};

}  // namespace

// In the member grid, column 0 is the name, column 1 the type as text and column 2 a check box for
// static.
TEST_F(ClassDialogTest, RowsShowTheClassAndOkWritesTheirChanges) {
    CClassDlg dlg(project.pPoint, &project.types);
    Open(dlg);
    EXPECT_EQ(dlg.windowTitle(), QString("Edit Class"));
    EXPECT_EQ(dlg.m_pName->text(), QString("Point"));
    EXPECT_EQ(dlg.m_pJavaName->text(), QString("geo.Point"));
    ASSERT_EQ(dlg.m_pMembers->rowCount(), 1);
    EXPECT_EQ(dlg.m_pMembers->item(0, 1)->text(), QString("float"));
    EXPECT_EQ(dlg.m_pMembers->item(0, 2)->checkState(), Qt::Unchecked);
    ASSERT_EQ(dlg.m_pMethods->rowCount(), 1);
    // Editing a method needs a selected method row, and none is selected after opening.
    EXPECT_FALSE(dlg.m_pEditMethod->isEnabled());

    // A new row goes to the end, and a new member starts as integer while a new method starts as
    // boolean.
    dlg.OnInsertMember();
    ASSERT_EQ(dlg.m_pMembers->rowCount(), 2);
    EXPECT_EQ(dlg.m_pMembers->item(1, 1)->text(), QString("integer"));
    dlg.m_pMembers->item(1, 0)->setText("y");
    dlg.m_pMembers->item(1, 2)->setCheckState(Qt::Checked);
    dlg.OnInsertMethod();
    EXPECT_EQ(dlg.m_pMethods->item(1, 1)->text(), QString("boolean"));
    EXPECT_EQ(SelectedGridRow(dlg.m_pMembers), -1);   // one grid's selection at a time
    dlg.m_pMethods->item(1, 0)->setText("scale");
    // Nothing reaches the class before OK.
    EXPECT_EQ(project.pPoint->GetMembers().GetSize(), 1);
    // All edits are written in one go here: the new field, its static flag from the check box, and
    // the new method.
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.m_bChanged);
    ASSERT_EQ(project.pPoint->GetMembers().GetSize(), 2);
    EXPECT_TRUE(project.pPoint->GetMembers().GetAt(1)->IsStatic());
    EXPECT_EQ(project.pPoint->GetMethods().GetCount(), 2);
    EXPECT_EQ(project.pPoint->GetMethods().GetAt(1)->GetName(), CString("scale"));
}

// Accepting is not a change by itself. m_bChanged stays false when the grids still match the
// class.
TEST_F(ClassDialogTest, UnchangedOkChangesNothing) {
    CClassDlg dlg(project.pPoint, &project.types);
    Open(dlg);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.m_bChanged);
}

TEST_F(ClassDialogTest, DuplicateMemberSelectsItsRowAndKeepsTheClass) {
    CClassDlg dlg(project.pPoint, &project.types);
    // The dialog is shown because the test later asks whether it is still visible, which would be
    // false for one never shown.
    dlg.show();
    Open(dlg);
    dlg.OnInsertMember();
    dlg.m_pMembers->item(1, 0)->setText("x");
    // The selection is put in the other grid first, so the refusal has to move it to the offending
    // row 1 and clear it here.
    SelectGridRow(dlg.m_pMethods, 0);
    dlg.accept();
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, CString("The variable name 'x' is a duplicate.       "));
    EXPECT_EQ(SelectedGridRow(dlg.m_pMembers), 1);
    EXPECT_EQ(SelectedGridRow(dlg.m_pMethods), -1);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(project.pPoint->GetMembers().GetSize(), 1);
}

// The type cell is free text that is looked up on OK. "Gone" matches no type, so the refusal names
// the field x and not the missing type.
TEST_F(ClassDialogTest, MemberOfADeletedTypeIsNamed) {
    CClassDlg dlg(project.pPoint, &project.types);
    Open(dlg);
    dlg.m_pMembers->item(0, 1)->setText("Gone");
    dlg.accept();
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, CString("User-defined type no longer exists for field x.     "));
}

// The name is checked against enumerated types too, and the class keeps its old name after the
// refusal.
TEST_F(ClassDialogTest, RenamingOntoAnEnumeratedTypeIsRefused) {
    CClassDlg dlg(project.pPoint, &project.types);
    Open(dlg);
    dlg.m_pName->setText("Color");
    dlg.accept();
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, CString("'Color' is an enumerated type name.   "));
    EXPECT_EQ(project.pPoint->GetName(), CString("Point"));
}

TEST_F(ClassDialogTest, CoreClassIsReadOnlyButShowsMethodParameters) {
    // The flag is set before the dialog is built, so that both the constructor and InitDialog see
    // a core class.
    project.pPoint->m_bCore = 1;
    CClassDlg dlg(project.pPoint, &project.types);
    Open(dlg);
    EXPECT_EQ(dlg.windowTitle(), QString("Edit Class (Read-Only)"));
    EXPECT_FALSE(dlg.m_pName->isEnabled());
    EXPECT_FALSE(dlg.m_pJavaName->isEnabled());
    EXPECT_TRUE(dlg.m_pDescription->isReadOnly());
    EXPECT_FALSE(dlg.m_pInsertMember->isEnabled());
    EXPECT_FALSE(dlg.m_pDeleteMethod->isEnabled());
    EXPECT_EQ(dlg.m_pMembers->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Selecting a method enables Edit, since its parameters may still be viewed, but not Delete.
    SelectGridRow(dlg.m_pMethods, 0);
    EXPECT_TRUE(dlg.m_pEditMethod->isEnabled());
    EXPECT_FALSE(dlg.m_pDeleteMethod->isEnabled());
    QString title;
    // OnEditMethod runs a modal dialog and returns only when that closes. The timer is queued
    // first and fires inside the modal loop, where it notes the title and rejects; without it the
    // test would hang.
    QTimer::singleShot(0, [&title] {
        if (auto* pParams = dynamic_cast<CParamsDlg*>(QApplication::activeModalWidget())) {
            title = pParams->windowTitle();
            pParams->reject();
        }
    });
    dlg.OnEditMethod();
    EXPECT_EQ(title, QString("Edit Method (Read-Only)"));
}

// The part after the last dot fills the class name only while that is empty, so the second Java
// name leaves Spot in place.
TEST_F(ClassDialogTest, JavaNameFillsAnEmptyClassName) {
    CClassDlg dlg(project.pPoint, &project.types);
    Open(dlg);
    dlg.m_pName->clear();
    dlg.m_pJavaName->setText("geo.shapes.Spot");
    dlg.OnJavaNameDone();
    EXPECT_EQ(dlg.m_pName->text(), QString("Spot"));
    dlg.m_pJavaName->setText("geo.shapes.Other");
    dlg.OnJavaNameDone();
    EXPECT_EQ(dlg.m_pName->text(), QString("Spot"));   // a typed name stays
    EXPECT_TRUE(boxes.Messages().empty());
}

// The Java name asked for belongs to another class, and Point is used by a global. Leaving the
// edit reports the use and puts the old Java name back.
TEST_F(ClassDialogTest, UsedClassCannotTakeAnotherClassesJavaName) {
    auto other = std::make_unique<CClass>();
    other->SetName("Other");
    other->SetJavaName("geo.Other");
    // The type id comes from the type manager and must be set before the class is moved into the
    // catalog.
    other->m_nTypeId = project.types.AddClassType("Other", "geo.Other", false);
    project.catalog.AddType(std::move(other));
    // Point is the type of a global, so the project uses it.
    auto where = std::make_unique<CGlobal>();
    where->SetName("Where");
    where->SetType(project.pPoint->GetTypeId());
    project.catalog.GetGlobals().Add(std::move(where));

    CClassDlg dlg(project.pPoint, &project.types);
    Open(dlg);
    dlg.m_pJavaName->setText("geo.Other");
    dlg.OnJavaNameDone();
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, CString("Class is in use in project.  Cannot change package.     "));
    // nType also carries the button flags, so the icon bits are masked out before comparing.
    EXPECT_EQ(boxes.Messages()[0].nType & MB_ICONMASK, MB_ICONERROR);
    EXPECT_EQ(dlg.m_pJavaName->text(), QString("geo.Point"));
    // Enter on OK skips leaving the edit: OK tests again.
    dlg.m_pJavaName->setText("geo.Other");
    dlg.m_pName->setText("Point");
    dlg.accept();
    EXPECT_EQ(project.pPoint->GetJavaName(), CString("geo.Point"));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
}

// Both names are taken at first, yet one message appears: the class name is tested before the Java
// name. Only after the class name becomes Spot does geo.Point get refused.
TEST_F(ClassDialogTest, NewClassChecksTheClassNameFirst) {
    CClassNameDlg dlg;
    dlg.m_pCatalog = &project.catalog;
    dlg.m_pTypes = &project.types;
    EXPECT_EQ(dlg.windowTitle(), QString("New Class"));
    dlg.m_pJavaName->setText("geo.Point");
    dlg.OnJavaNameDone();
    EXPECT_EQ(dlg.m_pName->text(), QString("Point"));
    dlg.accept();
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, CString("Class name 'Point' is already in use.       "));
    dlg.m_pName->setText("Spot");
    dlg.accept();
    // The recorder keeps earlier messages, so the newest one is at the back.
    EXPECT_EQ(boxes.Messages().back().text, CString("Class name 'geo.Point' is already in use.       "));
    dlg.m_pJavaName->setText("geo.Spot");
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strName, CString("Spot"));
    EXPECT_EQ(dlg.m_strJavaName, CString("geo.Spot"));
}

// The import dialog passes its two texts on unchanged. Several class names separated by a space
// are accepted as one string, and splitting them is left to the caller.
TEST_F(ClassDialogTest, ImportClassHandsBackWhatWasTyped) {
    CImportClass dlg(nullptr, "geo.Point", "/opt/classes");
    EXPECT_EQ(dlg.windowTitle(), QString("Import Java Class"));
    EXPECT_EQ(dlg.m_pClassPath->text(), QString("/opt/classes"));
    EXPECT_EQ(dlg.m_pClassName->text(), QString("geo.Point"));
    dlg.m_pClassPath->setText("/srv/lib");
    dlg.m_pClassName->setText("geo.Line geo.Point");
    dlg.accept();
    EXPECT_EQ(dlg.GetClassPath(), CString("/srv/lib"));
    EXPECT_EQ(dlg.m_strClassName, CString("geo.Line geo.Point"));
}
