#pragma once
// CPolyTreeCtrl: the descriptor hierarchies, without a display. The root's
// children are the hierarchies; everything below a hierarchy, at any depth, is
// one of its descriptors. A canvas takes one value per hierarchy: the text of an
// item of that hierarchy's subtree (the hierarchy itself stands for its default).
// The images mark, per hierarchy, the value of the active canvas; they are saved
// in the project APD layout as they are.
//
// Changes of the hierarchies go to every behaviour as index changes, so that the
// canvases' values follow renames, moves, insertions and deletions.
#include "platform/BETreeCtrl.h"
#include "platform/StringArray.h"

#include <cstdint>
#include <ostream>
#include <vector>

class CCatalog;
class CCatTreeCtrl;

enum EPolyImage : int {
    kPolyRoot = 0,
    kPolyRootSelected = 1,     // the root's selected image
    kPolyHierarchy = 2,
    kPolyHierarchyValue = 3,   // the hierarchy's own name is the active canvas's value
    kPolyDescriptor = 4,
    kPolyDescriptorValue = 5,  // the descriptor is the active canvas's value
};

// Index changes sent to the behaviours, with the hierarchy index counted from 0.
enum EHierarchyChange : int32_t {
    kHierarchyInserted = 0,    // value: its name
    kHierarchyDeleted = 1,     // count: the number of hierarchies before the deletion
    kHierarchyMoved = 2,       // count: the new index
    kHierarchyRenamed = 3,     // value: new name, old value: old name
};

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
    virtual void UpdateDescriptorIndices(int32_t nChange, int32_t nIndex, const CString& strValue,
                                         const CString& strOldValue, int32_t nCount) {
        (void)nChange; (void)nIndex; (void)strValue; (void)strOldValue; (void)nCount;
    }
    virtual void FocusTree() {}
};

// The Hierarchies section of the compiled file for a tree laid out like the
// descriptor tree (its first item the root, the root's children the
// hierarchies): the count, then one line per item below the root in pre-order:
// a tab, the length-prefixed text, a blank, its child count.
void WriteSimHierarchies(std::ostream& out, const CTreeCtrl& tree);
// The descriptors of the project XML export ("<descriptors>" with a category
// element per hierarchy and descriptor elements nested like the tree) and of
// the HTML documentation (a list item per item, 30 pixels per level), for a tree
// laid out the same way.
void ExportDescriptorsXml(std::ostream& out, const CTreeCtrl& tree);
void ExportDescriptorsHtml(std::ostream& out, const CTreeCtrl& tree);

class CPolyTreeCtrl : public CBETreeCtrl {
public:
    CPolyTreeCtrl();
    ~CPolyTreeCtrl() override;

    void SetHost(CPolyTreeHost* pHost) { m_pHost = pHost; }
    // The catalog keeps one polymorphic global per hierarchy; the catalog tree shows them.
    void SetCatalog(CCatalog* pCatalog, CCatTreeCtrl* pCatTree) { m_pCatalog = pCatalog; m_pCatTree = pCatTree; }

    void OnItemCopied(HTREEITEM, HTREEITEM) override {}

    static CString GetRootTitle(const CString& strProjectName);
    void Reset(const CString& strProjectName);
    void SetRootTitle(const CString& strProjectName);
    void AddEmptyItem();
    void SetModified(BOOL bModified);
    BOOL IsModified() const { return m_bModified; }

    BOOL IsHierarchyItem(HTREEITEM hItem) const;
    BOOL IsDescriptorItem(HTREEITEM hItem) const;
    BOOL IsSelectedDescriptor(HTREEITEM hItem) const;
    HTREEITEM GetHierarchyOf(HTREEITEM hItem) const;   // the item itself for a hierarchy
    int GetHierarchyIndex(HTREEITEM hItem) const;      // -1 when the item is in no hierarchy
    int GetHierarchyCount() const;
    void GetHierarchyNames(CStringArray& names) const;

    // Values and marks.
    void ApplyToCanvas();
    BOOL SelectDescriptors(const CStringArray& values);
    BOOL MatchDescriptors(const CStringArray& values) const;
    void SelectDescriptorItem(HTREEITEM hItem);
    void MarkSelectedDescriptor(HTREEITEM hItem, HTREEITEM hHierarchy);
    void UpdatePolyGlobals();

    // The Hierarchies section of the compiled file (the free function above).
    void WriteSimHierarchies(std::ostream& out) const { ::WriteSimHierarchies(out, *this); }

    // The descriptors sections of the exports (the free functions above).
    void ExportXml(std::ostream& out) const { ExportDescriptorsXml(out, *this); }
    void ExportHtml(std::ostream& out) const { ExportDescriptorsHtml(out, *this); }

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

    // Label editing: begin answers whether editing may start; end takes the new
    // text (null: cancelled) and answers whether it was accepted.
    BOOL OnBeginLabelEdit(HTREEITEM hItem);
    BOOL OnEndLabelEdit(HTREEITEM hItem, const CString* pText);

    BOOL m_bModified = FALSE;
    CString m_strOldLabel;
    BOOL m_bNewItem = FALSE;
    std::vector<HTREEITEM> m_draggedItems;
    BOOL m_bSingleDrag = FALSE;

private:
    BOOL RefuseWhenReadOnly(const char* pszAction) const;
    void SendChange(int32_t nChange, int32_t nIndex, const CString& strValue, const CString& strOldValue,
                    int32_t nCount) const;
    void RemarkFromCanvas();
    HTREEITEM GetHierarchyAt(int nIndex) const;

    CPolyTreeHost* m_pHost = nullptr;
    CCatalog* m_pCatalog = nullptr;
    CCatTreeCtrl* m_pCatTree = nullptr;
};
