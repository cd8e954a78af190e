#include "debugger/bars/ListBar.h"

#include "debugger/bars/XListCtrl.h"

#include <QResizeEvent>
#include <QVBoxLayout>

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
    for (int i = 0; i < nCount; ++i)
        m_pList->InsertColumn(i, pColumns[i].pszTitle, pColumns[i].nWidth, pColumns[i].bCentre);
}

int CListBar::ListParentWidth() const { return m_pBody->width(); }

void CListBar::resizeEvent(QResizeEvent* pEvent) {
    QDockWidget::resizeEvent(pEvent);
    ResizeColumns();
}
