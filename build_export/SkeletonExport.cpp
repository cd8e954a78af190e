/*
 * Keeps the state of the skeleton export dialog and runs its export. OnInitDialog fills the tree
 * from the project's modules, ToggleItem changes the ticks, and OnOK asks for a path and passes it
 * to Export, which reads the ticks back from the tree and writes an interface for each module with
 * something ticked. Numbers stored as item data lead from a tree item back to its declaration.
 * OnInitDialog must run before the others, since it creates the two root items they start from.
 * The choices pass between dialogs through one process-wide record.
 */
#include "build_export/SkeletonExport.h"

#include "build_export/OutputFiles.h"
#include "model/decl/Catalog.h"
#include "model/decl/Function.h"
#include "model/decl/Module.h"
#include "model/decl/UserType.h"
#include "model/decl/Variable.h"
#include "platform/Path.h"

#include <algorithm>

CSkeletonChoices& GetSkeletonChoices() {
    static CSkeletonChoices choices;
    return choices;
}

void ForgetSkeletonExportPath() { GetSkeletonChoices().strLastPath.Empty(); }

CSkeletonDlgState::CSkeletonDlgState(const CCodeProject& project, const CString& strProjectPath)
    : m_strPath(strProjectPath), m_project(project) {}

void CSkeletonDlgState::OnInitDialog() {
    m_tree.DeleteAllItems();
    // Both lists hold plain pointers to objects the project's catalog owns, so the declarations
    // must stay in place while this tree is in use.
    m_functions.clear();
    m_modules.clear();
    m_hActions = m_tree.InsertItem("Actions", kUnticked, kUnticked);
    m_hPredicates = m_tree.InsertItem("Predicates", kUnticked, kUnticked);
    for (const CString& strName : m_project.moduleOrder) {
        if (strName == "Core")
            continue;
        // A name in the order that the catalog does not know is skipped under both roots, which
        // keeps the two rows of module items in step.
        CModule* pModule = m_project.catalog.GetModules().FindModule(strName);
        if (!pModule)
            continue;
        m_modules.push_back(pModule);
        // Each module gets an item under both roots, even when it has no actions or no predicates.
        // Export walks the two rows in parallel and relies on the nth item of each being the same
        // module.
        for (const bool bActions : {true, false}) {
            const HTREEITEM hModule =
                m_tree.InsertItem(strName, kUnticked, kUnticked, bActions ? m_hActions : m_hPredicates);
            m_tree.SetItemData(hModule, DWORD_PTR(m_modules.size()));
            std::vector<CFunction*> list;
            for (const auto& pChild : (bActions ? pModule->GetActions() : pModule->GetPredicates()).GetChildren())
                list.push_back(pChild.get());
            // Sorts a list of pointers made for the tree; the module's own order stays as it is.
            // Declarations that compare equal keep their catalog order.
            std::stable_sort(list.begin(), list.end(), [](const CFunction* a, const CFunction* b) {
                return NameLessForSort(a->GetName(), b->GetName());
            });
            for (CFunction* pFunction : list) {
                const HTREEITEM h = m_tree.InsertItem(pFunction->GetDisplayName(), kUnticked, kUnticked, hModule);
                // Pushed before the size is taken, so item data counts from 1: the third
                // declaration gets 3 and is found at m_functions[2]. Module items count into
                // m_modules in the same way.
                m_functions.push_back(pFunction);
                m_tree.SetItemData(h, DWORD_PTR(m_functions.size()));
            }
            m_tree.Expand(hModule, TVE_EXPAND);
        }
    }
    m_tree.Expand(m_hActions, TVE_EXPAND);
    m_tree.Expand(m_hPredicates, TVE_EXPAND);
    m_tree.EnsureVisible(m_hActions);

    const CSkeletonChoices& choices = GetSkeletonChoices();
    m_bCpp = choices.bCpp;
    m_bSeparateConstants = choices.bSeparateConstants;
    m_bUserConstants = choices.bUserConstants;
    m_bOpenFiles = choices.bOpenFiles;
    m_bUserClasses = choices.bUserClasses;
    // Must follow the copying of the flags, because choosing C++ clears the user classes flag
    // taken over just above.
    if (m_bCpp)
        OnCppCode();
    else
        OnJavaCode();
}

