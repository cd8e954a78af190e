/*
 * Each deletion has two halves: a check that only reports, and a removal that assumes the check
 * has passed. A single item goes through Check and then Delete; a multi-selection is judged as a
 * whole by CheckSelection. The removal finds the object again from the item's text, takes a
 * missing object quietly, and still flags the file that held it. CCatChange carries the outcome
 * back: a refusal, questions, or what the caller must follow up. Delete repeats none of the
 * guards, so calling it unchecked bypasses write protection.
 */
#include "model/project/CatalogDelete.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "model/decl/Module.h"
#include "model/decl/TypeManager.h"
#include "model/decl/UserType.h"
#include "platform/BETreeCtrl.h"
#include "platform/MessageBox.h"

namespace {

// Everything that is not an action kind comes out as "predicate", so this suits function kinds
// only.
CString KindWord(ECatItemKind kind) { return IsActionKind(kind) ? "action" : "predicate"; }

bool InFunctionSection(const CCatItemRef& item) {
    return item.section == ECatSection::actions || item.section == ECatSection::predicates;
}

}  // namespace

CCatChange CCatalogDelete::Check(const CCatItemRef& item, bool bInteractive) const {
    if (IsBehaviorKind(item.kind)) {
        if (bInteractive && m_flags.IsDqxReadOnly())
            return CCatChange::Refusal("DQX file is read-only.  Cannot delete behavior.   ");
    } else if (IsActionKind(item.kind) || IsPredicateKind(item.kind)) {
        const CModule* pModule = ModuleOf(item);
        // A core function is not measured against its module's flag, and an item whose module
        // cannot be found passes too.
        if (bInteractive && !IsCoreFunctionKind(item.kind) && pModule && pModule->IsReadOnly())
            return CCatChange::Refusal("Module '" + pModule->GetName() + "' is read-only.  Cannot delete " +
                                       KindWord(item.kind) + ".   ");
    } else if (item.kind == kCatParameter) {
        return CheckParameter(item, bInteractive);
    } else if (item.kind == kCatGlobal) {
        if (bInteractive && m_flags.IsDqxReadOnly())
            return CCatChange::Refusal("DQX file is read-only.  Cannot delete global.   ");
    } else if (item.kind == kCatConstant) {
        if (bInteractive && m_flags.IsProjectApdReadOnly())
            return CCatChange::Refusal("Project APD file is read-only.  Cannot delete constant.   ");
    } else if (IsTypeKind(item.kind)) {
        const CString strWhat = item.kind == kCatClass ? "class" : "enumerated type";
        // bInCoreClasses picks the one file that counts: a project type is stopped only by the
        // project TPD flag, a core type only by the Base.tpd flag.
        if (bInteractive && !item.bInCoreClasses && m_flags.IsProjectTpdReadOnly())
            return CCatChange::Refusal("Project TPD file is read-only.  Cannot delete " + strWhat + ".   ");
        if (bInteractive && item.bInCoreClasses && m_flags.IsBaseTpdReadOnly())
            return CCatChange::Refusal("Base.tpd file is read-only.  Cannot delete " + strWhat + ".   ");
        if (item.kind == kCatClass) {
            // Usage is worked out afresh: the marks are cleared, set again for the whole catalog,
            // and only then read. Without the clearing, a mark from an earlier pass could keep a
            // class that nothing uses any more. The test ignores bInteractive, so a class in use
            // is refused even when it goes on behalf of a folder.
            m_catalog.ClearClassUsage(false);
            m_catalog.MarkUsedClasses();
            const CClass* pClass = m_catalog.FindClass(item.strText);
            if (pClass && pClass->IsUsed())
                return CCatChange::Refusal("Class is in use in the project and cannot be deleted.   ");
        }
    } else if (item.kind == kCatModule) {
        if (bInteractive && m_flags.IsDqxReadOnly())
            return CCatChange::Refusal("DQX file is read-only.  Cannot delete module.   ");
        CCatChange change;
        // An empty module goes without a question. The question is no refusal: the caller may go
        // on once it is answered.
        if (bInteractive && item.bHasChildren)
            change.questions.push_back("Are you sure you want to delete this module and its contents?  ");
        return change;
    } else if (IsFolderKind(item.kind)) {
        return CheckFolder(item, bInteractive);
    } else {
        CCatChange nothing;   // the root and the section items
        nothing.bNothingToDo = true;
        return nothing;
    }
    return CCatChange();
}

