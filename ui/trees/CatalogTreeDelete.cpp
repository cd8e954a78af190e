// Deleting from the catalog tree: one item with its guards and question, a
// folder with everything below it, and a multi-selection checked as a whole
// before anything goes.
#include "ui/trees/CatalogTreeCommands.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "model/canvas/DebugMode.h"
#include "model/decl/Module.h"
#include "model/project/ProjectBar.h"
#include "model/decl/TypeManager.h"
#include "model/decl/UserType.h"
#include "platform/MessageBox.h"
#include "platform/TreeIterator.h"

#include <algorithm>

namespace {

bool AnsweredYes(const CString& strQuestion) { return AfxMessageBox(strQuestion, MB_ICONWARNING | MB_YESNO) == IDYES; }

}  // namespace

void CCatTreeCommands::DeleteCatalogItem(HTREEITEM hItem, bool bInteractive) {
    if (!m_tree.ItemExists(hItem) || IsDebugMode())
        return;
    CCatalog& catalog = m_bar.GetCatalog();
    CBehaviorComposite& behaviors = GetBehaviorComposite(catalog);
    const int nKind = m_tree.GetItemImage(hItem);
    const HTREEITEM hParent = m_tree.GetParentItem(hItem);

    if (m_tree.IsBehavior(hItem)) {
        if (bInteractive && m_tree.IsDqxReadOnly()) {
            Refuse("DQX file is read-only.  Cannot delete behavior.   ");
            return;
        }
        const CString strName = m_tree.GetItemText(hItem);
        CBehavior* pBehavior = behaviors.FindBehavior(strName);
        if (pBehavior && pBehavior == m_frame.GetCurrentBehavior()) {
            CBehavior* pMain = behaviors.FindBehavior(m_tree.GetMainBehaviorName());
            m_frame.SetCurrentBehavior(pMain != pBehavior ? pMain : nullptr);
            m_tree.SelectItem(m_tree.FindBehaviorItem(m_tree.GetMainBehaviorName()));
        } else {
            m_tree.SelectItem(nullptr);
        }
        m_tree.DeleteItem(hItem);
        m_frame.RemoveBehaviorFromCombo(strName);
        if (pBehavior)
            behaviors.Remove(pBehavior);
        if (CBehavior* pCurrent = m_frame.GetCurrentBehavior())
            pCurrent->RelinkNodes(catalog);
        m_frame.RedrawCanvas();
        m_bar.SetModified(true);
    } else if (m_tree.IsAction(hItem) || m_tree.IsPredicate(hItem)) {
        CFunction* pFunction = m_tree.GetObjectOfItem(hItem);
        CModule* pModule = m_tree.GetModuleOfItem(hItem);
        if (bInteractive && !m_tree.IsCore(hItem) && pModule && pModule->IsReadOnly()) {
            Refuse("Module '" + pModule->GetName() + "' is read-only.  Cannot delete " +
                   (m_tree.IsAction(hItem) ? "action" : "predicate") + ".   ");
            return;
        }
        if (pFunction)
            m_tree.MarkFunctionModified(*pFunction, TRUE);
        m_tree.DeleteItem(hItem);
        m_tree.SelectItem(nullptr);
        if (pFunction && pModule) {
            if (!pModule->GetActions().Remove(pFunction))
                pModule->GetPredicates().Remove(pFunction);
        }
    } else if (m_tree.IsParameter(hItem)) {
        const HTREEITEM hOwner = m_tree.GetParentItem(hItem);
        CFunction* pOwner = m_tree.GetObjectOfItem(hOwner);
        CBehavior* pBehavior = nullptr;
        if (m_tree.IsBehavior(hOwner)) {
            pBehavior = pOwner ? behaviors.FindBehavior(pOwner->GetName()) : nullptr;
            // A behaviour's file that cannot be written keeps its parameters,
            // whoever asks.
            if (m_tree.IsDqxReadOnly()) {
                Refuse("DQX file is read-only.  Cannot delete parameter.   ");
                return;
            }
            if (pBehavior && pBehavior->IsReadOnly()) {
                Refuse("BTN file is read-only.  Cannot delete parameter.   ");
                return;
            }
        } else if (bInteractive && !m_tree.IsCore(hOwner)) {
            const CModule* pModule = m_tree.GetModuleOfItem(hOwner);
            if (pModule && pModule->IsReadOnly()) {
                Refuse("Module '" + pModule->GetName() + "' is read-only.  Cannot delete parameter.   ");
                return;
            }
        }
        if (!pOwner)
            return;
        if (CParam* pParam = pOwner->GetParams().FindByDisplayText(m_tree.GetItemText(hItem)))
            pOwner->GetParams().Remove(pParam);
        m_tree.DeleteItem(hItem);
        m_tree.SelectItem(nullptr);
        if (pBehavior)
            pBehavior->SetModified(true);
        else
            m_tree.MarkFunctionModified(*pOwner, TRUE);
    } else if (nKind == kCatGlobal) {
        if (bInteractive && m_tree.IsDqxReadOnly()) {
            Refuse("DQX file is read-only.  Cannot delete global.   ");
            return;
        }
        if (CGlobal* pGlobal = catalog.GetGlobals().FindByDisplayText(m_tree.GetItemText(hItem)))
            catalog.GetGlobals().Remove(pGlobal);
        m_tree.DeleteItem(hItem);
        m_tree.SelectItem(nullptr);
        m_bar.SetModified(true);
    } else if (m_tree.IsConstant(hItem)) {
        if (bInteractive && m_tree.IsProjectApdReadOnly()) {
            Refuse("Project APD file is read-only.  Cannot delete constant.   ");
            return;
        }
        if (CConstant* pConstant = m_tree.GetConstantOfItem(hItem))
            catalog.GetConstants().Remove(pConstant);
        m_tree.DeleteItem(hItem);
        m_tree.SelectItem(nullptr);
        catalog.SetProjectApdModified(true);
    } else if (m_tree.IsType(hItem)) {
        const bool bClass = m_tree.IsClass(hItem);
        const char* pWhat = bClass ? "class" : "enumerated type";
        if (bInteractive) {
            if (!m_tree.IsInCoreClasses(hItem) && m_tree.IsProjectTpdReadOnly()) {
                Refuse(CString("Project TPD file is read-only.  Cannot delete ") + pWhat + ".   ");
                return;
            }
            if (m_tree.IsInCoreClasses(hItem) && m_tree.IsBaseTpdReadOnly()) {
                Refuse(CString("Base.tpd file is read-only.  Cannot delete ") + pWhat + ".   ");
                return;
            }
        }
        CUserType* pType = bClass ? static_cast<CUserType*>(m_tree.GetClassOfItem(hItem))
                                  : static_cast<CUserType*>(m_tree.GetEnumTypeOfItem(hItem));
        if (bClass) {
            catalog.ClearClassUsage(false);
            catalog.MarkUsedClasses();
            const CClass* pClass = static_cast<const CClass*>(pType);
            if (pClass && pClass->IsUsed()) {
                Refuse("Class is in use in the project and cannot be deleted.   ");
                return;
            }
        }
        const bool bCore = pType ? pType->IsCore() : m_tree.IsInCoreClasses(hItem);
        if (pType) {
            m_bar.GetTypeManager().DeleteTypeByName(pType->GetName());
            catalog.RemoveType(pType);
        }
        m_tree.DeleteItem(hItem);
        m_tree.SelectItem(nullptr);
        if (bInteractive)
            m_tree.RelabelUserTypeItems();
        if (bCore)
            catalog.SetBaseTpdModified(true);
        else
            catalog.SetProjectTpdModified(true);
    } else if (m_tree.IsModule(hItem)) {
        if (bInteractive && m_tree.IsDqxReadOnly()) {
            Refuse("DQX file is read-only.  Cannot delete module.   ");
            return;
        }
        const CString strName = m_tree.GetItemText(hItem);
        const HTREEITEM hAction = m_tree.FindChildItem(strName, m_tree.m_hActions);
        const HTREEITEM hPredicate = m_tree.FindChildItem(strName, m_tree.m_hPredicates);
        if (bInteractive && (m_tree.ItemHasChildren(hAction) || m_tree.ItemHasChildren(hPredicate)) &&
            !AnsweredYes("Are you sure you want to delete this module and its contents?  "))
            return;
        if (CModule* pModule = catalog.GetModules().FindModule(strName))
            pModule->SetModified(true);
        m_bar.SetModified(true);
        DeleteModule(hItem);
    } else if (m_tree.IsFolderItem(hItem)) {
        if (bInteractive && !m_tree.IsInCoreActions(hItem) && !m_tree.IsInCorePredicates(hItem)) {
            const CModule* pModule = m_tree.GetModuleOfItem(hItem);
            if ((m_tree.IsInActions(hItem) || m_tree.IsInPredicates(hItem)) && pModule && pModule->IsReadOnly()) {
                Refuse("Module '" + pModule->GetName() + "' is read-only.  Cannot delete folder.   ");
                return;
            }
            if ((m_tree.IsInProjectActions(hItem) || m_tree.IsInProjectPredicates(hItem) ||
                 m_tree.IsInConstants(hItem)) &&
                m_tree.IsProjectApdReadOnly()) {
                Refuse("Project APD file is read-only.  Cannot delete folder.   ");
                return;
            }
            if (m_tree.IsInTypes(hItem) && m_tree.IsProjectTpdReadOnly()) {
                Refuse("TPD file is read-only.  Cannot delete folder.   ");
                return;
            }
            if ((m_tree.IsInBehaviors(hItem) || m_tree.IsInGlobals(hItem)) && m_tree.IsDqxReadOnly()) {
                Refuse("DQX file is read-only.  Cannot delete folder.   ");
                return;
            }
        }
        if (!CanDeleteFolder(hItem)) {
            Refuse("Folder contains item(s) which cannot be deleted.     ", MB_ICONERROR);
            return;
        }
        if (bInteractive && m_tree.ItemHasChildren(hItem) &&
            !AnsweredYes("Are you sure you want to delete this folder and its contents?  "))
            return;
        m_tree.MarkSectionModified(hItem, TRUE);
        DeleteFolder(hItem);
    }
    UpdateFolderImage(hParent);
    if (bInteractive)
        m_frame.FocusTree();
}

