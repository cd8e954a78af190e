/*
 * Edits a method's parameters and description on private copies, so that Cancel leaves the method
 * as it was. InitDialog copies the parameters into m_rows and shows each in the grid row of the
 * same index; insert, delete and move must keep that pairing. Text typed in the grid reaches the
 * copies only through WriteBackRows, so moves and OK call it before they use m_rows. OK then
 * validates the copies and replaces the caller's list only when it differs.
 */
#include "ui/dialogs/ParamsDlg.h"

#include "model/decl/TypeManager.h"
#include "model/decl/UserType.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtText.h"
#include "ui/dialogs/ClassChecks.h"
#include "ui/dialogs/DialogLabels.h"
#include "ui/dialogs/GridCells.h"
#include "ui/dialogs/VariableChecks.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The position is the direction value of CParam: 0 shows as "in", 2 as "in/out". FillRow and
// WriteBackRows both rely on it, so a new order here would change what the stored numbers mean.
const char* const kDirections[3] = {"in", "out", "in/out"};
}

// Builds only the widgets and their connections. Rows and the read-only state wait for InitDialog,
// because m_bReadOnly is set after construction. The pointers passed in are used until OK and are
// not owned.
CParamsDlg::CParamsDlg(CClass* pClass, CMethod* pMethod, CVariables<CParam>* pParams, const CTypeManager* pTypes,
                       QWidget* pParent)
    : QDialog(pParent), m_pClass(pClass), m_pMethod(pMethod), m_pParams(pParams), m_pTypes(pTypes) {
    setWindowTitle("Edit Method");
    auto* pLayout = new QGridLayout(this);
    m_pGrid = new QTableWidget(this);
    m_pGrid->setObjectName("grid");
    pLayout->addWidget(BuddyLabel("Parameters:", m_pGrid, this), 0, 0, 1, 2);
    pLayout->addWidget(m_pGrid, 1, 0);
    auto* pSide = new QVBoxLayout;
    auto makeButton = [this, pSide](const char* pszText, const char* pszName) {
        QPushButton* p = CreateGridButton(this, pszText, pszName);
        pSide->addWidget(p);
        return p;
    };
    m_pInsert = makeButton("&Insert", "insert");
    m_pDelete = makeButton("&Delete", "delete");
    m_pUp = makeButton("&Up", "up");
    m_pDown = makeButton("D&own", "down");
    pSide->addStretch(1);
    pLayout->addLayout(pSide, 1, 1);
    m_pDescription = new QPlainTextEdit(this);
    m_pDescription->setTabChangesFocus(true);   // Tab moves on; a keyboard user is never trapped
    m_pDescription->setObjectName("description");
    pLayout->addWidget(BuddyLabel("Description:", m_pDescription, this), 2, 0, 1, 2);
    m_pDescription->setMaximumHeight(90);
    pLayout->addWidget(m_pDescription, 3, 0, 1, 2);
    QPushButton* pCancel = nullptr;
    pLayout->addLayout(CreateOkCancelRow(this, m_pOk, pCancel), 4, 0, 1, 2);
    resize(560, 380);

    m_pDelegate = new CListCellDelegate(m_pGrid);
    m_pGrid->setItemDelegate(m_pDelegate);
    connect(m_pOk, &QPushButton::clicked, this, &CParamsDlg::accept);
    connect(pCancel, &QPushButton::clicked, this, &CParamsDlg::reject);
    connect(m_pInsert, &QPushButton::clicked, this, &CParamsDlg::OnInsert);
    connect(m_pDelete, &QPushButton::clicked, this, &CParamsDlg::OnDelete);
    connect(m_pUp, &QPushButton::clicked, this, &CParamsDlg::OnUp);
    connect(m_pDown, &QPushButton::clicked, this, &CParamsDlg::OnDown);
    connect(m_pGrid, &QTableWidget::itemSelectionChanged, this, &CParamsDlg::UpdateButtons);
}

CParamsDlg::~CParamsDlg() = default;

// The leading :: picks the free function; without it the call would find this method again and
// recurse without end.
bool CParamsDlg::ValidateParams(const std::vector<const CParam*>& params, CString& message, int& nIndex) {
    return ::ValidateParams(params, message, nIndex);
}

