/*
 * Keeps a tree control's items in step with the descriptor hierarchies and turns the window's
 * commands into operations on that model. A command changes the model first; the listener call
 * then brings the tree up to date, so the command looks its item up again by model pointer before
 * it touches it. Deletions and drops are tried on a copy before the live model changes. Once a
 * change is made, the host passes it on to the canvases, and the marks, the catalog's globals and
 * the modified flag follow.
 */
#include "model/project/DescriptorTree.h"

#include "model/project/CatalogTree.h"
#include "platform/MessageBox.h"
#include "platform/TreeIterator.h"

#include <algorithm>
#include <set>

CPolyTreeCtrl::CPolyTreeCtrl(CDescriptorHierarchies& hierarchies) : m_hierarchies(hierarchies) {
    // The model calls back through a bare pointer to this object, so the destructor has to clear
    // it again.
    m_hierarchies.SetListener(this);
    Rebuild();
}

CPolyTreeCtrl::~CPolyTreeCtrl() { m_hierarchies.SetListener(nullptr); }

// ---- the mirror of the model ----

CDescriptorItem* CPolyTreeCtrl::GetDescriptorItem(HTREEITEM hItem) const {
    // Every change of the model is mirrored at once, so the data never names a gone item.
    return ItemExists(hItem) ? reinterpret_cast<CDescriptorItem*>(GetItemData(hItem)) : nullptr;
}

// Walks the tree from its start and compares addresses only, without reading the model item, so
// the cost grows with the number of items. A null argument gives null, which lets callers pass on
// the result of a model lookup unchecked.
HTREEITEM CPolyTreeCtrl::FindTreeItem(const CDescriptorItem* pItem) const {
    if (!pItem)
        return nullptr;
    for (CTreeIterator it(*this); !it.IsDone(); it.Next())
        if (GetItemData(it.GetItem()) == reinterpret_cast<DWORD_PTR>(pItem))
            return it.GetItem();
    return nullptr;
}

// Syncing in place keeps the handles, caret and expansion of whatever did not change. The full
// rebuild is for a reload, an empty tree, or a root item that names another model root; it makes
// every earlier handle invalid.
void CPolyTreeCtrl::OnHierarchiesChanged(bool bReloaded) {
    const HTREEITEM hRoot = GetRootItem();
    if (bReloaded || !hRoot || GetDescriptorItem(hRoot) != &m_hierarchies.GetRoot())
        Rebuild();
    else
        SyncItem(hRoot, m_hierarchies.GetRoot());
    // The entries are keyed by address and belong to this one sync. If they stayed, a later model
    // item at the same address could take over the state of a deleted one.
    m_keptStates.clear();
}

void CPolyTreeCtrl::Rebuild() {
    DeleteAllItems();
    const HTREEITEM hRoot = InsertSubtree(m_hierarchies.GetRoot(), TVI_ROOT, TVI_LAST);
    // A new or loaded tree shows every item: each one with children is open.
    for (CTreeIterator it(*this); !it.IsDone(); it.Next())
        if (ItemHasChildren(it.GetItem()))
            Expand(it.GetItem(), TVE_EXPAND);
    SelectItem(hRoot);
}

// Inserts an item and everything below it, parents first because a child needs its parent's
// handle. The kept state is applied after the children are in, so an item that was open has
// something to expand. Since the lookup runs at each level, a moved branch gets its inner states
// back too.
HTREEITEM CPolyTreeCtrl::InsertSubtree(const CDescriptorItem& item, HTREEITEM hParent, HTREEITEM hAfter) {
    const HTREEITEM hItem = InsertItem(item.GetName(), item.GetImage(), item.GetSelectedImage(), hParent, hAfter);
    SetItemData(hItem, reinterpret_cast<DWORD_PTR>(&item));
    for (int i = 0; i < item.GetChildCount(); ++i)
        InsertSubtree(*item.GetChild(i), hItem, TVI_LAST);
    // An item that was shown before (it moved) keeps its selection and expansion.
    const auto kept = std::find_if(m_keptStates.begin(), m_keptStates.end(),
                                   [&](const auto& entry) { return entry.first == &item; });
    // The selection comes back as an item state and not through SelectItem, so several items can
    // be marked again without moving the caret.
    if (kept != m_keptStates.end()) {
        if (kept->second & TVIS_EXPANDED)
            Expand(hItem, TVE_EXPAND);
        if (kept->second & TVIS_SELECTED)
            SetItemState(hItem, TVIS_SELECTED, TVIS_SELECTED);
    }
    return hItem;
}

