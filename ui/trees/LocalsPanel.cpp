/*
 * Keeps a tree of one canvas's local variables in step with the network's own list. Commands
 * arrive through Run, the double click or the Delete key; changes are put to CCanvasLocals, and
 * the tree is altered only if it does not refuse. Items are tied to variables by their text alone,
 * so an item's label has to follow its variable's display text. CLocalsBar sits above the tree and
 * decides when it is refilled and what the caption says.
 */
#include "ui/trees/LocalsPanel.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/canvas/CanvasLocals.h"
#include "model/canvas/DebugMode.h"
#include "model/canvas/Network.h"
#include "model/TextHelpers.h"
#include "model/decl/Variable.h"
#include "platform/MessageBox.h"

CLocalsTreeCtrl::CLocalsTreeCtrl(CCatalogDialogs& dialogs, CCatalogFrame& frame) : m_dialogs(dialogs), m_frame(frame) {
    SetTipMaxWidth(1000);
}

void CLocalsTreeCtrl::GetItemTip(HTREEITEM hItem, CString& strText) {
    const CVariable* pLocal = GetLocalOfItem(hItem);
    strText = pLocal ? pLocal->GetDescription() : CString();
}

void CLocalsTreeCtrl::FillTree(CNetwork* pNetwork) {
    m_pNetwork = pNetwork;
    // Points into the network and owns nothing, so the tree must be refilled, with null if need
    // be, before that network is destroyed.
    m_pLocals = pNetwork ? &pNetwork->m_locals : nullptr;
    DeleteAllItems();
    if (!m_pLocals)
        return;
    // A canvas without locals still gets this root, where Insert is offered; with no canvas the
    // tree has no items.
    const HTREEITEM hRoot = InsertItem("Locals", kCatSection, kCatSection, TVI_ROOT, TVI_LAST);
    SelectItem(hRoot);
    for (int i = 0; i < m_pLocals->GetSize(); ++i)
        InsertItem(m_pLocals->GetAt(i)->GetDisplayText(), kCatLocal, kCatLocal, hRoot, TVI_LAST);
    Expand(hRoot, TVE_EXPAND);
}

void CLocalsTreeCtrl::SelectLocal(const CString& strText, BOOL bFocus) {
    const HTREEITEM h = FindItem(strText, GetRootItem());
    if (!h)
        return;
    SelectItem(h);
    EnsureVisible(h);
    if (bFocus)
        m_frame.FocusTree();
}

void CLocalsTreeCtrl::SelectLocalOfVariable(const CVariable& variable) { SelectLocal(variable.GetDisplayText(), FALSE); }

void CLocalsTreeCtrl::RelabelUserTypeLocals() {
    if (!m_pLocals)
        return;
    for (HTREEITEM h = GetChildItem(GetRootItem()); h; h = GetNextSiblingItem(h)) {
        // Looked up by name because the label may no longer match the local's display text, which
        // is what this loop repairs. Types below 128 keep their label.
        const CVariable* pLocal = m_pLocals->FindByName(GetNameBeforeColon(GetItemText(h)));
        if (pLocal && pLocal->GetType() >= 128)
            SetItemText(h, pLocal->GetDisplayText());
    }
}

// Finds the variable by the item's full text. The result is null for the root, for a dead handle,
// and for a label that no longer matches.
CVariable* CLocalsTreeCtrl::GetLocalOfItem(HTREEITEM hItem) const {
    return m_pLocals && IsLocal(hItem) ? m_pLocals->FindByDisplayText(GetItemText(hItem)) : nullptr;
}

std::vector<CCatMenuItem> CLocalsTreeCtrl::MenuFor(HTREEITEM hItem) const {
    const bool bDebug = IsDebugMode();
    UINT nSelected = 0;
    for (HTREEITEM h = GetFirstSelectedItem(); h; h = GetNextSelectedItem(h))
        ++nSelected;
    if (nSelected >= 2)
        return CatalogMenuForSelection(CanDeleteLocals());
    auto item = [](UINT nId, const char* pText, bool bEnabled) {
        CCatMenuItem entry;
        entry.nId = nId;
        entry.strText = pText;
        entry.bEnabled = bEnabled;
        return entry;
    };
    if (hItem && hItem == GetRootItem())
        return {item(kLocalsCmdInsert, "&Insert Local...", !bDebug)};
    if (!IsLocal(hItem))
        return {};
    CCatMenuItem breakpoint = item(kCatCmdBreakpoint, "&Breakpoint", true);
    // The check mark mirrors the frame's breakpoint for this local. Breakpoint, Edit and Find stay
    // enabled in debug mode, while Insert and Delete are greyed.
    if (const CVariable* pLocal = GetLocalOfItem(hItem))
        breakpoint.bChecked = m_frame.HasBreakpoint(*pLocal);
    return {item(kCatCmdEditVariable, "&Edit...", true), item(kCatCmdDeleteVariable, "&Delete", !bDebug),
            CCatMenuItem(), breakpoint, CCatMenuItem(), item(kCatCmdFindVariable, "&Find...", true)};
}