// The owner decides which file is asked. A behaviour's parameter depends on the DQX file and on
// the behaviour's own BTN file, another function's parameter on its module.
CCatChange CCatalogDelete::CheckParameter(const CCatItemRef& item, bool bInteractive) const {
    if (IsBehaviorKind(item.ownerKind)) {
        // A behaviour's file that cannot be written keeps its parameters,
        // whoever asks.
        if (m_flags.IsDqxReadOnly())
            return CCatChange::Refusal("DQX file is read-only.  Cannot delete parameter.   ");
        const CFunction* pOwner = OwnerOf(item);
        // The behaviour is found through its function's name. If either is missing, the DQX test
        // above is the only guard.
        const CBehavior* pBehavior =
            pOwner ? GetBehaviorComposite(m_catalog).FindBehavior(pOwner->GetName()) : nullptr;
        if (pBehavior && pBehavior->IsReadOnly())
            return CCatChange::Refusal("BTN file is read-only.  Cannot delete parameter.   ");
    } else if (bInteractive && !IsCoreFunctionKind(item.ownerKind)) {
        const CModule* pModule = ModuleOf(item);
        if (pModule && pModule->IsReadOnly())
            return CCatChange::Refusal("Module '" + pModule->GetName() + "' is read-only.  Cannot delete parameter.   ");
    }
    return CCatChange();
}

// Write protection comes first and the folder's contents last. Folders of the core module, and
// calls that are not interactive, skip the first part but still have to pass CanDeleteFolder.
CCatChange CCatalogDelete::CheckFolder(const CCatItemRef& item, bool bInteractive) const {
    if (bInteractive && !item.bInCoreModule) {
        const CModule* pModule = ModuleOf(item);
        if (InFunctionSection(item) && pModule && pModule->IsReadOnly())
            return CCatChange::Refusal("Module '" + pModule->GetName() + "' is read-only.  Cannot delete folder.   ");
        // Functions belong to the project APD file by lying in the project module, constants by
        // their section alone, hence the two conditions.
        if ((item.bInProjectModule || item.section == ECatSection::constants) && m_flags.IsProjectApdReadOnly())
            return CCatChange::Refusal("Project APD file is read-only.  Cannot delete folder.   ");
        if (item.section == ECatSection::types && m_flags.IsProjectTpdReadOnly())
            return CCatChange::Refusal("TPD file is read-only.  Cannot delete folder.   ");
        if ((item.section == ECatSection::behaviors || item.section == ECatSection::globals) &&
            m_flags.IsDqxReadOnly())
            return CCatChange::Refusal("DQX file is read-only.  Cannot delete folder.   ");
    }
    if (!CanDeleteFolder(item))
        return CCatChange::Refusal("Folder contains item(s) which cannot be deleted.     ", MB_ICONERROR);
    CCatChange change;
    if (bInteractive && item.bHasChildren)
        change.questions.push_back("Are you sure you want to delete this folder and its contents?  ");
    return change;
}

