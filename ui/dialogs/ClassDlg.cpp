/*
 * Lets the user edit a class, name a new one, or choose a Java class to import. The class editor
 * works on a private copy: its two grids mirror the copy's members and methods row by row, grid
 * text is written back before anything reads the copy, and the real class changes only when OK has
 * passed every check. The caller sets the public inputs between construction and exec(), since the
 * controls are filled on that call and not in the constructor. The two smaller dialogs only
 * collect text into their own fields and leave creating or importing the class to the caller.
 */
#include "ui/dialogs/ClassDlg.h"

#include "model/decl/Catalog.h"
#include "model/canvas/DebugMode.h"
#include "model/decl/TypeManager.h"
#include "model/decl/UserType.h"
#include "platform/BETreeCtrl.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtText.h"
#include "ui/dialogs/ClassChecks.h"
#include "ui/dialogs/DialogLabels.h"
#include "ui/dialogs/GridCells.h"
#include "ui/dialogs/ParamsDlg.h"
#include "ui/dialogs/StringDlg.h"
#include "ui/dialogs/VariableChecks.h"

#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

namespace {

QTableWidgetItem* StaticItem(bool bStatic) {
    auto* pItem = new QTableWidgetItem;
    // Toggled by a click anywhere on the cell, not by the indicator alone.
    pItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    // Setting a check state is enough for the view to draw the box. Without ItemIsUserCheckable
    // the view never flips it by itself, which leaves OnCellClicked as the one place that does;
    // with that flag, a click on the box would be flipped twice and seem to do nothing.
    pItem->setCheckState(bStatic ? Qt::Checked : Qt::Unchecked);
    return pItem;
}

// pszText is what the user sees, with & marking the shortcut letter; pszName identifies the widget
// in code and is not shown.
struct CLabelAndName {
    const char* pszText;
    const char* pszName;
};

// A grid below its label, spanning two columns, with its buttons stacked on its right.
QTableWidget* AddGrid(QDialog& dialog, QGridLayout& layout, int nRow, const CLabelAndName& grid,
                      const std::array<CLabelAndName, 3>& buttonSpecs, std::array<QPushButton*, 3>& buttons) {
    auto* pGrid = new QTableWidget(&dialog);
    layout.addWidget(BuddyLabel(grid.pszText, pGrid, &dialog), nRow, 0, 1, 2);
    pGrid->setObjectName(grid.pszName);
    // Each call takes two layout rows, the label's and the one below: 3 and 4 for the members, 5
    // and 6 for the methods, which leaves row 7 for OK and Cancel.
    layout.addWidget(pGrid, nRow + 1, 0, 1, 2);
    auto* pButtons = new QVBoxLayout;
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i] = CreateGridButton(&dialog, buttonSpecs[i].pszText, buttonSpecs[i].pszName);
    for (QPushButton* p : buttons)
        pButtons->addWidget(p);
    // The stretch takes the spare height, so the buttons stay together at the top of the grid.
    pButtons->addStretch(1);
    layout.addLayout(pButtons, nRow + 1, 2);
    return pGrid;
}

}  // namespace

