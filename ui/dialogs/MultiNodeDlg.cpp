/*
 * Edits a list of calls and bindings in a two-column grid, with the kind or variable on the left
 * and the call or expression on the right. The work is done on a copy; the caller's list is kept
 * by pointer for the comparison in OnOK and must outlive the dialog. A change goes to the copy
 * first, then to the grid rows concerned, and ends with a selection that updates the buttons. Rows
 * are counted from 1 here, so list and grid indexes are one less. The catalog and the read-only
 * flag have to be set before the first show, which fills the grid.
 */
#include "ui/dialogs/MultiNodeDlg.h"

#include "ui/dialogs/ExprDlg.h"
#include "ui/dialogs/RowGrid.h"
#include "ui/dialogs/RowListLogic.h"

#include "model/decl/Catalog.h"
#include "model/decl/CheckingContext.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <utility>

// Takes the text before the first parenthesis, or all of it when there is none, and trims it: "
// Open (door)" gives "Open".
CString CallName(const CString& strCall) {
    const int n = strCall.Find('(');
    CString name = n >= 0 ? strCall.Left(n) : strCall;
    name.TrimLeft();
    name.TrimRight();
    return name;
}

CString MultiEntryKindText(const CMultiEntry& entry, CCatalog* pCatalog) {
    if (entry.IsBinding())
        return entry.m_pBinding->GetVariableText(false);
    // Only the name decides, not the arguments. Without a catalog each call counts as an action.
    // OnDoubleClickRow and OnEdit compare against the exact text "(Behavior)", so change it in all
    // these places together.
    if (pCatalog && pCatalog->GetBehaviorList().FindByName(CallName(entry.m_strName)))
        return "(Behavior)";
    return "(Action)";
}

