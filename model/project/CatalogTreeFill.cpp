// The catalog tree against the catalog: filling after a load, refreshing after
// edits, lookups from items to model objects, modified flags and read-only guards.
#include "model/project/CatalogTree.h"

#include "model/project/FileVersions.h"
#include "model/decl/Catalog.h"
#include "model/decl/FunctionNameIndex.h"
#include "model/TextHelpers.h"
#include "platform/TreeIterator.h"

#include <set>
#include <vector>

namespace {

// Type numbers from here up are treated as user types: RelabelUserTypeItems retexts an item of
// type 128 and leaves one of type 127 alone.
constexpr int kFirstUserType = 128;
constexpr int kFunctionTipWidth = 250;
constexpr int kVariableTipWidth = 1000;

}  // namespace

void CCatTreeCtrl::UpdateRootTitle() {
    // Without a catalog the name is empty, which gives the title "Project '' Catalog".
    if (const HTREEITEM hRoot = GetRootItem())
        SetItemText(hRoot, GetRootTitle(m_pCatalog ? m_pCatalog->GetName() : CString()));
}

// ---- filling ----

void CCatTreeCtrl::AddFunctionItems(HTREEITEM hSection, const CFunctionComposite& functions) {
    // Must precede the loop: InsertFunctionItem reads this value from the parent to choose the
    // images.
    SetItemData(hSection, hSection.GetValue());
    for (const auto& pFunction : functions.GetChildren())
        InsertFunctionItem(hSection, *pFunction);
}

HTREEITEM CCatTreeCtrl::InsertFunctionItem(HTREEITEM hParent, const CFunction& function) {
    // The parent's item data name the section whose images apply; callers set it.
    const DWORD_PTR dwSection = GetItemData(hParent);
    int nImage;
    // The item data decide first; the parent's place in the tree counts when they name none of the
    // three function sections. A core function added to a folder below Predicates whose data name
    // no section thus still gets kCatCorePredicate, and whatever matches nothing becomes an
    // action.
    if (dwSection == m_hPredicates.GetValue() || (dwSection != m_hActions.GetValue() &&
                                                  dwSection != m_hBehaviors.GetValue() && IsInPredicates(hParent)))
        nImage = function.IsCore() ? kCatCorePredicate : kCatPredicate;
    else if (dwSection == m_hBehaviors.GetValue() || (dwSection != m_hActions.GetValue() && IsInBehaviors(hParent)))
        nImage = kCatBehavior;
    else
        nImage = function.IsCore() ? kCatCoreAction : kCatAction;
    // A new behaviour starts with the plain image; MarkMainBehaviorItem or AddMissingBehaviorItems
    // gives the main one its own.
    const HTREEITEM hItem = InsertItem(function.GetDisplayName(), nImage, nImage, hParent, TVI_LAST);
    if (hItem)
        AddParameterItems(hItem, function.GetParams());
    return hItem;
}

void CCatTreeCtrl::AddParameterItems(HTREEITEM hItem, const CVariables<CParam>& params) {
    // Appends to what is there, so a refresh has to call DeleteChildren first or the parameters
    // would appear twice.
    for (int i = 0; i < params.GetSize(); ++i)
        InsertItem(params.GetAt(i)->GetDisplayText(), kCatParameter, kCatParameter, hItem, TVI_LAST);
}

// Adds the ordinary globals directly below Globals, without folders; the polymorphic ones come
// from RefreshPolymorphicGlobals.
void CCatTreeCtrl::AddGlobalItems() {
    if (!m_pCatalog)
        return;
    CVariables<CGlobal>& globals = m_pCatalog->GetGlobals();
    for (int i = 0; i < globals.GetSize(); ++i)
        InsertItem(globals.GetAt(i)->GetDisplayText(), kCatGlobal, kCatGlobal, m_hGlobals, TVI_LAST);
}

void CCatTreeCtrl::AddConstantItems() {
    if (!m_pCatalog)
        return;
    CVariables<CConstant>& constants = m_pCatalog->GetConstants();
    for (int i = 0; i < constants.GetSize(); ++i)
        InsertItem(constants.GetAt(i)->GetDisplayText(), kCatConstant, kCatConstant, m_hConstants, TVI_LAST);
}

