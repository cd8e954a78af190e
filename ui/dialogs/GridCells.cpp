/*
 * Sets up table grids for dialogs, sizes their columns and lets chosen columns be edited through a
 * drop-down list. Two event filters sit on the grid's viewport: one clears the selection on a
 * click outside the cells, the other lays the columns out after a resize. An edit runs through the
 * delegate: it creates the editor, loads the cell's text into it and writes the choice back to the
 * model. CommitGridEditor starts that last step from outside by emitting the delegate's signals
 * for an open editor. SetUpGrid has to run before FitGridColumns, which measures the columns and
 * header texts that exist by then.
 */
#include "ui/dialogs/GridCells.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>

namespace {

// A press on the grid outside every cell selects no row.
class CClearOnEmptyClick : public QObject {
public:
    // The grid is the parent, so the filter lives exactly as long as the grid it points to.
    explicit CClearOnEmptyClick(QTableWidget* pGrid) : QObject(pGrid), m_pGrid(pGrid) {}

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::MouseButtonPress || pEvent->type() == QEvent::MouseButtonDblClick) {
            const auto* pMouse = static_cast<QMouseEvent*>(pEvent);
            // indexAt expects viewport coordinates; the event position is in them because the
            // filter is installed on the viewport.
            if (pMouse->button() == Qt::LeftButton && !m_pGrid->indexAt(pMouse->position().toPoint()).isValid()) {
                // What an open editor holds is stored first. The commit may select its row again,
                // and the clearing after it undoes that.
                CommitGridEditor(m_pGrid);
                SelectGridRow(m_pGrid, -1);
            }
        }
        return QObject::eventFilter(pObject, pEvent);
    }

private:
    QTableWidget* m_pGrid;
};

// Lays the columns out again whenever the grid's viewport changes size.
class CColumnFitter : public QObject {
public:
    CColumnFitter(QTableWidget* pGrid, std::vector<CGridColumnWidth> widths)
        : QObject(pGrid), m_pGrid(pGrid), m_widths(std::move(widths)) {}

    // Shares are taken from the viewport's width and rounded down: in 400 pixels, 33 percent less
    // 10 gives 132 - 10 = 122. Widths without a column, and columns without a width, are left
    // alone.
    void Fit() {
        const int nSpace = m_pGrid->viewport()->width();
        for (size_t j = 0; j < m_widths.size() && int(j) < m_pGrid->columnCount(); ++j) {
            const CGridColumnWidth& w = m_widths[j];
            const int nWidth = w.nPercent ? nSpace * w.nPercent / 100 - w.nLess : w.nFixed;
            // In a very small space the deduction can exceed the share: 25 percent of 20 less 10
            // is -5, which becomes 1.
            m_pGrid->setColumnWidth(int(j), std::max(nWidth, 1));
        }
    }

    // The shown width at which every share-sized column holds its header's
    // text and margins.
    int NeededSpace() const {
        int nNeeded = 0;
        for (size_t j = 0; j < m_widths.size() && int(j) < m_pGrid->columnCount(); ++j) {
            const CGridColumnWidth& w = m_widths[j];
            const int nHint = m_pGrid->horizontalHeader()->sectionSizeHint(int(j));
            // This inverts the formula in Fit and rounds up. A hint of 80 with 33 percent less 10
            // needs 9032 / 33 = 273 pixels: Fit then gives 90 - 10 = 80, while 272 would give only
            // 79.
            if (w.nPercent > 0)
                nNeeded = std::max(nNeeded, ((nHint + w.nLess) * 100 + w.nPercent - 1) / w.nPercent);
        }
        return nNeeded;
    }

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override {
        // The viewport also shrinks when a scroll bar appears, which a filter on the grid itself
        // would not notice.
        if (pEvent->type() == QEvent::Resize)
            Fit();
        return QObject::eventFilter(pObject, pEvent);
    }

private:
    QTableWidget* m_pGrid;
    std::vector<CGridColumnWidth> m_widths;
};

}  // namespace

void FitGridColumns(QTableWidget* pGrid, std::vector<CGridColumnWidth> widths) {
    // The style's minimum would widen a narrow fixed column past its share.
    pGrid->horizontalHeader()->setMinimumSectionSize(1);
    // The grid owns the fitter. Each call adds another one, so call this once per grid.
    auto* pFitter = new CColumnFitter(pGrid, std::move(widths));
    pGrid->viewport()->installEventFilter(pFitter);
    // Never so narrow that a header is cut, a vertical scroll bar included:
    // the dialog opens wide enough.
    const int nFrame = 2 * pGrid->frameWidth() + pGrid->verticalScrollBar()->sizeHint().width();
    // A larger minimum set earlier is kept. The header texts are measured only now, so set them
    // before.
    pGrid->setMinimumWidth(std::max(pGrid->minimumWidth(), pFitter->NeededSpace() + nFrame));
    // The viewport may already have its final size, in which case no resize event would come to do
    // this.
    pFitter->Fit();
}

