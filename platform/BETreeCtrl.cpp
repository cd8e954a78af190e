/*
 * Copies, names, searches, measures and sorts the items of a tree, leaving to virtual calls what
 * counts as a folder, what follows a copy and what a tooltip says. The unique-name functions probe
 * with the tree searches, so a name is free exactly when its search returns null. Sorting first
 * writes each child's handle into its item data, and the comparison reads the handles back from
 * there. Handles kept for the tooltip and the drag are dropped when their item is deleted.
 */
#include "platform/BETreeCtrl.h"

CBETreeCtrl::CBETreeCtrl() = default;
CBETreeCtrl::~CBETreeCtrl() = default;

HTREEITEM CBETreeCtrl::CopyItem(HTREEITEM hItem, HTREEITEM hNewParent, HTREEITEM hInsertAfter) {
    int nImage = 0, nSelectedImage = 0;
    if (!GetItemImage(hItem, nImage, nSelectedImage))
        return nullptr;
    const HTREEITEM hNew = InsertItem(GetItemText(hItem), nImage, nSelectedImage, hNewParent, hInsertAfter);
    if (!hNew)
        return nullptr;
    SetItemData(hNew, GetItemData(hItem));
    // The mask limits the copy to the state-image bits, so selected or expanded bits do not travel
    // with it.
    SetItemState(hNew, GetItemState(hItem, TVIS_STATEIMAGEMASK), TVIS_STATEIMAGEMASK);
    const HTREEITEM hOldParent = GetParentItem(hItem);
    // Runs after the insert, so the new parent already has a child to show. Null and TVI_ROOT are
    // no real items to expand.
    if (hOldParent && IsExpanded(hOldParent) && hNewParent && hNewParent != TVI_ROOT)
        Expand(hNewParent, TVE_EXPAND);
    // Called last, when the copy's text, images, data and state are set. In a subtree copy it runs
    // for a parent before its children are copied.
    OnItemCopied(hItem, hNew);
    return hNew;
}

HTREEITEM CBETreeCtrl::CopySubtree(HTREEITEM hItem, HTREEITEM hNewParent, HTREEITEM hInsertAfter) {
    const HTREEITEM hNew = CopyItem(hItem, hNewParent, hInsertAfter);
    if (!hNew)
        return nullptr;
    // Taken first: copying into the item's own subtree must not walk the copies.
    std::vector<HTREEITEM> children;
    for (HTREEITEM h = GetChildItem(hItem); h; h = GetNextSiblingItem(h))
        children.push_back(h);
    // Copying X with children A and B to the end of X itself makes the list A, B and the new copy;
    // skipping hNew leaves A and B to copy.
    for (HTREEITEM h : children)
        if (h != hNew)
            CopySubtree(h, hNew, TVI_LAST);
    return hNew;
}

CString CBETreeCtrl::FormatSuffix(const CString& strSuffixFormat, int n) {
    CString strNumber;
    strNumber.Format("%d", n);
    CString strSuffix = strSuffixFormat;
    const int nPos = strSuffix.Find("%d");
    if (nPos < 0)
        return strSuffix + strNumber;
    // Only the first "%d" is replaced: " (%d)" with n = 2 has it at position 2, becomes " ()" and
    // then " (2)".
    strSuffix.Delete(nPos, 2);
    strSuffix.Insert(nPos, strNumber.GetString());
    return strSuffix;
}

CString CBETreeCtrl::MakeUniqueName(const CString& strBase, const CString& strSuffixFormat, HTREEITEM hStart) {
    if (!FindItem(strBase, hStart))
        return strBase;
    // Ends because each n gives a different name, even when the format lacks "%d" and the number
    // is just appended. With "Idle" and "Idle1" taken and "%d" as format, the result is "Idle2".
    for (int n = 1;; ++n) {
        const CString strName = strBase + FormatSuffix(strSuffixFormat, n);
        if (!FindItem(strName, hStart))
            return strName;
    }
}

CString CBETreeCtrl::MakeUniqueFolderName(const CString& strBase, const CString& strSuffixFormat,
                                          HTREEITEM hParent) {
    // A null or unknown hParent finds no folder, so the base comes back unchanged.
    if (!FindFolderChild(strBase, hParent))
        return strBase;
    for (int n = 1;; ++n) {
        const CString strName = strBase + FormatSuffix(strSuffixFormat, n);
        if (!FindFolderChild(strName, hParent))
            return strName;
    }
}

HTREEITEM CBETreeCtrl::FindItem(const CString& strText, HTREEITEM hStart) const {
    for (CTreeIterator it(*this, hStart); !it.IsDone(); it.Next()) {
        const HTREEITEM h = it.GetItem();
        if (!IsFolderItem(h) && GetItemText(h) == strText)
            return h;
    }
    return nullptr;
}