// Looks up the name before the colon and takes the whole text from the function, so a missing type
// appears. An item whose function the catalog lacks keeps its text.
void CCatTreeCtrl::RetextPredicateItems() {
    std::vector<HTREEITEM> predicates;
    for (CTreeIterator it(*this, m_hPredicates); !it.IsDone(); it.Next())
        if (IsPredicate(it.GetItem()))
            predicates.push_back(it.GetItem());
    for (HTREEITEM h : predicates)
        if (CFunction* pFunction = m_pCatalog->FindByName(GetNameBeforeColon(GetItemText(h))))
            SetItemText(h, pFunction->GetDisplayName());
}

void CCatTreeCtrl::RefreshFunctionParameters(HTREEITEM hSection, BOOL bPredicates) {
    std::vector<HTREEITEM> items;
    for (CTreeIterator it(*this, hSection); !it.IsDone(); it.Next())
        if (bPredicates ? IsPredicate(it.GetItem()) : IsAction(it.GetItem()))
            items.push_back(it.GetItem());
    // Runs on gathered handles, since deleting and inserting children would change the tree under
    // a running iterator.
    for (HTREEITEM h : items) {
        if (bPredicates)
            if (CFunction* pFunction = m_pCatalog->FindByName(GetNameBeforeColon(GetItemText(h))))
                SetItemText(h, pFunction->GetDisplayName());
        // Done even when no function is found, so such an item ends up without parameters instead
        // of with outdated ones.
        DeleteChildren(h);
        if (const CFunction* pFunction = GetObjectOfItem(h))
            AddParameterItems(h, pFunction->GetParams());
    }
}

// Brings the behaviour items loaded from the layout in line with the catalog's behaviours. A known
// behaviour gets its parameters anew, an unknown one loses its item, and the main behaviour keeps
// its item even when its function has to be created.
void CCatTreeCtrl::ReconcileBehaviorItems() {
    // Collected first: removing an item takes its subtree, which must not be visited.
    std::vector<HTREEITEM> items;
    for (CTreeIterator it(*this, m_hBehaviors); !it.IsDone(); it.Next())
        if (IsBehavior(it.GetItem()))
            items.push_back(it.GetItem());
    CFunctionComposite& behaviors = m_pCatalog->GetBehaviorList();
    // Built once for the whole loop, so a behaviour added below must be entered here too, or a
    // second item of that name wouldn't find it.
    CFunctionNameIndex byName(behaviors);
    for (HTREEITEM h : items) {
        // An earlier pass may have deleted this item along with an ancestor.
        if (!ItemExists(h))
            continue;
        const CString strName = GetItemText(h);
        if (const CFunction* pBehavior = byName.Find(strName)) {
            DeleteChildren(h);
            AddParameterItems(h, pBehavior->GetParams());
        } else if (IsMainBehavior(h)) {
            // The project names a main behaviour whose file is gone: start it afresh.
            DeleteChildren(h);
            // Without a host, or when it returns null, the item stays and merely has no
            // parameters.
            if (m_pHost)
                if (std::unique_ptr<CFunction> pNew = m_pHost->CreateEmptyBehavior(strName)) {
                    // Taken before the move, which leaves pNew empty; it is used only after Add
                    // has accepted the behaviour.
                    CFunction& added = *pNew;
                    if (behaviors.Add(std::move(pNew)))
                        byName.Insert(added);
                }
        } else {
            DeleteItem(h);
        }
    }
}

