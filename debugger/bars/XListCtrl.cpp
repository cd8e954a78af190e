/*
 * Keeps a record for each cell in m_rows and mirrors it into the table's Qt items, which the
 * delegate paints with colours worked out from the records. A new text, colour, check state or
 * editability goes into the record first, then ShowCell copies it to the item, so an item written
 * directly would be overwritten. Clicks pass through ClickCheckbox or BeginEdit, and a finished
 * edit comes back from the delegate to EndEdit, where the row's entry decides. The table and
 * m_rows must hold the same rows in the same order. Code that moves the selection raises
 * m_nProgramSelect meanwhile, so that only the user's choices reach rowSelected.
 */
#include "debugger/bars/XListCtrl.h"

#include "platform/qt/QtColor.h"
#include "platform/qt/QtText.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

// Draws every cell from its record and hands in-place edits to the row.
class CXListDelegate : public QStyledItemDelegate {
public:
    explicit CXListDelegate(CXListCtrl* pList) : QStyledItemDelegate(pList), m_pList(pList) {}

    // The editor starts from the record's text, not from the item's.
    void setEditorData(QWidget* pEditor, const QModelIndex& index) const override {
        if (auto* pEdit = qobject_cast<QLineEdit*>(pEditor))
            pEdit->setText(ToDisplay(m_pList->GetItemText(index.row(), index.column())));
    }
    // The model is left alone on purpose: EndEdit asks the row's entry first, and only an accepted
    // text reaches the item, through SetItemText.
    void setModelData(QWidget* pEditor, QAbstractItemModel*, const QModelIndex& index) const override {
        if (auto* pEdit = qobject_cast<QLineEdit*>(pEditor))
            m_pList->EndEdit(index.row(), index.column(), FromDisplay(pEdit->text()));
    }

    // The base class paints ordinary cells, and takes the resolved colours too, because it calls
    // the virtual initStyleOption. Only a check box without text is drawn here, in two steps: the
    // bare cell, then the box.
    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const CXListCtrl::CCell* pCell = m_pList->GetCell(index.row(), index.column());
        if (!pCell || pCell->nCheckedState == -1 || !pCell->strText.IsEmpty()) {
            QStyledItemDelegate::paint(pPainter, option, index);
            return;
        }
        // A check box alone stands in the middle of its cell.
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        QStyle* pStyle = m_pList->style();
        // Only the size of this rectangle is used; CheckBoxRect gives the position.
        const QRect box = pStyle->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &cell, m_pList);
        QStyleOptionViewItem check = cell;
        // Without this bit the style draws just the background, not a second box at its usual
        // place. The copy in check was taken before, so it keeps the bit.
        cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        pStyle->drawControl(QStyle::CE_ItemViewItem, &cell, pPainter, m_pList);
        check.rect = CXListCtrl::CheckBoxRect(option.rect, box.size(), false);
        check.state &= ~QStyle::State_HasFocus;
        check.state |= pCell->nCheckedState == 1 ? QStyle::State_On : QStyle::State_Off;
        pStyle->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, pPainter, m_pList);
    }

protected:
    // Replaces the colours the base class took from the item with those of ResolveCellColors. The
    // highlight colours come from the Active group, so a selected row looks the same when the
    // list's window is not the active one.
    void initStyleOption(QStyleOptionViewItem* pOption, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(pOption, index);
        if (!m_pList->GetCell(index.row(), index.column()))
            return;
        const QPalette& palette = m_pList->palette();
        // Must be read before the selected flag is cleared below.
        const bool bSelected = pOption->state.testFlag(QStyle::State_Selected);
        const CXListCtrl::CCellColors colors = m_pList->ResolveCellColors(
            index.row(), index.column(), bSelected, FromQColor(palette.color(QPalette::Active, QPalette::Highlight)),
            FromQColor(palette.color(QPalette::Active, QPalette::HighlightedText)),
            FromQColor(palette.color(QPalette::Disabled, QPalette::Text)));
        // The colours already hold the selection: the style must not paint it again.
        pOption->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        pOption->backgroundBrush = ToQColor(colors.crBackground);
        pOption->palette.setColor(QPalette::Text, ToQColor(colors.crText));
        // Both text roles get the same colour, so it does not matter which one the style picks.
        pOption->palette.setColor(QPalette::HighlightedText, ToQColor(colors.crText));
    }

private:
    CXListCtrl* m_pList;
};