CClassDlg::CClassDlg(CClass* pClass, CTypeManager* pTypes, QWidget* pParent)
    : QDialog(pParent), m_pClass(pClass), m_pTypes(pTypes) {
    setWindowTitle("Edit Class");
    auto* pLayout = new QGridLayout(this);
    m_pName = new QLineEdit(this);
    pLayout->addWidget(BuddyLabel("Orvalent Class Name:", m_pName, this), 0, 0);
    m_pName->setObjectName("name");
    m_pName->setMaxLength(249);
    pLayout->addWidget(m_pName, 0, 1);
    m_pJavaName = new QLineEdit(this);
    pLayout->addWidget(BuddyLabel("Fully-Qualified Java Class Name:", m_pJavaName, this), 1, 0);
    m_pJavaName->setObjectName("javaName");
    m_pJavaName->setMaxLength(249);
    // Sends the edit's events through eventFilter, which reacts when the focus leaves the field.
    m_pJavaName->installEventFilter(this);
    pLayout->addWidget(m_pJavaName, 1, 1);
    m_pDescription = new QPlainTextEdit(this);
    m_pDescription->setTabChangesFocus(true);   // Tab moves on; a keyboard user is never trapped
    pLayout->addWidget(BuddyLabel("Description:", m_pDescription, this), 2, 0, Qt::AlignTop);
    m_pDescription->setObjectName("description");
    m_pDescription->setMaximumHeight(60);
    pLayout->addWidget(m_pDescription, 2, 1);

    std::array<QPushButton*, 3> buttons{};
    m_pMembers = AddGrid(*this, *pLayout, 3, {"Member Variables:", "members"},
                         {{{"&Insert", "insertMember"}, {"&Delete", "deleteMember"}, {"&Edit Variable", "editMember"}}},
                         buttons);
    // The next AddGrid call overwrites the array, so the pointers are taken out of it first.
    m_pInsertMember = buttons[0];
    m_pDeleteMember = buttons[1];
    m_pEditMember = buttons[2];
    m_pMethods = AddGrid(*this, *pLayout, 5, {"Methods:", "methods"},
                         {{{"I&nsert", "insertMethod"}, {"De&lete", "deleteMethod"}, {"Edi&t Method", "editMethod"}}},
                         buttons);
    m_pInsertMethod = buttons[0];
    m_pDeleteMethod = buttons[1];
    m_pEditMethod = buttons[2];

    QPushButton* pCancel = nullptr;
    pLayout->addLayout(CreateOkCancelRow(this, m_pOk, pCancel), 7, 0, 1, 3);
    resize(520, 560);

    // The delegates are kept in members because their type lists are only handed over in
    // InitDialog.
    m_pMemberDelegate = new CListCellDelegate(m_pMembers);
    m_pMembers->setItemDelegate(m_pMemberDelegate);
    m_pMethodDelegate = new CListCellDelegate(m_pMethods);
    m_pMethods->setItemDelegate(m_pMethodDelegate);
    ConnectControls(pCancel);
}

void CClassDlg::ConnectControls(QPushButton* pCancel) {
    connect(m_pOk, &QPushButton::clicked, this, &CClassDlg::accept);
    connect(pCancel, &QPushButton::clicked, this, &CClassDlg::reject);
    connect(m_pInsertMember, &QPushButton::clicked, this, &CClassDlg::OnInsertMember);
    connect(m_pDeleteMember, &QPushButton::clicked, this, &CClassDlg::OnDeleteMember);
    connect(m_pEditMember, &QPushButton::clicked, this, &CClassDlg::OnEditMember);
    connect(m_pInsertMethod, &QPushButton::clicked, this, &CClassDlg::OnInsertMethod);
    connect(m_pDeleteMethod, &QPushButton::clicked, this, &CClassDlg::OnDeleteMethod);
    connect(m_pEditMethod, &QPushButton::clicked, this, &CClassDlg::OnEditMethod);
    // A row selected in one grid clears the other's.
    connect(m_pMembers, &QTableWidget::itemSelectionChanged, this, [this] {
        // The test ends the exchange between the two handlers. Selecting a member clears the
        // methods grid, whose own handler then finds no selected row and leaves the members grid
        // alone; without it, that handler would clear the row just selected.
        if (SelectedGridRow(m_pMembers) >= 0)
            m_pMethods->clearSelection();
        UpdateButtons();
    });
    connect(m_pMethods, &QTableWidget::itemSelectionChanged, this, [this] {
        if (SelectedGridRow(m_pMethods) >= 0)
            m_pMembers->clearSelection();
        UpdateButtons();
    });
    connect(m_pMembers, &QTableWidget::cellClicked, this,
            [this](int nRow, int nColumn) { OnCellClicked(m_pMembers, nRow, nColumn); });
    connect(m_pMethods, &QTableWidget::cellClicked, this,
            [this](int nRow, int nColumn) { OnCellClicked(m_pMethods, nRow, nColumn); });
}

