/*
 * Holds a tree of items without drawing it and tells a listener what changes. Items live in
 * m_items under a numeric id, which is also their handle; parents and children refer to each other
 * by id, with parent 0 meaning the top level, listed in m_topLevel. Nearly every method first
 * resolves its handle with Find and gives null, FALSE or a neutral value when the item is gone.
 * Structural changes are announced before and after they are made, and item changes go through
 * NotifyChanged. Requests to the view pass through RequestView, which holds them back during a
 * bulk change.
 */
#include "platform/TreeCtrl.h"

#include <algorithm>
#include <utility>

namespace {

// These handles name a place in the tree, not an item, so Find must not look them up as ids.
bool IsPseudo(HTREEITEM h) {
    return h == TVI_ROOT || h == TVI_FIRST || h == TVI_LAST || h == TVI_SORT;
}

// Position of id in v, or -1.
int IndexOf(const std::vector<uint64_t>& v, uint64_t id) {
    const auto it = std::find(v.begin(), v.end(), id);
    return it == v.end() ? -1 : int(it - v.begin());
}

}  // namespace

CTreeCtrl::CTreeCtrl() = default;
// Only the listener is told; OnDeleteItem is not called here for items still in the tree.
CTreeCtrl::~CTreeCtrl() {
    if (m_pListener)
        m_pListener->OnTreeDestroyed();
}

CTreeCtrl::Item* CTreeCtrl::Find(HTREEITEM hItem) {
    if (!hItem || IsPseudo(hItem))
        return nullptr;
    const auto it = m_items.find(hItem.GetValue());
    return it == m_items.end() ? nullptr : &it->second;
}

const CTreeCtrl::Item* CTreeCtrl::Find(HTREEITEM hItem) const {
    // The cast shares one lookup between both versions; the other Find changes nothing.
    return const_cast<CTreeCtrl*>(this)->Find(hItem);
}

// The id must be 0 or that of an existing item, since at() throws for an unknown one. The overload
// taking a handle returns null instead.
std::vector<uint64_t>& CTreeCtrl::ChildrenOf(uint64_t parent) {
    return parent ? m_items.at(parent).children : m_topLevel;
}

const std::vector<uint64_t>* CTreeCtrl::ChildrenOf(HTREEITEM hItem) const {
    if (!hItem || hItem == TVI_ROOT)
        return &m_topLevel;
    const Item* p = Find(hItem);
    return p ? &p->children : nullptr;
}

const std::vector<uint64_t>& CTreeCtrl::SiblingsOf(const Item& item) const {
    return item.parent ? m_items.at(item.parent).children : m_topLevel;
}

// The item's row among its siblings. Walks go from one sibling to the next, so
// the row where an item was last found, or handed out, is tried first: a folder
// of many items is walked in linear time, not quadratic.
int CTreeCtrl::RowOf(uint64_t id, const Item& item) const {
    const std::vector<uint64_t>& siblings = SiblingsOf(item);
    // A hint of -1 turns into a huge size_t and fails the range test, and an outdated hint fails
    // the id test. Inserting, deleting and sorting therefore need not correct the hints of other
    // items.
    const size_t nHint = size_t(item.nRowHint);
    if (nHint < siblings.size() && siblings[nHint] == id)
        return item.nRowHint;
    item.nRowHint = IndexOf(siblings, id);
    return item.nRowHint;
}

void CTreeCtrl::NotifyChanged(HTREEITEM hItem, UINT nMask) const {
    if (CTreeCtrlListener* pListener = ItemListener())
        pListener->OnItemChanged(hItem, nMask);
}

void CTreeCtrl::BeginBulkChange() {
    if (m_nBulkChanges++ == 0 && m_pListener)
        m_pListener->OnBulkChangeBegin();
}

// Calls nest and must pair with BeginBulkChange: only the outermost pair reaches the listener. The
// end is announced before the held requests are sent, in the order they were made.
void CTreeCtrl::EndBulkChange() {
    if (--m_nBulkChanges > 0)
        return;
    if (m_pListener)
        m_pListener->OnBulkChangeEnd();
    std::vector<std::pair<void (CTreeCtrlListener::*)(HTREEITEM), HTREEITEM>> held;
    // The swap empties the member first, so a request made by a listener during the loop cannot
    // alter the list being walked.
    held.swap(m_heldRequests);
    for (const auto& [request, hItem] : held)
        if (Find(hItem) && m_pListener)
            (m_pListener->*request)(hItem);
}