CXListCtrl::CXListCtrl(QWidget* pParent) : QTableWidget(pParent) {
    // The list is the delegate's parent and so deletes it; setItemDelegate itself takes no
    // ownership.
    setItemDelegate(new CXListDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Edits start only from a double click on an editable cell.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionsClickable(true);
    connect(this, &QTableWidget::itemSelectionChanged, this, &CXListCtrl::OnSelectionChanged);
}

CXListCtrl::~CXListCtrl() = default;

// The position is clamped to 0..columnCount(), and the one really used is returned. Existing rows
// get an empty cell there: inserting at 1 in a list of three columns moves the old columns 1 and 2
// to 2 and 3 in the table, the records and both per-column vectors.
int CXListCtrl::InsertColumn(int nColumn, const CString& title, int nWidth, bool bCentre) {
    nColumn = std::clamp(nColumn, 0, columnCount());
    insertColumn(nColumn);
    setHorizontalHeaderItem(nColumn, new QTableWidgetItem(ToDisplay(title)));
    setColumnWidth(nColumn, nWidth);
    // Both vectors must grow before ShowCell runs, since it writes m_contentWidths at this index
    // unchecked.
    m_centred.insert(m_centred.begin() + nColumn, bCentre);
    m_contentWidths.insert(m_contentWidths.begin() + nColumn, 0);
    for (size_t r = 0; r < m_rows.size(); ++r) {
        m_rows[r].cells.insert(m_rows[r].cells.begin() + nColumn, CCell());
        setItem(int(r), nColumn, new QTableWidgetItem);
        ShowCell(int(r), nColumn);
    }
    return nColumn;
}

// The width only grows: deleting rows does not lower it. An unknown column gives 0.
int CXListCtrl::GetContentWidth(int nColumn) const {
    return nColumn >= 0 && size_t(nColumn) < m_contentWidths.size() ? m_contentWidths[size_t(nColumn)] : 0;
}

// For example, a text 40 pixels wide beside a 13 pixel indicator needs 40 + 14 + 13 + 12 = 79; the
// box alone needs 25.
int CXListCtrl::CellWidthFor(const CString& text, bool bCheckbox) const {
    // The text's margins on both sides (7 in at the left, as much at the right).
    int nWidth = text.IsEmpty() ? 0 : fontMetrics().horizontalAdvance(ToDisplay(text)) + 14;
    if (bCheckbox)
        nWidth += style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + 12;
    return nWidth;
}

// A 13 by 13 box in a cell 100 wide and 20 high stands 43 from the left and 3 from the top, by
// integer division; beside a text it stands 9 from the left.
QRect CXListCtrl::CheckBoxRect(const QRect& cell, const QSize& box, bool bText) {
    if (bText)
        return QRect(QPoint(cell.left() + 9, cell.top() + (cell.height() - box.height()) / 2), box);
    return QRect(QPoint(cell.left() + (cell.width() - box.width()) / 2, cell.top() + (cell.height() - box.height()) / 2),
                 box);
}

// The row's own cell count is tested as well as the table's, because the two differ while
// InsertColumn is still adding cells.
bool CXListCtrl::IsValid(int nRow, int nColumn) const {
    return nRow >= 0 && nRow < GetItemCount() && nColumn >= 0 && nColumn < columnCount() &&
           size_t(nColumn) < m_rows[size_t(nRow)].cells.size();
}

// The pointer leads into the row vectors: inserting or deleting rows or columns can invalidate it,
// so it must not be kept.
const CXListCtrl::CCell* CXListCtrl::GetCell(int nRow, int nColumn) const {
    return IsValid(nRow, nColumn) ? &m_rows[size_t(nRow)].cells[size_t(nColumn)] : nullptr;
}

CString CXListCtrl::GetItemText(int nRow, int nColumn) const {
    const CCell* pCell = GetCell(nRow, nColumn);
    return pCell ? pCell->strText : CString();
}

// A row past the end is appended: 10 in a list of three rows becomes 3, which is returned. A
// negative row is refused with -1.
int CXListCtrl::InsertItem(int nRow, const CString& text) {
    if (nRow < 0)
        return -1;
    nRow = std::min(nRow, GetItemCount());
    ++m_nProgramSelect;
    insertRow(nRow);
    CRow row;
    row.cells.resize(size_t(columnCount()));
    if (!row.cells.empty())
        row.cells[0].strText = text;
    // The record has to be in place before ShowCell, which does nothing for a cell without one.
    m_rows.insert(m_rows.begin() + nRow, std::move(row));
    for (int c = 0; c < columnCount(); ++c) {
        setItem(nRow, c, new QTableWidgetItem);
        ShowCell(nRow, c);
    }
    // The mark stays with its row: with row 2 marked, an insertion at 2 moves the mark to 3. No
    // mark (-1) is never touched, as nRow is at least 0 here.
    if (m_nMarkedItem >= nRow)
        ++m_nMarkedItem;
    --m_nProgramSelect;
    return nRow;
}

void CXListCtrl::ShowCell(int nRow, int nColumn) {
    const CCell* pCell = GetCell(nRow, nColumn);
    QTableWidgetItem* pItem = item(nRow, nColumn);
    if (!pCell || !pItem)
        return;
    pItem->setText(ToDisplay(pCell->strText));
    // An empty variant removes the box; Unchecked would show an empty one.
    if (pCell->nCheckedState == -1)
        pItem->setData(Qt::CheckStateRole, QVariant());
    else
        pItem->setCheckState(pCell->nCheckedState == 1 ? Qt::Checked : Qt::Unchecked);
    // ItemIsUserCheckable is left out, so Qt never toggles a box by itself and ClickCheckbox stays
    // the only way for a click to do it.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (pCell->bEditable)
        flags |= Qt::ItemIsEditable;
    pItem->setFlags(flags);
    // Column 0 is centred whatever InsertColumn was told.
    const bool bCentre = nColumn == 0 || (size_t(nColumn) < m_centred.size() && m_centred[size_t(nColumn)]);
    pItem->setTextAlignment((bCentre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    pItem->setForeground(ToQColor(pCell->crText));
    pItem->setBackground(ToQColor(pCell->crBackground));
    const int nNeeded = CellWidthFor(pCell->strText, pCell->nCheckedState != -1);
    int& nContent = m_contentWidths[size_t(nColumn)];
    // With a widest content of 60, a cell needing 80 raises it to 80 and widens a narrower column.
    // A column already 120 wide keeps its width, but columnWidened is still called. A cell needing
    // 55 changes nothing, even if the column is now narrower than that.
    if (nNeeded > nContent) {
        nContent = nNeeded;
        if (columnWidth(nColumn) < nNeeded)
            setColumnWidth(nColumn, nNeeded);
        if (columnWidened)
            columnWidened();
    }
}

bool CXListCtrl::SetItemText(int nRow, int nColumn, const CString& text) {
    if (!IsValid(nRow, nColumn))
        return false;
    m_rows[size_t(nRow)].cells[size_t(nColumn)].strText = text;
    ShowCell(nRow, nColumn);
    return true;
}

// COLORREF(-1) stands for the default of a new cell: black text, white background. SetItemText, by
// contrast, keeps the colours the cell has.
bool CXListCtrl::SetItemTextAndColors(int nRow, int nColumn, const CString& text, COLORREF crText,
                                      COLORREF crBackground) {
    if (!IsValid(nRow, nColumn))
        return false;
    CCell& cell = m_rows[size_t(nRow)].cells[size_t(nColumn)];
    cell.strText = text;
    cell.crText = crText == COLORREF(-1) ? CCell().crText : crText;
    cell.crBackground = crBackground == COLORREF(-1) ? CCell().crBackground : crBackground;
    ShowCell(nRow, nColumn);
    return true;
}

// Sets the state from the program: -1 takes the box away, and neither the entry nor
// checkboxClicked is told.
bool CXListCtrl::SetCheckbox(int nRow, int nColumn, int nCheckedState) {
    if (!IsValid(nRow, nColumn) || nCheckedState < -1 || nCheckedState > 1)
        return false;
    m_rows[size_t(nRow)].cells[size_t(nColumn)].nCheckedState = nCheckedState;
    ShowCell(nRow, nColumn);
    return true;
}

int CXListCtrl::GetCheckbox(int nRow, int nColumn) const {
    const CCell* pCell = GetCell(nRow, nColumn);
    return pCell ? pCell->nCheckedState : -1;
}

bool CXListCtrl::SetItemEditable(int nRow, int nColumn, bool bEditable) {
    if (!IsValid(nRow, nColumn))
        return false;
    m_rows[size_t(nRow)].cells[size_t(nColumn)].bEditable = bEditable;
    ShowCell(nRow, nColumn);
    return true;
}

// The entry is borrowed, never deleted here, so it must outlive its place in the row or be
// replaced by null first. The cells are not filled until UpdateRow.
bool CXListCtrl::SetItemEntry(int nRow, CEntry* pEntry) {
    if (nRow < 0 || nRow >= GetItemCount())
        return false;
    m_rows[size_t(nRow)].pEntry = pEntry;
    return true;
}

CEntry* CXListCtrl::GetItemEntry(int nRow) const {
    return nRow >= 0 && nRow < GetItemCount() ? m_rows[size_t(nRow)].pEntry : nullptr;
}

// The flag lives in the record of column 0, so a list without columns refuses it. The Qt item does
// not change, which is why a repaint has to be asked for.
bool CXListCtrl::SetRowEnabled(int nRow, bool bEnabled) {
    if (!IsValid(nRow, 0))
        return false;
    m_rows[size_t(nRow)].cells[0].bEnabled = bEnabled;
    viewport()->update();
    return true;
}

bool CXListCtrl::DeleteItem(int nRow) {
    if (nRow < 0 || nRow >= GetItemCount())
        return false;
    ++m_nProgramSelect;
    m_rows.erase(m_rows.begin() + nRow);
    removeRow(nRow);
    if (m_nMarkedItem == nRow)
        m_nMarkedItem = -1;
    else if (m_nMarkedItem > nRow)
        --m_nMarkedItem;
    // Qt may have moved the selection to a neighbour while removing the row. That row is noted
    // without a rowSelected call.
    m_nLastSelected = GetSelectedItem();
    --m_nProgramSelect;
    return true;
}

// Columns keep their widths, and the widest content so far is kept too.
void CXListCtrl::DeleteAllItems() {
    ++m_nProgramSelect;
    m_rows.clear();
    setRowCount(0);
    m_nMarkedItem = -1;
    m_nLastSelected = -1;
    --m_nProgramSelect;
    viewport()->update();
}

void CXListCtrl::SelectItem(int nRow) {
    // A counter rather than a flag, so a nested call does not end the silence of the outer one.
    ++m_nProgramSelect;
    if (nRow < 0 || nRow >= GetItemCount()) {
        clearSelection();
        m_nLastSelected = -1;
    } else {
        selectRow(nRow);
        scrollToItem(item(nRow, 0));
        // Noted here so that a later click on the same row is not reported as a new selection.
        m_nLastSelected = nRow;
    }
    --m_nProgramSelect;
}

// The lowest selected row, or -1, whatever order Qt lists them in.
int CXListCtrl::GetSelectedItem() const {
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    int nFirst = -1;
    for (const QModelIndex& index : rows)
        if (nFirst == -1 || index.row() < nFirst)
            nFirst = index.row();
    return nFirst;
}

void CXListCtrl::UpdateRow(int nRow) {
    if (CEntry* pEntry = GetItemEntry(nRow))
        pEntry->FillRow(*this, nRow);
}

void CXListCtrl::SetMarkedItem(int nRow) {
    m_nMarkedItem = nRow >= 0 && nRow < GetItemCount() ? nRow : -1;
    viewport()->update();
}

// Silent for changes made by the program, for a cleared selection and for the row already noted.
// Clearing does not forget that row, so choosing it again is not reported either.
void CXListCtrl::OnSelectionChanged() {
    const int nRow = GetSelectedItem();
    if (m_nProgramSelect > 0 || nRow == -1 || nRow == m_nLastSelected)
        return;
    // Stored before the call, so the handler already finds the list up to date.
    m_nLastSelected = nRow;
    if (rowSelected)
        rowSelected(nRow);
}

// False tells mousePressEvent to treat the click as an ordinary one. The new state is stored and
// shown before anyone is told, so the entry can read it with GetCheckbox or put it back with
// SetCheckbox without starting another round.
bool CXListCtrl::ClickCheckbox(int nRow, int nColumn) {
    if (!IsValid(nRow, nColumn) || !m_rows[size_t(nRow)].cells[0].bEnabled)
        return false;
    CCell& cell = m_rows[size_t(nRow)].cells[size_t(nColumn)];
    if (cell.nCheckedState == -1)
        return false;
    const int nNewState = cell.nCheckedState == 1 ? 0 : 1;
    cell.nCheckedState = nNewState;
    ShowCell(nRow, nColumn);
    // The handlers may rebuild the rows, so the cell reference above must not be used from here
    // on.
    if (CEntry* pEntry = m_rows[size_t(nRow)].pEntry)
        pEntry->OnCheckChanged(nColumn, nNewState);
    if (checkboxClicked)
        checkboxClicked(nRow, nColumn);
    return true;
}

bool CXListCtrl::BeginEdit(int nRow, int nColumn) {
    const CCell* pCell = GetCell(nRow, nColumn);
    if (!pCell || !pCell->bEditable)
        return false;
    // NoEditTriggers does not stop an explicit editItem, but the item needs the editable flag that
    // ShowCell gave it.
    editItem(item(nRow, nColumn));
    return true;
}

// The entry gets a copy of the text it may rewrite, and its version is what the cell shows. A row
// without an entry accepts everything. On refusal the record is untouched, so the old text stays.
bool CXListCtrl::EndEdit(int nRow, int nColumn, const CString& text) {
    if (!IsValid(nRow, nColumn))
        return false;
    CEntry* pEntry = m_rows[size_t(nRow)].pEntry;
    CString strText = text;
    const bool bAccepted = pEntry ? pEntry->OnEndEdit(nColumn, strText) : true;
    // The row may have been filled again meanwhile; it is still the one edited.
    if (bAccepted && IsValid(nRow, nColumn) && m_rows[size_t(nRow)].pEntry == pEntry)
        SetItemText(nRow, nColumn, strText);
    // The edited row is selected again after a refusal as well, without a rowSelected call.
    if (nRow < GetItemCount())
        SelectItem(nRow);
    // Comes last, when text and selection are settled. The entry must therefore still exist after
    // its own OnEndEdit, even if that filled the list again.
    if (bAccepted && pEntry)
        pEntry->OnEditAccepted(nColumn);
    return bAccepted;
}

// The order decides: grey for a disabled row first, then the mark, which overrides both grey and
// selection in column 0, then the selection. Red text on a selected row stays red on the
// highlight; black (0) turns into the highlight's text colour.
CXListCtrl::CCellColors CXListCtrl::ResolveCellColors(int nRow, int nColumn, bool bSelected, COLORREF crHighlight,
                                                      COLORREF crHighlightText, COLORREF crGrayText) const {
    const CCell* pCell = GetCell(nRow, nColumn);
    if (!pCell)
        return {0, 0xFFFFFF};
    CCellColors colors{pCell->crText, pCell->crBackground};
    if (!m_rows[size_t(nRow)].cells[0].bEnabled)
        colors.crText = crGrayText;
    if (nRow == m_nMarkedItem && nColumn == 0)
        return {0, kMarkedBackground};
    if (bSelected) {
        // A coloured value stays coloured on the selection.
        colors.crText = colors.crText == 0 ? crHighlightText : colors.crText;
        colors.crBackground = crHighlight;
    }
    return colors;
}

void CXListCtrl::mousePressEvent(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton) {
        QTableWidget::mousePressEvent(pEvent);
        return;
    }
    const QModelIndex index = indexAt(pEvent->position().toPoint());
    // A click below the rows, or on a disabled row, keeps the selection.
    if (!index.isValid() || !m_rows[size_t(index.row())].cells[0].bEnabled) {
        pEvent->accept();
        return;
    }
    // Tried before the base class sees the press, since that would select the row.
    if (ClickCheckbox(index.row(), index.column())) {
        pEvent->accept();
        return;
    }
    QTableWidget::mousePressEvent(pEvent);
    if (QWidget* pWidget = m_pFocusAfterClick) {
        // Cleared before use, so it works once. A click that toggled a box or hit a disabled row
        // returned earlier and leaves the request waiting.
        m_pFocusAfterClick = nullptr;
        // The tree may stand in another window (the list is a tool window).
        if (pWidget->window() != window())
            pWidget->window()->activateWindow();
        pWidget->setFocus(Qt::MouseFocusReason);
    }
}

// The base class is not called. Qt sends the second press of a double click here instead of to
// mousePressEvent, so a quick double click on a check box toggles it once.
void CXListCtrl::mouseDoubleClickEvent(QMouseEvent* pEvent) {
    const QModelIndex index = indexAt(pEvent->position().toPoint());
    pEvent->accept();
    if (!index.isValid() || pEvent->button() != Qt::LeftButton)
        return;
    if (rowDoubleClicked)
        rowDoubleClicked(index.row());
    // The handler above may have changed the rows; BeginEdit checks the position against the
    // records as they are now.
    BeginEdit(index.row(), index.column());
}

// Enter is taken only when a row is selected, someone listens and no edit is open; other keys keep
// the table's own behaviour.
void CXListCtrl::keyPressEvent(QKeyEvent* pEvent) {
    const bool bEnter = pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter;
    // An in-place edit takes its own Enter.
    if (!bEnter || state() == QAbstractItemView::EditingState || GetSelectedItem() < 0 || !rowActivated) {
        QTableWidget::keyPressEvent(pEvent);
        return;
    }
    pEvent->accept();
    rowActivated(GetSelectedItem());
}

void CXListCtrl::paintEvent(QPaintEvent* pEvent) {
    QTableWidget::paintEvent(pEvent);
    if (GetItemCount() != 0)
        return;
    // The text goes onto the viewport, where the table draws its cells, and after the base class,
    // whose painting would otherwise cover it.
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(viewport()->rect().adjusted(0, 10, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                     QString::fromLatin1(kEmptyText));
}