// Runs its body once: exec() and accept() both call it, and a second pass would append every
// parameter to the grid again. m_bReadOnly has to be set before the first call.
void CParamsDlg::InitDialog() {
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    SetUpGrid(m_pGrid, {"Name", "Type", "Binding", "Description"}, m_bReadOnly);
    FitGridColumns(m_pGrid, {{30, 7}, {20, 7}, {10, 6}, {40, 6}});
    QStringList types;
    if (m_pTypes)
        for (const CString& name : m_pTypes->GetParamTypeNames(true))
            types << ToDisplay(name);
    m_pDelegate->SetList(1, types);
    m_pDelegate->SetList(2, {kDirections[0], kDirections[1], kDirections[2]});
    OpenListOnClick(m_pGrid, m_pDelegate, &m_bReadOnly);

    m_pDescription->setPlainText(ToDisplay(DescriptionForEdit(m_pMethod->GetDescription())));
    // Copies, not the originals: the caller's list stays untouched until OK has validated the
    // rows.
    for (const auto& pParam : *m_pParams)
        AddRow(std::make_unique<CParam>(*pParam));
    SelectGridRow(m_pGrid, -1);
    if (m_bReadOnly) {
        setWindowTitle(windowTitle() + " (Read-Only)");
        m_pDescription->setReadOnly(true);
        m_pGrid->setEnabled(false);
        for (QPushButton* p : {m_pInsert, m_pDelete, m_pUp, m_pDown})
            p->setEnabled(false);
    }
    UpdateButtons();
}

int CParamsDlg::exec() {
    InitDialog();
    return QDialog::exec();
}

// The copy must be in m_rows before FillRow runs, since FillRow reads it at the index of the new
// grid row.
void CParamsDlg::AddRow(std::unique_ptr<CParam> pParam) {
    const int nRow = m_pGrid->rowCount();
    m_pGrid->insertRow(nRow);
    m_rows.push_back(std::move(pParam));
    FillRow(nRow);
}

void CParamsDlg::FillRow(int nRow) {
    const CParam& p = *m_rows[size_t(nRow)];
    const int nDirection = p.GetDirection();
    // A direction outside 0 to 2 shows as empty text instead of reading past kDirections, and
    // without a type manager the type cell is empty too.
    const QString texts[4] = {ToDisplay(p.GetName()), m_pTypes ? ToDisplay(m_pTypes->GetTypeName(p.GetType())) : QString(),
                              nDirection >= 0 && nDirection < 3 ? QString(kDirections[nDirection]) : QString(),
                              ToDisplay(p.GetDescription())};
    // setItem takes ownership of the new item and deletes the one it replaces, so a row can be
    // refilled after a move without leaking.
    for (int j = 0; j < 4; ++j)
        m_pGrid->setItem(nRow, j, new QTableWidgetItem(texts[j]));
}

// Carries the grid's text into the copies, row i into m_rows[i]. It comes first wherever copies
// are read or redrawn. The open cell editor is dealt with before that, because an item holds only
// text that has been committed.
void CParamsDlg::WriteBackRows() {
    CommitGridEditor(m_pGrid);
    for (int i = 0; i < m_pGrid->rowCount(); ++i) {
        CParam& p = *m_rows[size_t(i)];
        // A cell without an item reads as empty text.
        auto text = [this, i](int j) { return m_pGrid->item(i, j) ? FromDisplay(m_pGrid->item(i, j)->text()) : CString(); };
        p.SetName(text(0));
        p.SetType(m_pTypes ? m_pTypes->GetTypeId(text(1)) : kTypeUnresolved);
        const CString direction = text(2);
        // Text that matches none of the three words leaves the direction as it was, so a value
        // FillRow could only show as empty survives the round trip.
        for (int d = 0; d < 3; ++d)
            if (direction == CString(kDirections[d]))
                p.SetDirection(d);
        p.SetDescription(text(3));
    }
}