CMultiNodeDlg::CMultiNodeDlg(const CMultiEntries& entries, QWidget* pParent)
    : QDialog(pParent), m_pEntries(std::make_unique<CMultiEntries>(entries)), m_pSource(&entries) {
    setWindowTitle("Edit Compound Action");
    m_pGrid = CreateRowGrid(this, this);
    m_pGrid->setAccessibleName("Actions of the compound action");
    m_pGrid->setFixedSize(420, 220);
    // The columns get 130 and 270 pixels, which leaves 20 of the grid's 420 free.
    m_pGrid->setColumnWidth(0, 420 / 3 - 10);
    m_pGrid->setColumnWidth(1, 2 * 420 / 3 - 10);

    m_pNewAction = new QPushButton("New &Action", this);
    m_pNewBinding = new QPushButton("New &Binding", this);
    m_pEdit = new QPushButton("&Edit", this);
    m_pDelete = new QPushButton("&Delete", this);
    m_pUp = new QPushButton("&Up", this);
    m_pDown = new QPushButton("D&own", this);
    auto* pOk = new QPushButton("OK", this);
    auto* pCancel = new QPushButton("Cancel", this);
    // An auto-default button takes over Enter when it has the focus, so Enter could press Delete
    // instead of OK.
    for (QPushButton* p : {m_pNewAction, m_pNewBinding, m_pEdit, m_pDelete, m_pUp, m_pDown, pCancel})
        p->setAutoDefault(false);
    pOk->setDefault(true);

    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(new QLabel("Expressions:", this), 0, 0);
    // The grid spans eight layout rows, matching the eight buttons beside it.
    pLayout->addWidget(m_pGrid, 1, 0, 8, 1);
    pLayout->addWidget(m_pNewAction, 1, 1);
    pLayout->addWidget(m_pNewBinding, 2, 1);
    pLayout->addWidget(m_pEdit, 3, 1);
    pLayout->addWidget(m_pDelete, 4, 1);
    pLayout->addWidget(m_pUp, 5, 1);
    pLayout->addWidget(m_pDown, 6, 1);
    pLayout->addWidget(pOk, 7, 1);
    pLayout->addWidget(pCancel, 8, 1);
    // The window keeps the size its layout asks for and cannot be resized by the user.
    pLayout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_pNewAction, &QPushButton::clicked, this, [this] { OnNewAction(); });
    connect(m_pNewBinding, &QPushButton::clicked, this, [this] { OnNewBinding(); });
    connect(m_pEdit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(m_pDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_pUp, &QPushButton::clicked, this, [this] { OnUp(); });
    connect(m_pDown, &QPushButton::clicked, this, [this] { OnDown(); });
    connect(pOk, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(pCancel, &QPushButton::clicked, this, [this] { reject(); });
}

CMultiNodeDlg::~CMultiNodeDlg() = default;

// OK and Cancel have no number here; they and unknown numbers give null.
QPushButton* CMultiNodeDlg::GetButton(int nId) const {
    switch (nId) {
    case 1093: return m_pNewAction;
    case 1094: return m_pNewBinding;
    case 1008: return m_pEdit;
    case 1009: return m_pDelete;
    case 1010: return m_pUp;
    case 1011: return m_pDown;
    default: return nullptr;
    }
}

void CMultiNodeDlg::OnInitDialog() {
    // showEvent comes with each show. Running again would refill the grid and lose the selection.
    if (m_bInitialized)
        return;
    m_bInitialized = true;
    // This must come before the rows are filled, since the catalog decides which calls are shown
    // as behaviours.
    if (!m_pCatalog)
        m_pCatalog = GetCurrentCatalog();
    m_pGrid->setRowCount(m_pEntries->GetSize());
    for (int nRow = 1; nRow <= m_pEntries->GetSize(); ++nRow)
        FillRow(nRow);
    SelectRow(-1);
    if (m_bReadOnly) {
        // Edit is not in this list: OnEdit passes the read-only state on to the expression dialog
        // and ignores its result.
        for (QPushButton* p : {m_pNewAction, m_pNewBinding, m_pDelete, m_pUp, m_pDown})
            p->setEnabled(false);
        setWindowTitle(windowTitle() + " (Read-Only)");
    }
    m_bModified = false;
}

void CMultiNodeDlg::showEvent(QShowEvent* pEvent) {
    OnInitDialog();
    QDialog::showEvent(pEvent);
}

bool CMultiNodeDlg::eventFilter(QObject* pWatched, QEvent* pEvent) {
    const std::optional<int> nClicked = ClickedGridRow(*m_pGrid, pWatched, pEvent);
    if (!nClicked)
        return QDialog::eventFilter(pWatched, pEvent);
    // A click that is not on a row still passes through here, so it changes the selection, but it
    // opens nothing.
    SelectRow(*nClicked);
    if (*nClicked > 0 && pEvent->type() == QEvent::MouseButtonDblClick) {
        const auto* pMouse = static_cast<const QMouseEvent*>(pEvent);
        OnDoubleClickRow(*nClicked, (pMouse->modifiers() & Qt::ControlModifier) != 0);
    }
    // The event ends here, so the grid does not apply its own selection or editing to the same
    // click.
    return true;
}

// A plain double click on a behaviour closes the dialog as cancelled, dropping the edits made so
// far, and leaves the row's text in m_strOpenBehavior for the caller. With Control held, or on
// another kind of row, the entry is edited instead.
void CMultiNodeDlg::OnDoubleClickRow(int nRow, bool bControl) {
    SelectRow(nRow);
    const QTableWidgetItem* pKind = m_pGrid->item(nRow - 1, 0);
    if (!pKind)
        return;
    if (pKind->text() != "(Behavior)" || bControl) {
        OnEdit();
        return;
    }
    // This is the whole cell text, arguments included. FillRow sets both columns together, so this
    // item exists when the first one does.
    m_strOpenBehavior = FromDisplay(m_pGrid->item(nRow - 1, 1)->text());
    // Closed from the event loop, like Cancel, once the click is handled.
    QTimer::singleShot(0, this, [this] { reject(); });
}

int CMultiNodeDlg::GetSelectedRow() const { return GetSelectedGridRow(*m_pGrid); }

void CMultiNodeDlg::SelectRow(int nRow) {
    // The buttons follow the row the grid helper returns, not the one asked for. Up and Down are
    // not touched here, because ApplyMove ignores a move that cannot be made.
    nRow = SelectGridRow(*m_pGrid, nRow);
    const CRowButtons buttons = RowButtonsFor(nRow, m_bReadOnly);
    m_pEdit->setEnabled(buttons.bEdit);
    m_pDelete->setEnabled(buttons.bDelete);
}

void CMultiNodeDlg::FillRow(int nRow) {
    const CMultiEntry* pEntry = m_pEntries->GetAt(nRow - 1);
    if (!pEntry)
        return;
    // setItem deletes the item it replaces, so a row can be filled repeatedly, but item pointers
    // taken earlier become invalid.
    m_pGrid->setItem(nRow - 1, 0, new QTableWidgetItem(ToDisplay(MultiEntryKindText(*pEntry, m_pCatalog))));
    const CString text = pEntry->IsBinding() ? pEntry->m_pBinding->GetExpression() : pEntry->m_strName;
    m_pGrid->setItem(nRow - 1, 1, new QTableWidgetItem(ToDisplay(text)));
}

bool CMultiNodeDlg::RunExprDialog(CExprDlg& dlg) {
    dlg.m_pCanvas = m_pCanvas;
    // When set, this function replaces the modal run, and its result stands for OK or Cancel.
    if (m_runExprDialog)
        return m_runExprDialog(dlg);
    return dlg.exec() == QDialog::Accepted;
}

void CMultiNodeDlg::AppendRowAndSelect() {
    // The entry must already be in the list, because the new size is its row number: with a fourth
    // entry added, row 4 is filled and selected.
    const int nRow = m_pEntries->GetSize();
    m_pGrid->setRowCount(nRow);
    FillRow(nRow);
    SelectRow(nRow);
}

void CMultiNodeDlg::OnNewAction() {
    // Checked here as well as through the disabled button, so a direct call cannot change the list
    // either.
    if (m_bReadOnly)
        return;
    CExprDlg dlg(CString(), false, this);
    if (!RunExprDialog(dlg))
        return;
    m_pEntries->Add(std::make_unique<CMultiEntry>(dlg.GetExpression()));
    AppendRowAndSelect();
}

void CMultiNodeDlg::OnNewBinding() {
    if (m_bReadOnly)
        return;
    CExprDlg dlg(CBinding(), nullptr, this);
    // The entry is created only after OK, so cancelling leaves list and grid as they were.
    if (!RunExprDialog(dlg))
        return;
    m_pEntries->Add(std::make_unique<CMultiEntry>(dlg.GetBinding()));
    AppendRowAndSelect();
}

void CMultiNodeDlg::OnEdit() {
    const int nRow = GetSelectedRow();
    CMultiEntry* pEntry = m_pEntries->GetAt(nRow - 1);
    if (!pEntry)
        return;
    if (pEntry->IsBinding()) {
        CExprDlg dlg(*pEntry->m_pBinding, nullptr, this);
        // A read-only compound action must not change through its bindings either.
        dlg.m_bReadOnly = m_bReadOnly;
        if (RunExprDialog(dlg) && !m_bReadOnly)
            *pEntry->m_pBinding = dlg.GetBinding();
    } else {
        CExprDlg dlg(pEntry->m_strName, false, this);
        // The kind is read back from the grid, so the first column has to be up to date before an
        // edit.
        dlg.m_bIsBehavior = m_pGrid->item(nRow - 1, 0)->text() == "(Behavior)";
        dlg.m_bReadOnly = m_bReadOnly;
        if (RunExprDialog(dlg) && !m_bReadOnly)
            pEntry->m_strName = dlg.GetExpression();
    }
    // A new name can also change the kind, for example from "(Action)" to "(Behavior)", so both
    // columns are refilled.
    FillRow(nRow);
    SelectRow(nRow);
}

void CMultiNodeDlg::ApplyMove(const CRowMove& move) {
    if (m_bReadOnly || !move.bDone)
        return;
    // The swap fields are list indexes counted from 0, while nNewRow is a row counted from 1:
    // swapping indexes 1 and 2 refills rows 2 and 3.
    std::swap(m_pEntries->m_entries[size_t(move.nSwapA)], m_pEntries->m_entries[size_t(move.nSwapB)]);
    FillRow(move.nSwapA + 1);
    FillRow(move.nSwapB + 1);
    SelectRow(move.nNewRow);
}

void CMultiNodeDlg::OnDelete() {
    const int nRow = GetSelectedRow();
    if (m_bReadOnly || nRow < 1 || nRow > m_pEntries->GetSize())
        return;
    // Taken before the erase and one more than the number of entries: 5 when there are 4.
    const int nRowsBefore = m_pEntries->GetSize() + 1;
    m_pEntries->m_entries.erase(m_pEntries->m_entries.begin() + (nRow - 1));
    // List and grid must lose the same index, or later rows would stand for the wrong entries.
    m_pGrid->removeRow(nRow - 1);
    SelectRow(RowAfterDelete(nRow, nRowsBefore));
}

// The row logic only works out the move from the selected row and the entry count; ApplyMove
// carries it out.
void CMultiNodeDlg::OnUp() { ApplyMove(MoveRowUp(GetSelectedRow(), m_pEntries->GetSize())); }

void CMultiNodeDlg::OnDown() { ApplyMove(MoveRowDown(GetSelectedRow(), m_pEntries->GetSize())); }

void CMultiNodeDlg::OnOK() {
    // Read-only: whatever happened in the grid is not a change to apply.
    m_bModified = !m_bReadOnly && m_pSource->Differs(*m_pEntries);
    QDialog::accept();
}
