#include "ui/trees/TreeDragTarget.h"

#include "ui/trees/TreeView.h"

#include <QAbstractSlider>
#include <QCursor>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QScrollBar>

CTreeDragTarget::CTreeDragTarget(CTreeView& view, Rules rules) : QObject(&view), m_view(view), m_rules(std::move(rules)) {
    m_scrollTimer.setInterval(kScrollIntervalMs);
    connect(&m_scrollTimer, &QTimer::timeout, this, [this] { ScrollStep(); });
}

bool CTreeDragTarget::Handle(QEvent* pEvent) {
    switch (pEvent->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* pDrag = static_cast<QDragMoveEvent*>(pEvent);
        if (!m_rules.isOwnDrag(pDrag->mimeData()))
            return false;
        m_bOver = true;
        m_bAway = false;
        m_point = pDrag->position().toPoint();
        if (m_rules.showTarget(m_view.HitTest(m_point))) {
            pDrag->acceptProposedAction();
        } else if (pEvent->type() == QEvent::DragEnter) {
            // The tree takes the drag where it enters, which is mostly the dragged
            // item itself, where nothing may land: a refused enter would keep
            // every move that follows away from the tree.
            pDrag->setDropAction(Qt::IgnoreAction);
            pDrag->accept();
        } else {
            pDrag->ignore();   // the forbidden cursor
        }
        FollowEdge();
        return true;
    }
    case QEvent::DragLeave:
        if (m_bOver) {
            m_bOver = false;
            m_rules.showTarget(HTREEITEM());
            // Beyond the top or bottom the tree follows the cursor itself.
            m_bAway = DragGoesOn();
            if (m_bAway)
                m_scrollTimer.start();
            else
                m_scrollTimer.stop();
        }
        return false;
    case QEvent::Drop: {
        auto* pDrop = static_cast<QDropEvent*>(pEvent);
        if (!m_rules.isOwnDrag(pDrop->mimeData()))
            return false;
        m_bOver = false;
        m_bAway = false;
        m_scrollTimer.stop();
        m_rules.drop(m_view.HitTest(pDrop->position().toPoint()));
        pDrop->acceptProposedAction();
        return true;
    }
    default:
        return false;
    }
}

int CTreeDragTarget::EdgeDirection() const {
    const int nHeight = m_view.viewport()->height();
    if (m_point.y() < kScrollMargin)
        return -1;
    if (m_point.y() >= nHeight - kScrollMargin)
        return 1;
    return 0;
}

int CTreeDragTarget::BeyondEdgeDirection() const {
    const QPoint point = m_view.viewport()->mapFromGlobal(QCursor::pos());
    if (point.y() < -kBeyondEdge)
        return -1;
    if (point.y() > m_view.viewport()->height() + kBeyondEdge)
        return 1;
    return 0;
}

void CTreeDragTarget::FollowEdge() {
    if (EdgeDirection() == 0)
        m_scrollTimer.stop();
    else if (!m_scrollTimer.isActive())
        m_scrollTimer.start();
}

void CTreeDragTarget::ScrollStep() {
    if (m_bAway) {
        if (!DragGoesOn()) {
            m_bAway = false;
            m_scrollTimer.stop();
            return;
        }
        // Away from the tree the timer keeps watching the cursor until the
        // drag ends or comes back.
        const int nAway = BeyondEdgeDirection();
        if (nAway != 0)
            m_view.verticalScrollBar()->triggerAction(nAway < 0 ? QAbstractSlider::SliderSingleStepSub
                                                                : QAbstractSlider::SliderSingleStepAdd);
        return;
    }
    const int nDirection = EdgeDirection();
    QScrollBar* pBar = m_view.verticalScrollBar();
    const int nBefore = pBar->value();
    if (m_bOver && nDirection != 0)
        pBar->triggerAction(nDirection < 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
    if (pBar->value() == nBefore) {
        m_scrollTimer.stop();   // at the end, or the pointer left the edge
        return;
    }
    // Another item lies under the pointer now.
    m_rules.showTarget(m_view.HitTest(m_point));
}
