#pragma once
// CGraphContainer: the frame's central area, one tab per polymorphism of the
// current behaviour, each page a CGraphView. Its tab menu inserts, deletes and
// duplicates polymorphisms; dragging a tab onto another swaps the two.
#include "platform/StringArray.h"
#include "ui/canvas/GraphView.h"

#include <QTabWidget>

#include <functional>

class CBehavior;
class CCatalog;
class CNetwork;

class CGraphContainer : public QTabWidget {
public:
    enum : int { ID_INSERT_POLYMORPHISM = 1, ID_DELETE_POLYMORPHISM = 2, ID_DUPLICATE_POLYMORPHISM = 3 };

    struct Hooks {
        // The index values a new polymorphism gets: the descriptor tree's hierarchy items.
        std::function<CStringArray()> newIndices;
        // The descriptor tree marks the canvas's descriptors; the locals panel shows
        // its locals (and the variables bar its variables while debugging).
        std::function<void(CGraphView*)> viewActivated;
        std::function<CCatalog*()> catalog;
        std::function<void()> modified;
    };

    explicit CGraphContainer(QWidget* pParent = nullptr);
    ~CGraphContainer() override;

    void SetHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    // Given to every view the container makes.
    void SetViewHooks(CGraphView::Hooks hooks);

    // One page per polymorphism; null leaves no page. The behaviour's current
    // polymorphism becomes the active page.
    void SetBehavior(CBehavior* pBehavior);
    void ShowBehavior(CBehavior* pBehavior) { SetBehavior(pBehavior); }
    CBehavior* GetBehavior() const { return m_pBehavior; }
    CGraphView* GetView(int nTab) const;
    CGraphView* GetCurrentView() const { return GetView(currentIndex()); }
    // Relabels every tab from its canvas.
    void RefreshTabTexts();
    // 0 when the index is outside the tabs.
    int SetTabText(int nTab, const QString& text);
    int SetTabTextForView(const CGraphView* pView, const QString& text);

    // Whether a tab menu item can be chosen now.
    static bool IsTabCommandEnabled(int nId, const CBehavior* pBehavior, int nTabs);
    // Runs a tab menu item on the tab.
    void ExecTabCommand(int nTab, int nId);
    // The behaviour swaps the two polymorphisms; their pages follow, the second becomes active.
    void SwapTabs(int nFrom, int nTo);

    bool IsDraggingTab() const { return m_bDragging; }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    CGraphView* AddView(CNetwork* pNetwork);
    void ShowTabMenu(QPoint ptTabBar);
    void OnCurrentChanged(int nTab);
    void ClearPages();
    void MarkModified();

    Hooks m_hooks;
    CGraphView::Hooks m_viewHooks;
    CBehavior* m_pBehavior = nullptr;
    QPoint m_ptDragStart;
    int m_nDragTab = -1;
    bool m_bDragging = false;
    QPointer<CGraphView> m_pActiveView;
};
