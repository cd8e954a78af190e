#include "debugger/bars/ListBar.h"

#include "debugger/bars/XListCtrl.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QResizeEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

CListBar::CListBar(const QString& title, int nControlId, QWidget* pParent)
    : QDockWidget(title, pParent), m_nControlId(nControlId) {
    m_pBody = new QWidget(this);
    auto* pLayout = new QVBoxLayout(m_pBody);
    pLayout->setContentsMargins(5, 7, 5, 5);
    m_pList = new CXListCtrl(m_pBody);
    m_pList->setObjectName("List");
    m_pList->setAccessibleName(title);   // the list is the whole bar
    m_pList->columnWidened = [this] { UpdateMinimumWidth(); };
    pLayout->addWidget(m_pList);
    setWidget(m_pBody);
    setProperty("controlId", nControlId);
}

void CListBar::InsertColumns(const CListColumn* pColumns, int nCount) {
    // The widths were made for a smaller font: a title never shows cut.
    const QFontMetrics metrics(m_pList->horizontalHeader()->font());
    for (int i = 0; i < nCount; ++i) {
        int nWidth = std::max(pColumns[i].nWidth, metrics.horizontalAdvance(pColumns[i].pszTitle) + 12);
        if (pColumns[i].pszWidest)
            nWidth = std::max(nWidth, m_pList->CellWidthFor(pColumns[i].pszWidest, false));
        m_pList->InsertColumn(i, pColumns[i].pszTitle, nWidth, pColumns[i].bCentre);
        m_firstWidths.push_back(nWidth);
        m_titleWidths.push_back(metrics.horizontalAdvance(pColumns[i].pszTitle) + 12);
    }
    UpdateMinimumWidth();
}

int CListBar::NarrowestWidth(int nColumn) const {
    const size_t c = size_t(nColumn);
    const bool bShared = std::find(m_sharedColumns.begin(), m_sharedColumns.end(), nColumn) != m_sharedColumns.end();
    // A shared column gives way down to its title or its widest value; the others keep their width.
    return std::max(bShared ? m_titleWidths[c] : m_firstWidths[c], m_pList->GetContentWidth(nColumn));
}

int CListBar::MarginsWidth() const {
    // The margins, the list's frame and room for its scroll bar.
    const int nScrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_pList);
    return 5 + 5 + 2 * m_pList->frameWidth() + nScrollBar;
}

int CListBar::GetMinimumWidth() const {
    int nColumns = 0;
    for (int c = 0; c < int(m_firstWidths.size()); ++c)
        nColumns += NarrowestWidth(c);
    return nColumns + MarginsWidth();
}

void CListBar::UpdateMinimumWidth() {
    // However the layout is restored or dragged, every column shows whole.
    m_pBody->setMinimumWidth(GetMinimumWidth());
}

int CListBar::ColumnsRoom() const {
    const int nScrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_pList);
    return ListParentWidth() - 5 - 5 - 2 * m_pList->frameWidth() - nScrollBar;
}

void CListBar::ShareRoom(std::initializer_list<int> columns) {
    if (m_sharedColumns.size() != columns.size()) {
        m_sharedColumns.assign(columns.begin(), columns.end());
        UpdateMinimumWidth();
    }
    int nLeft = ColumnsRoom();
    for (int c = 0; c < m_pList->columnCount(); ++c)
        if (std::find(columns.begin(), columns.end(), c) == columns.end())
            nLeft -= m_pList->columnWidth(c);
    // A column that needs more than an equal share keeps what it needs (its
    // title or its widest value); the others share what is left.
    std::vector<int> shared(columns);
    std::vector<bool> atNarrowest(shared.size(), false);
    for (bool bChanged = true; bChanged;) {
        bChanged = false;
        const int nOpen = int(std::count(atNarrowest.begin(), atNarrowest.end(), false));
        for (size_t i = 0; nOpen > 0 && i < shared.size(); ++i)
            if (!atNarrowest[i] && NarrowestWidth(shared[i]) > nLeft / nOpen) {
                atNarrowest[i] = true;
                nLeft -= NarrowestWidth(shared[i]);
                bChanged = true;
                break;
            }
    }
    const int nOpen = int(std::count(atNarrowest.begin(), atNarrowest.end(), false));
    const int nShare = nOpen > 0 ? nLeft / nOpen : 0;
    for (size_t i = 0; i < shared.size(); ++i)
        m_pList->setColumnWidth(shared[i], atNarrowest[i] ? NarrowestWidth(shared[i]) : nShare);
}

int CListBar::GetWidthForColumns() const {
    // The first widths, or what the values need since; the margins, the
    // list's frame and room for its scroll bar.
    int nColumns = 0;
    for (int c = 0; c < int(m_firstWidths.size()); ++c)
        nColumns += std::max(m_firstWidths[size_t(c)], m_pList->GetContentWidth(c));
    return nColumns + MarginsWidth() + 4;
}

int CListBar::ListParentWidth() const { return m_pBody->width(); }

void CListBar::resizeEvent(QResizeEvent* pEvent) {
    QDockWidget::resizeEvent(pEvent);
    ResizeColumns();
}