// Text and images are written only where they differ from the model. SyncItem and SyncChildren
// call each other, so one call on the root covers the whole tree.
void CPolyTreeCtrl::SyncItem(HTREEITEM hItem, const CDescriptorItem& item) {
    if (GetItemText(hItem) != item.GetName())
        SetItemText(hItem, item.GetName());
    int nImage = 0, nSelectedImage = 0;
    GetItemImage(hItem, nImage, nSelectedImage);
    if (nImage != item.GetImage() || nSelectedImage != item.GetSelectedImage())
        SetItemImage(hItem, item.GetImage(), item.GetSelectedImage());
    SyncChildren(hItem, item);
}

// Works in two passes: first the items whose model item is no longer a child here go, then the
// rest is matched to the model's order. With A, B, C shown and B, C, A wanted, B and C are taken
// out and inserted again at the front, while A keeps its item.
void CPolyTreeCtrl::SyncChildren(HTREEITEM hParent, const CDescriptorItem& parent) {
    auto keepAndDelete = [this](HTREEITEM hItem) {
        // The states of the whole branch are saved first, because DeleteItem takes the descendants
        // with it. The model pointer serves only as a key for InsertSubtree and is not followed.
        for (CTreeIterator it(*this, hItem); !it.IsDone(); it.Next())
            m_keptStates.emplace_back(GetDescriptorItem(it.GetItem()),
                                      GetItemState(it.GetItem(), TVIS_EXPANDED | TVIS_SELECTED));
        DeleteItem(hItem);
    };
    std::set<DWORD_PTR> wanted;
    for (int i = 0; i < parent.GetChildCount(); ++i)
        wanted.insert(reinterpret_cast<DWORD_PTR>(parent.GetChild(i)));
    for (HTREEITEM h = GetChildItem(hParent); h;) {
        // The next sibling is read before the deletion, since h can no longer be asked for it
        // afterwards.
        const HTREEITEM hNext = GetNextSiblingItem(h);
        if (!wanted.count(GetItemData(h)))
            keepAndDelete(h);
        h = hNext;
    }
    // What stays in order keeps its items; an item that moved is shown again at its place.
    HTREEITEM hPrev = TVI_FIRST;
    HTREEITEM hCurrent = GetChildItem(hParent);
    for (int i = 0; i < parent.GetChildCount(); ++i) {
        const CDescriptorItem& child = *parent.GetChild(i);
        const DWORD_PTR dwChild = reinterpret_cast<DWORD_PTR>(&child);
        // At this point the items before hCurrent already match the model's children before i, and
        // hPrev is the last of them, or TVI_FIRST when there are none.
        if (hCurrent && GetItemData(hCurrent) == dwChild) {
            SyncItem(hCurrent, child);
            hPrev = hCurrent;
            hCurrent = GetNextSiblingItem(hCurrent);
            continue;
        }
        // The search starts behind hCurrent, which was just compared. A match further on must go
        // before the insertion below, or the child would be shown twice.
        for (HTREEITEM h = hCurrent ? GetNextSiblingItem(hCurrent) : HTREEITEM(); h; h = GetNextSiblingItem(h))
            if (GetItemData(h) == dwChild) {
                keepAndDelete(h);
                break;
            }
        hPrev = InsertSubtree(child, hParent, hPrev);
    }
}

// ---- reading ----

void CPolyTreeCtrl::SetModified(BOOL bModified) {
    // Clearing the flag stays within the model; only setting it reaches the document, which may
    // have other unsaved changes.
    m_hierarchies.SetModified(bModified != FALSE);
    if (bModified && m_pHost)
        m_pHost->MarkDocumentModified();
}

