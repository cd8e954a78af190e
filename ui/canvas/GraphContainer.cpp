/*
 * Presents a behaviour's polymorphisms as tab pages and keeps the two lists parallel: the page at
 * index n shows polymorphism n. SetBehavior builds the pages through AddView, while the tab menu
 * and tab dragging change model and pages together and report the edit through MarkModified.
 * Activation ends in OnCurrentChanged, reached by Qt's currentChanged signal or by a direct call
 * where the signal is blocked or the index may stay the same. The canvases share one current
 * object through CanvasViewState(), so a page must let go of its objects before its network is
 * moved or removed.
 */
#include "ui/canvas/GraphContainer.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/DebugMode.h"
#include "model/canvas/Network.h"
#include "model/canvas/ViewState.h"
#include "platform/Exception.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtText.h"

#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>

CGraphContainer::CGraphContainer(QWidget* pParent) : QTabWidget(pParent) {
    // Tabs are swapped by the behaviour, not moved by Qt.
    setMovable(false);
    setDocumentMode(true);
    setTabPosition(QTabWidget::South);
    // The filter gets the tab bar's mouse events before the bar does, which is how eventFilter
    // follows a tab drag.
    tabBar()->installEventFilter(this);
    tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(tabBar(), &QWidget::customContextMenuRequested, this, [this](QPoint pt) { ShowTabMenu(pt); });
    QObject::connect(this, &QTabWidget::currentChanged, this, [this](int nTab) { OnCurrentChanged(nTab); });
}

CGraphContainer::~CGraphContainer() {
    // The base class destroys the tab bar after this body has run, so the bar must stop sending
    // events here before this class's members are gone.
    tabBar()->removeEventFilter(this);
    m_pBehavior = nullptr;
}

void CGraphContainer::SetViewHooks(CGraphView::Hooks hooks) {
    m_viewHooks = std::move(hooks);
    for (int i = 0; i < count(); ++i)
        if (CGraphView* pView = GetView(i))
            pView->SetHooks(m_viewHooks);
}

// Null for an index outside the tabs, -1 included: widget() then returns null and the cast passes
// it on.
CGraphView* CGraphContainer::GetView(int nTab) const { return dynamic_cast<CGraphView*>(widget(nTab)); }

CGraphView* CGraphContainer::AddView(CNetwork* pNetwork) {
    auto* pView = new CGraphView(this);
    CGraphView::Hooks hooks = m_viewHooks;
    // A view's new index values relabel its own tab.
    auto frameHook = hooks.indicesChanged;
    // The tab is looked up by its view when the hook runs, because deleting an earlier tab shifts
    // the indexes.
    hooks.indicesChanged = [this, frameHook](CGraphView& view) {
        if (view.GetNetwork())
            SetTabTextForView(&view, ToDisplay(view.GetNetwork()->GetIndicesText()));
        if (frameHook)
            frameHook(view);
    };
    pView->SetHooks(std::move(hooks));
    // Qt makes the first tab of an empty widget current and emits currentChanged, which would
    // activate the view before it has its network.
    const QSignalBlocker block(this);
    addTab(pView, "Empty");
    pView->SetNetwork(pNetwork);
    if (pNetwork)
        SetTabText(count() - 1, ToDisplay(pNetwork->GetIndicesText()));
    return pView;
}

void CGraphContainer::ClearPages() {
    if (CGraphView* pView = GetCurrentView())
        pView->ClearSelectionInfo();
    const QSignalBlocker block(this);
    // A page may be running the command that replaces the pages (a choice from
    // its own context menu), so it goes once its event handlers have returned.
    // Until then it is hidden and holds nothing of the model.
    while (count() > 0) {
        QWidget* pPage = widget(count() - 1);
        if (auto* pView = dynamic_cast<CGraphView*>(pPage)) {
            pView->ForgetObjects();
            pView->SetNetwork(nullptr);
        }
        // removeTab takes the page out without deleting it, hence the deleteLater below.
        removeTab(count() - 1);
        pPage->hide();
        pPage->deleteLater();
    }
    m_pActiveView = nullptr;
}

void CGraphContainer::SetBehavior(CBehavior* pBehavior) {
    ClearPages();
    m_pBehavior = pBehavior;
    if (!pBehavior)
        return;
    setUpdatesEnabled(false);
    for (int i = 0; i < pBehavior->GetPolymorphismCount(); ++i)
        AddView(pBehavior->GetPolymorphism(i));
    setUpdatesEnabled(true);
    int nCurrent = pBehavior->GetCurrentPolymorphism();
    // A stored index without a page falls back to the first one, for example 3 when there are two
    // pages.
    if (nCurrent < 0 || nCurrent >= count())
        nCurrent = 0;
    {
        // setCurrentIndex emits nothing when the index is already current, so the signal is
        // blocked and OnCurrentChanged called directly: one activation in both cases. Without
        // polymorphisms the index is -1 and that call finds no view.
        const QSignalBlocker block(this);
        setCurrentIndex(nCurrent);
    }
    OnCurrentChanged(currentIndex());
}

