#pragma once
// The locals panel's window: a tool window holding the shared tree view over
// CLocalsTreeCtrl, with its menus, keys, caption and drag start. What the panel
// does is in LocalsPanel.h; the main frame owns one and calls Refresh.
#include "ui/trees/LocalsPanel.h"

#include <QDialog>

class CNetwork;
class CTreeView;

class CLocalsPanelWindow : public QDialog {
public:
    CLocalsPanelWindow(CCatalogDialogs& dialogs, CCatalogFrame& frame, QWidget* pParent = nullptr);
    ~CLocalsPanelWindow() override;

    CLocalsBar& GetBar() { return m_bar; }
    CLocalsTreeCtrl& GetTree() { return m_bar.GetTree(); }
    CTreeView& GetView() const { return *m_pView; }

    // The canvas shown (none empties the panel); bShow shows a hidden panel.
    void Refresh(CNetwork* pNetwork, bool bShow, bool bFocus);
    // The canvas view's drop of a locals drag: the local's name, or empty when
    // the payload is not this panel's.
    CString DroppedLocalName(const class QMimeData* pData) const;

protected:
    void showEvent(QShowEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;

private:
    void ShowContextMenu(HTREEITEM hHit, const QPoint& point);
    void StartDrag(HTREEITEM hItem);

    CLocalsBar m_bar;
    CTreeView* m_pView = nullptr;
    bool m_bPlaced = false;
};
