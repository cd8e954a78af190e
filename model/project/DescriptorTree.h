#pragma once
// CPolyTreeCtrl: the item store the descriptor tree's window shows. It mirrors
// the project's descriptor hierarchies (CDescriptorHierarchies, the model the
// compile and the exports read) item for item, each item's data naming its
// model item, and keeps what only the window has: the caret, the selection, the
// expansion and the label being edited. Its commands ask the window's questions
// (read-only files, label checks, messages), call the model's operations, and
// hand the index changes on to every behaviour, so that the canvases' values
// follow renames, moves, insertions and deletions.
#include "model/project/DescriptorHierarchies.h"
#include "model/project/DescriptorValues.h"
#include "platform/BETreeCtrl.h"
#include "platform/StringArray.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

class CCatalog;
class CCatTreeCtrl;

// What the descriptor tree asks of the windows around it; harmless defaults.
class CPolyTreeHost {
public:
    virtual ~CPolyTreeHost() = default;
    virtual void MarkDocumentModified() {}
    virtual BOOL IsDebugMode() const { return FALSE; }
    // The active canvas's values: read them (FALSE without an active canvas) or set them.
    virtual BOOL GetActiveCanvasIndices(CStringArray& values) const { (void)values; return FALSE; }
    virtual void SetActiveCanvasIndices(const CStringArray& values) { (void)values; }
    // Every behaviour follows the change (read-only behaviours ignore it).
    virtual void UpdateDescriptorIndices(const CHierarchyEdit& edit) { (void)edit; }
    // Every behaviour's canvases follow a change of the hierarchies' shape (a
    // drop, a deletion; read-only behaviours keep theirs). Without bApply it only
    // answers: the name of a behaviour that would end with two polymorphisms
    // alike, empty when none.
    virtual CString FollowDescriptorShape(const CDescriptorShape& before, const CDescriptorShape& after, bool bApply) {
        (void)before, (void)after, (void)bApply;
        return CString();
    }
    // The BTN file title of a read-only behaviour that the edit would change
    // (see FindReadOnlyFollower), or that a change of the shape would; empty
    // when none.
    virtual CString FindReadOnlyFollower(const CHierarchyEdit& edit, const CString& strRenamedGlobal) {
        (void)edit, (void)strRenamedGlobal;
        return CString();
    }
    virtual CString FindReadOnlyShapeFollower(const CDescriptorShape& before, const CDescriptorShape& after) {
        (void)before, (void)after;
        return CString();
    }
    // A hierarchy's global was renamed: every expression of the project names it anew.
    virtual void RenameGlobalUses(const CString& strOld, const CString& strNew) { (void)strOld, (void)strNew; }
    virtual void FocusTree() {}
};

class CPolyTreeCtrl : public CBETreeCtrl, private CDescriptorListener {
public:
    // The store follows the hierarchies from now on; they must outlive it.
    explicit CPolyTreeCtrl(CDescriptorHierarchies& hierarchies);
    ~CPolyTreeCtrl() override;

    CDescriptorHierarchies& GetHierarchies() const { return m_hierarchies; }
    void SetHost(CPolyTreeHost* pHost) { m_pHost = pHost; }
    // The catalog keeps one polymorphic global per hierarchy; the catalog tree shows them.
    void SetCatalog(CCatalog* pCatalog, CCatTreeCtrl* pCatTree) { m_pCatalog = pCatalog; m_pCatTree = pCatTree; }

    void OnItemCopied(HTREEITEM, HTREEITEM) override {}

    // The model item an item shows, and the item that shows a model item (null when none).
    CDescriptorItem* GetDescriptorItem(HTREEITEM hItem) const;
    HTREEITEM FindTreeItem(const CDescriptorItem* pItem) const;

    // The hierarchies changed since the project file was written; setting it also
    // marks the document modified.
    void SetModified(BOOL bModified);
    BOOL IsModified() const { return m_hierarchies.IsModified(); }

    BOOL IsHierarchyItem(HTREEITEM hItem) const;
    BOOL IsDescriptorItem(HTREEITEM hItem) const;
    BOOL IsSelectedDescriptor(HTREEITEM hItem) const;
    HTREEITEM GetHierarchyOf(HTREEITEM hItem) const;   // the item itself for a hierarchy
    int GetHierarchyIndex(HTREEITEM hItem) const;      // -1 when the item is in no hierarchy
    int GetHierarchyCount() const { return m_hierarchies.GetHierarchyCount(); }
    void GetHierarchyNames(CStringArray& names) const { m_hierarchies.GetHierarchyNames(names); }