int CCatTreeCtrl::AddMissingBehaviorItems(const CString& strMainBehavior) {
    if (!m_pCatalog || !ItemExists(m_hBehaviors))
        return 0;
    std::set<CString> shown;
    bool bMainShown = false;
    for (CTreeIterator it(*this, m_hBehaviors); !it.IsDone(); it.Next())
        if (IsBehavior(it.GetItem())) {
            shown.insert(GetItemText(it.GetItem()));
            bMainShown = bMainShown || IsMainBehavior(it.GetItem());
        }
    int nAdded = 0;
    // Needed by InsertFunctionItem for the image. AddFunctionItems would set it too, but would
    // also add the behaviours already shown.
    SetItemData(m_hBehaviors, m_hBehaviors.GetValue());
    for (const auto& pBehavior : m_pCatalog->GetBehaviorList().GetChildren()) {
        // The insert reports false for a name already in the set, which covers shown items and
        // repeats in the list. With A on the tree and A, B, B in the list, one item for B is added
        // and the result is 1.
        if (!shown.insert(pBehavior->GetName()).second)
            continue;
        const HTREEITEM hItem = InsertFunctionItem(m_hBehaviors, *pBehavior);
        if (!hItem)
            continue;
        ++nAdded;
        // bMainShown prevents a second item with the main image; without one on the tree, the item
        // added for the main behaviour takes it.
        if (!bMainShown && pBehavior->GetName() == strMainBehavior) {
            SetItemImage(hItem, kCatMainBehavior, kCatMainBehavior);
            bMainShown = true;
        }
    }
    if (nAdded > 0)
        SortItemChildren(m_hBehaviors);
    return nAdded;
}

void CCatTreeCtrl::LiftOldCoreItem(HTREEITEM& hCore, HTREEITEM hSection) {
    // Old core files nested their items one level deeper, under a second "Core".
    if (!ItemExists(hCore) || GetChildCount(hCore) != 1)
        return;
    // Core/Core/x below the section becomes Core/x. The copy has to come before the delete, since
    // its source lies below hCore, and a failed copy leaves the old nesting in place.
    const HTREEITEM hCopy = CopySubtree(GetChildItem(hCore), hSection, hCore);
    if (!hCopy)
        return;
    DeleteItem(hCore);
    // hCore refers to the caller's handle member, which would otherwise still name the deleted
    // item.
    hCore = hCopy;
}

void CCatTreeCtrl::MarkMainBehaviorItem(const CString& strMainBehavior) {
    // The layout keeps each item's image: only the project's main behaviour may
    // keep the main behaviour's.
    for (CTreeIterator it(*this, m_hBehaviors); !it.IsDone(); it.Next())
        if (IsMainBehavior(it.GetItem()))
            SetItemImage(it.GetItem(), kCatBehavior, kCatBehavior);
    // The section item is ruled out as a match, as for a main behaviour called "Behaviors"; it
    // must keep its section image.
    if (!strMainBehavior.IsEmpty())
        if (const HTREEITEM hMain = FindItem(strMainBehavior, m_hBehaviors); hMain && hMain != m_hBehaviors)
            SetItemImage(hMain, kCatMainBehavior, kCatMainBehavior);
}

void CCatTreeCtrl::AdoptLoadedPolymorphicFolder() {
    // The file brought its own "Polymorphic" folder; keep the skeleton's when it did not.
    HTREEITEM hLoaded;
    // Stops at the first match and looks at direct children only; a folder of that name deeper
    // down is not considered.
    for (HTREEITEM h = GetChildItem(m_hGlobals); h && !hLoaded; h = GetNextSiblingItem(h))
        if (h != m_hPolymorphic && GetItemText(h) == "Polymorphic")
            hLoaded = h;
    if (hLoaded) {
        // The skeleton's folder goes with whatever is below it. The member then has to follow,
        // because RefreshPolymorphicGlobals and IsInPolymorphic go by this handle.
        DeleteItem(m_hPolymorphic);
        m_hPolymorphic = hLoaded;
    }
}

void CCatTreeCtrl::DeleteOtherChildNamed(HTREEITEM hParent, HTREEITEM hKeep, const CString& strText) {
    for (HTREEITEM h = GetChildItem(hParent); h; h = GetNextSiblingItem(h))
        if (h != hKeep && GetItemText(h) == strText) {
            DeleteItem(h);
            // Leaves at once, as h can no longer be used to reach the next sibling; a second child
            // with the same text stays.
            return;
        }
}

