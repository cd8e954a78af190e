/*
 * Turns mouse and key gestures into caret moves, multiple selection, expansion and drag starts on
 * the item store, and reports them through one notification callback. The selection is the set of
 * visible items carrying TVIS_SELECTED, and an anchor item fixes one end of Shift ranges. A press
 * records its item and point, which the later move or release then uses. Gestures that change
 * several marks switch m_bNotify off, so OnSelChanged stays quiet, and then send a single
 * TVN_SELCHANGED themselves.
 */
#include "platform/TreeCtrlEx.h"

#include <cstdlib>
#include <vector>

CTreeCtrlEx::CTreeCtrlEx() = default;

void CTreeCtrlEx::Notify(const NMTREEVIEW& nm) const {
    if (m_notify)
        m_notify(nm);
}

// A null or dead handle gives an empty TVITEM with mask 0, so handlers can tell "no item" from a
// real one.
TVITEM CTreeCtrlEx::ItemFor(HTREEITEM hItem) const {
    TVITEM item;
    if (!hItem || !ItemExists(hItem))
        return item;
    item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    item.hItem = hItem;
    item.stateMask = ~0u;
    GetItem(item);
    return item;
}

// Walks visible items only, so a mark below a collapsed item would not count; OnItemExpanding
// clears such marks before a collapse.
UINT CTreeCtrlEx::GetSelectedCount() const {
    UINT n = 0;
    for (HTREEITEM h = GetRootItem(); h; h = GetNextVisibleItem(h))
        if (IsSelected(h))
            ++n;
    return n;
}

HTREEITEM CTreeCtrlEx::GetFirstSelectedItem() const {
    for (HTREEITEM h = GetRootItem(); h; h = GetNextVisibleItem(h))
        if (IsSelected(h))
            return h;
    return nullptr;
}

HTREEITEM CTreeCtrlEx::GetNextSelectedItem(HTREEITEM hItem) const {
    for (HTREEITEM h = GetNextVisibleItem(hItem); h; h = GetNextVisibleItem(h))
        if (IsSelected(h))
            return h;
    return nullptr;
}

void CTreeCtrlEx::ClearSelection() {
    for (HTREEITEM h = GetRootItem(); h; h = GetNextVisibleItem(h))
        SetItemState(h, 0, TVIS_SELECTED);
}

// Marks the run of visible items between the two ends and unmarks all other visible ones, with the
// caret ending on hTo. Fails only if neither end is visible at the start.
BOOL CTreeCtrlEx::SelectItems(HTREEITEM hFrom, HTREEITEM hTo) {
    HTREEITEM hRoot = GetRootItem();
    if (!hRoot)
        return FALSE;
    bool bFromSeen = false, bToSeen = false;
    for (HTREEITEM h = hRoot; h; h = GetNextVisibleItem(h)) {
        bFromSeen = bFromSeen || h == hFrom;
        bToSeen = bToSeen || h == hTo;
    }
    if (!bFromSeen && !bToSeen)
        return FALSE;
    SelectItem(hTo);   // opens hTo's ancestors, so hTo is in the walk below
    // Without a usable anchor the range is the one item.
    bFromSeen = false;
    for (HTREEITEM h = GetRootItem(); h; h = GetNextVisibleItem(h))
        bFromSeen = bFromSeen || h == hFrom;
    if (!bFromSeen)
        hFrom = hTo;

    // The first end met opens the range and the second closes it, so direction does not matter.
    // With rows A to E, hFrom D and hTo B: A is cleared, B opens, C is marked, D is marked and
    // closes, E is cleared.
    bool bInside = false;
    for (HTREEITEM h = GetRootItem(); h; h = GetNextVisibleItem(h)) {
        const bool bEnd = h == hFrom || h == hTo;
        if (bEnd && !bInside) {
            bInside = true;
            SetItemState(h, TVIS_SELECTED, TVIS_SELECTED);
            // With equal ends no second end will come to close the range, so it closes at once.
            if (hFrom == hTo)
                bInside = false;
            continue;
        }
        SetItemState(h, bInside ? TVIS_SELECTED : 0, TVIS_SELECTED);
        if (bEnd)
            bInside = false;
    }
    return TRUE;
}

