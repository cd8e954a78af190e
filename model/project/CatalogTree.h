#pragma once
// CCatTreeCtrl: the catalog tree's items and logic, without a display. It shows
// the modules with their actions and predicates, the behaviours with their
// parameters, globals, constants and user types, arranged in the user's folders.
//
// An item's kind is its image index (the selected image always equals it). The
// folder layouts store these numbers in the APD, TPD and DQX files, so the order
// of ECatItemKind is a file format: never renumber it. Items keep no pointers to
// model objects; an object is found by kind and name whenever it is needed.
#include "model/decl/Function.h"
#include "model/decl/Variable.h"
#include "model/project/CatItemRef.h"
#include "platform/BETreeCtrl.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

class CCatalog;
class CModule;
class CTypeManager;
class CEnumType;
class CClass;

// What the catalog tree asks of the windows around it. Every call has a harmless
// default, so batch mode and tests need not implement any.
class CCatTreeHost {
public:
    virtual ~CCatTreeHost() = default;
    // The project file must be written at the next save (the project bar's flag).
    virtual void SetProjectModified(BOOL bModified) { (void)bModified; }
    // A behaviour's name changed: the frame's title and behaviour list follow.
    virtual void OnBehaviorRenamed(const CString& strOld, const CString& strNew) { (void)strOld; (void)strNew; }
    // The locals panel shows no canvas, or relabels its user-typed locals.
    virtual void RefreshLocalsNone() {}
    virtual void RelabelLocals() {}
    virtual void FocusTree() {}
    // A new behaviour of that name with one canvas whose only index value is
    // "Empty", for a main behaviour the project names but no longer has.
    virtual std::unique_ptr<CFunction> CreateEmptyBehavior(const CString& strName) {
        (void)strName;
        return nullptr;
    }
};

class CCatTreeCtrl : public CBETreeCtrl {
public:
    CCatTreeCtrl();
    ~CCatTreeCtrl() override;

    void SetHost(CCatTreeHost* pHost) { m_pHost = pHost; }

    // Kind tests on the item's image.
    BOOL IsAction(HTREEITEM h) const { return Is(h, kCatAction) || Is(h, kCatCoreAction); }
    BOOL IsBehavior(HTREEITEM h) const { return Is(h, kCatBehavior) || Is(h, kCatMainBehavior); }
    BOOL IsPredicate(HTREEITEM h) const { return Is(h, kCatPredicate) || Is(h, kCatCorePredicate); }
    BOOL IsFunction(HTREEITEM h) const { return IsAction(h) || IsBehavior(h) || IsPredicate(h); }
    BOOL IsCore(HTREEITEM h) const { return Is(h, kCatCoreAction) || Is(h, kCatCorePredicate); }
    BOOL IsMainBehavior(HTREEITEM h) const { return Is(h, kCatMainBehavior); }
    BOOL IsModule(HTREEITEM h) const { return Is(h, kCatModule); }
    BOOL IsParameter(HTREEITEM h) const { return Is(h, kCatParameter); }
    BOOL IsGlobal(HTREEITEM h) const { return Is(h, kCatGlobal) || Is(h, kCatPolymorphicGlobal); }
    BOOL IsPolymorphicGlobal(HTREEITEM h) const { return Is(h, kCatPolymorphicGlobal); }
    BOOL IsConstant(HTREEITEM h) const { return Is(h, kCatConstant); }
    BOOL IsEnumType(HTREEITEM h) const { return Is(h, kCatEnumType); }
    BOOL IsClass(HTREEITEM h) const { return Is(h, kCatClass); }
    BOOL IsType(HTREEITEM h) const { return IsEnumType(h) || IsClass(h); }

    // CBETreeCtrl answers.
    BOOL UsesItemKinds() const override { return TRUE; }
    BOOL IsFolderItem(HTREEITEM h) const override { return Is(h, kCatFolderClosed) || Is(h, kCatFolderOpen); }
    void OnItemCopied(HTREEITEM, HTREEITEM) override {}
    BOOL HasToolTips() const override { return TRUE; }
    void GetItemTip(HTREEITEM hItem, CString& strText) override;