bool CCatTreeCommands::CanDeleteFolder(HTREEITEM hFolder) const {
    // The skeleton folders and core content stay whatever the files allow.
    if (hFolder == m_tree.m_hPolymorphic || hFolder == m_tree.m_hCoreClasses)
        return false;
    for (CTreeIterator it(m_tree, hFolder); !it.IsDone(); it.Next()) {
        const int nKind = m_tree.GetItemImage(it.GetItem());
        if (nKind == kCatCoreAction || nKind == kCatCorePredicate || nKind == kCatMainBehavior)
            return false;
    }
    return true;
}

// Deletions remove items, so the walk collects first and deletes after,
// skipping any item an earlier deletion took with it.
void CCatTreeCommands::CollectDeletions(HTREEITEM hStart, std::vector<HTREEITEM>& items) const {
    for (CTreeIterator it(m_tree, hStart); !it.IsDone(); it.Next()) {
        const HTREEITEM h = it.GetItem();
        if (h != hStart && !m_tree.IsFolderItem(h) && !m_tree.IsParameter(h))
            items.push_back(h);
    }
}

void CCatTreeCommands::DeleteFolder(HTREEITEM hFolder) {
    std::vector<HTREEITEM> items;
    CollectDeletions(hFolder, items);
    const HTREEITEM hCaret = m_tree.GetSelectedItem();
    const bool bCaretInside = hCaret && (hCaret == hFolder || m_tree.IsDescendantOf(hCaret, hFolder));
    for (HTREEITEM h : items)
        if (m_tree.ItemExists(h))
            DeleteCatalogItem(h, false);
    if (CBehavior* pCurrent = m_frame.GetCurrentBehavior())
        pCurrent->RelinkNodes(m_bar.GetCatalog());
    m_frame.RedrawCanvas();
    HTREEITEM hSelect = m_tree.GetSelectedItem();
    if (!hSelect || hSelect == hFolder || (bCaretInside && !m_tree.ItemExists(hCaret)) ||
        m_tree.IsDescendantOf(hSelect, hFolder))
        hSelect = m_tree.GetParentItem(hFolder);
    m_tree.DeleteItem(hFolder);
    m_tree.SelectItem(hSelect);
}