void CTreeCtrlEx::SelectItemNotify(HTREEITEM hItem, UINT nFlags, CPoint point) {
    const HTREEITEM hCaret = GetSelectedItem();
    // Taken before any mark changes, so the notification carries the old caret's state from before
    // the click.
    TVITEM itemOld = ItemFor(hCaret);
    m_bNotify = FALSE;

    if (nFlags & MK_SHIFT) {
        if (!m_hAnchor)
            m_hAnchor = hCaret;
        SelectItems(m_hAnchor, hItem);
    } else if (nFlags & MK_CONTROL) {
        NMTREEVIEW nm;
        nm.code = TVN_SELCHANGING;
        nm.action = TVC_BYMOUSE;
        nm.itemNew = ItemFor(hItem);
        nm.ptDrag = point;
        Notify(nm);   // the answer is not asked for

        // Read before SelectItem, which takes the mark off the old caret; the mark is put back
        // below so that Ctrl adds to the selection.
        const bool bCaretMarked = hCaret && IsSelected(hCaret);
        if (!IsSelected(hItem))
            SelectItem(hItem);                       // caret move: the old caret loses its mark
        else
            SetItemState(hItem, 0, TVIS_SELECTED);   // toggle off
        if (bCaretMarked && hCaret != hItem)
            SetItemState(hCaret, TVIS_SELECTED, TVIS_SELECTED);
        if (!m_hAnchor)
            m_hAnchor = hItem;
        itemOld = TVITEM();
    } else {
        ClearSelection();
        SelectItem(hItem);
        // ClearSelection also unmarked hItem if it was the caret already; setting the bit here
        // marks it whether or not the caret moved.
        SetItemState(hItem, TVIS_SELECTED, TVIS_SELECTED);
        m_hAnchor = hItem;
    }

    m_bNotify = TRUE;
    NMTREEVIEW nm;
    nm.code = TVN_SELCHANGED;
    nm.action = 0;
    nm.itemOld = itemOld;
    // Reads the pressed item, so callers must keep m_hPressItem set until this returns.
    nm.itemNew = ItemFor(m_hPressItem);
    nm.ptDrag = point;
    Notify(nm);
}

BOOL CTreeCtrlEx::OnLButtonDown(UINT nFlags, CPoint point, HTREEITEM hHit) {
    if (!hHit || !ItemExists(hHit))
        return TRUE;
    m_hPressItem = hHit;
    m_ptPress = point;
    if (IsSelected(hHit)) {
        // Pressing a marked item may begin a drag of the whole selection, so the selection change
        // waits for the button release.
        m_bPendingSelect = TRUE;
        return FALSE;
    }
    SelectItemNotify(hHit, nFlags, point);
    m_bPendingSelect = FALSE;
    return FALSE;
}

void CTreeCtrlEx::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_bPendingSelect) {
        SelectItemNotify(m_hPressItem, nFlags, point);
        m_bPendingSelect = FALSE;
    }
    m_hPressItem = nullptr;
}

void CTreeCtrlEx::OnMouseMove(UINT nFlags, CPoint point) {
    (void)nFlags;
    if (!m_hPressItem)
        return;
    // Within both limits the gesture is still a click; passing either one makes it a drag.
    if (std::abs(point.x - m_ptPress.x) <= m_cxDrag && std::abs(point.y - m_ptPress.y) <= m_cyDrag)
        return;
    // Once it is a drag, the release must not reduce the selection to the pressed item.
    m_bPendingSelect = FALSE;
    if (!m_bDisableDragDrop && ItemExists(m_hPressItem)) {
        NMTREEVIEW nm;
        nm.code = TVN_BEGINDRAG;
        nm.itemNew = ItemFor(m_hPressItem);
        nm.ptDrag = point;
        OnBeginDrag(nm);
    }
    // Forgetting the press limits it to one drag start, however far the mouse moves on.
    m_hPressItem = nullptr;
}

void CTreeCtrlEx::OnBeginDrag(const NMTREEVIEW& nm) { Notify(nm); }