// Defaulted here, where CClass is a complete type, as deleting the copy held by m_pEdited
// requires.
CClassDlg::~CClassDlg() = default;

bool CClassDlg::ValidateClassName(const CString& text, CClass* pClass, const CCatalog& catalog,
                                  const CTypeManager& types, CString& message, bool bJavaName, bool bOfferOverwrite) {
    // The leading :: is needed: without it the name would resolve to this member, which would call
    // itself without end.
    return ::ValidateClassName(text, pClass, catalog, types, message, bJavaName, bOfferOverwrite);
}

bool CClassDlg::ValidateMemberVariables(const std::vector<const CMemberVariable*>& members, CString& message,
                                        int& nIndex) {
    return ::ValidateMemberVariables(members, message, nIndex);
}

bool CClassDlg::ValidateMethods(const std::vector<const CMethod*>& methods, CString& message, int& nIndex) {
    return ::ValidateMethods(methods, message, nIndex);
}

// Fills the controls once, from exec() or, when the dialog is confirmed without being run, from
// accept(). A second run would add every row again and replace the copy, losing the edits, hence
// the flag.
void CClassDlg::InitDialog() {
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    // Any one of the three reasons is enough. Without m_pReadOnlyFlags only the core class and
    // debug mode tests count.
    m_bReadOnly = m_pClass->IsCore() || (m_pReadOnlyFlags && m_pReadOnlyFlags->IsProjectTpdReadOnly()) ||
                  IsDebugMode();
    SetUpGrid(m_pMembers, {"Member Variable", "Type", "S"}, m_bReadOnly);
    SetUpGrid(m_pMethods, {"Method", "Return Type", "S"}, m_bReadOnly);
    for (QTableWidget* pGrid : {m_pMembers, m_pMethods})
        FitGridColumns(pGrid, {{65, 21}, {35, 21}, {0, 0, 22}});
    QStringList memberTypes, returnTypes;
    for (const CString& name : m_pTypes->GetParamTypeNames(false))
        memberTypes << ToDisplay(name);
    for (const CString& name : m_pTypes->GetReturnTypeNames(true))
        returnTypes << ToDisplay(name);
    m_pMemberDelegate->SetList(1, memberTypes);
    m_pMethodDelegate->SetList(1, returnTypes);

    // All editing goes to this copy, so Cancel needs no undo: the copy is simply dropped with the
    // dialog.
    m_pEdited = std::make_unique<CClass>(*m_pClass);
    // Rows stand for methods only.
    std::vector<const CFunction*> others;
    // The entries to drop are gathered first and removed in a second loop, because removing from
    // the children while walking them would upset the iteration. Once they are gone, a row number
    // is also the method's index, and EditedMethod can cast without a test.
    for (const auto& pChild : m_pEdited->GetMethods().GetChildren())
        if (!dynamic_cast<const CMethod*>(pChild.get()))
            others.push_back(pChild.get());
    for (const CFunction* pOther : others)
        m_pEdited->GetMethods().Remove(pOther);
    // Rows are added in the copy's order, and the rest of the dialog relies on row i showing entry
    // i.
    for (int i = 0; i < m_pEdited->GetMembers().GetSize(); ++i) {
        m_pMembers->insertRow(i);
        FillMemberRow(i);
    }
    for (int i = 0; i < m_pEdited->GetMethods().GetCount(); ++i) {
        m_pMethods->insertRow(i);
        FillMethodRow(i);
    }
    SelectGridRow(m_pMembers, -1);
    SelectGridRow(m_pMethods, -1);
    m_pName->setText(ToDisplay(m_pClass->GetName()));
    m_pJavaName->setText(ToDisplay(m_pClass->GetJavaName()));
    m_pDescription->setPlainText(ToDisplay(DescriptionForEdit(m_pClass->m_strDescription)));
    // The description is made read-only instead of disabled, so its text can still be selected and
    // scrolled. The Insert buttons are switched off only here, as UpdateButtons does not touch
    // them.
    if (m_bReadOnly) {
        setWindowTitle(windowTitle() + " (Read-Only)");
        m_pName->setEnabled(false);
        m_pJavaName->setEnabled(false);
        m_pDescription->setReadOnly(true);
        for (QPushButton* p : {m_pInsertMember, m_pDeleteMember, m_pInsertMethod, m_pDeleteMethod})
            p->setEnabled(false);
    }
    UpdateButtons();
}