BOOL CPolyTreeCtrl::IsHierarchyItem(HTREEITEM hItem) const {
    const CDescriptorItem* pItem = GetDescriptorItem(hItem);
    return pItem && pItem->IsHierarchy();
}

BOOL CPolyTreeCtrl::IsDescriptorItem(HTREEITEM hItem) const {
    const CDescriptorItem* pItem = GetDescriptorItem(hItem);
    return pItem && pItem->IsDescriptor();
}

BOOL CPolyTreeCtrl::IsSelectedDescriptor(HTREEITEM hItem) const {
    const CDescriptorItem* pItem = GetDescriptorItem(hItem);
    return pItem && pItem->IsActive();
}

// Goes from the item to the model and back by a tree walk. Null comes back for an unknown item as
// well as for one that belongs to no hierarchy.
HTREEITEM CPolyTreeCtrl::GetHierarchyOf(HTREEITEM hItem) const {
    const CDescriptorItem* pItem = GetDescriptorItem(hItem);
    return pItem ? FindTreeItem(m_hierarchies.GetHierarchyOf(*pItem)) : HTREEITEM();
}

int CPolyTreeCtrl::GetHierarchyIndex(HTREEITEM hItem) const {
    const CDescriptorItem* pItem = GetDescriptorItem(hItem);
    return pItem ? m_hierarchies.GetHierarchyIndex(*pItem) : -1;
}

// ---- values and marks ----

void CPolyTreeCtrl::RemarkFromCanvas() {
    // Without a host or an active canvas the marks stay as they are.
    CStringArray values;
    if (m_pHost && m_pHost->GetActiveCanvasIndices(values))
        m_hierarchies.SelectDescriptors(values);
}

void CPolyTreeCtrl::ApplyToCanvas() {
    // A canvas whose file cannot be written keeps its values; the marks follow it
    // instead, so the tree never shows what the canvas does not hold.
    if (IsCurrentBehaviorReadOnly()) {
        RemarkFromCanvas();
        return;
    }
    if (m_pHost)
        m_pHost->SetActiveCanvasIndices(m_hierarchies.GetActiveValues());
}

BOOL CPolyTreeCtrl::SelectDescriptors(const CStringArray& values) {
    return m_hierarchies.SelectDescriptors(values) ? TRUE : FALSE;
}

BOOL CPolyTreeCtrl::MatchDescriptors(const CStringArray& values) const {
    return m_hierarchies.MatchDescriptors(values) ? TRUE : FALSE;
}

// Changes the mark in the model only. SelectDescriptorCommand and OnIconClick are the ways that
// also write the values to the canvas.
void CPolyTreeCtrl::SelectDescriptorItem(HTREEITEM hItem) {
    if (CDescriptorItem* pItem = GetDescriptorItem(hItem))
        m_hierarchies.SelectActive(*pItem);
}

void CPolyTreeCtrl::UpdatePolyGlobals() {
    // The order of the tests matters: the catalog is updated even when no catalog tree is set, and
    // the tree is refreshed only when the model's update answers true.
    if (m_pCatalog && m_hierarchies.UpdatePolyGlobals(*m_pCatalog) && m_pCatTree)
        m_pCatTree->RefreshPolymorphicGlobals();
}

// ---- commands ----

BOOL CPolyTreeCtrl::RefuseWhenReadOnly(const char* pszAction) const {
    // TRUE means the message was shown and the caller must stop. The focus goes back to the tree
    // because the message box took it.
    if (!IsProjectApdReadOnly())
        return FALSE;
    AfxMessageBox(CString("Project APD file is read-only.  Cannot ") + pszAction + ".   ", MB_OK);
    if (m_pHost)
        m_pHost->FocusTree();
    return TRUE;
}

