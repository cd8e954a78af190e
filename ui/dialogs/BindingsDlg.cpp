/*
 * Edits a copy of a binding list in a two-column grid, variable and expression. Grid rows count
 * from 1, with 0 for the header, while the list counts from 0, so the code keeps converting
 * between the two. OnInitDialog fills the rows when the dialog is first shown; after that each
 * command changes the copy first, then redraws the rows concerned with FillRow and ends in
 * SelectRow, which also sets the Edit and Delete buttons. OnOK compares the copy with the caller's
 * list, which therefore has to live as long as the dialog.
 */
#include "ui/dialogs/BindingsDlg.h"

#include "ui/dialogs/ExprDlg.h"
#include "ui/dialogs/RowGrid.h"
#include "ui/dialogs/RowListLogic.h"

#include "platform/qt/QtText.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Between Down and OK.
constexpr int kSideGap = 40;
// Shared by every opening for the run of the program; empty until the first close.
QSize s_rememberedSize;
}  // namespace

CBindingsDlg::CBindingsDlg(const CBindings& bindings, int nSel, QWidget* pParent)
    : QDialog(pParent), m_pBindings(std::make_unique<CBindings>(bindings)), m_nSel(nSel), m_pSource(&bindings) {
    setWindowTitle("Edit Bindings");
    setMinimumSize(375, 250);
    auto* pGroup = new QGroupBox("Bindings", this);
    m_pGrid = CreateRowGrid(pGroup, this);
    m_pGrid->setAccessibleName("Bindings");

    m_pInsert = new QPushButton("&Insert", pGroup);
    m_pDelete = new QPushButton("&Delete", pGroup);
    m_pEdit = new QPushButton("&Edit", this);
    m_pUp = new QPushButton("&Up", this);
    m_pDown = new QPushButton("Dow&n", this);
    m_pOk = new QPushButton("OK", this);
    auto* pCancel = new QPushButton("Cancel", this);
    // With auto-default off on the others, Enter presses OK whichever button has the focus.
    for (QPushButton* p : {m_pInsert, m_pDelete, m_pEdit, m_pUp, m_pDown, pCancel})
        p->setAutoDefault(false);
    m_pOk->setDefault(true);

    // Edit keeps the centre of the dialog (resizeEvent places it), level with Insert.
    auto* pRowButtons = new QHBoxLayout;
    pRowButtons->addWidget(m_pInsert);
    pRowButtons->addWidget(m_pDelete);
    pRowButtons->addStretch();
    auto* pGroupLayout = new QVBoxLayout(pGroup);
    pGroupLayout->addWidget(m_pGrid);
    pGroupLayout->addLayout(pRowButtons);
    // Up, Down, OK and Cancel keep their places from the bottom right corner.
    auto* pSide = new QVBoxLayout;
    pSide->addStretch();
    pSide->addWidget(m_pUp);
    pSide->addWidget(m_pDown);
    pSide->addSpacing(kSideGap);
    pSide->addWidget(m_pOk);
    pSide->addWidget(pCancel);
    auto* pMain = new QHBoxLayout(this);
    pMain->addWidget(pGroup, 1);
    pMain->addLayout(pSide);

    connect(m_pInsert, &QPushButton::clicked, this, [this] { OnInsert(); });
    connect(m_pEdit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(m_pDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_pUp, &QPushButton::clicked, this, [this] { OnUp(); });
    connect(m_pDown, &QPushButton::clicked, this, [this] { OnDown(); });
    connect(m_pOk, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(pCancel, &QPushButton::clicked, this, [this] { reject(); });
    // Reached on OK as well as on Cancel; RememberSize may run again from closeEvent, which just
    // stores the same size twice.
    connect(this, &QDialog::finished, this, [this] { RememberSize(); });
}

CBindingsDlg::~CBindingsDlg() = default;

QPushButton* CBindingsDlg::GetButton(int nId) const {
    switch (nId) {
    case 1: return m_pOk;
    case 1007: return m_pInsert;
    case 1008: return m_pEdit;
    case 1009: return m_pDelete;
    case 1010: return m_pUp;
    case 1011: return m_pDown;
    default: return nullptr;
    }
}

void CBindingsDlg::OnInitDialog() {
    if (m_bInitialized)
        return;
    m_bInitialized = true;
    // The rows must exist before FillRow, because setItem places nothing beyond the row count.
    m_pGrid->setRowCount(m_pBindings->GetSize());
    for (int nRow = 1; nRow <= m_pBindings->GetSize(); ++nRow)
        FillRow(nRow);
    SelectRow(InitialRow(m_nSel, m_pBindings->GetSize()));
    // Edit stays out of this list, since a read-only binding can still be opened for viewing;
    // SelectRow decides its state.
    if (m_bReadOnly) {
        m_pInsert->setEnabled(false);
        m_pDelete->setEnabled(false);
        m_pUp->setEnabled(false);
        m_pDown->setEnabled(false);
        setWindowTitle(windowTitle() + " (Read-Only)");
    }
    resize(s_rememberedSize.isValid() ? s_rememberedSize : sizeHint() + QSize(40, 40));
    // Centred, then raised a little so the expression dialog opened from here
    // does not cover the grid.
    QRect area = parentWidget() ? parentWidget()->window()->geometry()
                                : (screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768));
    // On the 1024 x 768 fallback the centre is (511, 383), so a 400 x 300 dialog goes to x = 511 -
    // 200 = 311 and y = 383 - 150 - 30 = 203.
    move(area.center().x() - width() / 2, area.center().y() - height() / 2 - 30);
    m_bModified = false;
}

void CBindingsDlg::showEvent(QShowEvent* pEvent) {
    OnInitDialog();
    QDialog::showEvent(pEvent);
}

// Places the Edit button by hand, as it belongs to no layout, and shares the grid's width between
// the columns.
void CBindingsDlg::resizeEvent(QResizeEvent* pEvent) {
    QDialog::resizeEvent(pEvent);
    const QPoint insert = m_pInsert->mapTo(this, QPoint(0, 0));
    m_pEdit->resize(m_pEdit->sizeHint().expandedTo(QSize(m_pEdit->width(), m_pInsert->height())));
    // Never over Delete while the dialog is too narrow to centre it.
    const int nPastDelete = m_pDelete->mapTo(this, QPoint(m_pDelete->width(), 0)).x() + 6;
    // With an 80-pixel Edit and Delete ending at 180, a 500-pixel dialog gives max(208, 186) =
    // 208, while one of 375 gives max(145, 186) = 186.
    m_pEdit->move(std::max(width() / 2 - m_pEdit->width() / 2 - 2, nPastDelete), insert.y());
    const int nWidth = m_pGrid->width();
    // One third and two thirds, less 11 each: a 300-pixel grid gets 89 and 189, leaving 22 pixels
    // free.
    m_pGrid->setColumnWidth(0, nWidth / 3 - 11);
    m_pGrid->setColumnWidth(1, 2 * nWidth / 3 - 11);
}

void CBindingsDlg::closeEvent(QCloseEvent* pEvent) {
    RememberSize();
    QDialog::closeEvent(pEvent);
}

void CBindingsDlg::RememberSize() {
    // A dialog that was never set up has no size worth keeping for the next opening.
    if (m_bInitialized)
        s_rememberedSize = size();
}

// A click selects its row here, and a double click on a binding row also opens it. Events that
// ClickedGridRow does not report go on to QDialog.
bool CBindingsDlg::eventFilter(QObject* pWatched, QEvent* pEvent) {
    const std::optional<int> nClicked = ClickedGridRow(*m_pGrid, pWatched, pEvent);
    if (!nClicked)
        return QDialog::eventFilter(pWatched, pEvent);
    SelectRow(*nClicked);
    if (*nClicked > 0 && pEvent->type() == QEvent::MouseButtonDblClick)
        OnEdit();
    return true;   // the grid never handles clicks on rows itself
}

int CBindingsDlg::GetSelectedRow() const { return GetSelectedGridRow(*m_pGrid); }

void CBindingsDlg::SelectRow(int nRow) {
    // Goes on with the row SelectGridRow returns, not the one asked for, so the buttons match what
    // is selected.
    nRow = SelectGridRow(*m_pGrid, nRow);
    if (nRow > 0)
        m_pGrid->scrollToItem(m_pGrid->item(nRow - 1, 0));
    const CRowButtons buttons = RowButtonsFor(nRow, m_bReadOnly);
    m_pEdit->setEnabled(buttons.bEdit);
    m_pDelete->setEnabled(buttons.bDelete);
}

// Puts the two texts of one binding into its row, given by grid number: row 1 shows entry 0. It
// replaces the items, so it serves new and changed rows alike.
void CBindingsDlg::FillRow(int nRow) {
    const CBinding* pBinding = m_pBindings->GetAt(nRow - 1);
    if (!pBinding)
        return;
    m_pGrid->setItem(nRow - 1, 0, new QTableWidgetItem(ToDisplay(pBinding->GetVariableText(true))));
    m_pGrid->setItem(nRow - 1, 1, new QTableWidgetItem(ToDisplay(pBinding->GetExpression())));
}

bool CBindingsDlg::RunExprDialog(CExprDlg& dlg) {
    // Set before either way of running the dialog, so a hook in m_runExprDialog finds the canvas
    // in place too.
    dlg.m_pCanvas = m_pCanvas;
    if (m_runExprDialog)
        return m_runExprDialog(dlg);
    return dlg.exec() == QDialog::Accepted;
}

// Adds at the end, wherever the selection is: with three bindings the new one becomes entry 3,
// shown in row 4. Cancel leaves list and grid untouched.
void CBindingsDlg::OnInsert() {
    if (m_bReadOnly)
        return;
    CExprDlg dlg(CBinding(), m_pBindings.get(), this);
    if (!RunExprDialog(dlg))
        return;
    m_pBindings->Add(dlg.GetBinding());
    const int nRow = m_pBindings->GetSize();
    m_pGrid->setRowCount(nRow);
    FillRow(nRow);
    SelectRow(nRow);
}

void CBindingsDlg::OnEdit() {
    const int nRow = GetSelectedRow();
    CBinding* pBinding = m_pBindings->GetAt(nRow - 1);
    if (!pBinding)
        return;
    CExprDlg dlg(*pBinding, nullptr, this);
    dlg.m_bReadOnly = m_bReadOnly;
    // In read-only mode the dialog merely shows the binding, and its result is dropped even after
    // OK.
    if (!RunExprDialog(dlg) || m_bReadOnly)
        return;
    *pBinding = dlg.GetBinding();
    FillRow(nRow);
    SelectRow(nRow);
}

void CBindingsDlg::OnDelete() {
    const int nRow = GetSelectedRow();
    if (m_bReadOnly || nRow < 1 || nRow > m_pBindings->GetSize())
        return;
    // One more than the bindings, for the header row: three bindings give 4. It has to be taken
    // before RemoveAt shortens the list.
    const int nRowsBefore = m_pBindings->GetSize() + 1;
    m_pBindings->RemoveAt(nRow - 1);
    m_pGrid->removeRow(nRow - 1);
    SelectRow(RowAfterDelete(nRow, nRowsBefore));
}

// The swap positions are list entries from 0, while FillRow and SelectRow want grid rows from 1;
// nNewRow is already a grid row. A move that was not possible arrives with bDone false and changes
// nothing.
void CBindingsDlg::ApplyMove(const CRowMove& move) {
    if (m_bReadOnly || !move.bDone)
        return;
    m_pBindings->Swap(move.nSwapA, move.nSwapB);
    FillRow(move.nSwapA + 1);
    FillRow(move.nSwapB + 1);
    SelectRow(move.nNewRow);
}

void CBindingsDlg::OnUp() { ApplyMove(MoveRowUp(GetSelectedRow(), m_pBindings->GetSize())); }

void CBindingsDlg::OnDown() { ApplyMove(MoveRowDown(GetSelectedRow(), m_pBindings->GetSize())); }

void CBindingsDlg::OnOK() {
    const int nRow = GetSelectedRow();
    // Back to a list index: row 3 becomes 2, and the header or no selection becomes -1.
    m_nSel = nRow > 0 ? nRow - 1 : -1;
    // Compares contents, so a change that was undone by hand counts as no change.
    m_bModified = *m_pSource != *m_pBindings;
    // Named with its class, because this class's own accept calls OnOK and would recurse.
    QDialog::accept();
}
