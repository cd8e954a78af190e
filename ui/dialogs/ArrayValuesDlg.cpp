/*
 * Shows the cells of an array or table value in an editable grid and turns them back into text.
 * InitDialog loads the value text into m_cells once, and GridFromCells shows it. From then on
 * m_cells and the grid mirror each other: an edit in the grid reaches m_cells through
 * OnCellChanged, and CellsFromGrid reads the whole grid back before a resize or a result. The
 * mode, the read-only flag and the value text must be set before InitDialog runs, because it acts
 * on them a single time.
 */
#include "ui/dialogs/ArrayValuesDlg.h"

#include "platform/MessageBox.h"
#include "platform/qt/QtText.h"
#include "ui/dialogs/GridCells.h"
#include "ui/dialogs/StringDlg.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

CDlgInitialArrayValues::CDlgInitialArrayValues(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle("Initial Array Values");
    setMinimumSize(270, 236);
    auto* pLayout = new QGridLayout(this);
    m_pRows = new QLineEdit(this);
    m_pRows->setObjectName("rows");
    m_pRowsLabel = new QLabel("Number of array entries:", this);
    m_pRowsLabel->setBuddy(m_pRows);   // names the field, also once it reads "Number of rows:"
    m_pColumns = new QLineEdit(this);
    m_pColumns->setObjectName("columns");
    m_pColumnsLabel = new QLabel("Number of columns:", this);
    m_pColumnsLabel->setBuddy(m_pColumns);
    m_pResize = new QPushButton("&Resize", this);
    m_pResize->setObjectName("resize");
    // An auto-default button could become the one that Enter presses; Enter in the count fields is
    // handled in eventFilter instead.
    m_pResize->setAutoDefault(false);
    m_pGrid = new QTableWidget(this);
    m_pGrid->setObjectName("grid");
    m_pGrid->setAccessibleName("Initial values");   // the grid has no label
    m_pGrid->setContextMenuPolicy(Qt::DefaultContextMenu);
    // Context menu events arrive at the viewport of a scroll area, so the filter goes there and
    // not on the table.
    m_pGrid->viewport()->installEventFilter(this);
    pLayout->addWidget(m_pRowsLabel, 0, 0);
    pLayout->addWidget(m_pRows, 0, 1);
    pLayout->addWidget(m_pResize, 0, 2);
    pLayout->addWidget(m_pColumnsLabel, 1, 0);
    pLayout->addWidget(m_pColumns, 1, 1);
    pLayout->addWidget(m_pGrid, 2, 0, 1, 3);
    pLayout->addLayout(CreateOkCancelRow(this, m_pOk, m_pCancel), 3, 0, 1, 3);
    m_pRows->installEventFilter(this);
    m_pColumns->installEventFilter(this);
    connect(m_pResize, &QPushButton::clicked, this, [this] { Resize(); });
    connect(m_pOk, &QPushButton::clicked, this, &CDlgInitialArrayValues::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &CDlgInitialArrayValues::reject);
    connect(m_pGrid, &QTableWidget::cellChanged, this, &CDlgInitialArrayValues::OnCellChanged);
}

// Rebuilds the grid from m_cells, replacing the items. m_bFilling is up meanwhile because setItem
// emits cellChanged, and OnCellChanged would otherwise store and check the cells as if the user
// had typed them.
void CDlgInitialArrayValues::GridFromCells() {
    m_bFilling = true;
    const int nOldColumns = m_pGrid->columnCount();
    m_pGrid->setRowCount(m_cells.GetRows());
    m_pGrid->setColumnCount(m_cells.GetColumns());
    QStringList rows, columns;
    // Headers count from zero, so three rows read 0, 1, 2.
    for (int i = 0; i < m_cells.GetRows(); ++i)
        rows << QString::number(i);
    for (int j = 0; j < m_cells.GetColumns(); ++j)
        columns << QString::number(j);
    m_pGrid->setVerticalHeaderLabels(rows);
    m_pGrid->setHorizontalHeaderLabels(columns);
    // Only columns that are new get the default width: going from 2 to 4 sets columns 2 and 3 and
    // leaves the widths of 0 and 1 as the user dragged them.
    for (int j = nOldColumns; j < m_cells.GetColumns(); ++j)
        m_pGrid->setColumnWidth(j, 150);
    for (int i = 0; i < m_cells.GetRows(); ++i) {
        for (int j = 0; j < m_cells.GetColumns(); ++j) {
            auto* pItem = new QTableWidgetItem(ToDisplay(m_cells.GetCell(i, j)));
            if (m_bReadOnly)
                pItem->setFlags(pItem->flags() & ~Qt::ItemIsEditable);
            m_pGrid->setItem(i, j, pItem);
        }
    }
    // Puts the counts m_cells really has back into the edits.
    m_pRows->setText(QString::number(m_cells.GetRows()));
    m_pColumns->setText(QString::number(m_cells.GetColumns()));
    m_bFilling = false;
}

// Copies the part that the grid and m_cells have in common, so it can run while their sizes
// differ. A position without an item leaves its cell as it was.
void CDlgInitialArrayValues::CellsFromGrid() {
    for (int i = 0; i < m_cells.GetRows() && i < m_pGrid->rowCount(); ++i)
        for (int j = 0; j < m_cells.GetColumns() && j < m_pGrid->columnCount(); ++j)
            if (const QTableWidgetItem* pItem = m_pGrid->item(i, j))
                m_cells.SetCell(i, j, FromDisplay(pItem->text()));
}