BOOL CPolyTreeCtrl::RefuseReadOnlyFile(const CString& strFileTitle, const char* pszAction, UINT nType) const {
    // An empty title means that no read-only file stands in the way, so the host's answer can be
    // passed in directly.
    if (strFileTitle.IsEmpty())
        return FALSE;
    AfxMessageBox("BTN file '" + strFileTitle + ".btn' is read-only.  Cannot " + pszAction + ".   ", nType);
    if (m_pHost)
        m_pHost->FocusTree();
    return TRUE;
}

BOOL CPolyTreeCtrl::RefuseReadOnlyFollower(const CHierarchyEdit& edit, const CString& strRenamedGlobal,
                                           const char* pszAction) const {
    return m_pHost && RefuseReadOnlyFile(m_pHost->FindReadOnlyFollower(edit, strRenamedGlobal), pszAction, MB_OK);
}

// Builds the same kind of edit a real rename would send and asks the host who would follow it;
// nothing is changed. Only a hierarchy has a global, so for a plain descriptor that name is left
// empty.
BOOL CPolyTreeCtrl::RefuseReadOnlyRename(const CDescriptorItem& item, const CString& strNew) const {
    if (item.IsRoot())
        return FALSE;
    CHierarchyEdit rename;
    rename.nKind = CHierarchyEdit::rename;
    rename.nIndex = m_hierarchies.GetHierarchyIndex(item);
    rename.strValue = strNew;
    rename.strOldValue = item.GetName();
    const CString strGlobal = item.IsHierarchy() ? CDescriptorHierarchies::PolyGlobalName(item.GetName()) : CString();
    return RefuseReadOnlyFollower(rename, strGlobal, "rename descriptor");
}

void CPolyTreeCtrl::SendChanges(const CDescriptorHierarchies::Edits& edits) const {
    if (m_pHost)
        for (const CHierarchyEdit& edit : edits)
            m_pHost->UpdateDescriptorIndices(edit);
}

// The change runs on a copy, so it must find its items by name: pointers into the live model mean
// nothing there. Read-only files are asked about first, then clashes. On success the caller makes
// the real change and hands the same two shapes to FollowDescriptorShape with true. Without a host
// nothing can object.
bool CPolyTreeCtrl::TryShapeChange(const std::function<void(CDescriptorHierarchies&)>& change, const char* pszAction,
                                   CDescriptorShape& before, CDescriptorShape& after, UINT nType) const {
    CDescriptorHierarchies copy;
    // This copy has no listener set, so the trial leaves the tree as it is.
    copy.LoadLayout(m_hierarchies.CollectLayout());
    change(copy);
    before = GetDescriptorShape(m_hierarchies);
    after = GetDescriptorShape(copy);
    if (m_pHost && RefuseReadOnlyFile(m_pHost->FindReadOnlyShapeFollower(before, after), pszAction, nType))
        return false;
    const CString strClash = m_pHost ? m_pHost->FollowDescriptorShape(before, after, false) : CString();
    if (strClash.IsEmpty())
        return true;
    AfxMessageBox(CString("Cannot ") + pszAction + ": behavior '" + strClash +
                      "' would have two polymorphisms with the same descriptors.     ",
                  MB_ICONERROR);
    if (m_pHost)
        m_pHost->FocusTree();
    return false;
}

HTREEITEM CPolyTreeCtrl::InsertDescriptorCategory() {
    if (RefuseWhenReadOnly("insert new descriptor catagory"))
        return nullptr;
    const CString strName = m_hierarchies.MakeUniqueName("New Descriptor Category");
    // Every canvas gets a value for the new hierarchy once its name is final;
    // a read-only behaviour could not take it.
    CHierarchyEdit append;
    append.nKind = CHierarchyEdit::append;
    // The index is the one the new hierarchy will get at the end: with three hierarchies, 0 to 2,
    // it is 3.
    append.nIndex = m_hierarchies.GetHierarchyCount();
    append.strValue = strName;
    if (RefuseReadOnlyFollower(append, CString(), "insert new descriptor catagory"))
        return nullptr;
    CDescriptorItem& item = m_hierarchies.InsertHierarchy(strName, !IsCurrentBehaviorReadOnly());
    const HTREEITEM hItem = FindTreeItem(&item);
    EnsureVisible(hItem);
    SelectItem(hItem);
    EditLabel(hItem);
    UpdatePolyGlobals();
    // The flag tells the next OnEndLabelEdit that an insertion is being finished: it then skips
    // the rename messages and announces a new hierarchy to the canvases.
    m_bNewItem = TRUE;
    SetModified(TRUE);
    return hItem;
}

