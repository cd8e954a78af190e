// Dragging catalog items: onto the canvas (a reference to the declaration) or
// into another folder or module of the same section (a move, which for actions
// and predicates also moves the functions between modules).
#include "ui/trees/CatalogTreeCommands.h"

#include "model/canvas/Behavior.h"
#include "model/decl/Catalog.h"
#include "model/canvas/DebugMode.h"
#include "model/decl/Module.h"
#include "model/project/ProjectBar.h"
#include "model/TextHelpers.h"
#include "platform/MessageBox.h"
#include "platform/TreeIterator.h"

#include <algorithm>

namespace {

HTREEITEM SectionOf(const CCatTreeCtrl& tree, HTREEITEM hItem) {
    for (HTREEITEM hSection : {tree.m_hActions, tree.m_hPredicates, tree.m_hBehaviors, tree.m_hGlobals,
                               tree.m_hConstants, tree.m_hTypes})
        if (hItem == hSection || tree.IsDescendantOf(hItem, hSection))
            return hSection;
    return nullptr;
}

}  // namespace

bool CCatTreeCommands::CanBeginDrag(HTREEITEM hItem) const {
    if (IsDebugMode() || !m_tree.ItemExists(hItem))
        return false;
    const bool bMovable = m_tree.IsFunction(hItem) || m_tree.IsGlobal(hItem) || m_tree.IsConstant(hItem) ||
                          m_tree.IsType(hItem) || m_tree.IsFolderItem(hItem);
    std::vector<HTREEITEM> selected;
    for (HTREEITEM h = m_tree.GetFirstSelectedItem(); h; h = m_tree.GetNextSelectedItem(h))
        selected.push_back(h);
    if (bMovable) {
        if (selected.size() <= 1)
            return true;
        const HTREEITEM hSection = SectionOf(m_tree, hItem);
        return std::all_of(selected.begin(), selected.end(), [&](HTREEITEM h) {
            return h != hSection && SectionOf(m_tree, h) == hSection && !m_tree.IsParameter(h);
        });
    }
    if (m_tree.IsParameter(hItem)) {
        if (selected.size() > 1)
            return false;
        const CFunction* pOwner = m_tree.GetObjectOfItem(m_tree.GetParentItem(hItem));
        const CBehavior* pCurrent = m_frame.GetCurrentBehavior();
        return pOwner && pCurrent && pOwner == static_cast<const CFunction*>(pCurrent);
    }
    return false;
}

bool CCatTreeCommands::BeginDrag(HTREEITEM hItem) {
    m_tree.m_draggedItems.clear();
    for (HTREEITEM h = m_tree.GetFirstSelectedItem(); h; h = m_tree.GetNextSelectedItem(h))
        m_tree.m_draggedItems.push_back(h);
    if (m_tree.m_draggedItems.empty())
        m_tree.m_draggedItems.push_back(hItem);
    if (!CanBeginDrag(hItem)) {
        m_tree.m_draggedItems.clear();
        return false;
    }
    if (m_tree.m_draggedItems.size() > 1) {
        // The caret goes, the mark stays: the marks show what is dragged.
        const HTREEITEM hCaret = m_tree.GetSelectedItem();
        m_tree.SelectItem(nullptr);
        if (hCaret)
            m_tree.SetItemState(hCaret, TVIS_SELECTED, TVIS_SELECTED);
        m_tree.m_bSingleDrag = FALSE;
    } else {
        m_tree.m_bSingleDrag = TRUE;
    }
    m_tree.m_hDragItem = hItem;
    m_tree.m_hDropTarget = nullptr;
    m_tree.m_bDragging = TRUE;
    return true;
}

void CCatTreeCommands::EndDrag() {
    if (m_tree.m_bSingleDrag) {
        m_tree.SelectDropTarget(nullptr);
    } else if (m_tree.m_hDropTarget) {
        m_tree.ClearSelection();
        for (HTREEITEM h : m_tree.m_draggedItems)
            m_tree.SetItemState(h, TVIS_SELECTED, TVIS_SELECTED);
    }
    m_tree.m_bDragging = FALSE;
    m_tree.m_hDragItem = nullptr;
    m_tree.m_hDropTarget = nullptr;
    m_tree.m_draggedItems.clear();
}

HTREEITEM CCatTreeCommands::AdjustTarget(HTREEITEM hHit) const {
    if (!m_tree.ItemExists(hHit))
        return nullptr;
    const HTREEITEM hParent = m_tree.GetParentItem(hHit);
    const bool bUp = (!m_tree.IsFolderItem(hHit) && m_tree.IsFolderItem(hParent)) ||
                     (!m_tree.IsModule(hHit) && !m_tree.IsFolderItem(hHit) && m_tree.IsModule(hParent));
    if (!bUp)
        return hHit;
    // A sibling of the one dragged item stays the target, and is refused.
    if (m_tree.m_draggedItems.size() == 1 && m_tree.GetParentItem(m_tree.m_draggedItems.front()) == hParent)
        return hHit;
    return hParent;
}

