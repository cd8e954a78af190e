/*
 * Shows two modal dialogs as views over state objects: a grid that gives each behaviour a compile
 * target, and an editor for the list of target names. A change goes to the state first and the
 * grid is then rebuilt from it where needed, so a grid row and a state row share one index. The
 * assignment dialog lends its working list to the list editor and, after OK, applies the returned
 * renames before redrawing. RunPackagingDialog brackets the assignment dialog with the start,
 * commit and reset of the packaging edit on the project bar.
 */
#include "build_export/dialogs/PackagingDlg.h"

#include "model/canvas/Behavior.h"
#include "model/project/ProjectBar.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

// ---- CPackageListDlg ----

CPackageListDlg::CPackageListDlg(std::vector<CString>& workingList, QWidget* pParent)
    : QDialog(pParent), m_workingList(workingList), m_state(workingList) {
    setWindowTitle("Edit Package List");
    auto* pToolBar = new QToolBar(this);
    m_pInsert = pToolBar->addAction("Insert");
    m_pInsert->setToolTip("Insert");
    m_pDelete = pToolBar->addAction("Delete");
    m_pDelete->setToolTip("Delete");
    m_pGrid = new QTableWidget(0, 1, this);
    m_pGrid->setAccessibleName("Packages");   // the list has no label
    m_pGrid->horizontalHeader()->hide();
    m_pGrid->verticalHeader()->hide();
    m_pGrid->horizontalHeader()->setStretchLastSection(true);
    m_pGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(pToolBar);
    pLayout->addWidget(m_pGrid);
    pLayout->addWidget(pButtons);

    connect(pButtons, &QDialogButtonBox::accepted, this, &CPackageListDlg::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &CPackageListDlg::reject);
    connect(m_pInsert, &QAction::triggered, this, [this] { OnInsert(); });
    connect(m_pDelete, &QAction::triggered, this, [this] { OnDelete(); });
    connect(m_pGrid, &QTableWidget::cellChanged, this, [this](int nRow, int) { OnCellChanged(nRow); });
    FillGrid(m_state.GetRowCount() - 1);
}

// Rebuilds all rows from the state, since an edit or a deletion can move names to other positions.
// nSelect may be out of range, for instance -1 when the state has no rows; then no cell is made
// current.
void CPackageListDlg::FillGrid(int nSelect) {
    // setItem() emits cellChanged for the cells it fills. Without this flag OnCellChanged would
    // treat each one as a user edit and call FillGrid again from inside the loop.
    m_bFilling = true;
    m_pGrid->setRowCount(m_state.GetRowCount());
    for (int i = 0; i < m_state.GetRowCount(); ++i)
        m_pGrid->setItem(i, 0, new QTableWidgetItem(ToDisplay(m_state.GetRows()[size_t(i)].strName)));
    m_bFilling = false;
    if (nSelect >= 0 && nSelect < m_pGrid->rowCount()) {
        m_pGrid->setCurrentCell(nSelect, 0);
        m_pGrid->scrollToItem(m_pGrid->item(nSelect, 0));
    }
    m_pGrid->setFocus();
}

void CPackageListDlg::OnCellChanged(int nRow) {
    if (m_bFilling)
        return;
    // The text is copied out before FillGrid runs, because the refill replaces the grid's items
    // and deletes the old ones.
    const CString strText = FromDisplay(m_pGrid->item(nRow, 0)->text());
    const CPackageListState::EditResult result = m_state.EndEdit(nRow, strText);
    if (!result.strMessage.IsEmpty())
        AfxMessageBox(result.strMessage);
    // Refused: the old text comes back; accepted: the name in its sorted place.
    FillGrid(result.nSelected);
}

// Adds no row itself: it opens the editor on the last row, and the text typed there reaches the
// state through OnCellChanged like any other edit.
void CPackageListDlg::OnInsert() {
    const int nLast = m_pGrid->rowCount() - 1;
    m_pGrid->setCurrentCell(nLast, 0);
    m_pGrid->editItem(m_pGrid->item(nLast, 0));
}

void CPackageListDlg::OnDelete() {
    const QList<QTableWidgetItem*> selected = m_pGrid->selectedItems();
    // An open cell editor has the focus inside the grid's viewport.
    const QWidget* pFocus = QApplication::focusWidget();
    // The grid has one column, so one selected item means one selected row. While a cell editor
    // has the focus the command does nothing, so a row is not removed under a name still being
    // typed.
    if (selected.size() != 1 || (pFocus && m_pGrid->viewport()->isAncestorOf(pFocus)))
        return;
    // A negative result leaves the grid as it is; otherwise it is the row to select after the
    // refill.
    const int nSelect = m_state.DeleteRow(selected.first()->row());
    if (nSelect >= 0)
        FillGrid(nSelect);
}