// Runs once, from exec or accept, whichever comes first. A second run would load m_strValue again
// and lose the edits made since.
void CDlgInitialArrayValues::InitDialog() {
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    if (m_bTable) {
        m_pRowsLabel->setText("Number of rows:");
    } else {
        m_pColumnsLabel->hide();
        m_pColumns->hide();
    }
    m_cells.Load(m_strValue, m_parse);
    GridFromCells();
    if (m_bReadOnly) {
        setWindowTitle("Array Values (Read-Only)");
        m_pResize->hide();
        m_pRows->setEnabled(false);
        m_pColumns->setEnabled(false);
        m_pGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_pOk->hide();
        m_pCancel->setText("Close");
    }
}

int CDlgInitialArrayValues::exec() {
    InitDialog();
    return QDialog::exec();
}

// Both counts are checked before anything changes, so a bad column count leaves cells and grid at
// their old size. An array skips the column check and keeps the column count it has.
bool CDlgInitialArrayValues::Resize() {
    int nRows = m_cells.GetRows();
    int nColumns = m_cells.GetColumns();
    if (CString problem = CheckArrayCount(FromDisplay(m_pRows->text()), nRows); !problem.IsEmpty()) {
        AfxMessageBox(problem, MB_ICONEXCLAMATION);
        m_pRows->setFocus();
        return false;
    }
    if (m_bTable) {
        if (CString problem = CheckArrayCount(FromDisplay(m_pColumns->text()), nColumns); !problem.IsEmpty()) {
            AfxMessageBox(problem, MB_ICONEXCLAMATION);
            m_pColumns->setFocus();
            return false;
        }
    }
    // The order matters: the grid text is taken at the old size, then the cells are resized, and
    // last the grid is rebuilt from them.
    CellsFromGrid();
    m_cells.Resize(nRows, nColumns);
    GridFromCells();
    return true;
}

void CDlgInitialArrayValues::accept() {
    // Makes sure the value is loaded even when accept is called without exec; otherwise unloaded
    // cells would overwrite m_strValue.
    InitDialog();
    // Read-only leaves m_strValue alone and does not close; the Close button goes through reject.
    if (m_bReadOnly)
        return;
    CellsFromGrid();
    m_strValue = m_cells.GetValueText(m_bTable);
    QDialog::accept();
}

CString CDlgInitialArrayValues::GetExpressionText() {
    if (m_bInitialised)
        CellsFromGrid();
    return m_cells.GetExpressionText(m_bTable);
}

void CDlgInitialArrayValues::OnCellChanged(int nRow, int nColumn) {
    const CTypedTextCheck check;
    if (m_bFilling)
        return;
    const QTableWidgetItem* pItem = m_pGrid->item(nRow, nColumn);
    if (!pItem)
        return;
    // Stored before the check, so the cell already holds the typed text when the message appears.
    m_cells.SetCell(nRow, nColumn, FromDisplay(pItem->text()));
    // Reported, never refused: cells are stored as typed.
    if (CString problem = CheckArrayCell(FromDisplay(pItem->text()), m_parse); !problem.IsEmpty())
        AfxMessageBox(problem);
}

// Opens the current cell in the string dialog. On OK, setText changes the item and so runs
// OnCellChanged, which stores and checks the new text.
void CDlgInitialArrayValues::EditCell() {
    QTableWidgetItem* pItem = m_pGrid->currentItem();
    if (!pItem)
        return;
    CStringDlg dlg(this);
    dlg.m_bCellCaption = true;
    dlg.m_bReadOnly = m_bReadOnly;
    dlg.m_strText = FromDisplay(pItem->text());
    if (dlg.exec() == QDialog::Accepted)
        pItem->setText(ToDisplay(dlg.m_strText));
}

void CDlgInitialArrayValues::EnquoteSelection() {
    if (m_bReadOnly)
        return;
    // Each changed item passes through OnCellChanged on its own, so a selection with several
    // problem cells can bring up several messages.
    for (QTableWidgetItem* pItem : m_pGrid->selectedItems())
        pItem->setText(ToDisplay(EnquoteCell(FromDisplay(pItem->text()))));
}

// Watches three objects: the two count edits for Enter, and the grid's viewport for the context
// menu.
bool CDlgInitialArrayValues::eventFilter(QObject* pObject, QEvent* pEvent) {
    if ((pObject == m_pRows || pObject == m_pColumns) && pEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(pEvent)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Takes the focus off the edit first; when a count is refused, Resize then puts it
            // back on the field at fault.
            setFocus();
            Resize();
            // The key stops here, as it could otherwise reach the dialog's default button and
            // close the dialog.
            return true;
        }
    }
    if (pObject == m_pGrid->viewport() && pEvent->type() == QEvent::ContextMenu) {
        auto* pMenuEvent = static_cast<QContextMenuEvent*>(pEvent);
        QTableWidgetItem* pItem = m_pGrid->itemAt(pMenuEvent->pos());
        if (!pItem)
            return true;
        m_pGrid->setFocus();
        // A click inside the selection keeps it, so that Enquote works on all of it; a click
        // elsewhere selects just that cell.
        if (!pItem->isSelected()) {
            m_pGrid->clearSelection();
            m_pGrid->setCurrentItem(pItem);
        }
        QMenu menu(this);
        QAction* pEdit = menu.addAction("Edit Cell");
        // Editing works on the current cell alone, so it is not offered for several selected
        // cells.
        pEdit->setEnabled(m_pGrid->selectedItems().size() <= 1);
        QAction* pEnquote = menu.addAction("Enquote");
        pEnquote->setEnabled(!m_bReadOnly);
        // Null when the menu is dismissed, which matches neither command.
        QAction* pChosen = menu.exec(pMenuEvent->globalPos());
        if (pChosen == pEdit)
            EditCell();
        else if (pChosen == pEnquote)
            EnquoteSelection();
        return true;
    }
    return QDialog::eventFilter(pObject, pEvent);
}