// Completes the tree after a load. The three version numbers tell what the stored layouts already
// brought: where a file is too old to hold a part, that part is built from the catalog or
// converted here. Several steps build on earlier ones, so their order matters.
void CCatTreeCtrl::FillFromCatalog(CCatalog* pCatalog, const CString& strMainBehavior, int32_t nCoreApdVersion,
                                   int32_t nProjectApdVersion, int32_t nDqxVersion) {
    if (!pCatalog)
        return;
    const CBulkChange bulk(*this);   // a project's items reach the view at once
    // The helpers called below read m_pCatalog, some without testing it for null, so it is set
    // before them.
    m_pCatalog = pCatalog;
    UpdateRootTitle();
    SelectItem(GetRootItem());

    CModuleComposite& modules = pCatalog->GetModules();
    // The Core and Project functions go directly below their section, not below its Core and
    // Project items, and are sorted together.
    if (nProjectApdVersion < kApdLayoutsFrom) {   // no action and predicate folders stored
        AddFunctionItems(m_hActions, modules.GetCore().GetActions());
        AddFunctionItems(m_hActions, modules.GetProject().GetActions());
        SortChildren(m_hActions);
        AddFunctionItems(m_hPredicates, modules.GetCore().GetPredicates());
        AddFunctionItems(m_hPredicates, modules.GetProject().GetPredicates());
        SortChildren(m_hPredicates);
    }
    if (nProjectApdVersion < kApdPredicateTypeFrom)   // predicates had no type in their text
        RetextPredicateItems();
    if (nDqxVersion < kDqxBehaviorFoldersFrom) {         // no behaviour folders stored
        AddFunctionItems(m_hBehaviors, pCatalog->GetBehaviorList());
        SortChildren(m_hBehaviors);
    }
    // Has to run before ReconcileBehaviorItems, which keeps the item of a missing main behaviour
    // only if it has the main image; in the other order that item would be deleted.
    MarkMainBehaviorItem(strMainBehavior);
    if (nDqxVersion >= kDqxBehaviorFilesFrom)
        ReconcileBehaviorItems();
    // Project files this old get the parameters below their actions and predicates rebuilt from
    // the functions; the flag picks which kind is refreshed.
    if (nProjectApdVersion < kApdConstantsFrom) {
        RefreshFunctionParameters(m_hActions, FALSE);
        RefreshFunctionParameters(m_hPredicates, TRUE);
    }

    // A stored image number may be that of an open folder; all folders, Polymorphic included,
    // start with the closed one.
    for (CTreeIterator it(*this); !it.IsDone(); it.Next())
        if (IsFolderItem(it.GetItem()))
            SetItemImage(it.GetItem(), kCatFolderClosed, kCatFolderClosed);

    if (nDqxVersion < kDqxGlobalFoldersFrom) {         // no globals folders stored
        AddGlobalItems();
        SortItemChildren(m_hGlobals);
    } else {
        AdoptLoadedPolymorphicFolder();
    }
    // From kApdConstantsLayoutFrom on the layout brings the constant items, and adding them here
    // would show them twice.
    if (nProjectApdVersion >= kApdConstantsFrom && nProjectApdVersion < kApdConstantsLayoutFrom) {
        // constants, but no constants folders stored
        AddConstantItems();
        SortItemChildren(m_hConstants);
    }
    // The core file and the project file may differ in version, hence two separate tests. The lift
    // goes first because it can replace the handles that the calls further down protect.
    if (nCoreApdVersion < kApdCoreApartFrom) {
        LiftOldCoreItem(m_hCoreActions, m_hActions);
        LiftOldCoreItem(m_hCorePredicates, m_hPredicates);
    }
    if (nProjectApdVersion < kApdCoreApartFrom) {   // old project files kept a copy of the core items
        DeleteOtherChildNamed(m_hActions, m_hCoreActions, "Core Actions");
        DeleteOtherChildNamed(m_hPredicates, m_hCorePredicates, "Core Predicates");
    }
    SortItemChildren(m_hActions);
    SortItemChildren(m_hPredicates);
    if (m_pHost)
        m_pHost->RefreshLocalsNone();
    // Walks the whole tree, so it waits until the items are all in place.
    RelabelUserTypeItems();
    Expand(GetRootItem(), TVE_EXPAND);
}

// ---- refreshing ----

