// The catalog tree's skeleton, kinds and sections: what needs no catalog.
// Filling, lookups and flags are in CatalogTreeFill.cpp.
#include "model/project/CatalogTree.h"

#include "platform/TreeIterator.h"

CCatTreeCtrl::CCatTreeCtrl() = default;
CCatTreeCtrl::~CCatTreeCtrl() = default;

// One image serves as normal and selected image, since the item's kind is read back from it.
// TVI_LAST keeps siblings in the order of the calls.
HTREEITEM CCatTreeCtrl::InsertSkeletonItem(const CString& text, int nImage, HTREEITEM hParent) {
    return InsertItem(text, nImage, nImage, hParent, TVI_LAST);
}

void CCatTreeCtrl::BuildSkeleton() {
    // Deleting all items makes the old handles stale, so the twelve skeleton handles are all
    // assigned anew below.
    DeleteAllItems();
    // The title stays empty until UpdateRootTitle sets it from the catalog.
    const HTREEITEM hRoot = InsertSkeletonItem("", kCatRoot, TVI_ROOT);
    m_hActions = InsertSkeletonItem("Actions", kCatSection, hRoot);
    m_hCoreActions = InsertSkeletonItem("Core", kCatModule, m_hActions);
    m_hProjectActions = InsertSkeletonItem("Project", kCatModule, m_hActions);
    m_hPredicates = InsertSkeletonItem("Predicates", kCatSection, hRoot);
    m_hCorePredicates = InsertSkeletonItem("Core", kCatModule, m_hPredicates);
    m_hProjectPredicates = InsertSkeletonItem("Project", kCatModule, m_hPredicates);
    m_hBehaviors = InsertSkeletonItem("Behaviors", kCatSection, hRoot);
    m_hGlobals = InsertSkeletonItem("Globals", kCatSection, hRoot);
    m_hPolymorphic = InsertSkeletonItem("Polymorphic", kCatFolderClosed, m_hGlobals);
    m_hConstants = InsertSkeletonItem("Constants", kCatSection, hRoot);
    m_hTypes = InsertSkeletonItem("Types", kCatSection, hRoot);
    m_hCoreClasses = InsertSkeletonItem("Core Classes", kCatFolderClosed, m_hTypes);
}

// Deletes direct children with their subtrees, sparing up to two; with the default null arguments
// all of them go.
void CCatTreeCtrl::DeleteChildren(HTREEITEM hItem, HTREEITEM hKeep1, HTREEITEM hKeep2) {
    if (!ItemExists(hItem))
        return;
    for (HTREEITEM h = GetLastChildItem(hItem); h;) {
        // Taken before the delete, because h can't be asked for its sibling once it is gone.
        const HTREEITEM hPrev = GetPrevSiblingItem(h);
        if (h != hKeep1 && h != hKeep2)
            DeleteItem(h);
        h = hPrev;
    }
}

void CCatTreeCtrl::ClearFunctionSections() {
    DeleteChildren(m_hActions, m_hCoreActions, m_hProjectActions);
    // The call above spares the Core item but doesn't look inside it, so its contents need a call
    // of their own.
    DeleteChildren(m_hCoreActions);
    DeleteChildren(m_hPredicates, m_hCorePredicates, m_hProjectPredicates);
    DeleteChildren(m_hCorePredicates);
    DeleteChildren(m_hConstants);
}

// Core Classes is a skeleton item that the tree keeps a handle to, so it stays.
// A failed base.tpd leaves nothing below it; a failed project file leaves the
// core layout that base.tpd brought.
void CCatTreeCtrl::ClearTypes(BOOL bCore) {
    if (bCore)
        DeleteChildren(m_hCoreClasses);
    // Runs in both cases; naming Core Classes as kept preserves its handle and, without bCore, the
    // core layout below it.
    DeleteChildren(m_hTypes, m_hCoreClasses);
}

CString CCatTreeCtrl::GetRootTitle(const CString& strCatalogName) {
    return "Project '" + strCatalogName + "' Catalog";
}

// A module gets an item in both sections, even when one stays empty; DescribeItem finds the pair
// again by their equal text.
void CCatTreeCtrl::InsertModuleItems(const CString& strModuleName) {
    InsertSkeletonItem(strModuleName, kCatModule, m_hActions);
    InsertSkeletonItem(strModuleName, kCatModule, m_hPredicates);
    SortItemChildren(m_hActions);
    SortItemChildren(m_hPredicates);
}