    // Values and marks.
    void ApplyToCanvas();
    BOOL SelectDescriptors(const CStringArray& values);
    BOOL MatchDescriptors(const CStringArray& values) const;
    void SelectDescriptorItem(HTREEITEM hItem);
    void UpdatePolyGlobals();

    // Commands. Each refuses with a message when the project APD file is read-only.
    HTREEITEM InsertDescriptorCategory();
    HTREEITEM InsertDescriptor(HTREEITEM hParent);
    HTREEITEM MoveDescriptor(HTREEITEM hItem, BOOL bUp);
    BOOL RenameDescriptor(HTREEITEM hItem);
    BOOL SelectDescriptorCommand(HTREEITEM hItem);
    BOOL DeleteDescriptor(HTREEITEM hItem, BOOL bInteractive);
    BOOL CanDelete() const;
    void DeleteSelection();
    // A click on an item's icon makes a descriptor the active canvas's value.
    BOOL OnIconClick(HTREEITEM hItem);

    // Dragging within the tree. BeginDrag collects the marked items (none in
    // debug mode or while the root is marked) and answers whether a drag starts;
    // UpdateDropTarget shows where a drop would land (null: nowhere); DropOn
    // moves the dragged items below the target, refusing a target below one of
    // them and a read-only project APD file; EndDrag resets the drag state.
    BOOL BeginDrag(HTREEITEM hItem);
    void UpdateDropTarget(HTREEITEM hTarget);
    BOOL DropOn(HTREEITEM hTarget);
    void EndDrag();

    // Label editing: begin answers whether editing may start; end takes the new
    // text (null: cancelled) and answers whether it was accepted.
    BOOL OnBeginLabelEdit(HTREEITEM hItem);
    BOOL OnEndLabelEdit(HTREEITEM hItem, const CString* pText);

    CString m_strOldLabel;
    BOOL m_bNewItem = FALSE;
    std::vector<HTREEITEM> m_draggedItems;
    BOOL m_bSingleDrag = FALSE;

private:
    void OnHierarchiesChanged(bool bReloaded) override;
    void Rebuild();
    void SyncChildren(HTREEITEM hParent, const CDescriptorItem& parent);
    HTREEITEM InsertSubtree(const CDescriptorItem& item, HTREEITEM hParent, HTREEITEM hAfter);
    void SyncItem(HTREEITEM hItem, const CDescriptorItem& item);

    BOOL RefuseWhenReadOnly(const char* pszAction) const;
    // Refuses (the message naming the behaviour's file) when a read-only
    // behaviour would follow the edit; TRUE when it did.
    BOOL RefuseReadOnlyFollower(const CHierarchyEdit& edit, const CString& strRenamedGlobal,
                                const char* pszAction) const;
    BOOL RefuseReadOnlyFile(const CString& strFileTitle, const char* pszAction, UINT nType) const;
    // A rename of the item (to strNew, or to any name when empty) would change
    // a read-only behaviour: its values, or its uses of a hierarchy's global.
    BOOL RefuseReadOnlyRename(const CDescriptorItem& item, const CString& strNew) const;
    void SendChanges(const CDescriptorHierarchies::Edits& edits) const;
    // Tries a change of the shape on a copy of the hierarchies first: false, after
    // the refusal naming the action (message type nType for a read-only file),
    // when a behaviour would end with two polymorphisms alike or a read-only
    // behaviour would change; else the shapes before and after the change.
    bool TryShapeChange(const std::function<void(CDescriptorHierarchies&)>& change, const char* pszAction,
                        CDescriptorShape& before, CDescriptorShape& after, UINT nType) const;
    void RemarkFromCanvas();

    CDescriptorHierarchies& m_hierarchies;
    CPolyTreeHost* m_pHost = nullptr;
    CCatalog* m_pCatalog = nullptr;
    CCatTreeCtrl* m_pCatTree = nullptr;
    // Window state of items the sync had to insert again (a moved item), by model item.
    std::vector<std::pair<const CDescriptorItem*, UINT>> m_keptStates;
};
