#pragma once
// What the "Export Skeleton Code" dialog decides, without the dialog: the tree
// of modules and their actions and predicates with tick marks, the language and
// option flags, the file name it proposes, and the export it runs on OK. The
// choices of a successful export are remembered for the rest of the program run.
#include "build_export/CodeGen.h"
#include "platform/String.h"
#include "platform/TreeCtrl.h"

#include <functional>
#include <vector>

class CModule;

// Remembered from one export to the next (process-wide; never stored).
struct CSkeletonChoices {
    bool bCpp = true;
    int bSeparateConstants = 1;
    int bUserConstants = 1;
    int bOpenFiles = 1;
    int bUserClasses = 0;
    CString strLastPath;    // empty until the first export
};
CSkeletonChoices& GetSkeletonChoices();
// A new or opened project forgets the remembered path (the flags stay).
void ForgetSkeletonExportPath();

class CSkeletonDlgState {
public:
    // Tick images of the tree's items.
    static constexpr int kUnticked = 0;
    static constexpr int kTicked = 1;

    // strProjectPath: the project file's path (empty for a new project).
    CSkeletonDlgState(const CCodeProject& project, const CString& strProjectPath);

    // Builds the tree and takes the remembered choices.
    void OnInitDialog();
    // The language radios. C++ unticks and disables "Export user-defined classes".
    void OnCppCode();
    void OnJavaCode();
    bool IsUserClassesEnabled() const { return !m_bCpp; }

    // A press on an item's icon: the item and everything below it take the
    // opposite of the item's tick.
    void ToggleItem(HTREEITEM hItem);
    bool IsItemChecked(HTREEITEM hItem) const;
    // The declarations of the ticked children of the item, in tree order.
    void CollectCheckedFunctions(CFunctionList& list, HTREEITEM hItem) const;

    // The file name the save dialog proposes.
    CString GetDefaultFileName() const;

    // The save dialog: called with the proposed name, the language's default
    // extension ("h" or "java"), the filter and the title; returns the chosen
    // path, or empty when cancelled.
    using CFileDialogFunc = std::function<CString(const CString& strDefault, const CString& strExtension,
                                                  const CString& strFilter, const CString& strTitle)>;
    // The "Export" button: false when the file dialog was cancelled (the dialog
    // stays open, its choices kept). Otherwise the files are written, the choices
    // remembered, and true is returned; files that could not be written are in
    // *pReason.
    bool OnOK(const CFileDialogFunc& chooseFile, CString* pReason = nullptr);

    // The tree: roots "Actions" and "Predicates", module items below, declarations below those.
    CTreeCtrl& GetTree() { return m_tree; }
    const CTreeCtrl& GetTree() const { return m_tree; }
    HTREEITEM GetActionsRoot() const { return m_hActions; }
    HTREEITEM GetPredicatesRoot() const { return m_hPredicates; }
    // The item of a module (under Actions or Predicates) or of a declaration; null when absent.
    HTREEITEM FindItem(HTREEITEM hParent, const CString& strText) const;

    // The dialog's values (the widget exchanges them with its controls).
    bool m_bCpp = true;
    int m_bSeparateConstants = 1;
    int m_bUserConstants = 1;
    int m_bOpenFiles = 1;
    int m_bUserClasses = 0;
    CString m_strPath;      // the project path until a file is chosen

private:
    bool Export(const CString& strChosenPath, CString* pReason);
    CFunction* FunctionOfItem(HTREEITEM hItem) const;

    const CCodeProject& m_project;
    CTreeCtrl m_tree;
    HTREEITEM m_hActions;
    HTREEITEM m_hPredicates;
    std::vector<CFunction*> m_functions;   // item data - 1 of a declaration item
    std::vector<CModule*> m_modules;       // item data - 1 of a module item
};
