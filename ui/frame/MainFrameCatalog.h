#pragma once
// The main frame's side of the catalog tree's commands: the declaration,
// variable, type and class dialogs they open, and the packaging dialog.
#include "ui/trees/CatalogTreeCommands.h"

#include <functional>

class CClassToolLauncher;
class CMainFrame;
class CProjectBar;
class QWidget;

// The Types menu's "Import Class Spec...": the file chosen (title and filter in,
// empty: cancelled) is read into the project's classes below hTarget.
void ImportClassSpec(CProjectBar& bar, HTREEITEM hTarget,
                     const std::function<CString(const CString& strTitle, const CString& strFilter)>& chooseFile);

// The Types menu's "Import Java Class": the Import Java Class dialog (with the
// texts of the last import), then the generator run by the launcher, then its
// output read into the project's classes below hTarget.
void ImportJavaClassFromTree(CProjectBar& bar, HTREEITEM hTarget, QWidget* pParent, CClassToolLauncher& launcher);

class CFrameCatalogDialogs : public CCatalogDialogs {
public:
    // runPackaging: the frame's packaging entry point (replaceable in tests);
    // currentCanvas: the canvas shown, whose locals a local's dialog checks.
    CFrameCatalogDialogs(CProjectBar& bar, QWidget* pParent, std::function<bool()> runPackaging,
                         std::function<CNetwork*()> currentCanvas);

    bool EditDeclaration(CFunction& function, int nMode, CCatalog& catalog, bool bReadOnly, bool& bExpand) override;
    bool EditVariable(CVariable& variable, ECatVariableMode mode, CFunction* pOwner, bool bReadOnly) override;
    bool EditEnumType(CEnumType& type, bool bReadOnly) override;
    bool AskClassName(CString& strName, CString& strJavaName) override;
    bool EditClass(CClass& cls, bool bReadOnly) override;
    std::vector<CString> ChooseFiles(const CString& strTitle, const CString& strExtension, bool bMultiple) override;
    bool EditPackaging() override;

private:
    CProjectBar& m_bar;
    QWidget* m_pParent;
    std::function<bool()> m_runPackaging;
    std::function<CNetwork*()> m_currentCanvas;
};