void CCatTreeCtrl::RefreshPolymorphicGlobals() {
    if (!m_pCatalog || !ItemExists(m_hPolymorphic))
        return;
    int nImage = kCatFolderClosed, nSelectedImage = kCatFolderClosed;
    // The folder's images are kept and put back at the end, so that emptying and refilling it
    // leaves an open folder looking open.
    GetItemImage(m_hPolymorphic, nImage, nSelectedImage);
    for (HTREEITEM h = GetLastChildItem(m_hPolymorphic); h;) {
        const HTREEITEM hPrev = GetPrevSiblingItem(h);
        // Items of other kinds in the folder stay where they are.
        if (IsPolymorphicGlobal(h))
            DeleteItem(h);
        h = hPrev;
    }
    CVariables<CGlobal>& globals = m_pCatalog->GetPolymorphicGlobals();
    // Going backwards with TVI_FIRST ends in list order: for a, b, c the inserts are c, b, a. It
    // also puts the globals ahead of items that stayed in the folder.
    for (int i = globals.GetSize() - 1; i >= 0; --i)
        InsertItem(globals.GetAt(i)->GetDisplayText(), kCatPolymorphicGlobal, kCatPolymorphicGlobal, m_hPolymorphic,
                   TVI_FIRST);
    SetItemImage(m_hPolymorphic, nImage, nSelectedImage);
}

void CCatTreeCtrl::UpdateFunctionItem(HTREEITEM hItem, const CFunction& function) {
    if (!ItemExists(hItem))
        return;
    const CString strOld = GetItemText(hItem);
    const CString strNew = function.GetDisplayName();
    // A predicate's text includes its type, so a new return type counts as a change here too.
    if (strOld != strNew) {
        // The host is told while the item still shows the old name.
        if (IsBehavior(hItem) && m_pHost)
            m_pHost->OnBehaviorRenamed(strOld, strNew);
        SetItemText(hItem, strNew);
        SortItemChildren(GetParentItem(hItem));
        // Comes after the sort, which may have moved the item out of view.
        EnsureVisible(hItem);
    }
    // Outside the test above, because parameters can change while the name stays.
    DeleteChildren(hItem);
    AddParameterItems(hItem, function.GetParams());
}

void CCatTreeCtrl::RefreshBehaviorParameters(const CFunction& function) {
    if (!ItemExists(m_hBehaviors))
        return;
    for (CTreeIterator it(*this, m_hBehaviors); !it.IsDone(); it.Next()) {
        const HTREEITEM h = it.GetItem();
        if (h != m_hBehaviors && IsBehavior(h) && GetItemText(h) == function.GetName()) {
            DeleteChildren(h);
            AddParameterItems(h, function.GetParams());
            // Ends the walk, since the children just replaced lie in the iterator's path; only the
            // first item of that name is refreshed.
            return;
        }
    }
}

// Renews the texts that name a user type. The name before the colon still finds the declaration
// when the type shown after it is outdated, and the text is then taken from the declaration again.
void CCatTreeCtrl::RelabelUserTypeItems() {
    if (!m_pCatalog)
        return;
    std::vector<HTREEITEM> items;
    for (CTreeIterator it(*this); !it.IsDone(); it.Next())
        items.push_back(it.GetItem());
    // Relabelling changes no declaration: one index serves the whole walk.
    const CFunctionNameIndex byName(*m_pCatalog);
    // Finds a parameter's function through the parent item's text, since different functions may
    // have parameters of the same name.
    auto objectOf = [&](HTREEITEM hItem) {
        return ItemExists(hItem) ? byName.Find(GetNameBeforeColon(GetItemText(hItem))) : nullptr;
    };
    for (HTREEITEM h : items) {
        const CString strName = GetNameBeforeColon(GetItemText(h));
        const CVariable* pVariable = nullptr;
        // Tests for the plain image, so polymorphic globals are left out of the relabelling.
        if (Is(h, kCatGlobal))
            pVariable = m_pCatalog->GetGlobals().FindByName(strName);
        else if (IsConstant(h))
            pVariable = m_pCatalog->GetConstants().FindByName(strName);
        else if (IsParameter(h)) {
            if (const CFunction* pOwner = objectOf(GetParentItem(h)))
                pVariable = pOwner->GetParams().FindByName(strName);
        } else if (IsPredicate(h)) {
            if (const CFunction* pFunction = byName.Find(strName))
                if (pFunction->GetReturnType() >= kFirstUserType)
                    SetItemText(h, pFunction->GetDisplayName());
            // A predicate is judged by its return type and not by a variable, so it is done at
            // this point.
            continue;
        }
        if (pVariable && pVariable->GetType() >= kFirstUserType)
            SetItemText(h, pVariable->GetDisplayText());
    }
    if (m_pHost)
        m_pHost->RelabelLocals();
}

