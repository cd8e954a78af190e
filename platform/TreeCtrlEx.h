#pragma once
// CTreeCtrlEx: multi-selection over the tree store. Several items may carry
// TVIS_SELECTED at once ("marked"); the caret is the store's selected item.
// Ctrl toggles, Shift selects ranges from the anchor, and a press on a marked
// item waits for the release so that a multi-selection can be dragged.
//
// No display here: the view hit-tests (an item counts only on its icon, label or
// state icon) and calls the gesture functions below; the notifications a native
// control sent to its parent go to the notify handler.
#include "platform/TreeCtrl.h"

#include <functional>

// Notification codes the parent sees.
inline constexpr UINT TVN_SELCHANGING = 1;
inline constexpr UINT TVN_SELCHANGED = 2;
inline constexpr UINT TVN_BEGINDRAG = 3;
inline constexpr UINT TVN_KEYDOWN = 4;
inline constexpr UINT TVN_ITEMEXPANDING = 5;
inline constexpr UINT TVN_ITEMEXPANDED = 6;

// Key and button flags of the gestures.
inline constexpr UINT MK_LBUTTON = 0x0001;
inline constexpr UINT MK_RBUTTON = 0x0002;
inline constexpr UINT MK_SHIFT = 0x0004;
inline constexpr UINT MK_CONTROL = 0x0008;

// Virtual keys the selection handles.
inline constexpr UINT VK_PRIOR = 0x21;
inline constexpr UINT VK_NEXT = 0x22;
inline constexpr UINT VK_END = 0x23;
inline constexpr UINT VK_HOME = 0x24;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;

struct NMTREEVIEW {
    UINT code = 0;
    UINT action = 0;       // TVC_* for selection changes, TVE_* for expansion
    TVITEM itemOld;
    TVITEM itemNew;
    CPoint ptDrag;
    UINT wVKey = 0;        // TVN_KEYDOWN
};

class CTreeCtrlEx : public CTreeCtrl {
public:
    using NotifyHandler = std::function<void(const NMTREEVIEW&)>;

    CTreeCtrlEx();

    // The parent window's side of the notifications.
    void SetNotifyHandler(NotifyHandler handler) { m_notify = std::move(handler); }

    UINT GetSelectedCount() const;
    HTREEITEM GetFirstSelectedItem() const;
    HTREEITEM GetNextSelectedItem(HTREEITEM hItem) const;
    BOOL SelectItems(HTREEITEM hFrom, HTREEITEM hTo);
    void ClearSelection();
    void SelectItemNotify(HTREEITEM hItem, UINT nFlags, CPoint point);
    HTREEITEM GetAnchor() const { return m_hAnchor; }
    void SetAnchor(HTREEITEM hItem) { m_hAnchor = hItem; }

    // Gestures from the view. hHit is the item whose icon, label or state icon is
    // under the point, or null. The answer is TRUE when the view's own default
    // handling should run (a press beside the items, an expand button, ...).
    BOOL OnLButtonDown(UINT nFlags, CPoint point, HTREEITEM hHit);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    // TRUE when the key was handled here; FALSE leaves it to the view.
    BOOL OnKeyDown(UINT nChar, UINT nFlags);
    void OnRButtonDown(UINT nFlags, CPoint point, HTREEITEM hHit);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    // The user opens or closes an item (button, double click, keys): the
    // expanding notification, then the change.
    BOOL ExpandByUser(HTREEITEM hItem, UINT nCode);

    // Drag threshold per axis, from the desktop's start-drag distance.
    void SetDragDistance(int cx, int cy) { m_cxDrag = cx; m_cyDrag = cy; }
    void SetDragDropDisabled(BOOL bDisabled) { m_bDisableDragDrop = bDisabled; }

    BOOL IsPendingSelect() const { return m_bPendingSelect; }
    HTREEITEM GetPressItem() const { return m_hPressItem; }

protected:
    // A drag begins on m_hPressItem; the native control reflected the parent's
    // notification back to the derived tree, which is this call.
    virtual void OnBeginDrag(const NMTREEVIEW& nm);
    virtual void OnItemExpanding(HTREEITEM hItem, UINT nAction);
    void OnSelChanged(HTREEITEM hOld, HTREEITEM hNew, UINT nAction) override;
    void OnDeleteItem(HTREEITEM hItem) override;
    void Notify(const NMTREEVIEW& nm) const;
    TVITEM ItemFor(HTREEITEM hItem) const;
    // The native control's own key handling for the caret keys.
    BOOL DefaultKeyDown(UINT nChar);

    BOOL m_bPendingSelect = FALSE;
    CPoint m_ptPress;
    HTREEITEM m_hPressItem;
    HTREEITEM m_hAnchor;
    BOOL m_bNotify = TRUE;

private:
    NotifyHandler m_notify;
    int m_cxDrag = 4;
    int m_cyDrag = 4;
    BOOL m_bDisableDragDrop = FALSE;
};