void CLocalsTreeCtrl::Run(UINT nId, HTREEITEM hItem) {
    switch (nId) {
    case kCatCmdDeleteSelection: DeleteSelection(); break;
    case kLocalsCmdInsert: InsertLocal(); break;
    case kCatCmdEditVariable: EditLocal(hItem); break;
    case kCatCmdDeleteVariable: DeleteLocal(hItem); break;
    case kCatCmdBreakpoint:
        if (CVariable* pLocal = GetLocalOfItem(hItem))
            m_frame.ToggleBreakpoint(*pLocal);
        break;
    case kCatCmdFindVariable:
        if (m_pNetwork && IsLocal(hItem)) {
            if (CBehaviorComposite* pList = m_frame.GetBehaviorList())
                pList->FindOccurrences(GetNameBeforeColon(GetItemText(hItem)), 5, m_pNetwork, true, false);
        }
        break;
    default: break;
    }
    // Reached after every command, including one that was refused or whose id is unknown.
    m_frame.FocusTree();
}

bool CLocalsTreeCtrl::OnDoubleClick(HTREEITEM hItem) {
    if (!IsLocal(hItem))
        return false;
    EditLocal(hItem);
    return true;
}

void CLocalsTreeCtrl::OnDeleteKey() {
    if (CanDeleteLocals())
        DeleteSelection();
}

bool CLocalsTreeCtrl::CanDragLocal(HTREEITEM hItem) const {
    UINT nSelected = 0;
    for (HTREEITEM h = GetFirstSelectedItem(); h; h = GetNextSelectedItem(h))
        ++nSelected;
    // The root counts as marked too, so the root and one local together already prevent the drag.
    return nSelected < 2 && !IsDebugMode() && !IsBehaviorReadOnly() && IsLocal(hItem) && m_pLocals;
}

bool CLocalsTreeCtrl::IsBehaviorReadOnly() const { return m_pNetwork && CCanvasLocals(*m_pNetwork).IsReadOnly(); }

CString CLocalsTreeCtrl::DropName(HTREEITEM hItem) const { return GetNameBeforeColon(GetItemText(hItem)); }

bool CLocalsTreeCtrl::Refused(const CLocalsChange& change) {
    if (!change.bRefused)
        return false;
    // A refusal without text is silent, yet still returns true, so callers stop in both cases.
    if (!change.strRefusal.IsEmpty()) {
        AfxMessageBox(change.strRefusal, MB_OK);
        m_frame.FocusTree();
    }
    return true;
}

void CLocalsTreeCtrl::InsertLocal() {
    if (!m_pNetwork)
        return;
    CCanvasLocals locals(*m_pNetwork);
    // Asked before the dialog opens, so nobody fills it in for nothing. Add can still refuse
    // afterwards, and cancelling simply frees the new variable.
    if (Refused(locals.CheckAdd()))
        return;
    auto pLocal = std::make_unique<CVariable>();
    if (!m_dialogs.EditVariable(*pLocal, ECatVariableMode::local, m_frame.GetCurrentBehavior(), false))
        return;
    const CLocalsChange change = locals.Add(std::move(pLocal));
    if (Refused(change))
        return;
    // pLocal was moved into Add, so the label has to come from change.pAdded. The item is appended
    // and then sorted into place; its handle stays good for selecting.
    const HTREEITEM hItem = InsertItem(change.pAdded->GetDisplayText(), kCatLocal, kCatLocal, GetRootItem(), TVI_LAST);
    SortChildrenFolderFirst(GetRootItem());
    SelectItem(hItem);
    EnsureVisible(hItem);
}