void CCatTreeCommands::DeleteModule(HTREEITEM hModule) {
    const CString strName = m_tree.GetItemText(hModule);
    CModuleComposite& modules = m_bar.GetCatalog().GetModules();
    if (CModule* pModule = modules.FindModule(strName))
        modules.RemoveModule(pModule);
    const HTREEITEM hAction = m_tree.FindChildItem(strName, m_tree.m_hActions);
    const HTREEITEM hPredicate = m_tree.FindChildItem(strName, m_tree.m_hPredicates);
    m_tree.DeleteItem(hAction);
    m_tree.DeleteItem(hPredicate);
    m_bar.SetModified(true);
}

bool CCatTreeCommands::CanDeleteSelection() const {
    if (IsDebugMode() || !m_tree.GetFirstSelectedItem())
        return false;
    for (HTREEITEM h = m_tree.GetFirstSelectedItem(); h; h = m_tree.GetNextSelectedItem(h)) {
        // Core Classes holds base.tpd's types and is a skeleton item itself.
        if (m_tree.GetItemDepth(h) <= 1 || m_tree.IsInCoreActions(h) || m_tree.IsInCorePredicates(h) ||
            h == m_tree.m_hProjectActions || h == m_tree.m_hProjectPredicates || m_tree.IsInPolymorphic(h) ||
            m_tree.IsMainBehavior(h) || m_tree.IsInCoreClasses(h))
            return false;
    }
    return true;
}