HTREEITEM CPolyTreeCtrl::InsertDescriptor(HTREEITEM hParent) {
    if (RefuseWhenReadOnly("insert new descriptor"))
        return nullptr;
    CDescriptorItem* pParent = GetDescriptorItem(hParent);
    if (!pParent)
        return nullptr;
    const CString strName = m_hierarchies.MakeUniqueName("New Descriptor");
    // When the model refuses the parent and returns null, the lookup gives null too, and the
    // command ends before anything is marked modified.
    const HTREEITEM hItem = FindTreeItem(m_hierarchies.InsertDescriptor(*pParent, strName));
    if (!hItem)
        return nullptr;
    EnsureVisible(hItem);
    SelectItem(hItem);
    EditLabel(hItem);
    m_bNewItem = TRUE;
    SetModified(TRUE);
    return hItem;
}

HTREEITEM CPolyTreeCtrl::MoveDescriptor(HTREEITEM hItem, BOOL bUp) {
    if (RefuseWhenReadOnly("move descriptor"))
        return nullptr;
    CDescriptorItem* pItem = GetDescriptorItem(hItem);
    if (pItem && pItem->IsHierarchy()) {
        // A hierarchy that moves exchanges two values of every canvas.
        CHierarchyEdit exchange;
        exchange.nKind = CHierarchyEdit::exchange;
        exchange.nIndex = pItem->GetIndex();
        // For index 2, moving up exchanges with 1 and moving down with 3. The host is asked before
        // Move, so a refusal leaves the model unchanged.
        exchange.nValue = exchange.nIndex + (bUp ? -1 : 1);
        if (RefuseReadOnlyFollower(exchange, CString(), "move descriptor"))
            return nullptr;
    }
    CDescriptorHierarchies::Edits edits;
    if (!pItem || !m_hierarchies.Move(*pItem, bUp != FALSE, edits))
        return nullptr;
    // The sync may have deleted and inserted the moved item again, so hItem can be stale; pItem
    // still names the same model item.
    const HTREEITEM hMoved = FindTreeItem(pItem);
    EnsureVisible(hMoved);
    SelectItem(hMoved);
    if (pItem->IsHierarchy()) {
        // The exchange goes out before the marks are written. The other way round, the active
        // canvas would get its values in the new order and then have them swapped back.
        SendChanges(edits);
        ApplyToCanvas();   // re-marks from the canvas instead when its file is read-only
        UpdatePolyGlobals();
    }
    SetModified(TRUE);
    return hMoved;
}

BOOL CPolyTreeCtrl::RenameDescriptor(HTREEITEM hItem) {
    if (RefuseWhenReadOnly("rename descriptor"))
        return FALSE;
    // Whatever the new name, the canvases using the old one would follow.
    if (const CDescriptorItem* pItem = GetDescriptorItem(hItem); pItem && RefuseReadOnlyRename(*pItem, CString()))
        return FALSE;
    // TRUE says only that editing was opened. The new name arrives in OnEndLabelEdit, which
    // repeats the read-only check with the real text.
    EditLabel(hItem);
    return TRUE;
}

// FALSE is returned only for a read-only project file; an item that cannot be selected still gives
// TRUE, with the canvas left alone.
BOOL CPolyTreeCtrl::SelectDescriptorCommand(HTREEITEM hItem) {
    if (RefuseWhenReadOnly("select descriptor"))
        return FALSE;
    if (CDescriptorItem* pItem = GetDescriptorItem(hItem); pItem && m_hierarchies.SelectActive(*pItem))
        ApplyToCanvas();
    return TRUE;
}

