#pragma once
// CTreeCtrl: the item store behind every tree of the editor. It keeps what the
// native tree control kept (items with text, images, state bits and item data,
// the caret, the drop highlight, expansion) with the same handle-based calls, and
// no display: a view observes it through CTreeCtrlListener and feeds user input
// back through the gesture calls of CTreeCtrlEx.
//
// Handles are never reused, so a handle kept across edits either still names its
// item or names nothing; every call on a dead handle does nothing and answers 0.
#include "platform/Geometry.h"
#include "platform/String.h"
#include "platform/Types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

using DWORD_PTR = uint64_t;
using LPARAM = int64_t;

class HTREEITEM {
public:
    constexpr HTREEITEM() = default;
    constexpr HTREEITEM(std::nullptr_t) {}
    constexpr explicit HTREEITEM(uint64_t nValue) : m_nValue(nValue) {}
    constexpr explicit operator bool() const { return m_nValue != 0; }
    constexpr uint64_t GetValue() const { return m_nValue; }
    friend constexpr bool operator==(HTREEITEM a, HTREEITEM b) { return a.m_nValue == b.m_nValue; }
    friend constexpr bool operator!=(HTREEITEM a, HTREEITEM b) { return a.m_nValue != b.m_nValue; }

private:
    uint64_t m_nValue = 0;
};

template <>
struct std::hash<HTREEITEM> {
    size_t operator()(HTREEITEM h) const noexcept { return std::hash<uint64_t>()(h.GetValue()); }
};

// Insert positions and the parent "none"; far above any handle the store hands out.
inline constexpr HTREEITEM TVI_ROOT{0xFFFFFFFFFFFF0000ull};
inline constexpr HTREEITEM TVI_FIRST{0xFFFFFFFFFFFF0001ull};
inline constexpr HTREEITEM TVI_LAST{0xFFFFFFFFFFFF0002ull};
inline constexpr HTREEITEM TVI_SORT{0xFFFFFFFFFFFF0003ull};

// Item state bits.
inline constexpr UINT TVIS_SELECTED = 0x0002;
inline constexpr UINT TVIS_CUT = 0x0004;
inline constexpr UINT TVIS_DROPHILITED = 0x0008;
inline constexpr UINT TVIS_BOLD = 0x0010;
inline constexpr UINT TVIS_EXPANDED = 0x0020;
inline constexpr UINT TVIS_EXPANDEDONCE = 0x0040;
inline constexpr UINT TVIS_OVERLAYMASK = 0x0F00;
inline constexpr UINT TVIS_STATEIMAGEMASK = 0xF000;

// What changed (listener) or what a TVITEM carries.
inline constexpr UINT TVIF_TEXT = 0x0001;
inline constexpr UINT TVIF_IMAGE = 0x0002;
inline constexpr UINT TVIF_PARAM = 0x0004;
inline constexpr UINT TVIF_STATE = 0x0008;
inline constexpr UINT TVIF_HANDLE = 0x0010;
inline constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;

// Expand actions.
inline constexpr UINT TVE_COLLAPSE = 0x0001;
inline constexpr UINT TVE_EXPAND = 0x0002;
inline constexpr UINT TVE_TOGGLE = 0x0003;

// GetNextItem codes.
inline constexpr UINT TVGN_ROOT = 0x0000;
inline constexpr UINT TVGN_NEXT = 0x0001;
inline constexpr UINT TVGN_PREVIOUS = 0x0002;
inline constexpr UINT TVGN_PARENT = 0x0003;
inline constexpr UINT TVGN_CHILD = 0x0004;
inline constexpr UINT TVGN_FIRSTVISIBLE = 0x0005;
inline constexpr UINT TVGN_NEXTVISIBLE = 0x0006;
inline constexpr UINT TVGN_PREVIOUSVISIBLE = 0x0007;
inline constexpr UINT TVGN_DROPHILITE = 0x0008;
inline constexpr UINT TVGN_CARET = 0x0009;
inline constexpr UINT TVGN_LASTVISIBLE = 0x000A;

// How a selection change came about.
inline constexpr UINT TVC_UNKNOWN = 0x0000;
inline constexpr UINT TVC_BYMOUSE = 0x0001;
inline constexpr UINT TVC_BYKEYBOARD = 0x0002;

struct TVITEM {
    UINT mask = 0;
    HTREEITEM hItem;
    UINT state = 0;
    UINT stateMask = 0;
    DWORD_PTR lParam = 0;
};

// The sort callback gets the two items' data and lParamSort.
using PFNTVCOMPARE = int (*)(DWORD_PTR lParam1, DWORD_PTR lParam2, DWORD_PTR lParamSort);
struct TVSORTCB {
    HTREEITEM hParent;
    PFNTVCOMPARE lpfnCompare = nullptr;
    DWORD_PTR lParam = 0;
};