void CGraphContainer::RefreshTabTexts() {
    for (int i = 0; i < count(); ++i)
        if (CGraphView* pView = GetView(i); pView && pView->GetNetwork())
            SetTabText(i, ToDisplay(pView->GetNetwork()->GetIndicesText()));
}

int CGraphContainer::SetTabText(int nTab, const QString& text) {
    if (nTab < 0 || nTab >= count())
        return 0;
    setTabText(nTab, text);
    return 1;
}

int CGraphContainer::SetTabTextForView(const CGraphView* pView, const QString& text) {
    for (int i = 0; i < count(); ++i)
        if (widget(i) == pView)
            return SetTabText(i, text);
    return 0;
}

// Debugging, a missing behaviour or a read-only one disables the three commands. Deleting also
// needs a second tab, so one polymorphism is left; an unknown id is refused.
bool CGraphContainer::IsTabCommandEnabled(int nId, const CBehavior* pBehavior, int nTabs) {
    if (IsDebugMode() || !pBehavior || pBehavior->IsReadOnly())
        return false;
    if (nId == ID_DELETE_POLYMORPHISM)
        return nTabs > 1;
    return nId == ID_INSERT_POLYMORPHISM || nId == ID_DUPLICATE_POLYMORPHISM;
}

void CGraphContainer::MarkModified() {
    if (m_pBehavior)
        m_pBehavior->SetModified(true);
    if (m_hooks.modified)
        m_hooks.modified();
}

void CGraphContainer::ExecTabCommand(int nTab, int nId) {
    // The enabled test is repeated because callers can get here without the menu. nTab must be a
    // real tab even for an insert, whose page goes to the end.
    if (!m_pBehavior || nTab < 0 || nTab >= count() || !IsTabCommandEnabled(nId, m_pBehavior, count()))
        return;
    switch (nId) {
    case ID_INSERT_POLYMORPHISM: {
        auto pNetwork = std::make_unique<CNetwork>();
        pNetwork->SetIndices(m_hooks.newIndices ? m_hooks.newIndices() : CStringArray());
        setUpdatesEnabled(false);
        CNetwork* pAdded = m_pBehavior->AddPolymorphism(std::move(pNetwork));
        AddView(pAdded);
        setUpdatesEnabled(true);
        // AddView blocked the signal, so this call is what activates the new page.
        setCurrentIndex(count() - 1);
        MarkModified();
        break;
    }
    case ID_DELETE_POLYMORPHISM: {
        // The view and its canvas go: nothing may keep pointing into them.
        CGraphView* pView = GetView(nTab);
        if (pView) {
            pView->ForgetObjects();
            if (CanvasViewState().pCurrent && pView->GetNetwork() &&
                pView->GetNetwork()->Contains(CanvasViewState().pCurrent))
                pView->ClearSelectionInfo();
        }
        // removeTab can emit currentChanged; with the pointer cleared first, OnCurrentChanged
        // makes no call into the page being removed.
        if (m_pActiveView == pView)
            m_pActiveView = nullptr;
        removeTab(nTab);
        // The view goes before the behaviour drops the network it points to.
        delete pView;
        m_pBehavior->DeletePolymorphism(nTab);
        MarkModified();
        // An activation during removeTab ran while the behaviour still held the deleted
        // polymorphism. This one sets the current polymorphism with the indexes in step again.
        OnCurrentChanged(currentIndex());
        break;
    }
    case ID_DUPLICATE_POLYMORPHISM: {
        CNetwork* pSource = m_pBehavior->GetPolymorphism(nTab);
        if (!pSource)
            return;
        std::unique_ptr<CNetwork> pCopy;
        // An exception and a null result end alike: a message, no new page and no modified mark.
        try {
            pCopy = pSource->Duplicate();
        } catch (const CException&) {
            pCopy.reset();
        }
        if (!pCopy) {
            AfxMessageBox("Unable to duplicate the polymorphism.");
            return;
        }
        if (CCatalog* pCatalog = m_hooks.catalog ? m_hooks.catalog() : nullptr)
            pCopy->RelinkNodes(*pCatalog);
        setUpdatesEnabled(false);
        CNetwork* pAdded = m_pBehavior->AddPolymorphism(std::move(pCopy));
        AddView(pAdded);
        setUpdatesEnabled(true);
        setCurrentIndex(count() - 1);
        MarkModified();
        break;
    }
    default:
        break;
    }
}

