// Deleting from the catalog tree: one item with its guards and question, a
// folder with everything below it, and a multi-selection checked as a whole
// before anything goes.
#include "ui/trees/CatalogTreeCommands.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "model/project/CatalogDelete.h"
#include "model/canvas/DebugMode.h"
#include "model/decl/Module.h"
#include "model/project/ProjectBar.h"
#include "model/decl/TypeManager.h"
#include "model/decl/UserType.h"
#include "platform/MessageBox.h"
#include "platform/TreeIterator.h"

#include <algorithm>

namespace {

// Any answer but Yes, including a closed box, counts as No.
bool AnsweredYes(const CString& strQuestion) { return AfxMessageBox(strQuestion, MB_ICONWARNING | MB_YESNO) == IDYES; }

}  // namespace

// Works in a fixed order: check, ask, delete from the catalog, then remove the tree items and
// update the frame. Folder and multiple deletions call it for each item with bInteractive false,
// which is passed on to the rules and leaves the focus alone.
void CCatTreeCommands::DeleteCatalogItem(HTREEITEM hItem, bool bInteractive) {
    if (!m_tree.ItemExists(hItem) || IsDebugMode())
        return;
    // Taken now because the kind and the name are still needed after the item and its object are
    // gone.
    const CCatItemRef item = m_tree.DescribeItem(hItem);
    CCatalogDelete rules(m_bar.GetCatalog(), m_bar.GetTypeManager(), m_bar);
    const CCatChange check = rules.Check(item, bInteractive);
    if (check.IsRefused()) {
        Refuse(check.strRefusal, check.nRefusalType);
        return;
    }
    if (check.bNothingToDo)
        return;
    // The first No cancels the whole deletion; nothing has been changed up to this point.
    for (const CString& strQuestion : check.questions)
        if (!AnsweredYes(strQuestion))
            return;
    // Read while the item still exists, for the folder image update at the end.
    const HTREEITEM hParent = m_tree.GetParentItem(hItem);
    // Must come before the catalog deletion, so that the frame has let go of the behaviour by the
    // time it is removed.
    if (IsBehaviorKind(item.kind))
        LeaveBehavior(item.strText);
    const CCatChange change = rules.Delete(item, bInteractive);
    // The deletion itself can still turn out to have nothing to do, and then the tree keeps its
    // items.
    if (change.bNothingToDo)
        return;
    if (item.kind == kCatModule) {
        DeleteModuleItems(item.strText);
    } else if (IsFolderKind(item.kind)) {
        DeleteFolder(hItem);
    } else {
        m_tree.DeleteItem(hItem);
        // For a behaviour the caret was already settled by LeaveBehavior and must not be cleared
        // again.
        if (!IsBehaviorKind(item.kind))
            m_tree.SelectItem(nullptr);
    }
    ShowChange(change);
    UpdateFolderImage(hParent);
    if (bInteractive)
        m_frame.FocusTree();
}

// The canvas must not keep showing a behaviour that goes: the main behaviour
// takes its place.
void CCatTreeCommands::LeaveBehavior(const CString& strName) {
    CBehaviorComposite& behaviors = GetBehaviorComposite(m_bar.GetCatalog());
    CBehavior* pBehavior = behaviors.FindBehavior(strName);
    if (pBehavior && pBehavior == m_frame.GetCurrentBehavior()) {
        CBehavior* pMain = behaviors.FindBehavior(m_tree.GetMainBehaviorName());
        // When the main behaviour is the one being deleted it cannot replace itself, so the frame
        // is left without a current behaviour.
        m_frame.SetCurrentBehavior(pMain != pBehavior ? pMain : nullptr);
        m_tree.SelectItem(m_tree.FindBehaviorItem(m_tree.GetMainBehaviorName()));
    } else {
        m_tree.SelectItem(nullptr);
    }
}

// Carries a finished catalog change over to the frame, the tree labels and the project's modified
// flag. Each part depends on its own flag, so renaming a module can use it as well as a deletion.
void CCatTreeCommands::ShowChange(const CCatChange& change) {
    for (const CString& strName : change.removedBehaviors)
        m_frame.RemoveBehaviorFromCombo(strName);
    if (change.bRelinkCanvas) {
        // The nodes are linked to the changed catalog before the redraw, so that the canvas is
        // drawn from the new links. Without a current behaviour only the redraw is done.
        if (CBehavior* pCurrent = m_frame.GetCurrentBehavior())
            pCurrent->RelinkNodes(m_bar.GetCatalog());
        m_frame.RedrawCanvas();
    }
    if (change.bRelabelTypes)
        m_tree.RelabelUserTypeItems();
    if (change.bProjectModified)
        m_bar.SetModified(true);
}

bool CCatTreeCommands::CanDeleteFolder(HTREEITEM hFolder) const {
    return CCatalogDelete::CanDeleteFolder(m_tree.DescribeItem(hFolder));
}

// Deletions remove items, so the walk collects first and deletes after,
// skipping any item an earlier deletion took with it.
void CCatTreeCommands::CollectDeletions(HTREEITEM hStart, std::vector<HTREEITEM>& items) const {
    for (CTreeIterator it(m_tree, hStart); !it.IsDone(); it.Next()) {
        const HTREEITEM h = it.GetItem();
        // Folders below the start are left out because they disappear with the start folder's
        // item, and parameters because they go with the item that owns them.
        if (h != hStart && !m_tree.IsFolderItem(h) && !m_tree.IsParameter(h))
            items.push_back(h);
    }
}