HTREEITEM CBETreeCtrl::FindChildItem(const CString& strText, HTREEITEM hParent) const {
    if (!hParent)
        hParent = GetRootItem();
    if (!hParent)
        return nullptr;
    for (HTREEITEM h = GetChildItem(hParent); h; h = GetNextSiblingItem(h))
        if (GetItemText(h) == strText)
            return h;
    return nullptr;
}

HTREEITEM CBETreeCtrl::FindFolderChild(const CString& strText, HTREEITEM hParent) const {
    if (!hParent || !ItemExists(hParent))
        return nullptr;
    for (HTREEITEM h = GetChildItem(hParent); h; h = GetNextSiblingItem(h))
        if (IsFolderItem(h) && GetItemText(h) == strText)
            return h;
    return nullptr;
}

BOOL CBETreeCtrl::IsDescendantOf(HTREEITEM hItem, HTREEITEM hAncestor) const {
    if (!hAncestor)
        return FALSE;
    for (HTREEITEM h = GetParentItem(hItem); h; h = GetParentItem(h))
        if (h == hAncestor)
            return TRUE;
    return FALSE;
}

BOOL CBETreeCtrl::HasSelectedAncestor(HTREEITEM hItem) const {
    for (HTREEITEM h = GetParentItem(hItem); h; h = GetParentItem(h))
        if (IsSelected(h))
            return TRUE;
    return FALSE;
}

int CBETreeCtrl::GetItemDepth(HTREEITEM hItem) const {
    // These cases end the recursion at 0; a child of the root item gives 0 + 1 = 1, its own child
    // 2.
    if (!hItem || !ItemExists(hItem) || hItem == GetRootItem())
        return 0;
    return GetItemDepth(GetParentItem(hItem)) + 1;
}

// Overwrites the item data of all direct children, so anything kept there is lost. CompareItems
// depends on this step, as it gets item data and not handles.
TVSORTCB& CBETreeCtrl::PrepareSortChildren(TVSORTCB& sort, HTREEITEM hParent) {
    for (HTREEITEM h = GetChildItem(hParent); h; h = GetNextSiblingItem(h))
        SetItemData(h, h.GetValue());
    sort.hParent = hParent;
    sort.lpfnCompare = &CBETreeCtrl::CompareItems;
    sort.lParam = reinterpret_cast<DWORD_PTR>(this);
    return sort;
}

int CBETreeCtrl::CompareItems(DWORD_PTR lParam1, DWORD_PTR lParam2, DWORD_PTR lParamSort) {
    const CBETreeCtrl* pTree = reinterpret_cast<const CBETreeCtrl*>(lParamSort);
    const HTREEITEM h1(lParam1), h2(lParam2);
    const bool bFolder1 = pTree->IsFolderItem(h1) != FALSE;
    const bool bFolder2 = pTree->IsFolderItem(h2) != FALSE;
    // Kind decides before text: a folder "b" sorts ahead of a plain item "A".
    if (bFolder1 != bFolder2)
        return bFolder1 ? -1 : 1;
    return pTree->GetItemText(h1).CompareNoCase(pTree->GetItemText(h2));
}

BOOL CBETreeCtrl::SortChildrenFolderFirst(HTREEITEM hParent) {
    if (hParent && hParent != TVI_ROOT && !ItemExists(hParent))
        return FALSE;
    TVSORTCB sort;
    return SortChildrenCB(&PrepareSortChildren(sort, hParent));
}

UINT CBETreeCtrl::CountItems(HTREEITEM hStart, const CTreeIterator::Filter& filter) const {
    UINT n = 0;
    for (CTreeIterator it(*this, hStart, filter); !it.IsDone(); it.Next())
        ++n;
    return n;
}

BOOL CBETreeCtrl::UpdateTipItem(HTREEITEM hHit) {
    // Staying on the same item returns FALSE, so GetItemTip is asked once per change of item.
    if (!HasToolTips() || hHit == m_hTipItem)
        return FALSE;
    m_hTipItem = hHit;
    // Emptied first because GetItemTip may leave the text untouched, as the base version does, and
    // the old tip would remain.
    m_strTipText.Empty();
    if (hHit)
        GetItemTip(hHit, m_strTipText);
    return TRUE;
}

void CBETreeCtrl::OnDeleteItem(HTREEITEM hItem) {
    CTreeCtrlEx::OnDeleteItem(hItem);
    // A kept handle would make UpdateTipItem take a later item with the same handle value for the
    // one already shown.
    if (m_hTipItem == hItem) {
        m_hTipItem = nullptr;
        m_strTipText.Empty();
    }
    if (m_hDragItem == hItem)
        m_hDragItem = nullptr;
    if (m_hDropTarget == hItem)
        m_hDropTarget = nullptr;
}