void CParamsDlg::UpdateButtons() {
    // Up and Down move the selected row: without one they have nothing to move.
    const bool bRow = !m_bReadOnly && SelectedGridRow(m_pGrid) >= 0;
    // Insert is left out because it needs no selected row; only InitDialog disables it, for
    // read-only use.
    for (QPushButton* p : {m_pDelete, m_pUp, m_pDown})
        p->setEnabled(bRow);
}

// The new parameter goes to the end whatever row is selected, and its name cell opens for typing
// at once.
void CParamsDlg::OnInsert() {
    if (m_bReadOnly)
        return;
    CommitGridEditor(m_pGrid);
    AddRow(std::make_unique<CParam>());
    const int nRow = m_pGrid->rowCount() - 1;
    SelectGridRow(m_pGrid, nRow);
    m_pGrid->editItem(m_pGrid->item(nRow, 0));
}

void CParamsDlg::OnDelete() {
    const int nRow = SelectedGridRow(m_pGrid);
    if (m_bReadOnly || nRow < 0)
        return;
    CommitGridEditor(m_pGrid);
    m_pGrid->removeRow(nRow);
    // The same index goes from the grid and from m_rows, which keeps later rows paired. Their
    // uncommitted copies need no WriteBackRows here, as their text stays in the grid and moves up
    // with them.
    m_rows.erase(m_rows.begin() + nRow);
    // The row that moved up gets selected, or the new last one: deleting row 2 of 3 leaves 2 rows,
    // so min(2, 1) selects row 1. Deleting the only row gives -1.
    SelectGridRow(m_pGrid, std::min(nRow, m_pGrid->rowCount() - 1));
    UpdateButtons();
}

// WriteBackRows has to come before the swap: FillRow redraws both rows from the copies, and typed
// text not yet stored there would be lost. Row 0 and no selection (-1) both end at the <= 0 test.
void CParamsDlg::OnUp() {
    WriteBackRows();
    const int nRow = SelectedGridRow(m_pGrid);
    if (m_bReadOnly || nRow <= 0)
        return;
    std::swap(m_rows[size_t(nRow)], m_rows[size_t(nRow - 1)]);
    FillRow(nRow);
    FillRow(nRow - 1);
    SelectGridRow(m_pGrid, nRow - 1);
}

void CParamsDlg::OnDown() {
    WriteBackRows();
    const int nRow = SelectedGridRow(m_pGrid);
    // The last row has nothing below it: with 3 rows, row 2 stops here because 2 >= 3 - 1.
    if (m_bReadOnly || nRow < 0 || nRow >= m_pGrid->rowCount() - 1)
        return;
    std::swap(m_rows[size_t(nRow)], m_rows[size_t(nRow + 1)]);
    FillRow(nRow);
    FillRow(nRow + 1);
    SelectGridRow(m_pGrid, nRow + 1);
}

void CParamsDlg::accept() {
    const CTypedTextCheck check;
    // Does nothing after exec(); it lets accept() be called directly, when the grid would
    // otherwise still be empty and OK would wipe the parameter list.
    InitDialog();
    m_strDescription = DescriptionFromEdit(FromDisplay(m_pDescription->toPlainText()));
    WriteBackRows();
    std::vector<const CParam*> params;
    for (const auto& p : m_rows)
        params.push_back(p.get());
    CString message;
    int nIndex = -1;
    // On failure the dialog stays open with m_rows and the method unchanged, and the row at fault
    // is selected.
    if (!ValidateParams(params, message, nIndex)) {
        AfxMessageBox(message);
        SelectGridRow(m_pGrid, nIndex);
        return;
    }
    CVariables<CParam> list;
    // The copies are handed over here, leaving null pointers in m_rows. No path may return to
    // editing after this point, so the vector and the grid are emptied together.
    for (auto& p : m_rows)
        list.Add(std::move(p));
    m_rows.clear();
    m_pGrid->setRowCount(0);
    // Compared first, so that OK without an edit leaves m_bChanged false.
    if (!list.IsEqual(*m_pParams)) {
        m_pParams->Assign(list);
        m_bChanged = true;
    }
    if (m_strDescription != m_pMethod->GetDescription()) {
        m_pMethod->SetDescription(m_strDescription);
        m_bChanged = true;
    }
    QDialog::accept();
}