void CTreeCtrlEx::OnLButtonDblClk(UINT nFlags, CPoint point) {
    (void)nFlags;
    (void)point;
    // Nothing arms a delayed label edit, so there is nothing to disarm.
}

BOOL CTreeCtrlEx::DefaultKeyDown(UINT nChar) {
    NMTREEVIEW nm;
    nm.code = TVN_KEYDOWN;
    nm.wVKey = WORD(nChar);
    Notify(nm);

    const HTREEITEM hCaret = GetSelectedItem();
    HTREEITEM hNext;
    switch (nChar) {
    case VK_UP: hNext = hCaret ? GetPrevVisibleItem(hCaret) : GetRootItem(); break;
    case VK_DOWN: hNext = hCaret ? GetNextVisibleItem(hCaret) : GetRootItem(); break;
    case VK_HOME: hNext = GetRootItem(); break;
    case VK_END: hNext = GetLastVisibleItem(); break;
    case VK_PRIOR:
    case VK_NEXT: {
        hNext = hCaret ? hCaret : GetRootItem();
        // A page is one row less than the view shows: 20 visible rows give 19 steps, and the walk
        // stops early at either end of the tree.
        const UINT nPage = GetVisibleCount() > 1 ? GetVisibleCount() - 1 : 1;
        for (UINT i = 0; i < nPage; ++i) {
            const HTREEITEM h = nChar == VK_PRIOR ? GetPrevVisibleItem(hNext) : GetNextVisibleItem(hNext);
            if (!h)
                break;
            hNext = h;
        }
        break;
    }
    case VK_LEFT:
        if (hCaret && IsExpanded(hCaret) && ItemHasChildren(hCaret))
            return ExpandByUser(hCaret, TVE_COLLAPSE), TRUE;
        // Null for a top-level item, in which case the caret stays put.
        hNext = GetParentItem(hCaret);
        break;
    case VK_RIGHT:
        if (hCaret && !IsExpanded(hCaret) && ItemHasChildren(hCaret))
            return ExpandByUser(hCaret, TVE_EXPAND), TRUE;
        hNext = IsExpanded(hCaret) ? GetChildItem(hCaret) : HTREEITEM();
        break;
    default:
        return FALSE;
    }
    if (hNext)
        SetCaret(hNext, TVC_BYKEYBOARD);
    return TRUE;
}

BOOL CTreeCtrlEx::OnKeyDown(UINT nChar, UINT nFlags) {
    const bool bPage = nChar == VK_PRIOR || nChar == VK_NEXT;
    const bool bArrow = nChar == VK_UP || nChar == VK_DOWN;
    if (!bPage && !bArrow)
        return DefaultKeyDown(nChar);

    if (!(nFlags & MK_SHIFT)) {
        if (GetSelectedCount() > 1)
            ClearSelection();
        const HTREEITEM hCaret = GetSelectedItem();
        const bool bHasNext = !hCaret || (nChar == VK_UP ? bool(GetPrevVisibleItem(hCaret))
                                                         : bool(GetNextVisibleItem(hCaret)));
        // An arrow at the end of the tree skips DefaultKeyDown, so no TVN_KEYDOWN goes out for it
        // either.
        if (bPage || bHasNext)
            DefaultKeyDown(nChar);
        // The anchor follows the caret, so a later Shift key extends from here.
        m_hAnchor = GetSelectedItem();
        return TRUE;
    }

    if (bPage) {
        m_bNotify = FALSE;
        DefaultKeyDown(nChar);
        SelectItems(m_hAnchor, GetSelectedItem());
        m_bNotify = TRUE;
        NMTREEVIEW nm;
        nm.code = TVN_SELCHANGED;
        nm.itemNew = ItemFor(GetSelectedItem());
        Notify(nm);
        return TRUE;
    }

    const HTREEITEM hCaret = GetSelectedItem();
    const HTREEITEM hNext = nChar == VK_UP ? GetPrevVisibleItem(hCaret) : GetNextVisibleItem(hCaret);
    if (hNext) {
        m_bNotify = FALSE;
        // Both marked means the caret is going back over its range. With A, B and C marked and the
        // caret on C, Up moves it to B, and SelectItem's unmarking of C is all the shrinking
        // needed.
        const bool bBack = IsSelected(hNext) && IsSelected(hCaret);
        SelectItem(hNext);
        if (!bBack)
            SelectItems(m_hAnchor, hNext);
        m_bNotify = TRUE;
        NMTREEVIEW nm;
        nm.code = TVN_SELCHANGED;
        nm.itemNew = ItemFor(hNext);
        Notify(nm);
    }
    // This path bypasses DefaultKeyDown, so it sends the key notification itself, even when the
    // caret could not move.
    NMTREEVIEW nm;
    nm.code = TVN_KEYDOWN;
    nm.wVKey = WORD(nChar);
    Notify(nm);
    return TRUE;
}