void CPackageListDlg::accept() {
    // Writes the caller's list and the rename map before the dialog closes, so both are ready when
    // exec() returns. Cancel does not come through here, so the caller's list stays untouched.
    m_state.OnOK(m_workingList, m_renameMap);
    QDialog::accept();
}

// ---- CPackagingDlg ----

CPackagingDlg::CPackagingDlg(CProjectBar& bar, QWidget* pParent) : QDialog(pParent), m_state(bar) {
    setWindowTitle("Behavior Packaging");
    m_pGrid = new QTableWidget(0, 2, this);
    m_pGrid->setAccessibleName("Behaviors and where each is compiled to");   // the grid has no label
    m_pGrid->setHorizontalHeaderLabels({"Behavior", "Compile To"});
    m_pGrid->verticalHeader()->hide();
    m_pGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_pGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pAllToSim = new QPushButton("All to &sim file");
    m_pAllToBim = new QPushButton("All to &individual files");
    m_pPackageList = new QPushButton("&Package List...");
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* pRow = new QHBoxLayout;
    pRow->addWidget(m_pAllToSim);
    pRow->addWidget(m_pAllToBim);
    pRow->addWidget(m_pPackageList);
    pRow->addStretch(1);
    pRow->addWidget(pButtons);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pGrid);
    pLayout->addLayout(pRow);
    resize(480, 360);

    connect(pButtons, &QDialogButtonBox::accepted, this, &CPackagingDlg::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &CPackagingDlg::reject);
    // Both "All to" buttons change many rows of the state at once, so the combo boxes are rebuilt
    // to show the new targets.
    connect(m_pAllToSim, &QPushButton::clicked, this, [this] {
        m_state.AllToSimFile();
        FillGrid();
    });
    connect(m_pAllToBim, &QPushButton::clicked, this, [this] {
        m_state.AllToIndividualFiles();
        FillGrid();
    });
    connect(m_pPackageList, &QPushButton::clicked, this, [this] { OnPackageList(); });
    FillGrid();
}

// Creates a fresh combo box for each row; setCellWidget() hands it to the table, which disposes of
// the one it replaces. The entries are read again on each call because the package list may have
// changed.
void CPackagingDlg::FillGrid() {
    const std::vector<CString> entries = m_state.GetComboEntries();
    QStringList items;
    for (const CString& entry : entries)
        items << ToDisplay(entry);
    const auto& rows = m_state.GetRows();
    m_pGrid->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        auto* pName = new QTableWidgetItem(ToDisplay(rows[size_t(i)].pBehavior->GetName()));
        m_pGrid->setItem(i, 0, pName);
        auto* pCombo = new QComboBox;
        pCombo->setAccessibleName(pName->text() + ": Compile To");   // the cell has no label of its own
        pCombo->addItems(items);
        // The combo items are added in the order of the entries, so a position found here is also
        // the combo index: a match at entries[2] selects item 2.
        const auto it = std::find(entries.begin(), entries.end(), rows[size_t(i)].strCompileTo);
        if (it != entries.end()) {
            pCombo->setCurrentIndex(int(it - entries.begin()));
        } else {   // a name no entry holds: shown as it is until changed
            pCombo->addItem(ToDisplay(rows[size_t(i)].strCompileTo));
            pCombo->setCurrentIndex(pCombo->count() - 1);
        }
        // activated fires only on a user's choice, not on setCurrentIndex(). The row number is
        // captured by value and stays right because rows are never moved, only rebuilt by
        // FillGrid.
        connect(pCombo, &QComboBox::activated, this, [this, i](int nIndex) { m_state.SetCompileTo(i, nIndex); });
        m_pGrid->setCellWidget(i, 1, pCombo);
    }
}

void CPackagingDlg::OnPackageList() {
    CPackageListDlg dialog(m_state.GetWorkingList(), this);
    if (!m_runPackageList(dialog))
        return;
    // Must come before the refill: FillGrid looks up targets by name, and a row still holding a
    // replaced name would match no entry.
    m_state.ApplyRenameMap(dialog.GetRenameMap());
    FillGrid();
}

void CPackagingDlg::accept() {
    // Hands the choices from the dialog's state onward before closing. Committing the packaging
    // edit is left to whoever opened the dialog.
    m_state.OnOK();
    QDialog::accept();
}

bool RunPackagingDialog(CProjectBar& bar, QWidget* pParent) {
    // The edit must be open before the dialog is constructed, because the constructor builds its
    // state from the bar and fills the grid at once.
    BuildPackageList(bar);
    CPackagingDlg dialog(bar, pParent);
    const bool bOk = dialog.exec() == QDialog::Accepted;
    if (bOk)
        ApplyPackageList(bar);
    // Runs after OK and Cancel alike, and after the commit, so the edit never outlives the dialog.
    ResetPackages(bar);
    return bOk;
}
