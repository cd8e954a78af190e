#include "ui/frame/ToolbarLayout.h"

#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <map>

std::vector<std::vector<UINT>> ArrangeToolbarRows(const std::vector<CToolbarSlot>& order, int nWidth) {
    std::vector<std::vector<UINT>> rows;
    int nUsed = 0;
    for (const CToolbarSlot& slot : order) {
        // A hidden bar takes no room and starts no row.
        const bool bHidden = slot.nWidth == 0;
        const bool bFits = nUsed + slot.nWidth <= nWidth;
        if (rows.empty() || (!bHidden && (slot.bNewRow || (!bFits && nUsed > 0)))) {
            rows.emplace_back();
            nUsed = 0;
        }
        rows.back().push_back(slot.nBarId);
        nUsed += slot.nWidth;
    }
    return rows;
}

CToolbarLayout::CToolbarLayout(QMainWindow& frame, std::vector<Bar> bars)
    : QObject(&frame), m_frame(frame), m_bars(std::move(bars)) {
    Apply(WantedRows());
    m_frame.installEventFilter(this);
    for (const Bar& bar : m_bars)
        bar.pBar->installEventFilter(this);
}

QToolBar* CToolbarLayout::BarOf(UINT nBarId) const {
    for (const Bar& bar : m_bars)
        if (bar.nBarId == nBarId)
            return bar.pBar;
    return nullptr;
}

std::vector<std::vector<UINT>> CToolbarLayout::WantedRows() const {
    std::vector<CToolbarSlot> order;
    for (const Bar& bar : m_bars) {
        const bool bShown = bar.pBar->isVisibleTo(&m_frame) || (!m_frame.isVisible() && !bar.pBar->isHidden());
        order.push_back({bar.nBarId, bShown ? bar.pBar->sizeHint().width() : 0, bar.bNewRow});
    }
    return ArrangeToolbarRows(order, m_frame.width());
}

// The bars' rows as they are docked now: by their top edge, hidden ones where they follow.
std::vector<std::vector<UINT>> CToolbarLayout::CurrentRows() const {
    std::vector<std::vector<UINT>> rows;
    int nLastTop = -1;
    for (const Bar& bar : m_bars) {
        const int nTop = bar.pBar->isHidden() && nLastTop >= 0 ? nLastTop : bar.pBar->geometry().top();
        if (rows.empty() || nTop != nLastTop)
            rows.emplace_back();
        rows.back().push_back(bar.nBarId);
        nLastTop = nTop;
    }
    return rows;
}

void CToolbarLayout::Apply(const std::vector<std::vector<UINT>>& rows) {
    m_bApplying = true;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            m_frame.addToolBarBreak(Qt::TopToolBarArea);
        for (UINT nBarId : rows[i])
            m_frame.addToolBar(Qt::TopToolBarArea, BarOf(nBarId));
    }
    m_bApplying = false;
}

void CToolbarLayout::Relayout() {
    if (m_bApplying)
        return;
    for (const Bar& bar : m_bars)
        if (bar.pBar->isFloating() || m_frame.toolBarArea(bar.pBar) != Qt::TopToolBarArea)
            return;   // the user placed it: leave the arrangement alone
    // A bar squeezed below what it needs would hide buttons; a window grown wide
    // enough for fewer rows takes the bars back up. Otherwise the arrangement,
    // perhaps the user's own, stays.
    bool bSqueezed = false;
    for (const Bar& bar : m_bars)
        bSqueezed = bSqueezed || (bar.pBar->isVisible() && bar.pBar->width() < bar.pBar->sizeHint().width());
    const std::vector<std::vector<UINT>> wanted = WantedRows();
    if (bSqueezed || wanted.size() < CurrentRows().size())
        Apply(wanted);
}

bool CToolbarLayout::eventFilter(QObject* pWatched, QEvent* pEvent) {
    const QEvent::Type type = pEvent->type();
    const bool bFrameChanged = pWatched == &m_frame && (type == QEvent::Resize || type == QEvent::Show);
    const bool bBarChanged = pWatched != &m_frame && (type == QEvent::Show || type == QEvent::Hide);
    if ((bFrameChanged || bBarChanged) && !m_bApplying)
        QTimer::singleShot(0, this, &CToolbarLayout::Relayout);   // once the layout has settled
    return QObject::eventFilter(pWatched, pEvent);
}