// The request is a pointer to a listener method, which lets one queue hold every kind. Outside a
// bulk change it is sent at once, or dropped if there is no listener.
void CTreeCtrl::RequestView(void (CTreeCtrlListener::*request)(HTREEITEM), HTREEITEM hItem) {
    if (m_nBulkChanges > 0)
        m_heldRequests.emplace_back(request, hItem);
    else if (m_pListener)
        (m_pListener->*request)(hItem);
}

HTREEITEM CTreeCtrl::InsertItem(const CString& text, HTREEITEM hParent, HTREEITEM hInsertAfter) {
    return InsertItem(text, 0, 0, hParent, hInsertAfter);
}

// Returns null without a change when hParent is not an existing item. A null hInsertAfter, an
// unknown one or one under another parent puts the item at the end.
HTREEITEM CTreeCtrl::InsertItem(const CString& text, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter) {
    uint64_t parent = 0;
    if (hParent && hParent != TVI_ROOT) {
        if (!Find(hParent))
            return nullptr;
        parent = hParent.GetValue();
    }
    std::vector<uint64_t>& siblings = ChildrenOf(parent);
    size_t pos = siblings.size();
    if (hInsertAfter == TVI_FIRST) {
        pos = 0;
    } else if (hInsertAfter == TVI_SORT) {
        // After the last sibling that does not sort after the new text.
        pos = 0;
        // The loop does not stop at the first larger text, which matters in an unsorted list. With
        // "b", "d", "a" and the new text "c", pos becomes 1 at "b", stays at "d" and ends as 3
        // after "a". Equal texts go before the new one.
        for (size_t i = 0; i < siblings.size(); ++i)
            if (m_items.at(siblings[i]).text.CompareNoCase(text) <= 0)
                pos = i + 1;
    } else if (hInsertAfter && hInsertAfter != TVI_LAST) {
        const Item* pAfter = Find(hInsertAfter);
        const int i = pAfter && pAfter->parent == parent ? RowOf(hInsertAfter.GetValue(), *pAfter) : -1;
        if (i >= 0)
            pos = size_t(i) + 1;
    }

    // Handles come from a counter, not from rows, so they stay right when siblings are inserted,
    // removed or sorted.
    const uint64_t id = m_nNextHandle++;
    if (CTreeCtrlListener* pListener = ItemListener())
        pListener->OnItemAboutToBeInserted(parent ? HTREEITEM(parent) : HTREEITEM(), int(pos));
    Item item;
    item.text = text;
    item.nImage = nImage;
    item.nSelectedImage = nSelectedImage;
    item.parent = parent;
    item.nRowHint = int(pos);
    // The item enters the map before its id enters the child list, because code that walks a list
    // expects each id in it to be found.
    m_items.emplace(id, std::move(item));
    // The reference may have moved with the map's rehash: look it up again.
    std::vector<uint64_t>& list = ChildrenOf(parent);
    list.insert(list.begin() + std::ptrdiff_t(pos), id);
    if (CTreeCtrlListener* pListener = ItemListener())
        pListener->OnItemInserted(HTREEITEM(id));
    return HTREEITEM(id);
}

// Children come before their parent, so the item the walk started from is last. The recursion goes
// as deep as the tree.
void CTreeCtrl::CollectPostOrder(uint64_t id, std::vector<uint64_t>& out) const {
    for (uint64_t child : m_items.at(id).children)
        CollectPostOrder(child, out);
    out.push_back(id);
}

