/*
 * A move passes through several gates: CanBeginDrag when the drag starts, IsTreeTarget for the
 * place under the pointer, and Check for write protection and core items. MoveFunctions then hands
 * the functions over to the target's module and relies on those gates, since it tests no
 * protection itself. MoveParameter stands apart: it checks and moves in one call. Changes are
 * recorded in the flags of modules, behaviours and catalog, and the tree items are left to the
 * caller.
 */
#include "model/project/CatalogMove.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "model/decl/Module.h"
#include "platform/BETreeCtrl.h"
#include "platform/MessageBox.h"

#include <algorithm>

namespace {

CCatChange Refused(const CString& strText) { return CCatChange::Refusal(strText, MB_ICONERROR); }

// Parameters are missing here because CanBeginDrag has its own rule for them; modules and section
// items cannot be dragged.
bool IsMovableKind(ECatItemKind kind) {
    return IsFunctionKind(kind) || IsGlobalKind(kind) || kind == kCatConstant || IsTypeKind(kind) ||
           IsFolderKind(kind);
}

}  // namespace

bool CCatalogMove::CanBeginDrag(const CCatItemRef& item, const std::vector<CCatItemRef>& selected,
                                bool bOwnerShown) {
    if (IsMovableKind(item.kind)) {
        if (selected.size() <= 1)
            return true;
        // The marked items move together or not at all: one from another section, one at depth 0
        // or 1, or one parameter stops the drag.
        return std::all_of(selected.begin(), selected.end(), [&](const CCatItemRef& other) {
            return other.nDepth > 1 && other.section == item.section && other.kind != kCatParameter;
        });
    }
    if (item.kind == kCatParameter)
        return selected.size() <= 1 && bOwnerShown;
    return false;
}

bool CCatalogMove::IsTreeTarget(const CCatItemRef& drag, const CCatItemRef& target) {
    const bool bSectionItem = target.kind == kCatSection;
    if (bSectionItem && (target.section == ECatSection::actions || target.section == ECatSection::predicates))
        return false;
    if (target.kind != kCatModule && !IsFolderKind(target.kind) && !bSectionItem)
        return false;
    if (drag.section == ECatSection::behaviors && drag.kind == kCatParameter)
        return false;
    // Two items without a section would compare equal, so none is ruled out first.
    return drag.section != ECatSection::none && drag.section == target.section;
}

// The name appears only for a single item: one item "Run" gives "Cannot move Run: ...", three
// items give "Cannot move: ...".
CString CCatalogMove::DescendantRefusal(size_t nDragged, const CString& strDragText) {
    return "Cannot move" + (nDragged == 1 ? " " + strDragText : CString()) + ": The destination is a descendant.     ";
}

CCatChange CCatalogMove::CheckFunctions(const std::vector<CCatItemRef>& dragged, const CCatItemRef& target,
                                        bool bPredicates) const {
    const CString strKind = bPredicates ? "predicate" : "action";
    const CString strCore = bPredicates ? "Core Predicates" : "Core Actions";
    if (target.bInCoreModule) {
        // The target is refused either way; this only picks the text. When all dragged items are
        // core the message is about moving them, with a mixed list it is about the destination.
        if (std::all_of(dragged.begin(), dragged.end(), [](const CCatItemRef& i) { return i.bInCoreModule; }))
            return Refused("Cannot move core " + strKind + ".     ");
        return Refused("Cannot move to " + strCore + ".     ");
    }
    const CModule* pTarget = ModuleOf(target);
    // Each item's own module is tested before the target, in drag order, and the first hit names
    // the module. If the first item comes from a writable module, the second from a read-only one,
    // and the target is read-only too, the message names the target.
    for (const CCatItemRef& item : dragged) {
        if (item.bInCoreModule)
            return Refused("Cannot move from " + strCore + ".     ");
        if (const CModule* pOwn = ModuleOf(item); pOwn && pOwn->IsReadOnly())
            return Refused("Module '" + pOwn->GetName() + "' is read-only.  Cannot move " + strKind + ".   ");
        if (pTarget && pTarget->IsReadOnly())
            return Refused("Module '" + pTarget->GetName() + "' is read-only.  Cannot move " + strKind + ".   ");
    }
    return CCatChange();
}

// The target's section alone picks the rules, so the dragged items must already be known to share
// it, as IsTreeTarget ensures.
CCatChange CCatalogMove::Check(const std::vector<CCatItemRef>& dragged, const CCatItemRef& target) const {
    auto any = [&](bool CCatItemRef::*pFlag) {
        return std::any_of(dragged.begin(), dragged.end(), [&](const CCatItemRef& i) { return i.*pFlag; });
    };
    switch (target.section) {
    case ECatSection::actions: return CheckFunctions(dragged, target, false);
    case ECatSection::predicates: return CheckFunctions(dragged, target, true);
    case ECatSection::behaviors:
        if (m_flags.IsDqxReadOnly())
            return Refused("DQX file is read-only.  Cannot move behavior.   ");
        break;
    case ECatSection::constants:
        // Constants live in the project APD file, which the move changes.
        if (m_flags.IsProjectApdReadOnly())
            return Refused("Project APD file is read-only.  Cannot move constant.   ");
        break;
    case ECatSection::types:
        // A target in Core Classes is refused whatever is dragged; the first item only chooses the
        // wording.
        if (target.bInCoreClasses)
            return Refused(!dragged.empty() && dragged.front().bInCoreClasses ? "Cannot move core type.     "
                                                                               : "Cannot move to Core Classes.     ");
        if (any(&CCatItemRef::bInCoreClasses))
            return Refused("Cannot move from Core Classes.     ");
        if (m_flags.IsProjectTpdReadOnly())
            return Refused("TPD file is read-only.  Cannot move type.   ");
        break;
    case ECatSection::globals:
        // Moves within Polymorphic end in this branch, before the DQX test. One global from
        // elsewhere is enough to refuse the whole list.
        if (target.bPolymorphicFolder) {
            if (!std::all_of(dragged.begin(), dragged.end(), [](const CCatItemRef& i) { return i.bInPolymorphic; }))
                return Refused("Cannot move to Polymorphic.       ");
            break;
        }
        if (any(&CCatItemRef::bInPolymorphic))
            return Refused("Cannot move from Polymorphic.     ");
        if (m_flags.IsDqxReadOnly())
            return Refused("DQX file is read-only.  Cannot move global.   ");
        break;
    case ECatSection::none: break;
    }
    return CCatChange();
}