// Refuses without a message, unlike the menu commands, and answers TRUE only when the model took
// the selection.
BOOL CPolyTreeCtrl::OnIconClick(HTREEITEM hItem) {
    if ((m_pHost && m_pHost->IsDebugMode()) || IsProjectApdReadOnly() || IsCurrentBehaviorReadOnly())
        return FALSE;
    CDescriptorItem* pItem = GetDescriptorItem(hItem);
    if (!pItem || !m_hierarchies.SelectActive(*pItem))
        return FALSE;
    ApplyToCanvas();
    return TRUE;
}

BOOL CPolyTreeCtrl::DeleteDescriptor(HTREEITEM hItem, BOOL bInteractive) {
    // DeleteSelection asks this question once for the whole selection and passes FALSE here, which
    // avoids one message per item.
    if (bInteractive && RefuseWhenReadOnly("delete descriptor"))
        return FALSE;
    CDescriptorItem* pItem = GetDescriptorItem(hItem);
    if (!pItem || pItem->IsRoot())
        return FALSE;
    // The name is copied because the trial needs it to find the item in the copy, and because
    // pItem must not be used once the live model has deleted it.
    const CString strName = pItem->GetName();
    CDescriptorShape before, after;
    if (!TryShapeChange([&strName](CDescriptorHierarchies& h) { h.Delete(*h.FindItem(strName, h.GetRoot())); },
                        "delete descriptor", before, after, MB_OK))
        return FALSE;
    m_strOldLabel = strName;
    // The model also marks the hierarchy's default when the deleted subtree held the value.
    m_hierarchies.Delete(*pItem);
    SelectItem(nullptr);
    if (m_pHost)
        m_pHost->FollowDescriptorShape(before, after, true);
    // The marks are read back only after the canvases have followed the deletion; earlier they
    // would show values from before it.
    RemarkFromCanvas();
    UpdatePolyGlobals();
    SetModified(TRUE);
    return TRUE;
}

BOOL CPolyTreeCtrl::CanDelete() const {
    if (m_pHost && m_pHost->IsDebugMode())
        return FALSE;
    const HTREEITEM hFirst = GetFirstSelectedItem();
    if (!hFirst || hFirst == GetRootItem())
        return FALSE;
    // At least one item directly below the root must remain. With A and B there, marking A alone
    // allows the deletion, marking both does not.
    for (HTREEITEM h = GetChildItem(GetRootItem()); h; h = GetNextSiblingItem(h))
        if (!IsSelected(h))
            return TRUE;
    return FALSE;
}

void CPolyTreeCtrl::DeleteSelection() {
    if (GetSelectedCount() == 1) {
        DeleteDescriptor(GetFirstSelectedItem(), TRUE);
        return;
    }
    if (RefuseWhenReadOnly("delete selection"))
        return;
    std::vector<HTREEITEM> items;
    std::vector<CString> names;
    // An item below a marked ancestor is left out, as it goes with that ancestor: with A, its
    // child B, and C marked, only A and C are collected. The list is built beforehand because each
    // deletion changes the selection.
    for (HTREEITEM h = GetFirstSelectedItem(); h; h = GetNextSelectedItem(h))
        if (!HasSelectedAncestor(h)) {
            items.push_back(h);
            if (const CDescriptorItem* pItem = GetDescriptorItem(h))
                names.push_back(pItem->GetName());
        }
    // The deletions together are tried first: none runs when a read-only
    // behaviour would follow them.
    auto deleteAll = [&names](CDescriptorHierarchies& h) {
        for (const CString& strName : names)
            if (CDescriptorItem* pCopy = h.FindItem(strName, h.GetRoot()); pCopy && !pCopy->IsRoot())
                h.Delete(*pCopy);
    };
    CDescriptorShape before, after;
    if (!TryShapeChange(deleteAll, "delete selection", before, after, MB_OK))
        return;
    // Each call still makes its own trial and lets the canvases follow step by step. The handle is
    // tested first, since an earlier deletion may have removed the item.
    for (HTREEITEM h : items)
        if (ItemExists(h))
            DeleteDescriptor(h, FALSE);
}