// The flags are set even when the lookup finds nothing, so a stale item still leads to a save.
// Files with a flag in the catalog or module are marked here; bProjectModified is handed to the
// caller.
CCatChange CCatalogDelete::Delete(const CCatItemRef& item, bool bInteractive) {
    CCatChange change;
    if (IsBehaviorKind(item.kind)) {
        CBehaviorComposite& behaviors = GetBehaviorComposite(m_catalog);
        if (CBehavior* pBehavior = behaviors.FindBehavior(item.strText))
            behaviors.Remove(pBehavior);
        // The name comes from the item rather than from pBehavior, which must not be used after
        // Remove.
        change.removedBehaviors.push_back(item.strText);
        change.bRelinkCanvas = true;
        change.bProjectModified = true;
    } else if (IsActionKind(item.kind) || IsPredicateKind(item.kind)) {
        change = DeleteFunction(item);
    } else if (item.kind == kCatParameter) {
        change = DeleteParameter(item);
    } else if (item.kind == kCatGlobal) {
        if (CGlobal* pGlobal = m_catalog.GetGlobals().FindByDisplayText(item.strText))
            m_catalog.GetGlobals().Remove(pGlobal);
        change.bProjectModified = true;
    } else if (item.kind == kCatConstant) {
        if (CConstant* pConstant = m_catalog.GetConstants().FindByDisplayText(item.strText))
            m_catalog.GetConstants().Remove(pConstant);
        // Constants are kept in the project APD file, so that flag is set and bProjectModified
        // stays false.
        m_catalog.SetProjectApdModified(true);
    } else if (IsTypeKind(item.kind)) {
        change = DeleteType(item, bInteractive);
    } else if (item.kind == kCatModule) {
        CModuleComposite& modules = m_catalog.GetModules();
        if (CModule* pModule = modules.FindModule(item.strText)) {
            // The module is flagged while it is still in the composite; the pointer is not touched
            // after RemoveModule.
            pModule->SetModified(true);
            modules.RemoveModule(pModule);
        }
        change.bProjectModified = true;
    } else if (IsFolderKind(item.kind)) {
        // MarkSectionModified sets the flag that fits the folder's section, and its result tells
        // whether the project has to be marked as well.
        change.bProjectModified = MarkSectionModified(item);
        change.bRelinkCanvas = true;
    } else {
        change.bNothingToDo = true;
    }
    return change;
}

CCatChange CCatalogDelete::DeleteFunction(const CCatItemRef& item) {
    CFunction* pFunction = FunctionOf(item);
    CModule* pModule = ModuleOf(item);
    // Marking needs a live function, so it has to come before the removal.
    if (pFunction)
        MarkFunctionModified(*pFunction);
    // The kind is not asked: the actions are tried first, and only when they do not hold the
    // function are the predicates. A predicate thus gets false from the first Remove and goes with
    // the second.
    if (pFunction && pModule && !pModule->GetActions().Remove(pFunction))
        pModule->GetPredicates().Remove(pFunction);
    return CCatChange();
}

CCatChange CCatalogDelete::DeleteParameter(const CCatItemRef& item) {
    CCatChange change;
    CFunction* pOwner = OwnerOf(item);
    if (!pOwner) {
        change.bNothingToDo = true;
        return change;
    }
    if (CParam* pParam = pOwner->GetParams().FindByDisplayText(item.strText))
        pOwner->GetParams().Remove(pParam);
    // A behaviour keeps its own modified flag; any other owner is marked through
    // MarkFunctionModified. An owner of behaviour kind for which no behaviour is found takes the
    // second way too.
    CBehavior* pBehavior =
        IsBehaviorKind(item.ownerKind) ? GetBehaviorComposite(m_catalog).FindBehavior(pOwner->GetName()) : nullptr;
    if (pBehavior)
        pBehavior->SetModified(true);
    else
        MarkFunctionModified(*pOwner);
    return change;
}

CCatChange CCatalogDelete::DeleteType(const CCatItemRef& item, bool bInteractive) {
    CCatChange change;
    // The casts give both branches one pointer type, which the conditional operator needs.
    CUserType* pType = item.kind == kCatClass ? static_cast<CUserType*>(m_catalog.FindClass(item.strText))
                                              : static_cast<CUserType*>(m_catalog.FindEnumType(item.strText));
    // Read before the removal, because the flag at the end still depends on it. If the type is not
    // found, the item's place in the tree answers instead.
    const bool bCore = pType ? pType->IsCore() : item.bInCoreClasses;
    if (pType) {
        // The name is read from the type itself, so this must precede RemoveType.
        m_types.DeleteTypeByName(pType->GetName());
        m_catalog.RemoveType(pType);
    }
    // In a multi-selection CheckSelection asks for the relabelling once, so single removals made
    // for it do not ask again.
    change.bRelabelTypes = bInteractive;
    if (bCore)
        m_catalog.SetBaseTpdModified(true);
    else
        m_catalog.SetProjectTpdModified(true);
    return change;
}