bool CCatTreeCommands::IsTreeTarget(HTREEITEM hTarget) const {
    if (!m_tree.ItemExists(hTarget) || !m_tree.ItemExists(m_tree.m_hDragItem))
        return false;
    // The two function sections hold modules only: a function always lands in one.
    if (hTarget == m_tree.m_hActions || hTarget == m_tree.m_hPredicates)
        return false;
    const bool bSection = hTarget == m_tree.m_hBehaviors || hTarget == m_tree.m_hGlobals ||
                          hTarget == m_tree.m_hConstants || hTarget == m_tree.m_hTypes;
    if (!m_tree.IsModule(hTarget) && !m_tree.IsFolderItem(hTarget) && !bSection)
        return false;
    const HTREEITEM hDrag = m_tree.m_hDragItem;
    if (m_tree.IsInActions(hDrag))
        return m_tree.IsInActions(hTarget);
    if (m_tree.IsInPredicates(hDrag))
        return m_tree.IsInPredicates(hTarget);
    if (m_tree.IsInConstants(hDrag))
        return m_tree.IsInConstants(hTarget);
    if (m_tree.IsInTypes(hDrag))
        return m_tree.IsInTypes(hTarget);
    if (m_tree.IsInBehaviors(hDrag))
        return !m_tree.IsParameter(hDrag) && m_tree.IsInBehaviors(hTarget);
    if (m_tree.IsInGlobals(hDrag))
        return m_tree.IsInGlobals(hTarget);
    return false;
}

bool CCatTreeCommands::IsCanvasMode(bool bOverCanvas, bool bOutsideTreeWindow) const {
    if (m_tree.m_draggedItems.size() != 1 || m_tree.IsFolderItem(m_tree.m_hDragItem))
        return false;
    const CBehavior* pCurrent = m_frame.GetCurrentBehavior();
    return bOverCanvas && bOutsideTreeWindow && pCurrent && !pCurrent->IsReadOnly();
}

bool CCatTreeCommands::UpdateDragTarget(HTREEITEM hHit) {
    const HTREEITEM hTarget = AdjustTarget(hHit);
    if (!IsTreeTarget(hTarget)) {
        if (m_tree.m_hDropTarget) {
            if (m_tree.m_bSingleDrag) {
                m_tree.SelectDropTarget(nullptr);
            } else {
                m_tree.ClearSelection();
                for (HTREEITEM h : m_tree.m_draggedItems)
                    m_tree.SetItemState(h, TVIS_SELECTED, TVIS_SELECTED);
            }
            m_tree.m_hDropTarget = nullptr;
        }
        return false;
    }
    if (hTarget != m_tree.m_hDropTarget) {
        if (m_tree.m_bSingleDrag) {
            m_tree.SelectDropTarget(hTarget);
        } else {
            m_tree.ClearSelection();
            for (HTREEITEM h : m_tree.m_draggedItems)
                m_tree.SetItemState(h, TVIS_SELECTED, TVIS_SELECTED);
            m_tree.SetItemState(hTarget, TVIS_SELECTED, TVIS_SELECTED);
        }
        m_tree.m_hDropTarget = hTarget;
    }
    return true;
}

bool CCatTreeCommands::AcceptCanvasDrop(const CCanvasState& canvas) const {
    const HTREEITEM hDrag = m_tree.m_hDragItem;
    if (m_tree.IsAction(hDrag) || m_tree.IsBehavior(hDrag))
        return !canvas.bHasCurrentObject || canvas.bCurrentIsCompound;
    if (m_tree.IsPredicate(hDrag))
        return !canvas.bHasCurrentObject || canvas.bHasPlaceholder;
    if (m_tree.IsConstant(hDrag))
        return canvas.bHasCurrentObject && canvas.bHasPlaceholder;
    if (m_tree.IsType(hDrag))
        return false;
    return m_tree.IsGlobal(hDrag) || m_tree.IsParameter(hDrag);
}