// ---- lookups ----

CModule* CCatTreeCtrl::GetModuleOfItem(HTREEITEM hItem) const {
    if (!m_pCatalog)
        return nullptr;
    // An item that stands in no module gives null; otherwise the module is found by its item's
    // text, so item and model must agree on the name.
    const HTREEITEM hModule = GetModuleItemOf(hItem);
    return hModule ? m_pCatalog->GetModules().FindModule(GetItemText(hModule)) : nullptr;
}

// The item's kind isn't tested, so callers should pass function items. Cutting the text at the
// colon lets a predicate be found by its name alone.
CFunction* CCatTreeCtrl::GetObjectOfItem(HTREEITEM hItem) const {
    if (!m_pCatalog || !ItemExists(hItem))
        return nullptr;
    return m_pCatalog->FindByName(GetNameBeforeColon(GetItemText(hItem)));
}

CParam* CCatTreeCtrl::GetParamOfItem(HTREEITEM hItem) const {
    // The parent is resolved first, since a parameter belongs to one function. The full display
    // text must then match; there is no fallback to the bare name as for globals and constants.
    CFunction* pOwner = GetObjectOfItem(GetParentItem(hItem));
    return pOwner ? pOwner->GetParams().FindByDisplayText(GetItemText(hItem)) : nullptr;
}

namespace {

// The variable an item shows: by its display text ("name : type"), or by the
// name alone where the item's text has no type (folder layouts written by
// another tool keep the bare name).
template <typename T>
T* FindOfItemText(const CVariables<T>& variables, const CString& strText) {
    // The full text is tried first, then the name alone. For "speed : Int" the separator is at
    // index 5, so Left(5) gives "speed", which still finds the variable when the type in the text
    // is outdated.
    if (T* pFound = variables.FindByDisplayText(strText))
        return pFound;
    const int nColon = strText.Find(" : ");
    return variables.FindByName(nColon < 0 ? strText : strText.Left(nColon));
}

}  // namespace

CGlobal* CCatTreeCtrl::GetGlobalOfItem(HTREEITEM hItem) const {
    if (!m_pCatalog)
        return nullptr;
    // The image picks the list, so an ordinary and a polymorphic global of the same name aren't
    // mixed up.
    if (IsPolymorphicGlobal(hItem))
        return FindOfItemText(m_pCatalog->GetPolymorphicGlobals(), GetItemText(hItem));
    if (Is(hItem, kCatGlobal))
        return FindOfItemText(m_pCatalog->GetGlobals(), GetItemText(hItem));
    return nullptr;
}

CConstant* CCatTreeCtrl::GetConstantOfItem(HTREEITEM hItem) const {
    return m_pCatalog && ItemExists(hItem) ? FindOfItemText(m_pCatalog->GetConstants(), GetItemText(hItem)) : nullptr;
}

// A type item's text is looked up whole, with no colon part to cut off.
CEnumType* CCatTreeCtrl::GetEnumTypeOfItem(HTREEITEM hItem) const {
    return m_pCatalog && ItemExists(hItem) ? m_pCatalog->FindEnumType(GetItemText(hItem)) : nullptr;
}

CClass* CCatTreeCtrl::GetClassOfItem(HTREEITEM hItem) const {
    return m_pCatalog && ItemExists(hItem) ? m_pCatalog->FindClass(GetItemText(hItem)) : nullptr;
}

void CCatTreeCtrl::GetItemTip(HTREEITEM hItem, CString& strText) {
    if (IsFunction(hItem)) {
        if (const CFunction* pFunction = GetObjectOfItem(hItem))
            strText = pFunction->GetDescription();
        // The width is set even when the function is gone; strText then stays as the caller passed
        // it.
        SetTipMaxWidth(kFunctionTipWidth);
        return;
    }
    const CVariable* pVariable = nullptr;
    if (IsParameter(hItem))
        pVariable = GetParamOfItem(hItem);
    else if (IsGlobal(hItem))
        pVariable = GetGlobalOfItem(hItem);
    else if (IsConstant(hItem))
        pVariable = GetConstantOfItem(hItem);
    // Tests the kinds again instead of pVariable, so an item whose variable is gone still sets the
    // width and ends here.
    if (IsParameter(hItem) || IsGlobal(hItem) || IsConstant(hItem)) {
        if (pVariable)
            strText = pVariable->GetDescription();
        SetTipMaxWidth(kVariableTipWidth);
        return;
    }
    if (IsType(hItem)) {
        // The casts give both branches the common base type, as the two lookups return different
        // classes.
        const CUserType* pType = IsEnumType(hItem) ? static_cast<const CUserType*>(GetEnumTypeOfItem(hItem))
                                                   : static_cast<const CUserType*>(GetClassOfItem(hItem));
        if (pType)
            strText = pType->m_strDescription;
        SetTipMaxWidth(kVariableTipWidth);
    }
}