// Works in stages: OnDeleteItem runs for the whole subtree while it is still in place, then the
// listener is warned, then the items are erased and unlinked, and last the listener gets the
// parent and the old row.
BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem) {
    if (hItem == TVI_ROOT)
        return DeleteAllItems();
    const Item* p = Find(hItem);
    if (!p)
        return FALSE;
    // Parent and row are taken now because the entry behind p is erased below, and an unlinked
    // item has no row to look up.
    const uint64_t parent = p->parent;
    const int nRow = RowOf(hItem.GetValue(), *p);

    std::vector<uint64_t> doomed;
    CollectPostOrder(hItem.GetValue(), doomed);
    for (uint64_t id : doomed)
        if (m_items.count(id))   // a handler may have deleted items itself
            OnDeleteItem(HTREEITEM(id));
    // If a handler deleted hItem itself, that inner call has already done the removal and its
    // notices.
    if (!Find(hItem))
        return TRUE;

    if (CTreeCtrlListener* pListener = ItemListener())
        pListener->OnItemAboutToBeRemoved(hItem);
    for (uint64_t id : doomed) {
        const HTREEITEM h(id);
        // The three remembered handles are cleared directly, so deleting the caret item leaves no
        // caret and does not call OnSelChanged.
        if (m_hCaret == h)
            m_hCaret = nullptr;
        if (m_hDropHilite == h)
            m_hDropHilite = nullptr;
        if (m_hFirstVisible == h)
            m_hFirstVisible = nullptr;
        m_items.erase(id);
    }
    std::vector<uint64_t>& siblings = ChildrenOf(parent);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), hItem.GetValue()), siblings.end());
    if (CTreeCtrlListener* pListener = ItemListener())
        pListener->OnItemRemoved(parent ? HTREEITEM(parent) : HTREEITEM(), nRow);
    return TRUE;
}

// Taking the last item each time leaves the rows of the others unchanged. The list is read afresh
// in each round because OnDeleteItem handlers may change it.
BOOL CTreeCtrl::DeleteAllItems() {
    while (!m_topLevel.empty())
        DeleteItem(HTREEITEM(m_topLevel.back()));
    return TRUE;
}

BOOL CTreeCtrl::ItemExists(HTREEITEM hItem) const { return Find(hItem) != nullptr; }