    // Section tests: the member item itself or anything below it.
    BOOL IsInActions(HTREEITEM h) const { return IsIn(h, m_hActions); }
    BOOL IsInCoreActions(HTREEITEM h) const { return IsIn(h, m_hCoreActions); }
    BOOL IsInProjectActions(HTREEITEM h) const { return IsIn(h, m_hProjectActions); }
    BOOL IsInPredicates(HTREEITEM h) const { return IsIn(h, m_hPredicates); }
    BOOL IsInCorePredicates(HTREEITEM h) const { return IsIn(h, m_hCorePredicates); }
    BOOL IsInProjectPredicates(HTREEITEM h) const { return IsIn(h, m_hProjectPredicates); }
    BOOL IsInBehaviors(HTREEITEM h) const { return IsIn(h, m_hBehaviors); }
    BOOL IsInGlobals(HTREEITEM h) const { return IsIn(h, m_hGlobals); }
    BOOL IsInPolymorphic(HTREEITEM h) const { return IsIn(h, m_hPolymorphic); }
    BOOL IsInConstants(HTREEITEM h) const { return IsIn(h, m_hConstants); }
    BOOL IsInTypes(HTREEITEM h) const { return IsIn(h, m_hTypes); }
    BOOL IsInCoreClasses(HTREEITEM h) const { return IsIn(h, m_hCoreClasses); }

    // Skeleton and structure.
    void BuildSkeleton();
    void ClearFunctionSections();
    void ClearTypes(BOOL bCore);   // after base.tpd (core) or the project file failed
    void UpdateRootTitle();
    void InsertModuleItems(const CString& strModuleName);
    void DeleteChildren(HTREEITEM hItem, HTREEITEM hKeep1 = nullptr, HTREEITEM hKeep2 = nullptr);
    CString GetMainBehaviorName() const;
    // Folder-first, case-insensitive sort of one item's children.
    void SortItemChildren(HTREEITEM hParent) { SortChildrenFolderFirst(hParent); }
    // The module item (image 15) at or above the item, or null.
    HTREEITEM GetModuleItemOf(HTREEITEM hItem) const;
    // Which file stores the item's section.
    ECatFile GetSectionFile(HTREEITEM hItem) const;
    static CString GetRootTitle(const CString& strCatalogName);
    // The item as the catalog operations see it: kind, text and place. A folder
    // also lists everything below it; a module tells whether either of its two
    // items holds anything.
    CCatItemRef DescribeItem(HTREEITEM hItem, bool bContents = true) const;
    ECatItemKind GetItemKind(HTREEITEM hItem) const;

    // Filling and refreshing from the catalog. Filling reads the catalog and
    // changes none of its stored values (MigrateOldStoredValues does that first).
    void FillFromCatalog(CCatalog* pCatalog, const CString& strMainBehavior, int32_t nCoreApdVersion,
                         int32_t nProjectApdVersion, int32_t nDqxVersion);
    void SetTypeManager(CTypeManager* pTypeManager) { m_pTypeManager = pTypeManager; }
    CCatalog* GetCatalog() const { return m_pCatalog; }
    void SetCatalog(CCatalog* pCatalog) { m_pCatalog = pCatalog; }
    void AddFunctionItems(HTREEITEM hSection, const CFunctionComposite& functions);
    // Listed behaviours that a damaged or foreign folder layout left without an
    // item get one below the Behaviors section (the main behaviour's image when
    // it is the main one and no item has that image yet). The number added.
    int AddMissingBehaviorItems(const CString& strMainBehavior);
    HTREEITEM InsertFunctionItem(HTREEITEM hParent, const CFunction& function);
    void AddParameterItems(HTREEITEM hItem, const CVariables<CParam>& params);
    void AddGlobalItems();
    void AddConstantItems();
    void RefreshPolymorphicGlobals();
    void UpdateFunctionItem(HTREEITEM hItem, const CFunction& function);
    void RefreshBehaviorParameters(const CFunction& behavior);
    void RelabelUserTypeItems();