void CCatTreeCommands::DeleteSelection() {
    if (!CanDeleteSelection())
        return;
    std::vector<HTREEITEM> selected;
    for (HTREEITEM h = m_tree.GetFirstSelectedItem(); h; h = m_tree.GetNextSelectedItem(h))
        selected.push_back(h);
    if (selected.size() == 1) {
        DeleteCatalogItem(selected.front(), true);
        return;
    }
    // A module is one object with two items: both count as selected.
    for (HTREEITEM h : selected) {
        if (!m_tree.IsModule(h))
            continue;
        const HTREEITEM hOtherSection = m_tree.IsInActions(h) ? m_tree.m_hPredicates : m_tree.m_hActions;
        if (const HTREEITEM hTwin = m_tree.FindChildItem(m_tree.GetItemText(h), hOtherSection))
            m_tree.SetItemState(hTwin, TVIS_SELECTED, TVIS_SELECTED);
    }
    std::vector<HTREEITEM> items;
    for (HTREEITEM h = m_tree.GetFirstSelectedItem(); h; h = m_tree.GetNextSelectedItem(h)) {
        if (m_tree.HasSelectedAncestor(h))
            continue;
        if (m_tree.IsModule(h) && m_tree.IsInPredicates(h)) {
            const HTREEITEM hTwin = m_tree.FindChildItem(m_tree.GetItemText(h), m_tree.m_hActions);
            if (hTwin && std::find(items.begin(), items.end(), hTwin) == items.end())
                items.push_back(hTwin);
            continue;
        }
        if (std::find(items.begin(), items.end(), h) == items.end())
            items.push_back(h);
    }

    int nModules = 0, nModulesWithContents = 0, nFolders = 0, nFoldersWithContents = 0;
    bool bTypes = false;
    for (HTREEITEM h : items) {
        const bool bModule = m_tree.IsModule(h);
        if (m_tree.IsInCoreActions(h) || m_tree.IsInCorePredicates(h)) {
            if (m_tree.IsBaseDatReadOnly()) {
                Refuse("Base.dat file is read-only.  Cannot delete.   ", MB_ICONERROR);
                return;
            }
        } else if (m_tree.IsInProjectActions(h) || m_tree.IsInProjectPredicates(h) || m_tree.IsInConstants(h)) {
            if (m_tree.IsProjectApdReadOnly()) {
                Refuse("Project APD file is read-only.  Cannot delete.   ", MB_ICONERROR);
                return;
            }
        } else if ((m_tree.IsInActions(h) || m_tree.IsInPredicates(h)) && !bModule) {
            const CModule* pModule = m_tree.GetModuleOfItem(h);
            if (pModule && pModule->IsReadOnly()) {
                Refuse("Module '" + pModule->GetName() + "' is read-only.  Cannot delete.   ", MB_ICONERROR);
                return;
            }
        } else if (m_tree.IsInBehaviors(h) || m_tree.IsInGlobals(h)) {
            if (m_tree.IsDqxReadOnly()) {
                Refuse("DQX file is read-only.  Cannot delete.   ", MB_ICONERROR);
                return;
            }
        } else if (m_tree.IsInTypes(h)) {
            if (m_tree.IsProjectTpdReadOnly()) {
                Refuse("TPD file is read-only.  Cannot delete.   ", MB_ICONERROR);
                return;
            }
            bTypes = true;
        }
        if (bModule) {
            if (m_tree.IsDqxReadOnly()) {
                Refuse("DQX file is read-only.  Cannot delete module.   ", MB_ICONERROR);
                return;
            }
            ++nModules;
            const CString strName = m_tree.GetItemText(h);
            if (m_tree.ItemHasChildren(m_tree.FindChildItem(strName, m_tree.m_hActions)) ||
                m_tree.ItemHasChildren(m_tree.FindChildItem(strName, m_tree.m_hPredicates)))
                ++nModulesWithContents;
        } else if (m_tree.IsFolderItem(h)) {
            if (!CanDeleteFolder(h)) {
                Refuse("Folder '" + m_tree.GetItemText(h) + "' contains item(s) which cannot be deleted.     ",
                       MB_ICONERROR);
                return;
            }
            ++nFolders;
            if (m_tree.ItemHasChildren(h))
                ++nFoldersWithContents;
        }
    }
    if (nModulesWithContents > 0 &&
        !AnsweredYes(CString("Are you sure you want to delete the module") + (nModules > 1 ? "s" : "") + "?  "))
        return;
    if (nFoldersWithContents > 0 &&
        !AnsweredYes(CString("Are you sure you want to delete the folder") + (nFolders > 1 ? "s" : "") + "?  "))
        return;
    for (HTREEITEM h : items)
        if (m_tree.ItemExists(h))
            DeleteCatalogItem(h, false);
    if (bTypes)
        m_tree.RelabelUserTypeItems();
    m_frame.FocusTree();
}