// What a view needs to follow the store. The "about to" calls come before the
// change, so a Qt item model can bracket it (beginInsertRows and the like).
class CTreeCtrlListener {
public:
    virtual ~CTreeCtrlListener() = default;
    // hParent is null for a top-level item; nRow counts among its siblings.
    virtual void OnItemAboutToBeInserted(HTREEITEM hParent, int nRow) { (void)hParent; (void)nRow; }
    virtual void OnItemInserted(HTREEITEM hItem) { (void)hItem; }
    // The whole subtree below hItem goes with it.
    virtual void OnItemAboutToBeRemoved(HTREEITEM hItem) { (void)hItem; }
    virtual void OnItemRemoved(HTREEITEM hParent, int nRow) { (void)hParent; (void)nRow; }
    // nMask: TVIF_TEXT, TVIF_IMAGE, TVIF_SELECTEDIMAGE, TVIF_STATE, TVIF_PARAM.
    virtual void OnItemChanged(HTREEITEM hItem, UINT nMask) { (void)hItem; (void)nMask; }
    virtual void OnChildrenAboutToBeReordered(HTREEITEM hParent) { (void)hParent; }
    virtual void OnChildrenReordered(HTREEITEM hParent) { (void)hParent; }
    // Requests to the view.
    virtual void OnEnsureVisible(HTREEITEM hItem) { (void)hItem; }
    virtual void OnSetFirstVisible(HTREEITEM hItem) { (void)hItem; }
    virtual void OnEditLabel(HTREEITEM hItem) { (void)hItem; }
    // The store is being destroyed: the listener must not call it again.
    virtual void OnTreeDestroyed() {}
    // Between these the store changes without telling of single items; after
    // the end anything may have changed. Requests to the view made meanwhile
    // come after the end.
    virtual void OnBulkChangeBegin() {}
    virtual void OnBulkChangeEnd() {}
};

class CTreeCtrl {
public:
    CTreeCtrl();
    virtual ~CTreeCtrl();
    CTreeCtrl(const CTreeCtrl&) = delete;
    CTreeCtrl& operator=(const CTreeCtrl&) = delete;

    void SetListener(CTreeCtrlListener* pListener) { m_pListener = pListener; }
    CTreeCtrlListener* GetListener() const { return m_pListener; }

    // While one lives, the listener hears of the change as a whole, not item by
    // item: a view told of each of thousands of new items does far more work
    // than one that takes them in at once. Scopes may nest.
    class CBulkChange {
    public:
        explicit CBulkChange(CTreeCtrl& tree) : m_tree(tree) { m_tree.BeginBulkChange(); }
        ~CBulkChange() { m_tree.EndBulkChange(); }
        CBulkChange(const CBulkChange&) = delete;
        CBulkChange& operator=(const CBulkChange&) = delete;

    private:
        CTreeCtrl& m_tree;
    };