CCatTreeCommands::CCanvasDrop CCatTreeCommands::CanvasDropFor(const CCanvasState& canvas, CPoint point,
                                                              bool bCtrl) const {
    CCanvasDrop drop;
    const HTREEITEM hDrag = m_tree.m_hDragItem;
    if (!m_tree.ItemExists(hDrag))
        return drop;
    drop.point = CPoint(point.x + 25, point.y);
    const CString strName = GetNameBeforeColon(m_tree.GetItemText(hDrag));
    if (m_tree.IsFunction(hDrag)) {
        const CFunction* pFunction = m_bar.GetCatalog().FindByName(strName);
        if (!pFunction)
            return drop;
        const CString strTemplate = pFunction->GetCallTemplate();
        if (m_tree.IsPredicate(hDrag)) {
            if (!canvas.bHasCurrentObject) {
                drop.action = ECanvasDrop::insertCondition;
                drop.strText = bCtrl ? "!" + strTemplate : strTemplate;
                drop.point.x += 10;
            } else if (canvas.bHasPlaceholder) {
                drop.action = ECanvasDrop::fillPlaceholder;
                drop.strText = strTemplate;
            }
        } else if (!canvas.bHasCurrentObject) {
            drop.action = ECanvasDrop::insertRectangle;
            drop.strText = strTemplate;
        } else if (canvas.bCurrentIsCompound) {
            drop.action = ECanvasDrop::addCompoundEntry;
            drop.strText = strTemplate;
        }
    } else if (m_tree.IsConstant(hDrag)) {
        if (canvas.bHasCurrentObject && canvas.bHasPlaceholder) {
            drop.action = ECanvasDrop::dropVariable;
            drop.strText = strName;
        }
    } else if (m_tree.IsGlobal(hDrag) || m_tree.IsParameter(hDrag)) {
        drop.action = ECanvasDrop::dropVariable;
        drop.strText = strName;
    }
    return drop;
}