// The filling waits until here because the constructor runs before the caller can set the catalog
// and the read-only flags.
int CClassDlg::exec() {
    InitDialog();
    return QDialog::exec();
}

// Valid only after InitDialog has made the copy, and for rows that exist in the copy.
CMemberVariable& CClassDlg::EditedMember(int nRow) const { return *m_pEdited->GetMembers().GetAt(nRow); }

CMethod& CClassDlg::EditedMethod(int nRow) const {
    // The cast is unchecked. It holds because InitDialog removes everything that is not a CMethod
    // and OnInsertMethod adds nothing else.
    return *static_cast<CMethod*>(m_pEdited->GetMethods().GetAt(nRow));
}

// Reads the entry from the copy, so the entry must be there before its row is filled. setItem
// hands the new items to the grid, which deletes the ones they replace.
void CClassDlg::FillMemberRow(int nRow) {
    const CMemberVariable& m = EditedMember(nRow);
    m_pMembers->setItem(nRow, 0, new QTableWidgetItem(ToDisplay(m.GetName())));
    m_pMembers->setItem(nRow, 1, new QTableWidgetItem(ToDisplay(m_pTypes->GetTypeName(m.GetType()))));
    m_pMembers->setItem(nRow, 2, StaticItem(m.IsStatic()));
}

void CClassDlg::FillMethodRow(int nRow) {
    const CMethod& m = EditedMethod(nRow);
    m_pMethods->setItem(nRow, 0, new QTableWidgetItem(ToDisplay(m.GetName())));
    m_pMethods->setItem(nRow, 1, new QTableWidgetItem(ToDisplay(m_pTypes->GetTypeName(m.GetReturnType()))));
    m_pMethods->setItem(nRow, 2, StaticItem(m.IsStatic()));
}

// Edit Variable and Edit Method differ in read-only mode: the first only serves to change a
// description, while the second also shows the parameters.
void CClassDlg::UpdateButtons() {
    const bool bMember = SelectedGridRow(m_pMembers) >= 0;
    const bool bMethod = SelectedGridRow(m_pMethods) >= 0;
    m_pDeleteMember->setEnabled(bMember && !m_bReadOnly);
    m_pEditMember->setEnabled(bMember && !m_bReadOnly);
    m_pEditMethod->setEnabled(bMethod);   // read-only too: it shows the parameters
    m_pDeleteMethod->setEnabled(bMethod && !m_bReadOnly);
}