CCatChange CCatalogMove::MoveFunctions(const std::vector<CCatItemRef>& dragged, const CCatItemRef& target) {
    CCatChange change;
    CModule* pTarget = ModuleOf(target);
    if ((target.section != ECatSection::actions && target.section != ECatSection::predicates) || !pTarget)
        return change;
    CModuleComposite& modules = m_catalog.GetModules();
    for (const CCatItemRef& item : dragged) {
        CModule* pSource = ModuleOf(item);
        // Within one module only the tree items change place, so no function is handed over and no
        // flag is set here.
        if (!pSource || pSource == pTarget)
            continue;
        std::vector<const CCatItemRef*> functions;
        if (IsFunctionKind(item.kind))
            functions.push_back(&item);
        // The contents are read as one flat list; a function deeper down is moved only if the
        // caller has listed it there.
        for (const CCatItemRef& inner : item.contents)
            if (IsFunctionKind(inner.kind))
                functions.push_back(&inner);
        for (const CCatItemRef* pItem : functions) {
            CFunction* pFunction = FunctionOf(*pItem);
            if (!pFunction)
                continue;
            // Detach passes ownership out without destroying the function, so it lives on in owned
            // until the target takes it. An empty result from the actions means the predicates are
            // tried.
            std::unique_ptr<CFunction> owned = pSource->GetActions().Detach(pFunction);
            if (!owned)
                owned = pSource->GetPredicates().Detach(pFunction);
            if (!owned)
                continue;
            // The return type chooses the list, not the target's section: -2 goes to the actions,
            // any other value to the predicates.
            if (owned->GetReturnType() == -2)
                pTarget->AddAction(std::move(owned));
            else
                pTarget->AddPredicate(std::move(owned));
        }
        // Both modules are marked even when no function was moved, as with an empty folder. The
        // core and project modules need a catalog flag as well; other modules have only their own.
        pSource->SetModified(true);
        pTarget->SetModified(true);
        for (const CModule* pModule : {pSource, pTarget}) {
            if (pModule == &modules.GetCore())
                m_catalog.SetBaseApdModified(true);
            else if (pModule == &modules.GetProject())
                m_catalog.SetProjectApdModified(true);
        }
        change.bProjectModified = true;
    }
    return change;
}

CCatChange CCatalogMove::MoveParameter(const CCatItemRef& parameter, bool bUp) {
    CCatChange nothing;
    nothing.bNothingToDo = true;
    CFunction* pOwner = OwnerOf(parameter);
    CParam* pParam = pOwner ? pOwner->GetParams().FindByDisplayText(parameter.strText) : nullptr;
    if (!pParam)
        return nothing;
    // Stays null for a plain function, and later decides which modified flag is set.
    CBehavior* pBehavior = nullptr;
    if (IsBehaviorKind(parameter.ownerKind)) {
        pBehavior = GetBehaviorComposite(m_catalog).FindBehavior(pOwner->GetName());
        if (m_flags.IsDqxReadOnly())
            return CCatChange::Refusal("DQX file is read-only.  Cannot move parameter.   ");
        if (pBehavior && pBehavior->IsReadOnly())
            return CCatChange::Refusal("BTN file is read-only.  Cannot move parameter.   ");
    } else {
        if (pOwner->IsCore())
            return nothing;
        if (const CModule* pModule = ModuleOf(parameter); pModule && pModule->IsReadOnly())
            return CCatChange::Refusal("Module '" + pModule->GetName() + "' is read-only.  Cannot move parameter.   ");
    }
    CVariables<CParam>& params = pOwner->GetParams();
    const int nIndex = params.IndexOf(pParam);
    // With three parameters, moving index 0 up gives -1 and moving index 2 down gives 3, the size;
    // both leave the list alone. A parameter not in the list has a negative index and is caught
    // too.
    const int nOther = bUp ? nIndex - 1 : nIndex + 1;
    if (nIndex < 0 || nOther < 0 || nOther >= params.GetSize())
        return nothing;
    // Detach runs first, as an argument, so nOther counts in the shortened list and fits both
    // directions. From a, b, c, moving b up inserts at 0 and gives b, a, c; moving it down inserts
    // at 2 and gives a, c, b.
    params.InsertAt(nOther, params.Detach(pParam));
    if (pBehavior)
        pBehavior->SetModified(true);
    else
        MarkFunctionModified(*pOwner);
    return CCatChange();
}
