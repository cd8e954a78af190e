#pragma once
// CBETreeCtrl: what the catalog, descriptor and locals trees share on top of the
// multi-selection tree: the per-tree answers (item kinds, folders, tooltips),
// subtree copies, unique names, finds, the folder-first sort and the project's
// read-only flags. Item data never hold object pointers: sorting sets every
// sorted child's data to its own handle.
#include "platform/TreeCtrlEx.h"
#include "platform/TreeIterator.h"

// The project's read-only state as the project bar last saw it.
class CReadOnlyFlagsSource {
public:
    virtual ~CReadOnlyFlagsSource() = default;
    virtual BOOL IsBaseDatReadOnly() const = 0;
    virtual BOOL IsProjectApdReadOnly() const = 0;
    virtual BOOL IsBaseTpdReadOnly() const = 0;
    virtual BOOL IsProjectTpdReadOnly() const = 0;
    virtual BOOL IsDqxReadOnly() const = 0;
    virtual BOOL IsCurrentBehaviorReadOnly() const = 0;
};

class CBETreeCtrl : public CTreeCtrlEx {
public:
    CBETreeCtrl();
    ~CBETreeCtrl() override;

    // Answers of the derived trees.
    virtual BOOL UsesItemKinds() const { return FALSE; }
    virtual BOOL IsFolderItem(HTREEITEM hItem) const { (void)hItem; return FALSE; }
    virtual void OnItemCopied(HTREEITEM hOldItem, HTREEITEM hNewItem) = 0;
    virtual BOOL HasToolTips() const { return FALSE; }
    virtual void GetItemTip(HTREEITEM hItem, CString& strText) { (void)hItem; (void)strText; }

    // Copies: text, images, item data and state-image bits; the new parent is
    // expanded when the old parent was. Children go last under the copy, in order.
    HTREEITEM CopySubtree(HTREEITEM hItem, HTREEITEM hNewParent, HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM CopyItem(HTREEITEM hItem, HTREEITEM hNewParent, HTREEITEM hInsertAfter = TVI_LAST);

    // The base when no non-folder item below hStart has it, else the base with the
    // suffix (" (%d)" or "%d") for n = 1, 2, ... until free. The base is never
    // taken as a format, so a "%" in a user's name stays as typed.
    CString MakeUniqueName(const CString& strBase, const CString& strSuffixFormat, HTREEITEM hStart);
    // The same among the folder children of hParent only (exact comparison).
    CString MakeUniqueFolderName(const CString& strBase, const CString& strSuffixFormat, HTREEITEM hParent);
    static CString FormatSuffix(const CString& strSuffixFormat, int n);

    HTREEITEM FindItem(const CString& strText, HTREEITEM hStart) const;        // pre-order, start included, no folders
    HTREEITEM FindChildItem(const CString& strText, HTREEITEM hParent) const;  // null parent: the first top-level item
    HTREEITEM FindFolderChild(const CString& strText, HTREEITEM hParent) const;
    BOOL IsDescendantOf(HTREEITEM hItem, HTREEITEM hAncestor) const;           // FALSE for the item itself
    BOOL HasSelectedAncestor(HTREEITEM hItem) const;
    int GetItemDepth(HTREEITEM hItem) const;

    // Folder-first, case-insensitive sort of hParent's children.
    TVSORTCB& PrepareSortChildren(TVSORTCB& sort, HTREEITEM hParent);
    static int CompareItems(DWORD_PTR lParam1, DWORD_PTR lParam2, DWORD_PTR lParamSort);
    BOOL SortChildrenFolderFirst(HTREEITEM hParent);

    UINT CountItems(HTREEITEM hStart, const CTreeIterator::Filter& filter = {}) const;

    // Read-only state; FALSE for every file while no source is set.
    void SetReadOnlyFlags(const CReadOnlyFlagsSource* pFlags) { m_pReadOnlyFlags = pFlags; }
    BOOL IsBaseDatReadOnly() const { return m_pReadOnlyFlags && m_pReadOnlyFlags->IsBaseDatReadOnly(); }
    BOOL IsProjectApdReadOnly() const { return m_pReadOnlyFlags && m_pReadOnlyFlags->IsProjectApdReadOnly(); }
    BOOL IsBaseTpdReadOnly() const { return m_pReadOnlyFlags && m_pReadOnlyFlags->IsBaseTpdReadOnly(); }
    BOOL IsProjectTpdReadOnly() const { return m_pReadOnlyFlags && m_pReadOnlyFlags->IsProjectTpdReadOnly(); }
    BOOL IsDqxReadOnly() const { return m_pReadOnlyFlags && m_pReadOnlyFlags->IsDqxReadOnly(); }
    BOOL IsCurrentBehaviorReadOnly() const {
        return m_pReadOnlyFlags && m_pReadOnlyFlags->IsCurrentBehaviorReadOnly();
    }

    // Tooltips. The view calls UpdateTipItem with the item under the pointer (on
    // its icon, label or state icon, else null); TRUE when the tip text must be
    // replaced by GetTipText(), within GetTipMaxWidth() pixels.
    BOOL UpdateTipItem(HTREEITEM hHit);
    HTREEITEM GetTipItem() const { return m_hTipItem; }
    const CString& GetTipText() const { return m_strTipText; }
    int GetTipMaxWidth() const { return m_nTipMaxWidth; }
    void SetTipMaxWidth(int nWidth) { m_nTipMaxWidth = nWidth; }
    static constexpr int kTipAutoPopMs = 32000;

    // The running drag, kept for the derived trees' drag handling.
    BOOL m_bDragging = FALSE;
    HTREEITEM m_hDragItem;
    HTREEITEM m_hDropTarget;

protected:
    void OnDeleteItem(HTREEITEM hItem) override;

private:
    const CReadOnlyFlagsSource* m_pReadOnlyFlags = nullptr;
    HTREEITEM m_hTipItem;
    CString m_strTipText;
    int m_nTipMaxWidth = 250;
};