void CLocalsTreeCtrl::EditLocal(HTREEITEM hItem) {
    CVariable* pLocal = GetLocalOfItem(hItem);
    if (!pLocal || !m_pNetwork)
        return;
    CCanvasLocals locals(*m_pNetwork);
    // A read-only local can still be opened for viewing, but nothing after the dialog runs for it.
    const bool bReadOnly = !locals.MayChange();
    if (!m_dialogs.EditVariable(*pLocal, ECatVariableMode::local, m_frame.GetCurrentBehavior(), bReadOnly) ||
        bReadOnly)
        return;
    // The dialog edits the variable in place while the item still shows the old text, so comparing
    // the two tells whether the label must change. Without a difference the edit is only reported
    // to CCanvasLocals, and neither label nor order is touched.
    const bool bRenamed = pLocal->GetDisplayText() != GetItemText(hItem);
    if (Refused(locals.Edited(bRenamed)) || !bRenamed)
        return;
    SetItemText(hItem, pLocal->GetDisplayText());
    SortChildrenFolderFirst(GetRootItem());
    EnsureVisible(hItem);
}

void CLocalsTreeCtrl::DeleteLocal(HTREEITEM hItem) {
    if (m_pNetwork && IsLocal(hItem))
        RemoveItems({hItem});
}

bool CLocalsTreeCtrl::CanDeleteLocals() const {
    const HTREEITEM hFirst = GetFirstSelectedItem();
    // Looks at the first marked item only; DeleteSelection then leaves out whatever is not a
    // local.
    return m_pLocals && !IsDebugMode() && hFirst && hFirst != GetRootItem();
}

void CLocalsTreeCtrl::DeleteSelection() {
    if (!CanDeleteLocals())
        return;
    std::vector<HTREEITEM> selected;
    for (HTREEITEM h = GetFirstSelectedItem(); h; h = GetNextSelectedItem(h))
        if (IsLocal(h))
            selected.push_back(h);
    RemoveItems(selected);
}

void CLocalsTreeCtrl::RemoveItems(const std::vector<HTREEITEM>& items) {
    if (!m_pNetwork || items.empty())
        return;
    // The list is told which locals to remove by their texts. It goes first, so that a refusal
    // leaves all the tree items standing.
    std::vector<CString> texts;
    for (HTREEITEM h : items)
        texts.push_back(GetItemText(h));
    if (Refused(CCanvasLocals(*m_pNetwork).Remove(texts)))
        return;
    for (HTREEITEM h : items)
        DeleteItem(h);
    SelectItem(nullptr);
}

bool CLocalsBar::Refresh(CNetwork* pNetwork, bool bShow, bool bFocus) {
    // Returns before the new canvas is stored, so the next call that shows the panel still sees a
    // difference and fills the tree.
    if (!m_bVisible && !bShow)
        return false;
    bool bTakeFocus = false;
    if (pNetwork != m_pNetwork) {
        // Stored before UpdateCaption, which reads the behaviour from it.
        m_pNetwork = pNetwork;
        // No canvas: the panel must not keep a list that may be gone.
        if (pNetwork)
            UpdateCaption();
        m_tree.FillTree(pNetwork);
    } else if (bShow && pNetwork) {
        const HTREEITEM hRoot = m_tree.GetRootItem();
        m_tree.SelectItem(hRoot);
        m_tree.Expand(hRoot, TVE_EXPAND);
        bTakeFocus = bFocus;
    }
    if (!m_bVisible && bShow)
        m_bVisible = true;
    // True only when the canvas was already the current one. Called twice with a new canvas and
    // both flags set, the first call fills the tree and returns false, the second selects the root
    // and returns true.
    return bTakeFocus;
}

bool CLocalsBar::UpdateCaption() {
    const CBehavior* pBehavior = m_pNetwork ? m_pNetwork->m_pBehavior : nullptr;
    const BOOL bReadOnly = pBehavior && pBehavior->IsReadOnly();
    // m_bReadOnly starts as FALSE, so without m_bCaptionSet the first writable canvas would look
    // unchanged and the caller would never be told to set a caption.
    if (m_bCaptionSet && bReadOnly == m_tree.m_bReadOnly)
        return false;
    m_bCaptionSet = true;
    m_tree.m_bReadOnly = bReadOnly;
    m_strCaption = bReadOnly ? "Local Variables (Read-Only)" : "Local Variables";
    return true;
}
