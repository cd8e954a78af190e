/*
 * Shows one enumerated type in a form with a two-column grid, values in column 0 and names in
 * column 1, and writes the form back on OK. InitDialog loads the type once, on exec() or on the
 * first accept(). While the dialog is open the grid alone holds the enumerators, and each finished
 * cell edit queues a call that moves the row to its sorted place. accept() reads the grid, runs
 * all checks and only then touches the type, so a refused OK or a Cancel leaves it as it was.
 */
#include "ui/dialogs/EnumTypeDlg.h"

#include "model/decl/Catalog.h"
#include "model/canvas/DebugMode.h"
#include "model/decl/UserType.h"
#include "platform/BETreeCtrl.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtText.h"
#include "ui/dialogs/EnumTypeChecks.h"
#include "ui/dialogs/DialogLabels.h"
#include "ui/dialogs/GridCells.h"
#include "ui/dialogs/VariableChecks.h"

#include <QAbstractItemDelegate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Only builds and connects the controls. The type is not read yet, because the caller sets the
// input members after construction; InitDialog does the loading.
CEnumTypeDlg::CEnumTypeDlg(CEnumType* pType, QWidget* pParent) : QDialog(pParent), m_pType(pType) {
    setWindowTitle("Edit Enumerated Type");
    auto* pLayout = new QGridLayout(this);
    m_pName = new QLineEdit(this);
    m_pName->setObjectName("name");
    pLayout->addWidget(BuddyLabel("Type Name:", m_pName, this), 0, 0);
    pLayout->addWidget(m_pName, 0, 1, 1, 2);
    m_pDescription = new QPlainTextEdit(this);
    m_pDescription->setTabChangesFocus(true);   // Tab moves on; a keyboard user is never trapped
    m_pDescription->setObjectName("description");
    pLayout->addWidget(BuddyLabel("Description:", m_pDescription, this), 1, 0, Qt::AlignTop);
    m_pDescription->setMaximumHeight(70);
    pLayout->addWidget(m_pDescription, 1, 1, 1, 2);
    m_pInteger = new QRadioButton("Integer", this);
    m_pInteger->setObjectName("integer");
    m_pString = new QRadioButton("String", this);
    m_pString->setObjectName("string");
    pLayout->addWidget(m_pInteger, 2, 1);
    pLayout->addWidget(m_pString, 2, 2);
    m_pGrid = new QTableWidget(this);
    m_pGrid->setObjectName("grid");
    pLayout->addWidget(BuddyLabel("Values:", m_pGrid, this), 3, 0, Qt::AlignTop);
    pLayout->addWidget(m_pGrid, 3, 1, 1, 2);
    auto* pSide = new QVBoxLayout;
    m_pInsert = CreateGridButton(this, "&Insert", "insert");
    m_pDelete = CreateGridButton(this, "&Delete", "delete");
    pSide->addWidget(m_pInsert);
    pSide->addWidget(m_pDelete);
    pSide->addStretch(1);
    pLayout->addLayout(pSide, 3, 3);
    QPushButton* pCancel = nullptr;
    pLayout->addLayout(CreateOkCancelRow(this, m_pOk, pCancel), 4, 0, 1, 4);
    resize(420, 400);

    connect(m_pOk, &QPushButton::clicked, this, &CEnumTypeDlg::accept);
    connect(pCancel, &QPushButton::clicked, this, &CEnumTypeDlg::reject);
    connect(m_pInsert, &QPushButton::clicked, this, &CEnumTypeDlg::OnInsert);
    connect(m_pDelete, &QPushButton::clicked, this, &CEnumTypeDlg::OnDelete);
    connect(m_pGrid, &QTableWidget::itemSelectionChanged, this, &CEnumTypeDlg::UpdateButtons);
    // Every end of a cell edit places the row, changed or not; queued so that the
    // view has taken the editor's text first.
    connect(m_pGrid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*) {
                // Taken now and not in the queued call, because the current row may have changed
                // by the time that call runs.
                const int nRow = m_pGrid->currentRow();
                QMetaObject::invokeMethod(this, [this, nRow] { PlaceEditedRow(nRow); }, Qt::QueuedConnection);
            });
}