void CSkeletonDlgState::OnCppCode() {
    m_bCpp = true;
    m_bUserClasses = 0;
}

void CSkeletonDlgState::OnJavaCode() { m_bCpp = false; }

namespace {

// Sets the image of the item and, by recursion, of its whole subtree. The image is the only record
// of a tick.
void SetTickBelow(CTreeCtrl& tree, HTREEITEM hItem, int nImage) {
    tree.SetItemImage(hItem, nImage, nImage);
    for (HTREEITEM h = tree.GetChildItem(hItem); h; h = tree.GetNextSiblingItem(h))
        SetTickBelow(tree, h, nImage);
}

}  // namespace

void CSkeletonDlgState::ToggleItem(HTREEITEM hItem) {
    if (!m_tree.ItemExists(hItem))
        return;
    // The pressed item's own tick is read before anything changes and decides for the whole
    // subtree, so a ticked module with mixed children ends up entirely unticked. Items above keep
    // their image: a module may look unticked while some of its declarations are ticked.
    SetTickBelow(m_tree, hItem, IsItemChecked(hItem) ? kUnticked : kTicked);
}

bool CSkeletonDlgState::IsItemChecked(HTREEITEM hItem) const { return m_tree.GetItemImage(hItem) == kTicked; }

CFunction* CSkeletonDlgState::FunctionOfItem(HTREEITEM hItem) const {
    const DWORD_PTR n = m_tree.GetItemData(hItem);
    // Zero or a number past the list gives null. A module item's number counts into the other
    // list, so only declaration items may be passed here.
    return n >= 1 && n <= m_functions.size() ? m_functions[n - 1] : nullptr;
}

void CSkeletonDlgState::CollectCheckedFunctions(CFunctionList& list, HTREEITEM hItem) const {
    // Goes one level down and ignores the tick of hItem itself, so hItem has to be a module item.
    for (HTREEITEM h = m_tree.GetChildItem(hItem); h; h = m_tree.GetNextSiblingItem(h))
        if (IsItemChecked(h))
            if (CFunction* pFunction = FunctionOfItem(h))
                list.push_back(pFunction);
}

HTREEITEM CSkeletonDlgState::FindItem(HTREEITEM hParent, const CString& strText) const {
    for (HTREEITEM h = m_tree.GetChildItem(hParent); h; h = m_tree.GetNextSiblingItem(h))
        if (m_tree.GetItemText(h) == strText)
            return h;
    return nullptr;
}

CString CSkeletonDlgState::GetDefaultFileName() const {
    const char* pszExtension = m_bCpp ? ".h" : ".java";
    const CString& strLast = GetSkeletonChoices().strLastPath;
    const CString strFrom = strLast.IsEmpty() ? m_strPath : strLast;
    if (strFrom.IsEmpty())
        return CString("Untitled") + pszExtension;
    CString strTitle = PathFileTitle(strFrom);
    // The suffix is added only to a name derived from the project. A project titled Tank proposes
    // Tank_Interface.h; once that path is remembered, a Java export proposes Tank_Interface.java
    // and not a doubled suffix.
    if (strLast.IsEmpty())
        strTitle += "_Interface";
    return PathJoin(PathDirectory(strFrom), strTitle + pszExtension);
}