QWidget* CListCellDelegate::createEditor(QWidget* pParent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    // Columns without a list get the standard editor.
    auto it = m_lists.find(index.column());
    if (it == m_lists.end())
        return QStyledItemDelegate::createEditor(pParent, option, index);
    auto* pCombo = new QComboBox(pParent);
    pCombo->setObjectName("cellList");
    pCombo->addItems(it->second);
    pCombo->setMaxVisibleItems(16);
    // A choice in the dropped list goes into the cell without another click.
    connect(pCombo, &QComboBox::activated, this, [this, pCombo](int) {
        // This method is const, but signals are not, hence the cast. The commit must precede the
        // close, because the view reads the value from the open editor. The signal used here
        // reports user choices only, so the index set in setEditorData does not close the list.
        auto* pSelf = const_cast<CListCellDelegate*>(this);
        emit pSelf->commitData(pCombo);
        emit pSelf->closeEditor(pCombo);
    });
    return pCombo;
}

void CListCellDelegate::setEditorData(QWidget* pEditor, const QModelIndex& index) const {
    if (auto* pCombo = qobject_cast<QComboBox*>(pEditor)) {
        // A text that is not among the entries gives index -1: the list shows no choice, and
        // committing it like that stores an empty string.
        pCombo->setCurrentIndex(pCombo->findText(index.data().toString()));
        return;
    }
    QStyledItemDelegate::setEditorData(pEditor, index);
}

void CListCellDelegate::setModelData(QWidget* pEditor, QAbstractItemModel* pModel, const QModelIndex& index) const {
    if (auto* pCombo = qobject_cast<QComboBox*>(pEditor)) {
        pModel->setData(index, pCombo->currentIndex() < 0 ? QString() : pCombo->currentText());
        return;
    }
    QStyledItemDelegate::setModelData(pEditor, pModel, index);
}

void SetUpGrid(QTableWidget* pGrid, const QStringList& headers, bool bReadOnly) {
    // The columns must exist before the labels, since labels beyond the column count are dropped.
    pGrid->setColumnCount(int(headers.size()));
    pGrid->setHorizontalHeaderLabels(headers);
    pGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    pGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The grids have a header row but no header column.
    pGrid->verticalHeader()->hide();
    pGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    pGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    pGrid->viewport()->installEventFilter(new CClearOnEmptyClick(pGrid));
    pGrid->setEditTriggers(bReadOnly ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                                           QAbstractItemView::EditKeyPressed);
}

void OpenListOnClick(QTableWidget* pGrid, CListCellDelegate* pDelegate, const bool* pbReadOnly) {
    // The flag is read at each click, so it can change later but must outlive the grid. The test
    // is needed because editItem opens an editor even when the edit triggers are off.
    QObject::connect(pGrid, &QTableWidget::cellClicked, pGrid, [pGrid, pDelegate, pbReadOnly](int nRow, int nColumn) {
        if (*pbReadOnly || !pDelegate->HasList(nColumn))
            return;
        // After the view has finished with the click (it may still be closing the
        // editor of another cell).
        QMetaObject::invokeMethod(
            pGrid,
            [pGrid, nRow, nColumn] {
                CommitGridEditor(pGrid);
                // The row may have been removed before this queued call runs, so the item is
                // looked up again here.
                if (QTableWidgetItem* pItem = pGrid->item(nRow, nColumn))
                    pGrid->editItem(pItem);
            },
            Qt::QueuedConnection);
    });
}

int SelectedGridRow(const QTableWidget* pGrid) {
    // Only cells that hold an item are returned, so a selected row without items counts as none.
    const QList<QTableWidgetItem*> items = pGrid->selectedItems();
    if (items.isEmpty())
        return -1;
    return items.first()->row();
}

void SelectGridRow(QTableWidget* pGrid, int nRow) {
    pGrid->clearSelection();
    if (nRow < 0 || nRow >= pGrid->rowCount()) {
        // The current cell is separate from the selection and would otherwise stay on the old row.
        pGrid->setCurrentCell(-1, -1);
        return;
    }
    pGrid->setCurrentCell(nRow, 0);
    pGrid->selectRow(nRow);
}

void CommitGridEditor(QTableWidget* pGrid) {
    // Cell editors are the viewport's direct children; the view takes their text
    // and closes them on the delegate's signals.
    QAbstractItemDelegate* pDelegate = pGrid->itemDelegate();
    // Remembered before closing, so that the selection can be restored afterwards.
    const int nRow = SelectedGridRow(pGrid);
    bool bClosed = false;
    for (QWidget* pEditor : pGrid->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A closed editor is hidden at once but deleted later, so it can still be among the
        // children.
        if (!pEditor->isVisible())
            continue;
        emit pDelegate->commitData(pEditor);
        // NoHint keeps the view from opening an editor in a neighbouring cell.
        emit pDelegate->closeEditor(pEditor, QAbstractItemDelegate::NoHint);
        bClosed = true;
    }
    if (bClosed && nRow >= 0)
        SelectGridRow(pGrid, nRow);
}

QPushButton* CreateGridButton(QWidget* pDialog, const char* pszText, const char* pszName) {
    auto* p = new QPushButton(pszText, pDialog);
    p->setObjectName(pszName);
    p->setAutoDefault(false);
    return p;
}

// The row comes back without a parent, so the caller must add it to a layout, and must connect
// both buttons. The buttons themselves already belong to the dialog.
QHBoxLayout* CreateOkCancelRow(QWidget* pDialog, QPushButton*& pOk, QPushButton*& pCancel) {
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch(1);
    pOk = CreateGridButton(pDialog, "OK", "ok");
    pCancel = CreateGridButton(pDialog, "Cancel", "cancel");
    pButtons->addWidget(pOk);
    pButtons->addWidget(pCancel);
    return pButtons;
}