// Runs once. Both exec() and accept() call it, and a second load would overwrite what the user has
// typed.
void CEnumTypeDlg::InitDialog() {
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    // Any one reason is enough: a core type, a read-only project file or debug mode. Without
    // m_pReadOnlyFlags the file counts as writable.
    m_bReadOnly = m_pType->IsCore() || (m_pReadOnlyFlags && m_pReadOnlyFlags->IsProjectTpdReadOnly()) ||
                  IsDebugMode();
    SetUpGrid(m_pGrid, {"Value", "Name"}, m_bReadOnly);
    FitGridColumns(m_pGrid, {{25, 10}, {75, 10}});
    m_pName->setText(ToDisplay(m_pType->GetName()));
    m_pDescription->setPlainText(ToDisplay(DescriptionForEdit(m_pType->m_strDescription)));
    (m_pType->m_bInteger ? m_pInteger : m_pString)->setChecked(true);
    // A file whose value count differs from its name count shows empty cells.
    const int nRows = m_pType->m_names.GetSize();
    // The rows must exist before the cells are set, as QTableWidget takes no item for a row
    // outside its range.
    m_pGrid->setRowCount(nRows);
    for (int i = 0; i < nRows; ++i) {
        m_pGrid->setItem(i, 1, new QTableWidgetItem(ToDisplay(m_pType->m_names.GetAt(i))));
        m_pGrid->setItem(i, 0, new QTableWidgetItem(ToDisplay(m_pType->m_values.GetAt(i))));
    }
    SelectGridRow(m_pGrid, -1);
    if (m_bReadOnly) {
        setWindowTitle(windowTitle() + " (Read-Only)");
        m_pName->setReadOnly(true);
        m_pDescription->setReadOnly(true);
        m_pInteger->setEnabled(false);
        m_pString->setEnabled(false);
        m_pInsert->setEnabled(false);
    }
    // Called outright, because the selection signal comes only when the selection changes and the
    // button needs a correct state from the start.
    UpdateButtons();
}

int CEnumTypeDlg::exec() {
    InitDialog();
    return QDialog::exec();
}

void CEnumTypeDlg::UpdateButtons() {
    m_pDelete->setEnabled(!m_bReadOnly && SelectedGridRow(m_pGrid) >= 0);
}

std::vector<CString> CEnumTypeDlg::Column(int nColumn) const {
    std::vector<CString> texts;
    for (int i = 0; i < m_pGrid->rowCount(); ++i) {
        // A cell without an item gives an empty text, not a gap, so both columns have one entry
        // per row and the same index means the same enumerator.
        const QTableWidgetItem* pItem = m_pGrid->item(i, nColumn);
        texts.push_back(pItem ? FromDisplay(pItem->text()) : CString());
    }
    return texts;
}

void CEnumTypeDlg::OnInsert() {
    if (m_bReadOnly)
        return;
    // Comes before the values are read, so that text still in an open cell editor counts for the
    // proposed value.
    CommitGridEditor(m_pGrid);
    const std::vector<CString> values = Column(0);
    const int nRow = m_pGrid->rowCount();
    m_pGrid->insertRow(nRow);
    // With "7" as the last value, integer mode proposes "8". String mode leaves the value empty.
    m_pGrid->setItem(nRow, 0, new QTableWidgetItem(m_pInteger->isChecked() ? ToDisplay(NextIntegerValue(values)) : QString()));
    m_pGrid->setItem(nRow, 1, new QTableWidgetItem());
    SelectGridRow(m_pGrid, nRow);
    // Editing starts in the name cell, since the value already has a proposal. When that edit
    // ends, the closeEditor connection sorts the row into place.
    m_pGrid->editItem(m_pGrid->item(nRow, 1));
}