void CClassDlg::OnCellClicked(QTableWidget* pGrid, int nRow, int nColumn) {
    if (m_bReadOnly)
        return;
    // The call is queued with pGrid as its context, so it is dropped if the grid is destroyed
    // first. The item is looked up again when the call runs, since the row may be gone by then.
    if (nColumn == 1) {
        // After the view has finished with the click.
        QMetaObject::invokeMethod(
            pGrid,
            [pGrid, nRow] {
                CommitGridEditor(pGrid);
                if (QTableWidgetItem* pItem = pGrid->item(nRow, 1))
                    pGrid->editItem(pItem);
            },
            Qt::QueuedConnection);
    } else if (nColumn == 2) {
        if (QTableWidgetItem* pItem = pGrid->item(nRow, 2))
            pItem->setCheckState(pItem->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

// Copies the grid text into m_pEdited. Names, types and static flags live in the grids until this
// runs, so it must come before any code that reads them from the copy. Descriptions and parameters
// have no column and stay as they are.
void CClassDlg::WriteBackRows() {
    // Text still being typed in an open cell editor is not yet in the item, so the editors are
    // closed first.
    CommitGridEditor(m_pMembers);
    CommitGridEditor(m_pMethods);
    auto text = [](const QTableWidget* pGrid, int i, int j) {
        return pGrid->item(i, j) ? FromDisplay(pGrid->item(i, j)->text()) : CString();
    };
    auto isStatic = [](const QTableWidget* pGrid, int i) {
        return pGrid->item(i, 2) && pGrid->item(i, 2)->checkState() == Qt::Checked;
    };
    for (int i = 0; i < m_pMembers->rowCount(); ++i) {
        CMemberVariable& m = EditedMember(i);
        m.SetName(text(m_pMembers, i, 0));
        // Cells hold type names, so each is turned back into an id here. An id of kTypeUnresolved
        // is stored as it is and refused later by the checks in accept().
        m.SetType(m_pTypes->GetTypeId(text(m_pMembers, i, 1)));
        m.SetStatic(isStatic(m_pMembers, i));
    }
    for (int i = 0; i < m_pMethods->rowCount(); ++i) {
        CMethod& m = EditedMethod(i);
        m.SetName(text(m_pMethods, i, 0));
        m.SetReturnType(m_pTypes->GetTypeId(text(m_pMethods, i, 1)));
        m.m_bStatic = isStatic(m_pMethods, i) ? 1 : 0;
    }
}

// The entry joins the copy before its row is filled, because FillMemberRow reads it back by row
// number. With 3 members the new entry is index 3, and so is the new row. Integer gives the type
// cell a valid start, and the name cell opens at once; a name left empty is refused on OK.
void CClassDlg::OnInsertMember() {
    if (m_bReadOnly)
        return;
    CommitGridEditor(m_pMembers);
    auto pMember = std::make_unique<CMemberVariable>();
    pMember->SetType(kTypeInteger);
    m_pEdited->GetMembers().Add(std::move(pMember));
    const int nRow = m_pMembers->rowCount();
    m_pMembers->insertRow(nRow);
    FillMemberRow(nRow);
    SelectGridRow(m_pMembers, nRow);
    m_pMembers->editItem(m_pMembers->item(nRow, 0));
}

// Follows the same order as OnInsertMember: copy first, then row, then the name editor. The return
// type starts as boolean.
void CClassDlg::OnInsertMethod() {
    if (m_bReadOnly)
        return;
    CommitGridEditor(m_pMethods);
    auto pMethod = std::make_unique<CMethod>();
    pMethod->SetReturnType(kTypeBoolean);
    m_pEdited->AddMethod(std::move(pMethod));
    const int nRow = m_pMethods->rowCount();
    m_pMethods->insertRow(nRow);
    FillMethodRow(nRow);
    SelectGridRow(m_pMethods, nRow);
    m_pMethods->editItem(m_pMethods->item(nRow, 0));
}

void CClassDlg::OnDeleteMember() {
    const int nRow = SelectedGridRow(m_pMembers);
    if (m_bReadOnly || nRow < 0)
        return;
    CommitGridEditor(m_pMembers);
    m_pMembers->removeRow(nRow);
    // The copy still has its old order at this point, so nRow finds the entry whose row was just
    // removed. Selection handlers that run in between look only at the grids.
    m_pEdited->GetMembers().Remove(&EditedMember(nRow));
    // The selection stays at the same position or moves up to the new last row: deleting row 2 of
    // 3 leaves 2 rows, and min(2, 1) selects row 1. Deleting the only row gives min(0, -1) = -1,
    // which selects nothing.
    SelectGridRow(m_pMembers, std::min(nRow, m_pMembers->rowCount() - 1));
    UpdateButtons();
}

void CClassDlg::OnDeleteMethod() {
    const int nRow = SelectedGridRow(m_pMethods);
    if (m_bReadOnly || nRow < 0)
        return;
    CommitGridEditor(m_pMethods);
    m_pMethods->removeRow(nRow);
    // As with members, the row goes first and the copy's entry is then found by the unchanged
    // index.
    m_pEdited->GetMethods().Remove(&EditedMethod(nRow));
    SelectGridRow(m_pMethods, std::min(nRow, m_pMethods->rowCount() - 1));
    UpdateButtons();
}

void CClassDlg::OnEditMember() {
    const int nRow = SelectedGridRow(m_pMembers);
    if (m_bReadOnly || nRow < 0)
        return;
    CMemberVariable& m = EditedMember(nRow);
    CStringDlg dlg(this);
    // The description goes straight into the copy and lasts only if the class dialog is confirmed
    // too. No grid text is needed for it, so WriteBackRows is not called.
    dlg.m_strText = m.GetDescription();
    if (dlg.exec() == QDialog::Accepted)
        m.SetDescription(dlg.m_strText);
}

void CClassDlg::OnEditMethod() {
    const int nRow = SelectedGridRow(m_pMethods);
    if (nRow < 0)
        return;
    // The parameter dialog gets the copied class and method, so names and types changed in the
    // grids have to be in them first. It is given the copy's own parameter list; as no grid column
    // shows parameters, no row is refilled afterwards.
    WriteBackRows();
    CMethod& m = EditedMethod(nRow);
    CParamsDlg dlg(m_pEdited.get(), &m, &m.GetParams(), m_pTypes, this);
    dlg.m_bReadOnly = m_bReadOnly;
    dlg.exec();
}

void CClassDlg::OnJavaNameDone() {
    const CString javaName = FromDisplay(m_pJavaName->text());
    // Proposes a name only while the field is empty, so a name already entered is not replaced:
    // a.b.Foo fills in Foo.
    if (m_pName->text().isEmpty())
        m_pName->setText(ToDisplay(ClassNameFromJavaName(javaName)));
    // Without a catalog the test is skipped here, whereas accept() needs m_pCatalog to be set.
    if (m_pCatalog && IsPackageChangeRefused(javaName, *m_pClass, *m_pCatalog, *m_pTypes)) {
        AfxMessageBox(kPackageChangeMessage, MB_ICONERROR);
        // Stored, the name would move the class onto another class's id while
        // the project refers to it: the current name comes back.
        m_pJavaName->setText(ToDisplay(m_pClass->GetJavaName()));
    }
}

bool CClassDlg::eventFilter(QObject* pObject, QEvent* pEvent) {
    // Waits for InitDialog, as the fields and m_bReadOnly mean nothing before it.
    if (pObject == m_pJavaName && pEvent->type() == QEvent::FocusOut && m_bInitialised && !m_bReadOnly)
        OnJavaNameDone();
    // The event is passed on, not consumed, because the edit needs its own focus-out handling.
    return QDialog::eventFilter(pObject, pEvent);
}

// Checks run in the order names, package, members, methods. The first failure shows its message,
// points at the field or row, and returns with the dialog open and m_pClass unchanged. The m_str
// fields are set before the checks, so they hold the typed text even after a refusal.
void CClassDlg::accept() {
    const CTypedTextCheck check;
    InitDialog();
    m_strName = FromDisplay(m_pName->text());
    m_strJavaName = FromDisplay(m_pJavaName->text());
    m_strDescription = DescriptionFromEdit(FromDisplay(m_pDescription->toPlainText()));
    WriteBackRows();

    CString message;
    // Passing m_pClass lets the class keep its own name. The last argument is false, so editing
    // never offers to overwrite another class.
    if (!::ValidateClassName(m_strName, m_pClass, *m_pCatalog, *m_pTypes, message, false, false)) {
        AfxMessageBox(message);
        m_pName->setFocus();
        return;
    }
    // A Java name held by another existing class is already refused here. What passes and still
    // has a foreign id is a deleted class's name, and that is the case the package test below
    // catches.
    if (!::ValidateClassName(m_strJavaName, m_pClass, *m_pCatalog, *m_pTypes, message, true, false)) {
        AfxMessageBox(message);
        m_pJavaName->setFocus();
        return;
    }
    // Enter skips leaving the Java name edit, so the package is tested again here.
    if (IsPackageChangeRefused(m_strJavaName, *m_pClass, *m_pCatalog, *m_pTypes)) {
        AfxMessageBox(kPackageChangeMessage, MB_ICONERROR);
        m_pJavaName->setFocus();
        return;
    }
    std::vector<const CMemberVariable*> members;
    for (int i = 0; i < m_pEdited->GetMembers().GetSize(); ++i)
        members.push_back(&EditedMember(i));
    int nIndex = -1;
    // The vector was built in row order, so nIndex is also the grid row to select. The other grid
    // is cleared first so that only the failing row is marked.
    if (!::ValidateMemberVariables(members, message, nIndex)) {
        AfxMessageBox(message);
        SelectGridRow(m_pMethods, -1);
        SelectGridRow(m_pMembers, nIndex);
        return;
    }
    std::vector<const CMethod*> methods;
    for (int i = 0; i < m_pEdited->GetMethods().GetCount(); ++i)
        methods.push_back(&EditedMethod(i));
    if (!::ValidateMethods(methods, message, nIndex)) {
        AfxMessageBox(message);
        SelectGridRow(m_pMembers, -1);
        SelectGridRow(m_pMethods, nIndex);
        return;
    }
    // The rows are already in the copy; the names and description come from plain edits and are
    // added only now that everything has passed.
    m_pEdited->SetName(m_strName);
    m_pEdited->SetJavaName(m_strJavaName);
    m_pEdited->m_strDescription = m_strDescription;
    // The one place where the real class is changed. m_bChanged is set only when ApplyEdit returns
    // true, so the caller can tell a plain OK from an actual edit.
    if (m_pClass->ApplyEdit(*m_pEdited))
        m_bChanged = true;
    QDialog::accept();
}

CClassNameDlg::CClassNameDlg(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle("New Class");
    auto* pLayout = new QGridLayout(this);
    // The Java name comes first, here and in the tab order, so that leaving it can fill in the
    // class name below.
    m_pJavaName = new QLineEdit(this);
    pLayout->addWidget(BuddyLabel("Fully-Qualified Java Class Name:", m_pJavaName, this), 0, 0);
    m_pJavaName->setObjectName("javaName");
    m_pJavaName->setMaxLength(249);
    m_pJavaName->installEventFilter(this);
    pLayout->addWidget(m_pJavaName, 0, 1);
    m_pName = new QLineEdit(this);
    pLayout->addWidget(BuddyLabel("Orvalent Class Name:", m_pName, this), 1, 0);
    m_pName->setObjectName("name");
    m_pName->setMaxLength(249);
    pLayout->addWidget(m_pName, 1, 1);
    QPushButton* pOk = nullptr;
    QPushButton* pCancel = nullptr;
    pLayout->addLayout(CreateOkCancelRow(this, pOk, pCancel), 2, 0, 1, 2);
    pOk->setDefault(true);   // no cell edit to end here: Enter confirms
    connect(pOk, &QPushButton::clicked, this, &CClassNameDlg::accept);
    connect(pCancel, &QPushButton::clicked, this, &CClassNameDlg::reject);
}

// Only the proposal is made here. The package test of CClassDlg does not apply, as there is no
// class yet that could be in use.
void CClassNameDlg::OnJavaNameDone() {
    if (m_pName->text().isEmpty())
        m_pName->setText(ToDisplay(ClassNameFromJavaName(FromDisplay(m_pJavaName->text()))));
}

bool CClassNameDlg::eventFilter(QObject* pObject, QEvent* pEvent) {
    if (pObject == m_pJavaName && pEvent->type() == QEvent::FocusOut)
        OnJavaNameDone();
    return QDialog::eventFilter(pObject, pEvent);
}

void CClassNameDlg::accept() {
    const CTypedTextCheck check;
    m_strJavaName = FromDisplay(m_pJavaName->text());
    m_strName = FromDisplay(m_pName->text());
    CString message;
    // With null for the class, a name held by any type already in the catalog is refused, since
    // there is no own name to keep.
    if (!::ValidateClassName(m_strName, nullptr, *m_pCatalog, *m_pTypes, message, false, false)) {
        AfxMessageBox(message);
        m_pName->setFocus();
        return;
    }
    if (!::ValidateClassName(m_strJavaName, nullptr, *m_pCatalog, *m_pTypes, message, true, false)) {
        AfxMessageBox(message);
        m_pJavaName->setFocus();
        return;
    }
    QDialog::accept();
}

CImportClass::CImportClass(QWidget* pParent, const CString& classNames, const CString& classPath)
    : QDialog(pParent), m_strClassName(classNames), m_strClassPath(classPath) {
    setWindowTitle("Import Java Class");
    auto* pLayout = new QGridLayout(this);
    // The path is converted with the local 8-bit encoding here and in accept(), while class names
    // go through ToDisplay and FromDisplay. Mixing the two pairs would damage non-ASCII
    // characters.
    m_pClassPath = new QLineEdit(QString::fromLocal8Bit(m_strClassPath.GetString()), this);
    pLayout->addWidget(BuddyLabel("Java classpath:", m_pClassPath, this), 0, 0);
    m_pClassPath->setObjectName("classPath");
    m_pClassPath->setMaxLength(511);
    pLayout->addWidget(m_pClassPath, 0, 1);
    auto* pBrowse = CreateGridButton(this, "...", "browse");
    // Three dots tell a screen reader nothing, so the button gets a spoken name.
    pBrowse->setAccessibleName("Browse for the Java classpath");
    pLayout->addWidget(pBrowse, 0, 2);
    m_pClassName = new QLineEdit(ToDisplay(m_strClassName), this);
    pLayout->addWidget(BuddyLabel("Fully-specified Java class name:", m_pClassName, this), 1, 0);
    m_pClassName->setObjectName("className");
    pLayout->addWidget(m_pClassName, 1, 1, 1, 2);
    QPushButton* pOk = nullptr;
    QPushButton* pCancel = nullptr;
    pLayout->addLayout(CreateOkCancelRow(this, pOk, pCancel), 2, 0, 1, 3);
    pOk->setDefault(true);   // no cell edit to end here: Enter confirms
    connect(pOk, &QPushButton::clicked, this, &CImportClass::accept);
    connect(pCancel, &QPushButton::clicked, this, &CImportClass::reject);
    connect(pBrowse, &QPushButton::clicked, this, &CImportClass::OnBrowseClasspath);
}

void CImportClass::OnBrowseClasspath() {
    const QString folder = QFileDialog::getExistingDirectory(this, "Select Java classpath",
                                                             QString::fromLocal8Bit(m_strProjectFolder.GetString()));
    // Cancelling the folder dialog returns an empty string, and the current path is kept.
    if (folder.isEmpty())
        return;
    m_pClassPath->setText(folder);
    m_strClassPath = CString(folder.toLocal8Bit().toStdString());
}

void CImportClass::accept() {
    const CTypedTextCheck check;
    // Nothing is checked here: either text may be empty, and judging it is left to the caller.
    // Both are read from the edits again, so a path changed by hand after browsing counts.
    m_strClassName = FromDisplay(m_pClassName->text());
    // A path is not a stored text: it keeps the file system's encoding.
    m_strClassPath = CString(m_pClassPath->text().left(511).toLocal8Bit().toStdString());
    QDialog::accept();
}