BOOL CPolyTreeCtrl::BeginDrag(HTREEITEM hItem) {
    m_draggedItems.clear();
    if ((m_pHost && m_pHost->IsDebugMode()) || !ItemExists(hItem) || IsSelected(GetRootItem()))
        return FALSE;
    for (HTREEITEM h = GetFirstSelectedItem(); h; h = GetNextSelectedItem(h))
        m_draggedItems.push_back(h);
    if (m_draggedItems.empty())
        m_draggedItems.push_back(hItem);
    m_bSingleDrag = m_draggedItems.size() == 1;
    if (!m_bSingleDrag) {
        // The caret lets go while its item keeps its mark.
        const HTREEITEM hCaret = GetSelectedItem();
        SelectItem(nullptr);
        if (hCaret)
            SetItemState(hCaret, TVIS_SELECTED, TVIS_SELECTED);
    }
    m_hDragItem = hItem;
    // Starting from null makes the first real target count as a change in UpdateDropTarget, which
    // does nothing when the target stays the same.
    m_hDropTarget = HTREEITEM();
    m_bDragging = TRUE;
    return TRUE;
}

// A single drag uses the control's own drop highlight. With several items the target is marked
// like them, so the marks are rebuilt each time: dragging A and B from C to D leaves A, B and D
// marked, and a null target leaves A and B.
void CPolyTreeCtrl::UpdateDropTarget(HTREEITEM hTarget) {
    if (hTarget == m_hDropTarget)
        return;
    if (m_bSingleDrag) {
        SelectDropTarget(hTarget);
    } else {
        ClearSelection();
        for (HTREEITEM h : m_draggedItems)
            SetItemState(h, TVIS_SELECTED, TVIS_SELECTED);
        if (hTarget)
            SetItemState(hTarget, TVIS_SELECTED, TVIS_SELECTED);
    }
    m_hDropTarget = hTarget;
}

BOOL CPolyTreeCtrl::DropOn(HTREEITEM hTarget) {
    // The target's highlight goes first: the move then marks what it moved.
    UpdateDropTarget(HTREEITEM());
    CDescriptorItem* pTarget = GetDescriptorItem(hTarget);
    // Model pointers are collected before the move, because the sync may replace the handles of
    // the items it moves.
    std::vector<CDescriptorItem*> items;
    for (HTREEITEM h : m_draggedItems)
        if (CDescriptorItem* pItem = GetDescriptorItem(h))
            items.push_back(pItem);
    auto refused = [this] {
        SelectItem(m_hDragItem);
        if (m_pHost)
            m_pHost->FocusTree();
        return FALSE;
    };
    if (!pTarget || items.empty())
        return refused();
    for (const CDescriptorItem* pItem : items) {
        // A target inside a dragged branch would make that branch its own descendant.
        if (CDescriptorHierarchies::IsBelow(*pTarget, *pItem)) {
            CString strMessage;
            strMessage.Format("Cannot move%s: The destination is a descendant.     ",
                              m_bSingleDrag ? (" " + GetItemText(m_hDragItem)).GetString() : "");
            AfxMessageBox(strMessage, MB_ICONERROR);
            return refused();
        }
    }
    // Refuses quietly when nothing would change, such as dropping B and C on their own parent A.
    // If just one of the items comes from elsewhere, the move goes on.
    if (std::all_of(items.begin(), items.end(),
                    [pTarget](const CDescriptorItem* p) { return p == pTarget || p->GetParent() == pTarget; }))
        return refused();
    if (IsProjectApdReadOnly()) {
        AfxMessageBox("Project APD file is read-only.  Cannot move selection.   ", MB_ICONERROR);
        return refused();
    }
    std::vector<CString> names;
    for (const CDescriptorItem* pItem : items)
        names.push_back(pItem->GetName());
    const CString strTarget = pTarget->GetName();
    const bool bToRoot = pTarget->IsRoot();
    // The trial runs on a copy of the layout, whose root has no project title:
    // the root is found as the root, everything else by its (unique) name.
    auto move = [&names, &strTarget, bToRoot](CDescriptorHierarchies& h) {
        CDescriptorItem* pCopyTarget = bToRoot ? &h.GetRoot() : h.FindItem(strTarget, h.GetRoot());
        std::vector<CDescriptorItem*> copies;
        for (const CString& strName : names)
            if (CDescriptorItem* pCopy = h.FindItem(strName, h.GetRoot()))
                copies.push_back(pCopy);
        if (pCopyTarget)
            h.MoveUnder(copies, *pCopyTarget);
    };
    CDescriptorShape before, after;
    if (!TryShapeChange(move, "move selection", before, after, MB_ICONERROR))
        return refused();
    m_hierarchies.MoveUnder(items, *pTarget);
    if (m_pHost)
        m_pHost->FollowDescriptorShape(before, after, true);
    // The moved items are found again by model pointer. Several get marks, while a single one gets
    // the caret through SelectItem.
    ClearSelection();
    for (const CDescriptorItem* pItem : items) {
        const HTREEITEM hMoved = FindTreeItem(pItem);
        if (items.size() > 1)
            SetItemState(hMoved, TVIS_SELECTED, TVIS_SELECTED);
        EnsureVisible(hMoved);
    }
    if (items.size() == 1)
        SelectItem(FindTreeItem(items.front()));
    Expand(FindTreeItem(pTarget), TVE_EXPAND);
    RemarkFromCanvas();   // the shown canvas followed with the others
    UpdatePolyGlobals();
    SetModified(TRUE);
    return TRUE;
}

