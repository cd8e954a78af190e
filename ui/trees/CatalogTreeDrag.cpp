// Dragging catalog items: onto the canvas (a reference to the declaration) or
// into another folder or module of the same section (a move, which for actions
// and predicates also moves the functions between modules).
#include "ui/trees/CatalogTreeCommands.h"

#include "model/canvas/Behavior.h"
#include "model/decl/Catalog.h"
#include "model/project/CatalogCanvasDrop.h"
#include "model/project/CatalogMove.h"
#include "model/canvas/DebugMode.h"
#include "model/decl/Module.h"
#include "model/project/ProjectBar.h"
#include "model/TextHelpers.h"
#include "platform/MessageBox.h"
#include "platform/TreeIterator.h"

#include <algorithm>


// Describes the pressed item and the marked ones as CCatItemRef values and leaves the verdict to
// CCatalogMove. The tree is only read, so BeginDrag can ask after filling m_draggedItems and still
// back out. In debug mode, or for an item that does not exist, the answer is no before any rule is
// consulted.
bool CCatTreeCommands::CanBeginDrag(HTREEITEM hItem) const {
    if (IsDebugMode() || !m_tree.ItemExists(hItem))
        return false;
    std::vector<CCatItemRef> selected;
    for (HTREEITEM h = m_tree.GetFirstSelectedItem(); h; h = m_tree.GetNextSelectedItem(h))
        selected.push_back(m_tree.DescribeItem(h, false));
    bool bOwnerShown = false;
    // A parameter also needs its context: the rules are told whether the function it belongs to,
    // found through its parent item, is the behaviour now on the canvas. The behaviour is
    // converted to CFunction first, so that both pointers compare as the same type.
    if (m_tree.IsParameter(hItem)) {
        const CFunction* pOwner = m_tree.GetObjectOfItem(m_tree.GetParentItem(hItem));
        const CBehavior* pCurrent = m_frame.GetCurrentBehavior();
        bOwnerShown = pOwner && pCurrent && pOwner == static_cast<const CFunction*>(pCurrent);
    }
    return CCatalogMove::CanBeginDrag(m_tree.DescribeItem(hItem, false), selected, bOwnerShown);
}