// Only the folder's own contents list is scanned, with no descent into the items, so the caller
// must fill it with everything below the folder. An empty folder passes.
bool CCatalogDelete::CanDeleteFolder(const CCatItemRef& folder) {
    if (folder.bPolymorphicFolder || folder.bCoreClassesFolder)
        return false;
    for (const CCatItemRef& inner : folder.contents)
        if (IsCoreFunctionKind(inner.kind) || inner.kind == kCatMainBehavior)
            return false;
    return true;
}

// One unsuitable item blocks the whole selection, and so does an empty selection. Depths 0 and 1
// are out of reach; deletable items start at depth 2.
bool CCatalogDelete::CanDeleteSelection(const std::vector<CCatItemRef>& selected, bool bDebugMode) {
    if (bDebugMode || selected.empty())
        return false;
    for (const CCatItemRef& item : selected) {
        // Core Classes holds base.tpd's types and is a skeleton item itself.
        if (item.nDepth <= 1 || item.bInCoreModule || item.bProjectModuleItem || item.bInPolymorphic ||
            item.kind == kCatMainBehavior || item.bInCoreClasses)
            return false;
    }
    return true;
}

// The items are taken in order and the first refusal ends the check, so no question is returned
// along with a refusal. The counters only serve the wording and choice of the questions.
CCatChange CCatalogDelete::CheckSelection(const std::vector<CCatItemRef>& items) const {
    int nModules = 0, nModulesWithContents = 0, nFolders = 0, nFoldersWithContents = 0;
    bool bTypes = false;
    for (const CCatItemRef& item : items) {
        const bool bModule = item.kind == kCatModule;
        if (item.bInCoreModule) {
            if (m_flags.IsBaseDatReadOnly())
                return CCatChange::Refusal("Base.dat file is read-only.  Cannot delete.   ", MB_ICONERROR);
        } else if (item.bInProjectModule || item.section == ECatSection::constants) {
            if (m_flags.IsProjectApdReadOnly())
                return CCatChange::Refusal("Project APD file is read-only.  Cannot delete.   ", MB_ICONERROR);
        } else if (InFunctionSection(item) && !bModule) {
            const CModule* pModule = ModuleOf(item);
            if (pModule && pModule->IsReadOnly())
                return CCatChange::Refusal("Module '" + pModule->GetName() + "' is read-only.  Cannot delete.   ",
                                           MB_ICONERROR);
        } else if (item.section == ECatSection::behaviors || item.section == ECatSection::globals) {
            if (m_flags.IsDqxReadOnly())
                return CCatChange::Refusal("DQX file is read-only.  Cannot delete.   ", MB_ICONERROR);
        } else if (item.section == ECatSection::types) {
            if (m_flags.IsProjectTpdReadOnly())
                return CCatChange::Refusal("TPD file is read-only.  Cannot delete.   ", MB_ICONERROR);
            bTypes = true;
        }
        // This second test applies on top of the section test above: a folder in a writable
        // section can still be refused for its contents.
        if (bModule) {
            if (m_flags.IsDqxReadOnly())
                return CCatChange::Refusal("DQX file is read-only.  Cannot delete module.   ", MB_ICONERROR);
            ++nModules;
            if (item.bHasChildren)
                ++nModulesWithContents;
        } else if (IsFolderKind(item.kind)) {
            if (!CanDeleteFolder(item))
                return CCatChange::Refusal("Folder '" + item.strText + "' contains item(s) which cannot be deleted.     ",
                                           MB_ICONERROR);
            ++nFolders;
            if (item.bHasChildren)
                ++nFoldersWithContents;
        }
    }
    CCatChange change;
    // Contents decide whether to ask, the total decides the plural. With two modules of which one
    // is empty, nModulesWithContents is 1 and nModules is 2, so the question says "modules".
    // Module and folder questions can both be returned, modules first.
    if (nModulesWithContents > 0)
        change.questions.push_back(CString("Are you sure you want to delete the module") + (nModules > 1 ? "s" : "") +
                                   "?  ");
    if (nFoldersWithContents > 0)
        change.questions.push_back(CString("Are you sure you want to delete the folder") + (nFolders > 1 ? "s" : "") +
                                   "?  ");
    change.bRelabelTypes = bTypes;
    return change;
}