void CPolyTreeCtrl::EndDrag() {
    // This runs while the dragged items are still listed, since a cancelled drag needs them to
    // restore the marks. After DropOn the target is already null, so the call returns at once and
    // the marks of the drop stay.
    UpdateDropTarget(HTREEITEM());
    SelectDropTarget(HTREEITEM());
    m_draggedItems.clear();
    m_bDragging = FALSE;
    m_hDragItem = HTREEITEM();
    m_hDropTarget = HTREEITEM();
}

BOOL CPolyTreeCtrl::OnBeginLabelEdit(HTREEITEM hItem) {
    const CDescriptorItem* pItem = GetDescriptorItem(hItem);
    if (!pItem || pItem->IsRoot())
        return FALSE;
    m_strOldLabel = pItem->GetName();
    return TRUE;
}

BOOL CPolyTreeCtrl::OnEndLabelEdit(HTREEITEM hItem, const CString* pText) {
    const BOOL bNew = m_bNewItem;
    // The flag is used up before any exit, so it cannot carry over to the next label edit.
    m_bNewItem = FALSE;
    CDescriptorItem* pItem = GetDescriptorItem(hItem);
    if (!pItem)
        return FALSE;
    BOOL bAccepted = FALSE;
    if (pText) {
        if (const CString strProblem = m_hierarchies.CheckNewName(*pText); !strProblem.IsEmpty()) {
            AfxMessageBox(strProblem, MB_ICONERROR);
        } else if (bNew || !RefuseReadOnlyRename(*pItem, *pText)) {
            // The old global's name has to be worked out before Rename replaces the name it is
            // built from.
            const CString strOldGlobal = CDescriptorHierarchies::PolyGlobalName(pItem->GetName());
            const CDescriptorHierarchies::Edits edits = m_hierarchies.Rename(*pItem, *pText);
            ApplyToCanvas();
            UpdatePolyGlobals();
            if (!bNew) {
                SendChanges(edits);
                // The expressions keep naming the hierarchy's global.
                if (pItem->IsHierarchy() && m_pHost)
                    m_pHost->RenameGlobalUses(strOldGlobal, CDescriptorHierarchies::PolyGlobalName(*pText));
            }
            SetModified(TRUE);
            bAccepted = TRUE;
        }
    }
    SelectItem(hItem);
    // This is reached after a cancelled or refused text too: the new hierarchy then keeps its
    // provisional name and is announced under it. With an accepted text the canvases hear only the
    // final name.
    if (bNew && pItem->IsHierarchy())
        SendChanges({m_hierarchies.AnnounceHierarchy(*pItem)});
    return bAccepted;
}