    // Inserting. hParent TVI_ROOT (or null) means top level; hInsertAfter is
    // TVI_FIRST, TVI_LAST, TVI_SORT (case-insensitive, after equal texts) or a
    // child of hParent (any other handle inserts last). Null for a dead parent.
    HTREEITEM InsertItem(const CString& text, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(const CString& text, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                         HTREEITEM hInsertAfter = TVI_LAST);

    // Deleting: the item with its whole subtree (TVI_ROOT: everything).
    BOOL DeleteItem(HTREEITEM hItem);
    BOOL DeleteAllItems();

    // Navigation.
    BOOL ItemExists(HTREEITEM hItem) const;
    HTREEITEM GetRootItem() const;                          // first top-level item
    HTREEITEM GetChildItem(HTREEITEM hItem) const;          // TVI_ROOT or null: first top-level
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetParentItem(HTREEITEM hItem) const;         // null for a top-level item
    HTREEITEM GetLastChildItem(HTREEITEM hItem) const;
    BOOL ItemHasChildren(HTREEITEM hItem) const;
    int GetChildIndex(HTREEITEM hItem) const;               // row among its siblings, -1 when dead
    HTREEITEM GetChildAt(HTREEITEM hParent, int nRow) const;
    int GetChildCount(HTREEITEM hParent) const;
    UINT GetCount() const { return UINT(m_items.size()); }
    // Every item of hItem's subtree that has children (hItem too, unless it is
    // TVI_ROOT or null), a parent before its children, in row order: a view
    // matching its open folders to the store's looks at these alone.
    void ForEachItemWithChildren(HTREEITEM hItem, const std::function<void(HTREEITEM)>& visit) const;

    // "Visible" means every ancestor is expanded, as the native control's walks count it.
    HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const;
    HTREEITEM GetPrevVisibleItem(HTREEITEM hItem) const;
    HTREEITEM GetLastVisibleItem() const;
    BOOL IsItemShown(HTREEITEM hItem) const;                // all ancestors expanded
    HTREEITEM GetFirstVisibleItem() const;                  // top of the view, as the view set it
    BOOL SelectSetFirstVisible(HTREEITEM hItem);
    UINT GetVisibleCount() const { return m_nVisibleCount; }
    void SetVisibleCount(UINT n) { m_nVisibleCount = n ? n : 1; }   // set by the view: rows per page
    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;

    // Item attributes.
    CString GetItemText(HTREEITEM hItem) const;
    BOOL SetItemText(HTREEITEM hItem, const CString& text);
    BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
    int GetItemImage(HTREEITEM hItem) const;                // -1 when dead
    BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
    UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
    BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    BOOL GetItem(TVITEM& item) const;                       // fills state and lParam of item.hItem
    BOOL IsSelected(HTREEITEM hItem) const { return GetItemState(hItem, TVIS_SELECTED) != 0; }
    BOOL IsExpanded(HTREEITEM hItem) const { return GetItemState(hItem, TVIS_EXPANDED) != 0; }

    // Caret and drop highlight. Moving the caret marks the new caret selected and
    // clears the mark of the old one, as the native control does; it also opens
    // the new caret's ancestors. SelectItem(null) only unmarks the old caret.
    HTREEITEM GetSelectedItem() const { return m_hCaret; }
    BOOL SelectItem(HTREEITEM hItem);
    HTREEITEM GetDropHilightItem() const { return m_hDropHilite; }
    BOOL SelectDropTarget(HTREEITEM hItem);
    BOOL Select(HTREEITEM hItem, UINT nCode);               // TVGN_CARET, TVGN_DROPHILITE, TVGN_FIRSTVISIBLE

    // Expansion without notifications (the program's own calls). An item without
    // children does not expand.
    BOOL Expand(HTREEITEM hItem, UINT nCode);
    // Opens the item's ancestors and asks the view to scroll to it.
    BOOL EnsureVisible(HTREEITEM hItem);
    // Asks the view to start editing the label.
    void EditLabel(HTREEITEM hItem);

    // Sorting the direct children, stable. By text, case-insensitively (ASCII
    // folding to lower case, bytes compared unsigned); or with a callback on item data.
    BOOL SortChildren(HTREEITEM hItem);
    BOOL SortChildrenCB(const TVSORTCB* pSort);

protected:
    // Called for every item of a deleted subtree, children before their parent,
    // while the item still exists.
    virtual void OnDeleteItem(HTREEITEM hItem) { (void)hItem; }
    // The caret moved (hOld and hNew may be null).
    virtual void OnSelChanged(HTREEITEM hOld, HTREEITEM hNew, UINT nAction) { (void)hOld; (void)hNew; (void)nAction; }
    BOOL SetCaret(HTREEITEM hItem, UINT nAction);
    void NotifyChanged(HTREEITEM hItem, UINT nMask) const;

private:
    struct Item {
        CString text;
        int nImage = 0;
        int nSelectedImage = 0;
        UINT nState = 0;
        DWORD_PTR dwData = 0;
        uint64_t parent = 0;
        std::vector<uint64_t> children;
        // Where among its siblings it was last found; lookups write it, so a
        // store is used from one thread at a time.
        mutable int nRowHint = 0;
    };

    Item* Find(HTREEITEM hItem);
    const Item* Find(HTREEITEM hItem) const;
    std::vector<uint64_t>& ChildrenOf(uint64_t parent);
    const std::vector<uint64_t>* ChildrenOf(HTREEITEM hItem) const;   // TVI_ROOT/null: top level
    const std::vector<uint64_t>& SiblingsOf(const Item& item) const;
    int RowOf(uint64_t id, const Item& item) const;
    void CollectPostOrder(uint64_t id, std::vector<uint64_t>& out) const;
    void ReorderChildren(HTREEITEM hParent, const std::function<bool(uint64_t, uint64_t)>& less);
    void BeginBulkChange();
    void EndBulkChange();
    // The listener for news of single items: none during a bulk change.
    CTreeCtrlListener* ItemListener() const { return m_nBulkChanges > 0 ? nullptr : m_pListener; }
    // Sends a request to the view now, or after the bulk change.
    void RequestView(void (CTreeCtrlListener::*request)(HTREEITEM), HTREEITEM hItem);

    std::unordered_map<uint64_t, Item> m_items;
    std::vector<uint64_t> m_topLevel;
    uint64_t m_nNextHandle = 1;
    HTREEITEM m_hCaret;
    HTREEITEM m_hDropHilite;
    HTREEITEM m_hFirstVisible;
    UINT m_nVisibleCount = 20;
    CTreeCtrlListener* m_pListener = nullptr;
    int m_nBulkChanges = 0;
    std::vector<std::pair<void (CTreeCtrlListener::*)(HTREEITEM), HTREEITEM>> m_heldRequests;
};