// The image alone marks the main behaviour, so this returns the text of the first item carrying
// it, at whatever folder depth, and an empty string when none does.
CString CCatTreeCtrl::GetMainBehaviorName() const {
    if (!ItemExists(m_hBehaviors))
        return CString();
    for (CTreeIterator it(*this, m_hBehaviors); !it.IsDone(); it.Next())
        if (IsMainBehavior(it.GetItem()))
            return GetItemText(it.GetItem());
    return CString();
}

// The walk starts at the item itself, so a module item yields itself; an item outside the modules
// climbs past the root and gives null.
HTREEITEM CCatTreeCtrl::GetModuleItemOf(HTREEITEM hItem) const {
    for (HTREEITEM h = hItem; h; h = GetParentItem(h))
        if (IsModule(h))
            return h;
    return nullptr;
}

ECatFile CCatTreeCtrl::GetSectionFile(HTREEITEM hItem) const {
    if (!ItemExists(hItem))
        return ECatFile::none;
    // Core and Project come before the general Actions and Predicates test, which is true for them
    // as well.
    if (IsInCoreActions(hItem) || IsInCorePredicates(hItem))
        return ECatFile::baseApd;
    if (IsInProjectActions(hItem) || IsInProjectPredicates(hItem) || IsInConstants(hItem))
        return ECatFile::projectApd;
    // What is left here belongs to a user module or stands outside the modules: an item in a
    // module gives moduleApd, the Actions item itself gives none.
    if (IsInActions(hItem) || IsInPredicates(hItem))
        return GetModuleItemOf(hItem) ? ECatFile::moduleApd : ECatFile::none;
    if (IsInCoreClasses(hItem))
        return ECatFile::baseTpd;
    // The Types item itself reports no file, like Behaviors and Globals below; IsSectionReadOnly
    // treats these section items separately.
    if (IsInTypes(hItem))
        return hItem == m_hTypes ? ECatFile::none : ECatFile::projectTpd;
    if (IsInBehaviors(hItem) || IsInGlobals(hItem))
        return hItem == m_hBehaviors || hItem == m_hGlobals ? ECatFile::none : ECatFile::dqx;
    return ECatFile::none;
}

void CCatTreeCtrl::ExpandSection(HTREEITEM hSection) {
    if (!ItemExists(hSection))
        return;
    SelectItem(hSection);
    Expand(hSection, TVE_EXPAND);
    for (CTreeIterator it(*this, hSection); !it.IsDone(); it.Next()) {
        const HTREEITEM h = it.GetItem();
        if (IsFolderItem(h)) {
            Expand(h, TVE_EXPAND);
            // IsFolderItem accepts both folder images, so the swap changes the look and not
            // whether the item counts as a folder.
            SetItemImage(h, kCatFolderOpen, kCatFolderOpen);
        }
    }
    // The last child is scrolled to first and the section second, so that the heading ends up in
    // view when the two don't fit together.
    if (HTREEITEM hLast = GetLastChildItem(hSection))
        EnsureVisible(hLast);
    EnsureVisible(hSection);
    if (m_pHost)
        m_pHost->FocusTree();
}

HTREEITEM CCatTreeCtrl::SelectBelow(HTREEITEM hSection, const CString& strText, BOOL bFocus) {
    if (!ItemExists(hSection))
        return nullptr;
    const HTREEITEM h = FindItem(strText, hSection);
    // A hit on the section item itself counts as not found, so looking for a global with the text
    // "Globals" can't select the heading.
    if (!h || h == hSection)
        return nullptr;
    SelectItem(h);
    EnsureVisible(h);
    if (bFocus && m_pHost)
        m_pHost->FocusTree();
    return h;
}

BOOL CCatTreeCtrl::SelectGlobal(const CString& strItemText, BOOL bFocus) {
    return SelectBelow(m_hGlobals, strItemText, bFocus) ? TRUE : FALSE;
}

BOOL CCatTreeCtrl::SelectConstant(const CString& strItemText) {
    return SelectBelow(m_hConstants, strItemText, TRUE) ? TRUE : FALSE;
}

BOOL CCatTreeCtrl::SelectType(const CString& strItemText) {
    return SelectBelow(m_hTypes, strItemText, TRUE) ? TRUE : FALSE;
}

// Checks the kind besides the text, so a folder named like the behaviour is passed over.
HTREEITEM CCatTreeCtrl::FindBehaviorItem(const CString& strName) const {
    if (!ItemExists(m_hBehaviors))
        return nullptr;
    for (CTreeIterator it(*this, m_hBehaviors); !it.IsDone(); it.Next())
        if (IsBehavior(it.GetItem()) && GetItemText(it.GetItem()) == strName)
            return it.GetItem();
    return nullptr;
}

