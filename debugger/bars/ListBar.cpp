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
    pLayout->addWidget(m_pList);
    setWidget(m_pBody);
    setProperty("controlId", nControlId);
}

void CListBar::InsertColumns(const CListColumn* pColumns, int nCount) {
    // The widths were made for a smaller font: a title never shows cut.
    const QFontMetrics metrics(m_pList->horizontalHeader()->font());
    for (int i = 0; i < nCount; ++i) {
        const int nWidth = std::max(pColumns[i].nWidth, metrics.horizontalAdvance(pColumns[i].pszTitle) + 12);
        m_pList->InsertColumn(i, pColumns[i].pszTitle, nWidth, pColumns[i].bCentre);
        m_nColumnsWidth += nWidth;
    }
}

int CListBar::ColumnsRoom() const {
    const int nScrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_pList);
    return ListParentWidth() - 5 - 5 - 2 * m_pList->frameWidth() - nScrollBar;
}

void CListBar::ShareRoom(std::initializer_list<int> columns) {
    int nFixed = 0;
    for (int c = 0; c < m_pList->columnCount(); ++c)
        if (std::find(columns.begin(), columns.end(), c) == columns.end())
            nFixed += m_pList->columnWidth(c);
    const int nWidth = (ColumnsRoom() - nFixed) / int(columns.size());
    if (nWidth <= 0)
        return;
    for (int c : columns)
        m_pList->setColumnWidth(c, nWidth);
}

int CListBar::GetWidthForColumns() const {
    // The margins, the list's frame and room for its scroll bar.
    const int nScrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_pList);
    return m_nColumnsWidth + 5 + 5 + 2 * m_pList->frameWidth() + nScrollBar + 4;
}

int CListBar::ListParentWidth() const { return m_pBody->width(); }

void CListBar::resizeEvent(QResizeEvent* pEvent) {
    QDockWidget::resizeEvent(pEvent);
    ResizeColumns();
}