void CGraphContainer::SwapTabs(int nFrom, int nTo) {
    if (!m_pBehavior || nFrom == nTo || nFrom < 0 || nTo < 0 || nFrom >= count() || nTo >= count())
        return;
    // The page widgets stay where they are and exchange networks: after swapping 0 and 2, page 0
    // shows what page 2 showed. Both views let go of their objects while they still have their old
    // networks.
    for (int nTab : {nFrom, nTo})
        if (CGraphView* pView = GetView(nTab))
            pView->ForgetObjects();
    m_pBehavior->SwapPolymorphisms(nFrom, nTo);
    for (int nTab : {nFrom, nTo}) {
        CNetwork* pNetwork = m_pBehavior->GetPolymorphism(nTab);
        if (CGraphView* pView = GetView(nTab))
            pView->SetNetwork(pNetwork);
        if (pNetwork)
            SetTabText(nTab, ToDisplay(pNetwork->GetIndicesText()));
    }
    // setCurrentIndex is silent if nTo is already current, yet that page now has another network,
    // so it is activated directly.
    if (currentIndex() == nTo)
        OnCurrentChanged(nTo);
    else
        setCurrentIndex(nTo);
    MarkModified();
}

void CGraphContainer::ShowTabMenu(QPoint ptTabBar) {
    const int nTab = tabBar()->tabAt(ptTabBar);
    if (nTab < 0)
        return;
    if (nTab != currentIndex())
        setCurrentIndex(nTab);
    QMenu menu;
    QAction* pInsert = menu.addAction("Insert Polymorphism");
    QAction* pDelete = menu.addAction("Delete Polymorphism");
    menu.addSeparator();
    QAction* pDuplicate = menu.addAction("Duplicate Polymorphism");
    pInsert->setEnabled(IsTabCommandEnabled(ID_INSERT_POLYMORPHISM, m_pBehavior, count()));
    pDelete->setEnabled(IsTabCommandEnabled(ID_DELETE_POLYMORPHISM, m_pBehavior, count()));
    pDuplicate->setEnabled(IsTabCommandEnabled(ID_DUPLICATE_POLYMORPHISM, m_pBehavior, count()));
    QAction* pChosen = menu.exec(tabBar()->mapToGlobal(ptTabBar));
    if (pChosen == pInsert)
        ExecTabCommand(nTab, ID_INSERT_POLYMORPHISM);
    else if (pChosen == pDelete)
        ExecTabCommand(nTab, ID_DELETE_POLYMORPHISM);
    else if (pChosen == pDuplicate)
        ExecTabCommand(nTab, ID_DUPLICATE_POLYMORPHISM);
}

// Activating a page: the previous one gives up the current object, the new one
// takes its own, and the frame's trees and bars show its canvas.
void CGraphContainer::OnCurrentChanged(int nTab) {
    CGraphView* pView = GetView(nTab);
    if (m_pActiveView && m_pActiveView != pView)
        m_pActiveView->ClearSelectionInfo();
    // Stored before the null test, so that losing the last page also drops the old view.
    m_pActiveView = pView;
    if (!pView)
        return;
    if (m_pBehavior)
        m_pBehavior->SetCurrentPolymorphism(nTab);
    // Every page set its canvas when it was made, so the current object may
    // belong to another page: take this page's own.
    if (pView->GetNetwork())
        pView->UpdateSelection();
    if (m_hooks.viewActivated)
        m_hooks.viewActivated(pView);
}

bool CGraphContainer::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pWatched != tabBar())
        return QTabWidget::eventFilter(pWatched, pEvent);
    switch (pEvent->type()) {
    case QEvent::MouseButtonPress: {
        auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        if (pMouse->button() == Qt::LeftButton)
            m_ptDragStart = pMouse->position().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        const QPoint pt = pMouse->position().toPoint();
        if (!m_bDragging && pMouse->buttons().testFlag(Qt::LeftButton) && pt != m_ptDragStart) {
            // The dragged tab is the one under the press point, since the pointer may already be
            // over its neighbour at the first move.
            const int nTab = tabBar()->tabAt(m_ptDragStart);
            if (nTab >= 0) {
                m_nDragTab = nTab;
                m_bDragging = true;
                setFocus(Qt::MouseFocusReason);
            }
        }
        if (m_bDragging)
            tabBar()->setCursor(tabBar()->tabAt(pt) >= 0 ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        if (m_bDragging && pMouse->button() == Qt::LeftButton) {
            m_bDragging = false;
            tabBar()->unsetCursor();
            const int nDrop = tabBar()->tabAt(pMouse->position().toPoint());
            if (nDrop >= 0 && nDrop != m_nDragTab)
                SwapTabs(m_nDragTab, nDrop);
        }
        break;
    }
    default:
        break;
    }
    return QTabWidget::eventFilter(pWatched, pEvent);
}
