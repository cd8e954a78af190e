#pragma once
// CDescriptorHierarchies: the project's descriptor hierarchies. Below a root the
// hierarchies follow in order; everything below a hierarchy, at any depth, is one
// of its descriptors. A canvas takes one value per hierarchy: the name of an item
// of that hierarchy (the hierarchy itself stands for its default). In every
// hierarchy one item is marked as the value of the active canvas.
//
// The marks are kept as the item images of the project APD layout, which stores
// them as they are; a layout read and written again keeps its bytes.
//
// The operations change the hierarchies and answer the index changes that every
// behaviour must follow; the descriptor tree shows the hierarchies, asks its
// questions (read-only files, label checks) and calls these operations. The
// compile and the exports read the hierarchies from here.
#include "model/canvas/Behavior.h"
#include "model/project/TreeCtrlInterface.h"
#include "platform/String.h"
#include "platform/StringArray.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

class CCatalog;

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

// One item: the root, a hierarchy or a descriptor.
class CDescriptorItem {
public:
    const CString& GetName() const { return m_strName; }
    int32_t GetImage() const { return m_nImage; }
    int32_t GetSelectedImage() const { return m_nSelectedImage; }
    CDescriptorItem* GetParent() const { return m_pParent; }
    int GetChildCount() const { return int(m_children.size()); }
    CDescriptorItem* GetChild(int i) const;
    int GetIndex() const;   // among its siblings; 0 for the root

    bool IsRoot() const { return m_pParent == nullptr; }
    bool IsHierarchy() const { return m_pParent && m_pParent->IsRoot(); }
    // What can be a canvas's value: a hierarchy or a descriptor.
    bool IsDescriptor() const { return m_nImage >= kPolyHierarchy && m_nImage <= kPolyDescriptorValue; }
    // The value of the active canvas in its hierarchy.
    bool IsActive() const { return m_nImage == kPolyHierarchyValue || m_nImage == kPolyDescriptorValue; }
    int GetDepth() const;   // the root 0, the hierarchies 1

private:
    friend class CDescriptorHierarchies;
    CString m_strName;
    int32_t m_nImage = kPolyDescriptor;
    int32_t m_nSelectedImage = kPolyDescriptor;
    CDescriptorItem* m_pParent = nullptr;
    std::vector<std::unique_ptr<CDescriptorItem>> m_children;
};

// Told after every change; bReloaded: the whole content was replaced.
class CDescriptorListener {
public:
    virtual ~CDescriptorListener() = default;
    virtual void OnHierarchiesChanged(bool bReloaded) = 0;
};

class CDescriptorHierarchies {
public:
    using Edits = std::vector<CHierarchyEdit>;

    CDescriptorHierarchies();
    ~CDescriptorHierarchies();
    CDescriptorHierarchies(const CDescriptorHierarchies&) = delete;
    CDescriptorHierarchies& operator=(const CDescriptorHierarchies&) = delete;

    void SetListener(CDescriptorListener* pListener) { m_pListener = pListener; }

    // ---- the whole ----
    static CString GetRootTitle(const CString& strProjectName);
    // Only the root is left; not modified.
    void Reset(const CString& strProjectName);
    void SetRootTitle(const CString& strProjectName);
    // A new project's hierarchy: "Empty", the active canvas's value.
    void AddEmptyHierarchy();
    bool IsModified() const { return m_bModified; }
    void SetModified(bool bModified) { m_bModified = bModified; }

    // ---- reading ----
    CDescriptorItem& GetRoot() const { return *m_pRoot; }
    int GetHierarchyCount() const { return m_pRoot->GetChildCount(); }
    CDescriptorItem* GetHierarchy(int nIndex) const { return m_pRoot->GetChild(nIndex); }
    CDescriptorItem* GetHierarchyOf(const CDescriptorItem& item) const;   // the item itself for a hierarchy
    int GetHierarchyIndex(const CDescriptorItem& item) const;             // -1 for the root
    void GetHierarchyNames(CStringArray& names) const;
    // The item of that name in the subtree of pStart (pStart included), in pre-order.
    static CDescriptorItem* FindItem(const CString& strName, const CDescriptorItem& start);
    // Names are unique over the whole tree, the root's text included.
    bool NameExists(const CString& strName) const { return FindItem(strName, *m_pRoot) != nullptr; }
    // The base itself when free, else the base with " (1)", " (2)", ...
    CString MakeUniqueName(const CString& strBase) const;
    // Empty when the item may take the name, else the text to show.
    CString CheckNewName(const CString& strName) const;