BOOL CCatTreeCtrl::SelectBehavior(const CString& strName) {
    const HTREEITEM h = FindBehaviorItem(strName);
    if (!h)
        return FALSE;
    SelectItem(h);
    Expand(h, TVE_EXPAND);
    // Brings the end of the parameter list into view; a behaviour without parameters has no child
    // to scroll to.
    if (HTREEITEM hLast = GetLastChildItem(h))
        EnsureVisible(hLast);
    if (m_pHost)
        m_pHost->FocusTree();
    return TRUE;
}

BOOL CCatTreeCtrl::SelectBehaviorParameter(const CString& strBehavior, const CString& strParamText, BOOL bFocus) {
    const HTREEITEM hBehavior = FindBehaviorItem(strBehavior);
    if (!hBehavior)
        return FALSE;
    // Looks at direct children only and compares the whole display text, so a parameter shown with
    // another type does not match.
    for (HTREEITEM h = GetChildItem(hBehavior); h; h = GetNextSiblingItem(h))
        if (IsParameter(h) && GetItemText(h) == strParamText) {
            SelectItem(h);
            EnsureVisible(h);
            if (bFocus && m_pHost)
                m_pHost->FocusTree();
            return TRUE;
        }
    return FALSE;
}

ECatItemKind CCatTreeCtrl::GetItemKind(HTREEITEM hItem) const {
    // A missing item is treated as having the root image, and an image number outside the enum,
    // such as -1 or kCatKindCount, also ends as kCatRoot, so the cast stays in range.
    const int nImage = ItemExists(hItem) ? GetItemImage(hItem) : kCatRoot;
    return nImage >= 0 && nImage < kCatKindCount ? ECatItemKind(nImage) : kCatRoot;
}

CCatItemRef CCatTreeCtrl::DescribeItem(HTREEITEM hItem, bool bContents) const {
    CCatItemRef item;
    if (!ItemExists(hItem))
        return item;
    item.kind = GetItemKind(hItem);
    item.strText = GetItemText(hItem);
    item.section = IsInActions(hItem)      ? ECatSection::actions
                   : IsInPredicates(hItem) ? ECatSection::predicates
                   : IsInBehaviors(hItem)  ? ECatSection::behaviors
                   : IsInGlobals(hItem)    ? ECatSection::globals
                   : IsInConstants(hItem)  ? ECatSection::constants
                   : IsInTypes(hItem)      ? ECatSection::types
                                           : ECatSection::none;
    item.file = GetSectionFile(hItem);
    item.nDepth = GetItemDepth(hItem);
    if (const HTREEITEM hModule = GetModuleItemOf(hItem))
        item.strModule = GetItemText(hModule);
    item.bInCoreModule = IsInCoreActions(hItem) || IsInCorePredicates(hItem);
    item.bInProjectModule = IsInProjectActions(hItem) || IsInProjectPredicates(hItem);
    // Compared by handle, so items below the Project module don't count; bInProjectModule covers
    // those too.
    item.bProjectModuleItem = hItem == m_hProjectActions || hItem == m_hProjectPredicates;
    item.bInPolymorphic = IsInPolymorphic(hItem);
    item.bPolymorphicFolder = hItem == m_hPolymorphic;
    item.bInCoreClasses = IsInCoreClasses(hItem);
    item.bCoreClassesFolder = hItem == m_hCoreClasses;
    item.bHasChildren = ItemHasChildren(hItem);
    // A module is split over two items, so both are asked: with an empty item under Actions and
    // one predicate under Predicates the result is true.
    if (IsModule(hItem))
        item.bHasChildren = ItemHasChildren(FindChildItem(item.strText, m_hActions)) ||
                            ItemHasChildren(FindChildItem(item.strText, m_hPredicates));
    if (IsParameter(hItem)) {
        // The owner is kept as text with its kind; CCatalogRules::OwnerOf turns that text back
        // into the function.
        const HTREEITEM hOwner = GetParentItem(hItem);
        item.ownerKind = GetItemKind(hOwner);
        item.strOwner = GetItemText(hOwner);
    }
    // The iterator already goes through all depths, so the entries themselves are described
    // without contents. For a folder A holding folder B with item x, the list is B, x, and B's own
    // list stays empty; passing true would list x twice.
    if (bContents && IsFolderItem(hItem))
        for (CTreeIterator it(*this, hItem); !it.IsDone(); it.Next())
            if (it.GetItem() != hItem)
                item.contents.push_back(DescribeItem(it.GetItem(), false));
    return item;
}
