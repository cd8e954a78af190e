// Folders of the catalog tree, and renaming folders and modules.
#include "ui/trees/CatalogTreeCommands.h"

#include "model/decl/Catalog.h"
#include "model/project/CatalogNames.h"
#include "model/canvas/DebugMode.h"
#include "model/decl/Module.h"
#include "model/project/ProjectBar.h"
#include "model/TextHelpers.h"
#include "platform/MessageBox.h"

// Returns the new folder, or null when the parent is gone. It makes no debug or naming check
// itself; NewFolder does that before calling.
HTREEITEM CCatTreeCommands::InsertFolder(HTREEITEM hParent, const CString& strName) {
    if (!m_tree.ItemExists(hParent))
        return nullptr;
    const CString strUnique = m_tree.MakeUniqueFolderName(strName, " (%d)", hParent);
    const HTREEITEM hFolder = m_tree.InsertItem(strUnique, kCatFolderClosed, kCatFolderClosed, hParent, TVI_LAST);
    m_tree.SortItemChildren(hParent);
    m_tree.SelectItem(hFolder);
    m_tree.EnsureVisible(hFolder);
    // The requested name is compared, not strUnique, so the label editor also opens when the name
    // had to be made unique. A folder inserted under another name keeps it without an edit.
    if (strName == "New Folder")
        m_tree.EditLabel(hFolder);
    m_tree.MarkSectionModified(hParent, TRUE);
    return hFolder;
}

void CCatTreeCommands::NewFolder(HTREEITEM hParent) {
    if (DebugRefused() || !m_tree.ItemExists(hParent))
        return;
    if (RefusedBy(Names().CheckNewFolder(m_tree.DescribeItem(hParent, false))))
        return;
    InsertFolder(hParent, "New Folder");
}

// Only opens the label editor. The typed text comes back later through EndLabelEdit, and
// EndFolderEdit checks and stores it.
void CCatTreeCommands::RenameFolder(HTREEITEM hFolder) {
    if (DebugRefused() || !m_tree.IsFolderItem(hFolder))
        return;
    if (RefusedBy(Names().CheckRenameFolder(m_tree.DescribeItem(hFolder, false))))
        return;
    m_tree.EditLabel(hFolder);
}

void CCatTreeCommands::RenameModule(HTREEITEM hModule) {
    if (DebugRefused() || !m_tree.IsModule(hModule))
        return;
    if (RefusedBy(Names().CheckRenameModule(m_tree.DescribeItem(hModule, false))))
        return;
    // The module is remembered before the editor opens, because EndModuleEdit receives only the
    // new text and has no item to look the module up by.
    m_tree.m_pRenamedModule = m_bar.GetCatalog().GetModules().FindModule(m_tree.GetItemText(hModule));
    m_tree.EditLabel(hModule);
}

CCatalogNames CCatTreeCommands::Names() const {
    return CCatalogNames(m_bar.GetCatalog(), m_bar.GetTypeManager(), m_bar);
}

// True means the caller must stop. A refusal is reported first; a change that is not refused but
// does not go stops the caller without a message.
bool CCatTreeCommands::RefusedBy(const CCatChange& change) const {
    if (change.IsRefused())
        Refuse(change.strRefusal, change.nRefusalType);
    return !change.Goes();
}

// The result tells whether the text was taken over. A null text or a vanished item ends the edit
// at once, leaving selection and focus alone; an item that is neither folder nor module is
// rejected.
bool CCatTreeCommands::EndLabelEdit(HTREEITEM hItem, const CString* pText) {
    if (!pText || !m_tree.ItemExists(hItem))
        return false;
    bool bAccepted = false;
    if (m_tree.IsFolderItem(hItem))
        bAccepted = EndFolderEdit(hItem, *pText);
    else if (m_tree.IsModule(hItem))
        bAccepted = EndModuleEdit(*pText);
    m_tree.SelectItem(hItem);
    if (!bAccepted)
        m_frame.FocusTree();
    return bAccepted;
}

bool CCatTreeCommands::EndFolderEdit(HTREEITEM hFolder, const CString& strText) {
    const HTREEITEM hParent = m_tree.GetParentItem(hFolder);
    std::vector<CString> folders;
    // Only folders directly under the same parent are listed, so a module or a folder elsewhere
    // with the same text is not passed to the name check.
    for (HTREEITEM h = m_tree.GetChildItem(hParent); h; h = m_tree.GetNextSiblingItem(h))
        if (m_tree.IsFolderItem(h))
            folders.push_back(m_tree.GetItemText(h));
    if (const CString strProblem = CCatalogNames::CheckFolderName(strText, folders); !strProblem.IsEmpty()) {
        AfxMessageBox(strProblem, MB_ICONERROR);
        return false;
    }
    // The text is set before sorting, since the sort has to place the folder by its new name.
    m_tree.SetItemText(hFolder, strText);
    m_tree.SortItemChildren(hParent);
    m_tree.MarkSectionModified(hFolder, TRUE);
    return true;
}

bool CCatTreeCommands::EndModuleEdit(const CString& strText) {
    CCatalogNames names = Names();
    if (const CString strProblem = names.CheckModuleName(strText); !strProblem.IsEmpty()) {
        AfxMessageBox(strProblem, MB_ICONERROR);
        return false;
    }
    // The module may have gone while its label was edited: the old text stays.
    CModule* pModule = m_tree.m_pRenamedModule;
    if (!pModule || m_bar.GetCatalog().GetModules().FindModule(pModule->GetName()) != pModule)
        return false;
    // Copied before the rename below, because the tree items can only be found by the old name.
    const CString strOld = pModule->GetName();
    // A module may have an item in both sections, so the one that was not edited is relabelled
    // too. Each section is sorted again even when it holds no such item.
    for (HTREEITEM hSection : {m_tree.m_hActions, m_tree.m_hPredicates}) {
        if (const HTREEITEM h = m_tree.FindChildItem(strOld, hSection))
            m_tree.SetItemText(h, strText);
        m_tree.SortItemChildren(hSection);
    }
    ShowChange(names.RenameModule(*pModule, strText));
    return true;
}

// Applies the same debug mode and item kind conditions as the rename commands, for edits that
// start in the view itself.
bool CCatTreeCommands::CanEditLabel(HTREEITEM hItem) const {
    return !IsDebugMode() && (m_tree.IsFolderItem(hItem) || m_tree.IsModule(hItem));
}

void CCatTreeCommands::OnItemExpanded(HTREEITEM hItem, bool bExpanded) {
    if (m_tree.IsFolderItem(hItem)) {
        // The same image serves the normal and the selected state, so selecting a folder does not
        // change its look.
        const int nImage = bExpanded ? kCatFolderOpen : kCatFolderClosed;
        m_tree.SetItemImage(hItem, nImage, nImage);
    }
}

// Called after a deletion with the parent of the removed item. A folder that has just lost its
// last child is drawn closed; one that still has children keeps its image.
void CCatTreeCommands::UpdateFolderImage(HTREEITEM hFolder) {
    if (m_tree.IsFolderItem(hFolder) && !m_tree.ItemHasChildren(hFolder))
        m_tree.SetItemImage(hFolder, kCatFolderClosed, kCatFolderClosed);
}