    // Lookups from an item to its model object; null when it is gone.
    CModule* GetModuleOfItem(HTREEITEM hItem) const;
    CFunction* GetObjectOfItem(HTREEITEM hItem) const;
    CParam* GetParamOfItem(HTREEITEM hItem) const;
    CGlobal* GetGlobalOfItem(HTREEITEM hItem) const;
    CConstant* GetConstantOfItem(HTREEITEM hItem) const;
    CEnumType* GetEnumTypeOfItem(HTREEITEM hItem) const;
    CClass* GetClassOfItem(HTREEITEM hItem) const;

    // Modified flags and read-only guards.
    void MarkSectionModified(HTREEITEM hItem, BOOL bModified);
    void MarkFunctionModified(const CFunction& function, BOOL bModified);
    // Whether the file that guards a change of this item is read-only. For a
    // behaviour's parameter that is the project file, then the behaviour's file.
    BOOL IsSectionReadOnly(HTREEITEM hItem) const;

    // Selection helpers for the frame, the breakpoint list and output links.
    void ExpandGlobals() { ExpandSection(m_hGlobals); }
    void ExpandConstants() { ExpandSection(m_hConstants); }
    BOOL SelectGlobal(const CString& strItemText, BOOL bFocus);
    BOOL SelectConstant(const CString& strItemText);
    BOOL SelectType(const CString& strItemText);
    BOOL SelectBehavior(const CString& strName);
    BOOL SelectBehaviorParameter(const CString& strBehavior, const CString& strParamText, BOOL bFocus);
    HTREEITEM FindBehaviorItem(const CString& strName) const;

    // The skeleton items, in skeleton order.
    HTREEITEM m_hActions;
    HTREEITEM m_hCoreActions;
    HTREEITEM m_hProjectActions;
    HTREEITEM m_hPredicates;
    HTREEITEM m_hCorePredicates;
    HTREEITEM m_hProjectPredicates;
    HTREEITEM m_hBehaviors;
    HTREEITEM m_hGlobals;
    HTREEITEM m_hPolymorphic;
    HTREEITEM m_hConstants;
    HTREEITEM m_hTypes;
    HTREEITEM m_hCoreClasses;

    CCatalog* m_pCatalog = nullptr;         // shown, not owned
    CTypeManager* m_pTypeManager = nullptr; // not owned
    CModule* m_pRenamedModule = nullptr;    // module whose label is being edited
    std::vector<HTREEITEM> m_draggedItems;  // items of the running drag
    BOOL m_bSingleDrag = FALSE;
    // What the last Java class import asked for, offered again the next time.
    CString m_strJavaClassNames;
    CString m_strJavaClassPath;

private:
    BOOL Is(HTREEITEM h, int nKind) const { return ItemExists(h) && GetItemImage(h) == nKind; }
    BOOL IsIn(HTREEITEM h, HTREEITEM hSection) const {
        return h && hSection && (h == hSection || IsDescendantOf(h, hSection));
    }
    HTREEITEM InsertSkeletonItem(const CString& text, int nImage, HTREEITEM hParent);
    void ExpandSection(HTREEITEM hSection);
    HTREEITEM SelectBelow(HTREEITEM hSection, const CString& strText, BOOL bFocus);
    void ReconcileBehaviorItems();
    void RetextPredicateItems();
    void RefreshFunctionParameters(HTREEITEM hSection, BOOL bPredicates);
    void LiftOldCoreItem(HTREEITEM& hCore, HTREEITEM hSection);
    void MarkMainBehaviorItem(const CString& strMainBehavior);
    void AdoptLoadedPolymorphicFolder();
    // Deletes the first child of hParent, other than hKeep, whose text is strText.
    void DeleteOtherChildNamed(HTREEITEM hParent, HTREEITEM hKeep, const CString& strText);

    CCatTreeHost* m_pHost = nullptr;
};