void CEnumTypeDlg::OnDelete() {
    const int nRow = SelectedGridRow(m_pGrid);
    if (m_bReadOnly || nRow < 0)
        return;
    CommitGridEditor(m_pGrid);
    m_pGrid->removeRow(nRow);
    // Selects the row that moved up into the gap, or the new last row. Deleting row 2 of three
    // gives min(2, 1) = 1; deleting the only row gives -1.
    SelectGridRow(m_pGrid, std::min(nRow, m_pGrid->rowCount() - 1));
    UpdateButtons();
}

void CEnumTypeDlg::PlaceEditedRow(int nRow) {
    // The call arrives through the event queue, so the row may have been deleted meanwhile. It is
    // -1 if the grid had no current cell.
    if (nRow < 0 || nRow >= m_pGrid->rowCount())
        return;
    const int nPlace = PlaceRow(Column(0), nRow);
    if (nPlace != nRow) {
        // takeItem passes ownership of the cells to this method, so removeRow does not delete
        // them. setItem gives them back to the grid below.
        QTableWidgetItem* pValue = m_pGrid->takeItem(nRow, 0);
        QTableWidgetItem* pName = m_pGrid->takeItem(nRow, 1);
        m_pGrid->removeRow(nRow);
        // nPlace needs no correction after the removal, for a move up or down: row 0 of three
        // going to place 2 is removed first and then appended after the two left.
        m_pGrid->insertRow(nPlace);
        m_pGrid->setItem(nPlace, 0, pValue);
        m_pGrid->setItem(nPlace, 1, pName);
    }
    SelectGridRow(m_pGrid, nPlace);
}

// Needs m_pCatalog and m_pTypes, which are dereferenced without a test. A problem is shown, the
// faulty field or row is picked out and the dialog stays open.
void CEnumTypeDlg::accept() {
    const CTypedTextCheck check;
    // Fills the controls if accept() is called without exec(). Otherwise the empty form would be
    // checked against the type.
    InitDialog();
    CommitGridEditor(m_pGrid);
    m_strName = FromDisplay(m_pName->text());
    m_strDescription = DescriptionFromEdit(FromDisplay(m_pDescription->toPlainText()));
    if (CString problem = CheckEnumTypeName(m_strName, *m_pType, *m_pCatalog, *m_pTypes); !problem.IsEmpty()) {
        AfxMessageBox(problem);
        m_pName->setFocus();
        return;
    }
    const std::vector<CString> names = Column(1);
    const std::vector<CString> values = Column(0);
    const bool bInteger = m_pInteger->isChecked();
    int nRow = -1;
    if (CString problem = CheckEnumerators(names, values, bInteger, *m_pType, *m_pCatalog, nRow); !problem.IsEmpty()) {
        AfxMessageBox(problem);
        SelectGridRow(m_pGrid, nRow);
        return;
    }

    // The sizes are compared first, which keeps GetAt within the stored array in the loop.
    auto differs = [](const CStringArray& stored, const std::vector<CString>& rows) {
        if (stored.GetSize() != int(rows.size()))
            return true;
        for (size_t i = 0; i < rows.size(); ++i)
            if (stored.GetAt(int(i)) != rows[i])
                return true;
        return false;
    };
    auto refill = [](CStringArray& stored, const std::vector<CString>& rows) {
        stored.SetSize(0);
        for (const CString& text : rows)
            stored.Add(text);
    };
    // From here on nothing can fail. Each part is written only when it differs, so pressing OK on
    // an untouched form leaves m_bChanged false.
    if (m_strName != m_pType->GetName()) {
        m_pType->SetName(m_strName);
        m_bChanged = true;
    }
    if (m_strDescription != m_pType->m_strDescription) {
        m_pType->m_strDescription = m_strDescription;
        m_bChanged = true;
    }
    if (m_pType->m_bInteger != (bInteger ? 1 : 0)) {
        m_pType->m_bInteger = bInteger ? 1 : 0;
        m_bChanged = true;
    }
    if (differs(m_pType->m_names, names)) {
        refill(m_pType->m_names, names);
        m_bChanged = true;
    }
    if (differs(m_pType->m_values, values)) {
        refill(m_pType->m_values, values);
        m_bChanged = true;
    }
    QDialog::accept();
}