    // ---- values of the active canvas ----
    // Per hierarchy the first marked item in pre-order (empty text when none).
    CStringArray GetActiveValues() const;
    // Marks, per hierarchy, the item the value names (none when missing). True
    // only when every value was found and there are no more values than hierarchies.
    bool SelectDescriptors(const CStringArray& values);
    // Exactly one value per hierarchy, each naming an item of its hierarchy.
    bool MatchDescriptors(const CStringArray& values) const;
    // The item becomes its hierarchy's marked value (select active, an icon click);
    // false when it is no descriptor or already the value.
    bool SelectActive(CDescriptorItem& item);

    // ---- edits; each answers the changes every behaviour must follow ----
    // A hierarchy at the end, marked when bActive. It is announced to the
    // behaviours once its name is final (AnnounceHierarchy).
    CDescriptorItem& InsertHierarchy(const CString& strName, bool bActive);
    CHierarchyEdit AnnounceHierarchy(const CDescriptorItem& hierarchy) const;
    // A descriptor at the end of the parent's children (the root takes none: null).
    CDescriptorItem* InsertDescriptor(CDescriptorItem& parent, const CString& strName);
    // One place up or down among its siblings; false at the end it moves to.
    bool Move(CDescriptorItem& item, bool bUp, Edits& edits);
    // The name is taken as it is (CheckNewName is the caller's question).
    Edits Rename(CDescriptorItem& item, const CString& strName);
    // Whether pAncestor is a parent, grandparent, ... of the item (not the item itself).
    static bool IsBelow(const CDescriptorItem& item, const CDescriptorItem& ancestor);
    // A drop: the items move with their subtrees to the end of the target's
    // children, the deepest first, so that an item dropped with its own parent
    // lands directly in the target; an item that is the target stays. None may
    // hold the target (the caller asks first). A moved item that was its
    // hierarchy's value becomes the value of its new one; a hierarchy left
    // without a value falls back to its default. The canvases follow through
    // the shapes before and after (DescriptorValues.h).
    void MoveUnder(const std::vector<CDescriptorItem*>& items, CDescriptorItem& target);
    // The item with its subtree. The hierarchy's default becomes the marked
    // value when a deleted item was it; the canvases follow through the shapes
    // (DescriptorValues.h). The item is gone after.
    void Delete(CDescriptorItem& item);

    // The polymorphic global of the hierarchy of that name.
    static CString PolyGlobalName(const CString& strHierarchy) { return "g" + strHierarchy; }
    // One polymorphic global "g" + name per hierarchy, in order, type string;
    // true when the catalog's list changed.
    bool UpdatePolyGlobals(CCatalog& catalog) const;

    // ---- files ----
    // The Hierarchies section of the compiled file: the count, then one line per
    // item below the root in pre-order: a tab, the length-prefixed name, a blank,
    // its child count.
    void WriteSimHierarchies(std::ostream& out) const;
    // The descriptors of the project XML export ("<descriptors>" with a category
    // element per hierarchy and descriptor elements nested like the tree) and of
    // the HTML documentation (a list item per item, 30 pixels per level).
    void ExportXml(std::ostream& out) const;
    void ExportHtml(std::ostream& out) const;
    // The project APD layout: every item below the root, in pre-order. Loading
    // appends: a record's parent is the most recent item of that name the same
    // load added, else the root.
    std::vector<CTreeCtrlInterface::Record> CollectLayout() const;
    void LoadLayout(const std::vector<CTreeCtrlInterface::Record>& records);

private:
    void Changed(bool bReloaded = false) const;
    void MarkIn(CDescriptorItem& hierarchy, const CDescriptorItem* pValue);
    CDescriptorItem& Append(CDescriptorItem& parent, const CString& strName, int32_t nImage, int32_t nSelectedImage);

    std::unique_ptr<CDescriptorItem> m_pRoot;
    bool m_bModified = false;
    CDescriptorListener* m_pListener = nullptr;
};
