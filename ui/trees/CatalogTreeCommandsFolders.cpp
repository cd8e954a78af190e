// Folders of the catalog tree, and renaming folders and modules.
#include "ui/trees/CatalogTreeCommands.h"

#include "model/decl/Catalog.h"
#include "model/canvas/DebugMode.h"
#include "model/decl/Module.h"
#include "model/project/ProjectBar.h"
#include "model/TextHelpers.h"
#include "platform/MessageBox.h"

HTREEITEM CCatTreeCommands::InsertFolder(HTREEITEM hParent, const CString& strName) {
    if (!m_tree.ItemExists(hParent))
        return nullptr;
    const CString strUnique = m_tree.MakeUniqueFolderName(strName, " (%d)", hParent);
    const HTREEITEM hFolder = m_tree.InsertItem(strUnique, kCatFolderClosed, kCatFolderClosed, hParent, TVI_LAST);
    m_tree.SortItemChildren(hParent);
    m_tree.SelectItem(hFolder);
    m_tree.EnsureVisible(hFolder);
    if (strName == "New Folder")
        m_tree.EditLabel(hFolder);
    m_tree.MarkSectionModified(hParent, TRUE);
    return hFolder;
}

void CCatTreeCommands::NewFolder(HTREEITEM hParent) {
    if (DebugRefused() || !m_tree.ItemExists(hParent))
        return;
    if (m_tree.IsInBehaviors(hParent) || m_tree.IsInGlobals(hParent)) {
        if (m_tree.IsDqxReadOnly()) {
            Refuse("DQX file is read-only.  Cannot insert new folder.   ");
            return;
        }
    } else if (m_tree.IsInActions(hParent) || m_tree.IsInPredicates(hParent) || m_tree.IsInConstants(hParent)) {
        if (m_tree.IsInCoreActions(hParent) || m_tree.IsInCorePredicates(hParent)) {
            // core layout: base.dat is written only where the program may write
        } else if (m_tree.IsInProjectActions(hParent) || m_tree.IsInProjectPredicates(hParent) ||
                   m_tree.IsInConstants(hParent)) {
            if (m_tree.IsProjectApdReadOnly()) {
                Refuse("Project APD file is read-only.  Cannot insert new folder.   ");
                return;
            }
        } else if (const CModule* pModule = m_tree.GetModuleOfItem(hParent)) {
            if (pModule->IsReadOnly()) {
                Refuse("Module '" + pModule->GetName() + "' is read-only.  Cannot insert new folder.   ");
                return;
            }
        } else {
            return;   // the Actions or Predicates item itself holds modules only
        }
    } else if (m_tree.IsInTypes(hParent)) {
        if (!m_tree.IsInCoreClasses(hParent) && m_tree.IsProjectTpdReadOnly()) {
            Refuse("TPD file is read-only.  Cannot insert new folder.   ");
            return;
        }
        if (m_tree.IsInCoreClasses(hParent) && m_tree.IsBaseTpdReadOnly()) {
            Refuse("Base.tpd is read-only.  Cannot insert new folder.   ");
            return;
        }
    } else {
        return;
    }
    InsertFolder(hParent, "New Folder");
}

void CCatTreeCommands::RenameFolder(HTREEITEM hFolder) {
    if (DebugRefused() || !m_tree.IsFolderItem(hFolder))
        return;
    if (m_tree.IsInActions(hFolder) || m_tree.IsInPredicates(hFolder) || m_tree.IsInConstants(hFolder)) {
        const CModule* pModule = m_tree.GetModuleOfItem(hFolder);
        if (pModule && pModule->IsReadOnly()) {
            Refuse("Module '" + pModule->GetName() + "' is read-only.  Cannot rename folder.   ");
            return;
        }
        if (!pModule && m_tree.IsProjectApdReadOnly()) {
            Refuse("Project APD file is read-only.  Cannot rename folder.   ");
            return;
        }
    } else if (m_tree.IsInBehaviors(hFolder) || m_tree.IsInGlobals(hFolder)) {
        if (m_tree.IsDqxReadOnly()) {
            Refuse("DQX file is read-only.  Cannot rename folder.   ");
            return;
        }
    } else if (m_tree.IsInTypes(hFolder) && m_tree.IsProjectTpdReadOnly()) {
        Refuse("TPD file is read-only.  Cannot rename folder.   ");
        return;
    }
    m_tree.EditLabel(hFolder);
}