bool CCatTreeCommands::MoveDraggedItems(HTREEITEM hHit) {
    const HTREEITEM hTarget = AdjustTarget(hHit);
    std::vector<HTREEITEM>& items = m_tree.m_draggedItems;
    if (IsDebugMode() || items.empty() || !IsTreeTarget(hTarget))
        return false;
    const HTREEITEM hDrag = m_tree.m_hDragItem;
    auto refuse = [&](const CString& strText) {
        Refuse(strText, MB_ICONERROR);
        m_tree.SelectItem(hDrag);
        m_frame.FocusTree();
        return false;
    };
    for (HTREEITEM h : items)
        if (m_tree.IsDescendantOf(hTarget, h))
            return refuse("Cannot move" + (items.size() == 1 ? " " + m_tree.GetItemText(hDrag) : CString()) +
                          ": The destination is a descendant.     ");
    if (std::all_of(items.begin(), items.end(),
                    [&](HTREEITEM h) { return h == hTarget || m_tree.GetParentItem(h) == hTarget; }))
        return false;

    CModule* pTargetModule = m_tree.GetModuleOfItem(hTarget);
    auto checkFunctions = [&](bool bPredicates) -> bool {
        const HTREEITEM hCore = bPredicates ? m_tree.m_hCorePredicates : m_tree.m_hCoreActions;
        const char* pKind = bPredicates ? "predicate" : "action";
        const char* pCoreName = bPredicates ? "Core Predicates" : "Core Actions";
        auto inCore = [&](HTREEITEM h) { return h == hCore || m_tree.IsDescendantOf(h, hCore); };
        if (inCore(hTarget)) {
            if (std::all_of(items.begin(), items.end(), inCore))
                return refuse(CString("Cannot move core ") + pKind + ".     ");
            return refuse(CString("Cannot move to ") + pCoreName + ".     ");
        }
        for (HTREEITEM h : items) {
            if (inCore(h))
                return refuse(CString("Cannot move from ") + pCoreName + ".     ");
            if (const CModule* pOwn = m_tree.GetModuleOfItem(h); pOwn && pOwn->IsReadOnly())
                return refuse("Module '" + pOwn->GetName() + "' is read-only.  Cannot move " + pKind + ".   ");
            if (pTargetModule && pTargetModule->IsReadOnly())
                return refuse("Module '" + pTargetModule->GetName() + "' is read-only.  Cannot move " + pKind +
                              ".   ");
        }
        return true;
    };
    if (m_tree.IsInActions(hTarget)) {
        if (!checkFunctions(false))
            return false;
    } else if (m_tree.IsInPredicates(hTarget)) {
        if (!checkFunctions(true))
            return false;
    } else if (m_tree.IsInBehaviors(hTarget)) {
        if (m_tree.IsDqxReadOnly())
            return refuse("DQX file is read-only.  Cannot move behavior.   ");
    } else if (m_tree.IsInConstants(hTarget)) {
        // Constants live in the project APD file, which the move changes.
        if (m_tree.IsProjectApdReadOnly())
            return refuse("Project APD file is read-only.  Cannot move constant.   ");
    } else if (m_tree.IsInCoreClasses(hTarget)) {
        return refuse(m_tree.IsInCoreClasses(items.front()) ? "Cannot move core type.     "
                                                            : "Cannot move to Core Classes.     ");
    } else if (m_tree.IsInTypes(hTarget)) {
        for (HTREEITEM h : items)
            if (m_tree.IsInCoreClasses(h))
                return refuse("Cannot move from Core Classes.     ");
        if (m_tree.IsProjectTpdReadOnly())
            return refuse("TPD file is read-only.  Cannot move type.   ");
    } else if (hTarget == m_tree.m_hPolymorphic) {
        for (HTREEITEM h : items)
            if (!m_tree.IsInPolymorphic(h))
                return refuse("Cannot move to Polymorphic.       ");
    } else if (m_tree.IsInGlobals(hTarget)) {
        for (HTREEITEM h : items)
            if (m_tree.IsInPolymorphic(h))
                return refuse("Cannot move from Polymorphic.     ");
        if (m_tree.IsDqxReadOnly())
            return refuse("DQX file is read-only.  Cannot move global.   ");
    }

    // The functions follow their items into the target module.
    if ((m_tree.IsInActions(hTarget) || m_tree.IsInPredicates(hTarget)) && pTargetModule) {
        CModuleComposite& modules = m_bar.GetCatalog().GetModules();
        for (HTREEITEM h : items) {
            CModule* pSource = m_tree.GetModuleOfItem(h);
            if (!pSource || pSource == pTargetModule)
                continue;
            std::vector<HTREEITEM> functions;
            for (CTreeIterator it(m_tree, h); !it.IsDone(); it.Next())
                if (m_tree.IsFunction(it.GetItem()))
                    functions.push_back(it.GetItem());
            for (HTREEITEM hFunction : functions) {
                CFunction* pFunction = m_tree.GetObjectOfItem(hFunction);
                if (!pFunction)
                    continue;
                std::unique_ptr<CFunction> owned = pSource->GetActions().Detach(pFunction);
                if (!owned)
                    owned = pSource->GetPredicates().Detach(pFunction);
                if (!owned)
                    continue;
                if (owned->GetReturnType() == -2)
                    pTargetModule->AddAction(std::move(owned));
                else
                    pTargetModule->AddPredicate(std::move(owned));
            }
            pSource->SetModified(true);
            pTargetModule->SetModified(true);
            for (const CModule* pModule : {pSource, pTargetModule}) {
                if (pModule == &modules.GetCore())
                    m_bar.GetCatalog().SetBaseApdModified(true);
                else if (pModule == &modules.GetProject())
                    m_bar.GetCatalog().SetProjectApdModified(true);
            }
            m_bar.SetModified(true);
        }
    }

    // Deepest first, so an item dragged with its own folder lands directly in T.
    int nMaxDepth = 0;
    for (HTREEITEM h : items)
        nMaxDepth = std::max(nMaxDepth, m_tree.GetItemDepth(h));
    std::vector<HTREEITEM> moved;
    std::vector<HTREEITEM> remaining = items;
    for (int nDepth = nMaxDepth; nDepth >= 2; --nDepth) {
        for (auto it = remaining.begin(); it != remaining.end();) {
            const HTREEITEM h = *it;
            if (!m_tree.ItemExists(h) || m_tree.GetItemDepth(h) != nDepth) {
                ++it;
                continue;
            }
            // Already in place: nothing to copy.
            if (h == hTarget || m_tree.GetParentItem(h) == hTarget) {
                moved.push_back(h);
            } else {
                const bool bFolder = m_tree.IsFolderItem(h);
                const CString strName = m_tree.GetItemText(h);
                const HTREEITEM hOldParent = m_tree.GetParentItem(h);
                const HTREEITEM hCopy = m_tree.CopySubtree(h, hTarget, TVI_LAST);
                m_tree.DeleteItem(h);
                UpdateFolderImage(hOldParent);
                if (bFolder) {
                    m_tree.SetItemText(hCopy, CString());
                    m_tree.SetItemText(hCopy, m_tree.MakeUniqueFolderName(strName, " (%d)", hTarget));
                }
                moved.push_back(hCopy);
            }
            it = remaining.erase(it);
        }
    }
    m_tree.SortItemChildren(hTarget);
    if (moved.size() == 1) {
        m_tree.SelectItem(moved.front());
    } else {
        m_tree.ClearSelection();
        for (HTREEITEM h : moved) {
            m_tree.SetItemState(h, TVIS_SELECTED, TVIS_SELECTED);
            m_tree.EnsureVisible(h);
        }
    }
    m_tree.Expand(hTarget, TVE_EXPAND);
    if (m_tree.IsFolderItem(hTarget))
        m_tree.SetItemImage(hTarget, kCatFolderOpen, kCatFolderOpen);
    if (!moved.empty())
        m_tree.MarkSectionModified(moved.back(), TRUE);
    items.clear();
    return !moved.empty();
}