void CTreeCtrlEx::OnRButtonDown(UINT nFlags, CPoint point, HTREEITEM hHit) {
    (void)nFlags;
    (void)point;
    // Two or more marked items stay as they are under a right click.
    if (hHit && ItemExists(hHit) && GetSelectedCount() < 2)
        SelectItem(hHit);
}

void CTreeCtrlEx::OnItemExpanding(HTREEITEM hItem, UINT nAction) {
    if (nAction == TVE_COLLAPSE) {
        // No hidden item may stay marked: the selection walks count visible items only.
        std::vector<HTREEITEM> below;
        for (HTREEITEM h = GetChildItem(hItem); h; h = GetNextSiblingItem(h))
            below.push_back(h);
        // The list grows while it is walked, which reaches every level; indexing stays valid when
        // push_back reallocates, where iterators would not.
        for (size_t i = 0; i < below.size(); ++i)
            for (HTREEITEM h = GetChildItem(below[i]); h; h = GetNextSiblingItem(h))
                below.push_back(h);
        for (HTREEITEM h : below)
            SetItemState(h, 0, TVIS_SELECTED);
    }
    NMTREEVIEW nm;
    nm.code = TVN_ITEMEXPANDING;
    nm.action = nAction;
    nm.itemNew = ItemFor(hItem);
    Notify(nm);
}

BOOL CTreeCtrlEx::ExpandByUser(HTREEITEM hItem, UINT nCode) {
    if (!ItemExists(hItem))
        return FALSE;
    UINT nAction = nCode & 0x3;
    if (nAction == TVE_TOGGLE)
        nAction = IsExpanded(hItem) ? TVE_COLLAPSE : TVE_EXPAND;
    if (nAction == TVE_EXPAND && !ItemHasChildren(hItem))
        return FALSE;
    OnItemExpanding(hItem, nAction);
    // The handler just notified may have deleted the item.
    if (!ItemExists(hItem))
        return FALSE;
    if (nAction == TVE_COLLAPSE) {
        // The native control moves a caret that would be hidden onto the collapsing item.
        HTREEITEM hCaret = GetSelectedItem();
        // Starts at the caret's parent, so a caret on hItem itself does not move.
        for (HTREEITEM h = GetParentItem(hCaret); h; h = GetParentItem(h))
            if (h == hItem) {
                SetCaret(hItem, TVC_UNKNOWN);
                break;
            }
    }
    const BOOL bDone = Expand(hItem, nAction);
    NMTREEVIEW nm;
    nm.code = TVN_ITEMEXPANDED;
    nm.action = nAction;
    nm.itemNew = ItemFor(hItem);
    Notify(nm);
    return bDone;
}

void CTreeCtrlEx::OnSelChanged(HTREEITEM hOld, HTREEITEM hNew, UINT nAction) {
    if (!m_bNotify)
        return;
    NMTREEVIEW nm;
    nm.code = TVN_SELCHANGED;
    nm.action = nAction;
    nm.itemOld = ItemFor(hOld);
    nm.itemNew = ItemFor(hNew);
    Notify(nm);
}

// Drops remembered handles to the dying item; clearing the pending flag too keeps a later button
// release from selecting a deleted item.
void CTreeCtrlEx::OnDeleteItem(HTREEITEM hItem) {
    if (m_hAnchor == hItem)
        m_hAnchor = nullptr;
    if (m_hPressItem == hItem) {
        m_hPressItem = nullptr;
        m_bPendingSelect = FALSE;
    }
}