void CCatTreeCommands::RenameModule(HTREEITEM hModule) {
    if (DebugRefused() || !m_tree.IsModule(hModule))
        return;
    CModule* pModule = m_bar.GetCatalog().GetModules().FindModule(m_tree.GetItemText(hModule));
    if (!pModule)
        return;
    if (pModule->IsReadOnly()) {
        Refuse("Module '" + pModule->GetName() + "' is read-only.  Cannot rename module.   ");
        return;
    }
    m_tree.m_pRenamedModule = pModule;
    m_tree.EditLabel(hModule);
}

bool CCatTreeCommands::EndLabelEdit(HTREEITEM hItem, const CString* pText) {
    if (!pText || !m_tree.ItemExists(hItem))
        return false;
    const CString& strText = *pText;
    bool bAccepted = false;
    if (m_tree.IsFolderItem(hItem)) {
        const HTREEITEM hParent = m_tree.GetParentItem(hItem);
        if (m_tree.FindFolderChild(strText, hParent)) {
            AfxMessageBox("Folder name already exists.     ", MB_ICONERROR);
        } else if (strText.IsEmpty()) {
            AfxMessageBox("Please specify a folder name.     ", MB_ICONERROR);
        } else {
            m_tree.SetItemText(hItem, strText);
            m_tree.SortItemChildren(hParent);
            m_tree.MarkSectionModified(hItem, TRUE);
            bAccepted = true;
        }
    } else if (m_tree.IsModule(hItem)) {
        CModuleComposite& modules = m_bar.GetCatalog().GetModules();
        CModule* pModule = m_tree.m_pRenamedModule;
        if (!IsValidIdentifier(strText, false)) {
            AfxMessageBox("'" + strText + "' is an invalid module name.     ", MB_ICONERROR);
        } else if (modules.FindModule(strText)) {
            AfxMessageBox("Module name already exists.     ", MB_ICONERROR);
        } else if (pModule && modules.FindModule(pModule->GetName()) == pModule) {
            const CString strOld = pModule->GetName();
            for (HTREEITEM hSection : {m_tree.m_hActions, m_tree.m_hPredicates}) {
                if (const HTREEITEM h = m_tree.FindChildItem(strOld, hSection))
                    m_tree.SetItemText(h, strText);
                m_tree.SortItemChildren(hSection);
            }
            pModule->SetName(strText);
            pModule->SetModified(true);
            m_bar.SetModified(true);
            bAccepted = true;
        }
    }
    m_tree.SelectItem(hItem);
    if (!bAccepted)
        m_frame.FocusTree();
    return bAccepted;
}

bool CCatTreeCommands::CanEditLabel(HTREEITEM hItem) const {
    return !IsDebugMode() && (m_tree.IsFolderItem(hItem) || m_tree.IsModule(hItem));
}

void CCatTreeCommands::OnItemExpanded(HTREEITEM hItem, bool bExpanded) {
    if (m_tree.IsFolderItem(hItem)) {
        const int nImage = bExpanded ? kCatFolderOpen : kCatFolderClosed;
        m_tree.SetItemImage(hItem, nImage, nImage);
    }
}

void CCatTreeCommands::UpdateFolderImage(HTREEITEM hFolder) {
    if (m_tree.IsFolderItem(hFolder) && !m_tree.ItemHasChildren(hFolder))
        m_tree.SetItemImage(hFolder, kCatFolderClosed, kCatFolderClosed);
}