// On true the drag fields are set and EndDrag must follow to reset them. On false m_draggedItems
// is empty again and m_bDragging has not been touched.
bool CCatTreeCommands::BeginDrag(HTREEITEM hItem) {
    m_tree.m_draggedItems.clear();
    for (HTREEITEM h = m_tree.GetFirstSelectedItem(); h; h = m_tree.GetNextSelectedItem(h))
        m_tree.m_draggedItems.push_back(h);
    // With nothing marked, the pressed item is dragged alone, so a started drag holds at least one
    // handle.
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

// Undoes the highlight in the way it was made. A single drag uses the control's drop highlight; a
// multiple drag marks the target like a selected item, so all marks are cleared and the dragged
// items marked again, which leaves just the target without one.
void CCatTreeCommands::RemoveDragHighlight() {
    if (m_tree.m_bSingleDrag) {
        m_tree.SelectDropTarget(nullptr);
    } else if (m_tree.m_hDropTarget) {
        m_tree.ClearSelection();
        for (HTREEITEM h : m_tree.m_draggedItems)
            m_tree.SetItemState(h, TVIS_SELECTED, TVIS_SELECTED);
    }
    m_tree.m_hDropTarget = nullptr;
}

void CCatTreeCommands::EndDrag() {
    // Must run before the fields are reset, because it reads m_hDropTarget and m_draggedItems to
    // restore the marks.
    RemoveDragHighlight();
    m_tree.m_bDragging = FALSE;
    m_tree.m_hDragItem = nullptr;
    m_tree.m_hDropTarget = nullptr;
    m_tree.m_draggedItems.clear();
}

// Turns the item under the pointer into the container that would receive the drop, going up one
// level at most. With function F in folder A, a hit on F gives A, while a hit on A stays A. A
// plain item directly under a module gives the module.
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

// Judges only the pressed item against the target. The other dragged items are examined in
// MoveDraggedItems, when the drop happens.
bool CCatTreeCommands::IsTreeTarget(HTREEITEM hTarget) const {
    if (!m_tree.ItemExists(hTarget) || !m_tree.ItemExists(m_tree.m_hDragItem))
        return false;
    return CCatalogMove::IsTreeTarget(m_tree.DescribeItem(m_tree.m_hDragItem, false),
                                      m_tree.DescribeItem(hTarget, false));
}

bool CCatTreeCommands::IsCanvasMode(bool bOverCanvas, bool bOutsideTreeWindow) const {
    if (m_tree.m_draggedItems.size() != 1 || m_tree.IsFolderItem(m_tree.m_hDragItem))
        return false;
    const CBehavior* pCurrent = m_frame.GetCurrentBehavior();
    return bOverCanvas && bOutsideTreeWindow && pCurrent && !pCurrent->IsReadOnly();
}

// Answers whether a drop here would be taken and keeps the highlight in step. The highlight is
// redrawn only when the adjusted target changes, so moving between two functions of one folder
// leaves it alone.
bool CCatTreeCommands::UpdateDragTarget(HTREEITEM hHit) {
    const HTREEITEM hTarget = AdjustTarget(hHit);
    if (!IsTreeTarget(hTarget)) {
        if (m_tree.m_hDropTarget)
            RemoveDragHighlight();
        return false;
    }
    if (hTarget != m_tree.m_hDropTarget) {
        if (m_tree.m_bSingleDrag) {
            m_tree.SelectDropTarget(hTarget);
        } else {
            // Clearing everything removes the former target's mark; the dragged items then get
            // theirs back before the new target is marked.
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
    return CCatalogCanvasDrop::Accepts(m_tree.GetItemKind(m_tree.m_hDragItem), canvas);
}

CCatTreeCommands::CCanvasDrop CCatTreeCommands::CanvasDropFor(const CCanvasState& canvas, CPoint point,
                                                              bool bCtrl) const {
    if (!m_tree.ItemExists(m_tree.m_hDragItem))
        return CCanvasDrop();
    return CCatalogCanvasDrop::DropFor(m_tree.DescribeItem(m_tree.m_hDragItem, false), m_bar.GetCatalog(), canvas,
                                       point, bCtrl);
}

bool CCatTreeCommands::MoveDraggedItems(HTREEITEM hHit) {
    // The target's highlight goes first: the move then marks what it moved.
    RemoveDragHighlight();
    const HTREEITEM hTarget = AdjustTarget(hHit);
    std::vector<HTREEITEM>& items = m_tree.m_draggedItems;
    if (IsDebugMode() || items.empty() || !IsTreeTarget(hTarget))
        return false;
    const HTREEITEM hDrag = m_tree.m_hDragItem;
    // A target below a dragged item is refused first, with a message. If every item is the target
    // or already sits directly in it, as when two functions of folder A are dropped on A, the drop
    // ends silently. Otherwise the rules decide below.
    CCatChange check;
    if (std::any_of(items.begin(), items.end(), [&](HTREEITEM h) { return m_tree.IsDescendantOf(hTarget, h); }))
        check = CCatChange::Refusal(CCatalogMove::DescendantRefusal(items.size(), m_tree.GetItemText(hDrag)),
                                    MB_ICONERROR);
    else if (std::all_of(items.begin(), items.end(),
                         [&](HTREEITEM h) { return h == hTarget || m_tree.GetParentItem(h) == hTarget; }))
        return false;
    // The descriptions are taken while the old items still exist; both the check and the function
    // move work from them.
    std::vector<CCatItemRef> dragged;
    for (HTREEITEM h : items)
        dragged.push_back(m_tree.DescribeItem(h));
    const CCatItemRef target = m_tree.DescribeItem(hTarget, false);
    CCatalogMove rules(m_bar.GetCatalog(), m_bar.GetTypeManager(), m_bar);
    if (!check.IsRefused())
        check = rules.Check(dragged, target);
    if (check.IsRefused()) {
        Refuse(check.strRefusal, check.nRefusalType);
        m_tree.SelectItem(hDrag);
        m_frame.FocusTree();
        return false;
    }
    // The functions move before the tree does, since MoveItemsInTree deletes the items that were
    // described.
    ShowChange(rules.MoveFunctions(dragged, target));
    const std::vector<HTREEITEM> moved = MoveItemsInTree(items, hTarget);
    // Moved items were copied and the originals deleted, so these handles may be dead and must not
    // be used again.
    items.clear();
    return !moved.empty();
}

// Deepest first, so an item dragged with its own folder lands directly in T.
std::vector<HTREEITEM> CCatTreeCommands::MoveItemsInTree(const std::vector<HTREEITEM>& items, HTREEITEM hTarget) {
    int nMaxDepth = 0;
    for (HTREEITEM h : items)
        nMaxDepth = std::max(nMaxDepth, m_tree.GetItemDepth(h));
    std::vector<HTREEITEM> moved;
    std::vector<HTREEITEM> remaining = items;
    // Say folder A at depth 2 and its function F at depth 3 are both dragged. Pass 3 copies F into
    // the target and deletes it from A, then pass 2 copies A without F. The other way round, F
    // would travel inside A and its handle would die with the old subtree. Items above depth 2 are
    // not moved.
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
                // Read before the delete, after which h can no longer be asked for its parent.
                const HTREEITEM hOldParent = m_tree.GetParentItem(h);
                const HTREEITEM hCopy = m_tree.CopySubtree(h, hTarget, TVI_LAST);
                m_tree.DeleteItem(h);
                UpdateFolderImage(hOldParent);
                if (bFolder) {
                    // The copy already lies under hTarget with its old name. Blanking it first
                    // keeps the folder from clashing with itself when the unique name is sought.
                    m_tree.SetItemText(hCopy, CString());
                    m_tree.SetItemText(hCopy, m_tree.MakeUniqueFolderName(strName, " (%d)", hTarget));
                }
                moved.push_back(hCopy);
            }
            it = remaining.erase(it);
        }
    }
    // Copies were appended at the end, so the children are sorted once after all moves.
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
    // One moved item is enough to find the section, as all of them now lie at the same target.
    if (!moved.empty())
        m_tree.MarkSectionModified(moved.back(), TRUE);
    return moved;
}