bool CSkeletonDlgState::OnOK(const CFileDialogFunc& chooseFile, CString* pReason) {
    const CString strExtension = m_bCpp ? "h" : "java";
    const CString strFilter = m_bCpp ? "C/C++ Header File (*.h)|*.h||" : "Java File (*.java)|*.java||";
    const CString strTitle = m_bCpp ? "Export C++ Header" : "Export Java Class";
    // Without a dialog function the path stays empty, which counts as a cancel.
    const CString strChosen = chooseFile ? chooseFile(GetDefaultFileName(), strExtension, strFilter, strTitle)
                                         : CString();
    if (strChosen.IsEmpty())
        return false;
    m_strPath = strChosen;
    // The result is not passed on: true from OnOK means a path was chosen, and a failed export
    // shows only in pReason.
    Export(strChosen, pReason);

    CSkeletonChoices& choices = GetSkeletonChoices();
    choices.strLastPath = m_strPath;
    choices.bCpp = m_bCpp;
    choices.bSeparateConstants = m_bSeparateConstants;
    choices.bUserConstants = m_bUserConstants;
    choices.bOpenFiles = m_bOpenFiles;
    choices.bUserClasses = m_bUserClasses;
    return true;
}

bool CSkeletonDlgState::Export(const CString& strChosenPath, CString* pReason) {
    const CString strDirectory = PathDirectory(strChosenPath);
    // The modules with something ticked, and the file each one's interface goes to.
    struct CModuleExport {
        CString strPath;
        CFunctionList actions;
        CFunctionList predicates;
        bool bProject = false;
    };
    std::vector<CModuleExport> exports;
    std::vector<CString> files;
    // The module items under both roots stand side by side, one pair per module.
    HTREEITEM hAction = m_tree.GetChildItem(m_hActions);
    HTREEITEM hPredicate = m_tree.GetChildItem(m_hPredicates);
    for (; hAction && hPredicate;
         hAction = m_tree.GetNextSiblingItem(hAction), hPredicate = m_tree.GetNextSiblingItem(hPredicate)) {
        CModuleExport one;
        CollectCheckedFunctions(one.actions, hAction);
        CollectCheckedFunctions(one.predicates, hPredicate);
        if (one.actions.empty() && one.predicates.empty())
            continue;
        const CString strModule = m_tree.GetItemText(hAction);
        one.bProject = strModule == "Project";
        // Only the module named Project goes to the chosen file. Others are named after themselves
        // in the same folder: with Tank.h chosen, a module Weapons goes to Weapons_Interface.h.
        one.strPath = one.bProject ? strChosenPath
                                   : PathJoin(strDirectory, strModule + (m_bCpp ? "_Interface.h" : "_Interface.java"));
        for (const CString& strFile :
             GetInterfaceFiles(one.strPath, m_bCpp, one.bProject && m_bSeparateConstants, CString()))
            files.push_back(strFile);
        exports.push_back(std::move(one));
    }
    // A file that cannot be written stops the export before any is: no header
    // without its implementation, no interface without its constants.
    if (const CString strRefusal = CheckOutputFiles(files); !strRefusal.IsEmpty()) {
        if (pReason)
            *pReason = strRefusal;
        return false;
    }
    bool bOk = true;
    for (const CModuleExport& one : exports) {
        // The constants belong to the Project interface alone, so the other modules are written
        // with both flags off.
        const bool bSeparate = one.bProject && m_bSeparateConstants;
        const bool bUser = one.bProject && m_bUserConstants;
        const bool bWritten =
            m_bCpp ? WriteCppInterface(m_project, one.strPath, one.actions, one.predicates, bSeparate, bUser,
                                       m_bOpenFiles != 0, CString(), pReason)
                   : WriteJavaInterface(m_project, one.strPath, one.actions, one.predicates, bSeparate, bUser,
                                        m_bOpenFiles != 0, CString(), pReason);
        // The write has already run when the results are combined, so one failure does not keep
        // the remaining modules from being written.
        bOk = bWritten && bOk;
    }
    if (!m_bCpp && m_bUserClasses) {
        // Into the chosen file's folder, whether or not a module file was written.
        for (const auto& pType : m_project.catalog.GetTypes()) {
            const auto* pClass = dynamic_cast<const CClass*>(pType.get());
            // The call stands before bOk in the condition, so each class is still tried after an
            // earlier failure.
            if (pClass && !pClass->IsCore())
                bOk = WriteJavaClasses(m_project, strDirectory, *pClass, m_bOpenFiles != 0, pReason) && bOk;
        }
    }
    return bOk;
}