// ---- modified flags and guards ----

void CCatTreeCtrl::MarkSectionModified(HTREEITEM hItem, BOOL bModified) {
    if (!m_pCatalog)
        return;
    // The core tests must come first, since a core item also lies in Actions, Predicates or Types.
    // The APD branch after them takes in the items of user modules, which therefore mark the
    // project APD.
    if (IsInCoreActions(hItem) || IsInCorePredicates(hItem))
        m_pCatalog->SetBaseApdModified(bModified);
    else if (IsInActions(hItem) || IsInPredicates(hItem) || IsInConstants(hItem))
        m_pCatalog->SetProjectApdModified(bModified);
    else if (IsInCoreClasses(hItem))
        m_pCatalog->SetBaseTpdModified(bModified);
    else if (IsInTypes(hItem))
        m_pCatalog->SetProjectTpdModified(true);
    else if ((IsInBehaviors(hItem) || IsInGlobals(hItem)) && m_pHost)
        m_pHost->SetProjectModified(TRUE);
}

void CCatTreeCtrl::MarkFunctionModified(const CFunction& function, BOOL bModified) {
    if (!m_pCatalog)
        return;
    CModuleComposite& modules = m_pCatalog->GetModules();
    // Goes by the function's owner, not by an item's place as in MarkSectionModified, so a user
    // module's function marks that module. A function in no module changes no flag.
    if (function.IsCore())
        m_pCatalog->SetBaseApdModified(bModified);
    else if (modules.GetProject().Contains(&function))
        m_pCatalog->SetProjectApdModified(bModified);
    else if (CModule* pModule = modules.FindModuleOf(&function))
        pModule->SetModified(bModified);
}

BOOL CCatTreeCtrl::IsSectionReadOnly(HTREEITEM hItem) const {
    if (!ItemExists(hItem))
        return FALSE;
    // Two files guard such a parameter, and either one being read-only is enough to refuse the
    // change.
    if (IsParameter(hItem) && IsInBehaviors(hItem)) {
        if (IsDqxReadOnly())
            return TRUE;
        const CFunction* pBehavior = GetObjectOfItem(GetParentItem(hItem));
        return pBehavior && pBehavior->IsCore();   // a behaviour's core flag: its file is write-protected
    }
    switch (GetSectionFile(hItem)) {
    case ECatFile::baseApd: return IsBaseDatReadOnly();
    case ECatFile::projectApd: return IsProjectApdReadOnly();
    case ECatFile::moduleApd: {
        // A module the catalog doesn't know counts as writable.
        const CModule* pModule = GetModuleOfItem(hItem);
        return pModule && pModule->IsReadOnly();
    }
    case ECatFile::baseTpd: return IsBaseTpdReadOnly();
    case ECatFile::projectTpd: return IsProjectTpdReadOnly();
    case ECatFile::dqx: return IsDqxReadOnly();
    // Items without a file of their own leave the switch here; the section items among them are
    // handled below.
    case ECatFile::none: break;
    }
    // The section items: adding behaviours, globals or modules changes the project
    // file; constants the project APD; types the project TPD.
    if (hItem == m_hActions || hItem == m_hPredicates || hItem == m_hBehaviors || hItem == m_hGlobals)
        return IsDqxReadOnly();
    if (hItem == m_hConstants)
        return IsProjectApdReadOnly();
    if (hItem == m_hTypes)
        return IsProjectTpdReadOnly();
    // The root item, for one, gets here: no file guards it.
    return FALSE;
}