void CCatTreeCommands::DeleteFolder(HTREEITEM hFolder) {
    std::vector<HTREEITEM> items;
    CollectDeletions(hFolder, items);
    // Noted before the loop, since DeleteCatalogItem moves or clears the caret as it goes.
    const HTREEITEM hCaret = m_tree.GetSelectedItem();
    const bool bCaretInside = hCaret && (hCaret == hFolder || m_tree.IsDescendantOf(hCaret, hFolder));
    for (HTREEITEM h : items)
        if (m_tree.ItemExists(h))
            DeleteCatalogItem(h, false);
    HTREEITEM hSelect = m_tree.GetSelectedItem();
    // The parent becomes the new caret when there is none, when it lies in the folder, or when it
    // started inside and its item is gone. A caret that ended up elsewhere is kept. This is
    // decided before the folder is deleted, while its parent can still be asked for.
    if (!hSelect || hSelect == hFolder || (bCaretInside && !m_tree.ItemExists(hCaret)) ||
        m_tree.IsDescendantOf(hSelect, hFolder))
        hSelect = m_tree.GetParentItem(hFolder);
    m_tree.DeleteItem(hFolder);
    m_tree.SelectItem(hSelect);
}

// Deletes without a check or a question, so the caller has to have settled both. The name is read
// first because the items are found by it after the module has gone.
void CCatTreeCommands::DeleteModule(HTREEITEM hModule) {
    if (!m_tree.IsModule(hModule))
        return;
    const CCatItemRef item = m_tree.DescribeItem(hModule);
    CCatalogDelete rules(m_bar.GetCatalog(), m_bar.GetTypeManager(), m_bar);
    ShowChange(rules.Delete(item, false));
    DeleteModuleItems(item.strText);
}

// Searches by name in both sections, so the two items of a module go together whichever of them
// was picked.
void CCatTreeCommands::DeleteModuleItems(const CString& strName) {
    m_tree.DeleteItem(m_tree.FindChildItem(strName, m_tree.m_hActions));
    m_tree.DeleteItem(m_tree.FindChildItem(strName, m_tree.m_hPredicates));
}

// Judges the live selection without asking or changing anything; the Delete key handler uses it to
// decide whether to take the key.
bool CCatTreeCommands::CanDeleteSelection() const {
    std::vector<CCatItemRef> selected;
    for (HTREEITEM h = m_tree.GetFirstSelectedItem(); h; h = m_tree.GetNextSelectedItem(h))
        selected.push_back(m_tree.DescribeItem(h, false));
    return CCatalogDelete::CanDeleteSelection(selected, IsDebugMode());
}

void CCatTreeCommands::DeleteSelection() {
    if (!CanDeleteSelection())
        return;
    std::vector<HTREEITEM> selected;
    for (HTREEITEM h = m_tree.GetFirstSelectedItem(); h; h = m_tree.GetNextSelectedItem(h))
        selected.push_back(h);
    // A single item takes the interactive path, with the questions and refusals that belong to its
    // kind.
    if (selected.size() == 1) {
        DeleteCatalogItem(selected.front(), true);
        return;
    }
    const std::vector<HTREEITEM> items = SelectedForDeletion(selected);
    std::vector<CCatItemRef> described;
    for (HTREEITEM h : items)
        described.push_back(m_tree.DescribeItem(h));
    CCatalogDelete rules(m_bar.GetCatalog(), m_bar.GetTypeManager(), m_bar);
    // The set is checked and confirmed as a whole, so a refusal or a No leaves every item in
    // place.
    const CCatChange check = rules.CheckSelection(described);
    if (check.IsRefused()) {
        Refuse(check.strRefusal, check.nRefusalType);
        return;
    }
    for (const CString& strQuestion : check.questions)
        if (!AnsweredYes(strQuestion))
            return;
    // An earlier deletion may have taken this item along, so it is looked up again first. The
    // questions are already answered, hence the non-interactive call.
    for (HTREEITEM h : items)
        if (m_tree.ItemExists(h))
            DeleteCatalogItem(h, false);
    if (check.bRelabelTypes)
        m_tree.RelabelUserTypeItems();
    m_frame.FocusTree();
}

// A module is one object with two items: both count as selected, and it is
// taken once, from its Actions side. An item below a selected one goes with it.
std::vector<HTREEITEM> CCatTreeCommands::SelectedForDeletion(const std::vector<HTREEITEM>& selected) {
    // This pass runs over the list passed in, because it extends the live selection while it goes.
    // The second pass then walks the live selection with the twins included.
    for (HTREEITEM h : selected) {
        if (!m_tree.IsModule(h))
            continue;
        const HTREEITEM hOtherSection = m_tree.IsInActions(h) ? m_tree.m_hPredicates : m_tree.m_hActions;
        if (const HTREEITEM hTwin = m_tree.FindChildItem(m_tree.GetItemText(h), hOtherSection))
            m_tree.SetItemState(hTwin, TVIS_SELECTED, TVIS_SELECTED);
    }
    std::vector<HTREEITEM> items;
    for (HTREEITEM h = m_tree.GetFirstSelectedItem(); h; h = m_tree.GetNextSelectedItem(h)) {
        // The selected ancestor stands for this item; listing both would delete it twice.
        if (m_tree.HasSelectedAncestor(h))
            continue;
        HTREEITEM hTaken = h;
        // A module selected on both sides is met twice: the Actions item is added as it is, the
        // Predicates item is mapped to that same handle and then found in the list. A module
        // without an Actions item maps to null and is left out.
        if (m_tree.IsModule(h) && m_tree.IsInPredicates(h))
            hTaken = m_tree.FindChildItem(m_tree.GetItemText(h), m_tree.m_hActions);
        if (hTaken && std::find(items.begin(), items.end(), hTaken) == items.end())
            items.push_back(hTaken);
    }
    return items;
}