HTREEITEM CTreeCtrl::GetRootItem() const {
    return m_topLevel.empty() ? HTREEITEM() : HTREEITEM(m_topLevel.front());
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const {
    const std::vector<uint64_t>* children = ChildrenOf(hItem);
    return children && !children->empty() ? HTREEITEM(children->front()) : HTREEITEM();
}

// Visits parents before their children, using its own stack instead of recursion, so depth costs
// no call stack. The start item is visited first if it has children; a null handle or TVI_ROOT
// walks the whole tree. The visitor must not insert or delete items, as the stack holds pointers
// to child lists.
void CTreeCtrl::ForEachItemWithChildren(HTREEITEM hItem, const std::function<void(HTREEITEM)>& visit) const {
    const std::vector<uint64_t>* pTop = ChildrenOf(hItem);
    if (!pTop)
        return;
    if (hItem && hItem != TVI_ROOT && !pTop->empty())
        visit(hItem);
    // Each level's children and the next of them to look at.
    std::vector<std::pair<const std::vector<uint64_t>*, size_t>> stack{{pTop, 0}};
    while (!stack.empty()) {
        auto& [pChildren, nNext] = stack.back();
        if (nNext == pChildren->size()) {
            stack.pop_back();
            continue;
        }
        // The position moves on before the push below, which may relocate the stack and leave
        // pChildren and nNext dangling.
        const uint64_t id = (*pChildren)[nNext++];
        const auto it = m_items.find(id);
        if (it == m_items.end() || it->second.children.empty())
            continue;
        visit(HTREEITEM(id));
        stack.emplace_back(&it->second.children, 0);
    }
}

HTREEITEM CTreeCtrl::GetLastChildItem(HTREEITEM hItem) const {
    const std::vector<uint64_t>* children = ChildrenOf(hItem);
    return children && !children->empty() ? HTREEITEM(children->back()) : HTREEITEM();
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const {
    const Item* p = Find(hItem);
    if (!p)
        return nullptr;
    const std::vector<uint64_t>& siblings = SiblingsOf(*p);
    const size_t nNext = size_t(RowOf(hItem.GetValue(), *p)) + 1;
    if (nNext >= siblings.size())
        return nullptr;
    // The next item's row is known here; storing it lets the following step of a walk skip the
    // search.
    m_items.at(siblings[nNext]).nRowHint = int(nNext);
    return HTREEITEM(siblings[nNext]);
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const {
    const Item* p = Find(hItem);
    if (!p)
        return nullptr;
    const int i = RowOf(hItem.GetValue(), *p);
    // Covers both the first row and a row that was not found.
    if (i <= 0)
        return nullptr;
    const uint64_t prev = SiblingsOf(*p)[size_t(i) - 1];
    m_items.at(prev).nRowHint = i - 1;
    return HTREEITEM(prev);
}

// Null stands for a top-level item as well as an unknown one, which is what ends the loops that
// climb from parent to parent.
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const {
    const Item* p = Find(hItem);
    return p && p->parent ? HTREEITEM(p->parent) : HTREEITEM();
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
    const Item* p = Find(hItem);
    return p && !p->children.empty();
}

int CTreeCtrl::GetChildIndex(HTREEITEM hItem) const {
    const Item* p = Find(hItem);
    return p ? RowOf(hItem.GetValue(), *p) : -1;
}

HTREEITEM CTreeCtrl::GetChildAt(HTREEITEM hParent, int nRow) const {
    const std::vector<uint64_t>* children = ChildrenOf(hParent);
    if (!children || nRow < 0 || nRow >= int(children->size()))
        return nullptr;
    return HTREEITEM((*children)[size_t(nRow)]);
}

int CTreeCtrl::GetChildCount(HTREEITEM hParent) const {
    const std::vector<uint64_t>* children = ChildrenOf(hParent);
    return children ? int(children->size()) : 0;
}

// Visible means reachable through expanded parents, not scrolled into view. With A expanded over B
// and C, and D after A, the item after A is B. C has no next sibling, so the climb reaches A and
// gives D.
HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM hItem) const {
    const Item* p = Find(hItem);
    if (!p)
        return nullptr;
    // The children are tested too, since an item keeps its expanded bit when its last child is
    // deleted.
    if ((p->nState & TVIS_EXPANDED) && !p->children.empty())
        return HTREEITEM(p->children.front());
    for (HTREEITEM h = hItem; h; h = GetParentItem(h))
        if (HTREEITEM next = GetNextSiblingItem(h))
            return next;
    return nullptr;
}

// The reverse of GetNextVisibleItem: from D in the same tree it takes the sibling A and goes down
// to its last child C. A first child leads to its parent, and the first top-level item to null.
HTREEITEM CTreeCtrl::GetPrevVisibleItem(HTREEITEM hItem) const {
    if (!Find(hItem))
        return nullptr;
    HTREEITEM prev = GetPrevSiblingItem(hItem);
    if (!prev)
        return GetParentItem(hItem);
    // The last shown item of the previous sibling's subtree.
    for (;;) {
        const Item* p = Find(prev);
        if (!(p->nState & TVIS_EXPANDED) || p->children.empty())
            return prev;
        prev = HTREEITEM(p->children.back());
    }
}

HTREEITEM CTreeCtrl::GetLastVisibleItem() const {
    if (m_topLevel.empty())
        return nullptr;
    HTREEITEM h(m_topLevel.back());
    for (;;) {
        const Item* p = Find(h);
        if (!(p->nState & TVIS_EXPANDED) || p->children.empty())
            return h;
        h = HTREEITEM(p->children.back());
    }
}

BOOL CTreeCtrl::IsItemShown(HTREEITEM hItem) const {
    if (!Find(hItem))
        return FALSE;
    // Only the ancestors count; whether the item itself is expanded makes no difference, and a
    // top-level item is always shown.
    for (HTREEITEM h = GetParentItem(hItem); h; h = GetParentItem(h))
        if (!IsExpanded(h))
            return FALSE;
    return TRUE;
}

HTREEITEM CTreeCtrl::GetFirstVisibleItem() const {
    // The stored item may have been hidden by a collapsed parent since it was set; the first
    // top-level item then takes its place.
    if (Find(m_hFirstVisible) && IsItemShown(m_hFirstVisible))
        return m_hFirstVisible;
    return GetRootItem();
}

// Unlike EnsureVisible, this does not expand the parents, so GetFirstVisibleItem ignores the
// stored item while it is hidden.
BOOL CTreeCtrl::SelectSetFirstVisible(HTREEITEM hItem) {
    if (!Find(hItem))
        return FALSE;
    m_hFirstVisible = hItem;
    RequestView(&CTreeCtrlListener::OnSetFirstVisible, hItem);
    return TRUE;
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const {
    switch (nCode) {
    case TVGN_ROOT: return GetRootItem();
    case TVGN_NEXT: return GetNextSiblingItem(hItem);
    case TVGN_PREVIOUS: return GetPrevSiblingItem(hItem);
    case TVGN_PARENT: return GetParentItem(hItem);
    case TVGN_CHILD: return GetChildItem(hItem);
    case TVGN_FIRSTVISIBLE: return GetFirstVisibleItem();
    case TVGN_NEXTVISIBLE: return GetNextVisibleItem(hItem);
    case TVGN_PREVIOUSVISIBLE: return GetPrevVisibleItem(hItem);
    case TVGN_DROPHILITE: return m_hDropHilite;
    case TVGN_CARET: return m_hCaret;
    case TVGN_LASTVISIBLE: return GetLastVisibleItem();
    default: return nullptr;
    }
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
    const Item* p = Find(hItem);
    return p ? p->text : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, const CString& text) {
    Item* p = Find(hItem);
    if (!p)
        return FALSE;
    p->text = text;
    // The notice goes out even when the text is the same as before; only SetItemState compares
    // first.
    NotifyChanged(hItem, TVIF_TEXT);
    return TRUE;
}

// The two output values are left untouched when the item does not exist.
BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const {
    const Item* p = Find(hItem);
    if (!p)
        return FALSE;
    nImage = p->nImage;
    nSelectedImage = p->nSelectedImage;
    return TRUE;
}

int CTreeCtrl::GetItemImage(HTREEITEM hItem) const {
    const Item* p = Find(hItem);
    return p ? p->nImage : -1;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage) {
    Item* p = Find(hItem);
    if (!p)
        return FALSE;
    p->nImage = nImage;
    p->nSelectedImage = nSelectedImage;
    NotifyChanged(hItem, TVIF_IMAGE | TVIF_SELECTEDIMAGE);
    return TRUE;
}

UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const {
    const Item* p = Find(hItem);
    return p ? (p->nState & nStateMask) : 0;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask) {
    Item* p = Find(hItem);
    if (!p)
        return FALSE;
    // Bits outside the mask are kept. With state 0x22, nState 0 and mask 0x02, the result is 0x20.
    const UINT nNew = (p->nState & ~nStateMask) | (nState & nStateMask);
    if (nNew != p->nState) {
        p->nState = nNew;
        NotifyChanged(hItem, TVIF_STATE);
    }
    return TRUE;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const {
    const Item* p = Find(hItem);
    return p ? p->dwData : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
    Item* p = Find(hItem);
    if (!p)
        return FALSE;
    p->dwData = dwData;
    NotifyChanged(hItem, TVIF_PARAM);
    return TRUE;
}

BOOL CTreeCtrl::GetItem(TVITEM& item) const {
    const Item* p = Find(item.hItem);
    if (!p)
        return FALSE;
    // A zero mask asks for all state bits. Only state and lParam are filled in.
    item.state = p->nState & (item.stateMask ? item.stateMask : ~0u);
    item.lParam = p->dwData;
    return TRUE;
}

// A null handle removes the selection. Choosing the current caret again returns early without
// OnSelChanged.
BOOL CTreeCtrl::SetCaret(HTREEITEM hItem, UINT nAction) {
    if (hItem && !Find(hItem))
        return FALSE;
    const HTREEITEM hOld = m_hCaret;
    if (hOld == hItem) {
        // The native control re-marks an unmarked caret selected again.
        if (hItem)
            SetItemState(hItem, TVIS_SELECTED, TVIS_SELECTED);
        return TRUE;
    }
    if (hOld)
        SetItemState(hOld, 0, TVIS_SELECTED);
    // The caret is stored before the new item is marked, so a listener called by SetItemState
    // already sees the new one. OnSelChanged comes last, when the marks and expanded parents are
    // in place.
    m_hCaret = hItem;
    if (hItem) {
        SetItemState(hItem, TVIS_SELECTED, TVIS_SELECTED);
        EnsureVisible(hItem);
    }
    OnSelChanged(hOld, hItem, nAction);
    return TRUE;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) { return SetCaret(hItem, TVC_UNKNOWN); }

BOOL CTreeCtrl::SelectDropTarget(HTREEITEM hItem) {
    if (hItem && !Find(hItem))
        return FALSE;
    // The old target loses its mark first, so at most one item is marked by this method. A null
    // handle just removes the mark.
    if (m_hDropHilite != hItem) {
        if (m_hDropHilite)
            SetItemState(m_hDropHilite, 0, TVIS_DROPHILITED);
        m_hDropHilite = hItem;
    }
    if (hItem)
        SetItemState(hItem, TVIS_DROPHILITED, TVIS_DROPHILITED);
    return TRUE;
}

BOOL CTreeCtrl::Select(HTREEITEM hItem, UINT nCode) {
    switch (nCode) {
    case TVGN_CARET: return SelectItem(hItem);
    case TVGN_DROPHILITE: return SelectDropTarget(hItem);
    case TVGN_FIRSTVISIBLE: return SelectSetFirstVisible(hItem);
    default: return FALSE;
    }
}

BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode) {
    Item* p = Find(hItem);
    if (!p)
        return FALSE;
    const bool bExpanded = (p->nState & TVIS_EXPANDED) != 0;
    bool bWant = bExpanded;
    // The low two bits hold the action; other flags in nCode are ignored, and 0 is refused.
    switch (nCode & 0x3) {
    case TVE_COLLAPSE: bWant = false; break;
    case TVE_EXPAND: bWant = true; break;
    case TVE_TOGGLE: bWant = !bExpanded; break;
    default: return FALSE;
    }
    // An item without children cannot be expanded, but collapsing it succeeds.
    if (bWant && p->children.empty())
        return FALSE;
    if (bWant == bExpanded)
        return TRUE;
    // Collapsing clears only TVIS_EXPANDED, so TVIS_EXPANDEDONCE goes on recording that the item
    // was once open.
    SetItemState(hItem, bWant ? (TVIS_EXPANDED | TVIS_EXPANDEDONCE) : 0,
                 bWant ? (TVIS_EXPANDED | TVIS_EXPANDEDONCE) : TVIS_EXPANDED);
    return TRUE;
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem) {
    if (!Find(hItem))
        return FALSE;
    // The parents are expanded at once even during a bulk change; only the request to the view is
    // held back.
    for (HTREEITEM h = GetParentItem(hItem); h; h = GetParentItem(h))
        Expand(h, TVE_EXPAND);
    RequestView(&CTreeCtrlListener::OnEnsureVisible, hItem);
    return TRUE;
}

void CTreeCtrl::EditLabel(HTREEITEM hItem) {
    if (Find(hItem))
        RequestView(&CTreeCtrlListener::OnEditLabel, hItem);
}

void CTreeCtrl::ReorderChildren(HTREEITEM hParent, const std::function<bool(uint64_t, uint64_t)>& less) {
    uint64_t parent = 0;
    if (hParent && hParent != TVI_ROOT) {
        if (!Find(hParent))
            return;
        parent = hParent.GetValue();
    }
    if (CTreeCtrlListener* pListener = ItemListener())
        pListener->OnChildrenAboutToBeReordered(parent ? HTREEITEM(parent) : HTREEITEM());
    // Sorting a copy keeps the real list whole while the comparison looks at the tree. The sort is
    // stable, so items that compare equal keep their order.
    std::vector<uint64_t> sorted = ChildrenOf(parent);
    std::stable_sort(sorted.begin(), sorted.end(), less);
    // The comparison may run callbacks that touch the tree: take the list again.
    ChildrenOf(parent) = std::move(sorted);
    if (CTreeCtrlListener* pListener = ItemListener())
        pListener->OnChildrenReordered(parent ? HTREEITEM(parent) : HTREEITEM());
}

// Sorts only the direct children. It compares texts as TVI_SORT does, so later sorted insertions
// fit into the result.
BOOL CTreeCtrl::SortChildren(HTREEITEM hItem) {
    if (hItem && hItem != TVI_ROOT && !Find(hItem))
        return FALSE;
    ReorderChildren(hItem, [this](uint64_t a, uint64_t b) {
        return m_items.at(a).text.CompareNoCase(m_items.at(b).text) < 0;
    });
    return TRUE;
}

BOOL CTreeCtrl::SortChildrenCB(const TVSORTCB* pSort) {
    if (!pSort || !pSort->lpfnCompare)
        return FALSE;
    if (pSort->hParent && pSort->hParent != TVI_ROOT && !Find(pSort->hParent))
        return FALSE;
    // Item data are taken before sorting, so a callback cannot see them change mid-sort.
    std::unordered_map<uint64_t, DWORD_PTR> data;
    if (const std::vector<uint64_t>* children = ChildrenOf(pSort->hParent))
        for (uint64_t id : *children)
            data[id] = m_items.at(id).dwData;
    // The callback gets the item data of both items, not their handles, and a negative result puts
    // the first one before the second.
    ReorderChildren(pSort->hParent, [&](uint64_t a, uint64_t b) {
        return pSort->lpfnCompare(data[a], data[b], pSort->lParam) < 0;
    });
    return TRUE;
}
