/*
 * Opens the modal dialogs behind the catalog tree's commands and runs two class imports, one from
 * a chosen file and one through a generator. The declaration, variable, type and class dialogs are
 * wired to the project bar's catalog and type manager before exec(), and the edit methods return
 * true when the caller has a change to take over. The imports follow one path: refuse on read-only
 * files, ask the user, read the classes under the class dialogs' own checks, then mark the project
 * modified if the read succeeded.
 */
#include "ui/frame/MainFrameCatalog.h"

#include "model/canvas/Behavior.h"
#include "model/decl/ArrayValueText.h"
#include "model/decl/Catalog.h"
#include "model/decl/ClassSpecImport.h"
#include "model/canvas/Network.h"
#include "model/project/ProjectBar.h"
#include "model/decl/UserType.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtText.h"
#include "ui/dialogs/ClassDlg.h"
#include "ui/dialogs/EnumTypeDlg.h"
#include "ui/dialogs/FunctionDlg.h"
#include "ui/dialogs/ParamsDlg.h"
#include "ui/dialogs/VariableDlg.h"
#include "ui/frame/FrameDialogs.h"

#include <QFileDialog>

namespace {

// While debugging a declaration is shown, never changed: every file counts as read-only.
class CAllReadOnly : public CReadOnlyFlagsSource {
public:
    BOOL IsBaseDatReadOnly() const override { return TRUE; }
    BOOL IsProjectApdReadOnly() const override { return TRUE; }
    BOOL IsBaseTpdReadOnly() const override { return TRUE; }
    BOOL IsProjectTpdReadOnly() const override { return TRUE; }
    BOOL IsDqxReadOnly() const override { return TRUE; }
    BOOL IsCurrentBehaviorReadOnly() const override { return TRUE; }
};
}  // namespace

// The bar is held by reference and must outlive this object; the two callables are moved in and
// called later, at each command.
CFrameCatalogDialogs::CFrameCatalogDialogs(CProjectBar& bar, QWidget* pParent, std::function<bool()> runPackaging,
                                           std::function<CNetwork*()> currentCanvas)
    : m_bar(bar),
      m_pParent(pParent),
      m_runPackaging(std::move(runPackaging)),
      m_currentCanvas(std::move(currentCanvas)) {}

// True means the caller has something to keep. On cancel or read-only the method leaves before
// bExpand is written, so the caller's value stands.
bool CFrameCatalogDialogs::EditDeclaration(CFunction& function, int nMode, CCatalog& catalog, bool bReadOnly,
                                           bool& bExpand) {
    CFunctionDlg dialog(&function, &catalog, nMode, m_pParent);
    dialog.m_pTypes = &m_bar.GetTypeManager();
    // Static because the dialog keeps only a pointer to it; it has no state, so one instance can
    // serve every call. The cast below gives both arms of the conditional the common base type
    // they need.
    static const CAllReadOnly allReadOnly;
    dialog.m_pReadOnlyFlags = bReadOnly ? static_cast<const CReadOnlyFlagsSource*>(&allReadOnly) : &m_bar;
    dialog.m_bEnableClasses = m_bar.GetSettings().bEnableClasses != 0;
    if (dialog.exec() != QDialog::Accepted || bReadOnly)
        return false;
    // The item opens to show parameters the dialog gave it.
    bExpand = dialog.m_bParamsChanged;
    // Outside kDeclEdit accepting is enough, even with nothing altered; in kDeclEdit an OK without
    // changes returns false. bExpand has been set by then in both cases.
    return nMode != kDeclEdit || dialog.m_bChanged;
}

// The mode picks the dialog's constructor, and the variable's real type has to agree with it.
// Every branch that finds a mismatch leaves pDialog null.
bool CFrameCatalogDialogs::EditVariable(CVariable& variable, ECatVariableMode mode, CFunction* pOwner,
                                        bool bReadOnly) {
    CCatalog& catalog = m_bar.GetCatalog();
    std::unique_ptr<CVariableDlg> pDialog;
    switch (mode) {
    case ECatVariableMode::global:
        if (auto* pGlobal = dynamic_cast<CGlobal*>(&variable))
            pDialog = std::make_unique<CVariableDlg>(pGlobal, &catalog, m_pParent);
        break;
    case ECatVariableMode::constant:
        if (auto* pConstant = dynamic_cast<CConstant*>(&variable))
            pDialog = std::make_unique<CVariableDlg>(pConstant, &catalog, m_pParent);
        break;
    case ECatVariableMode::parameter:
        if (auto* pParam = dynamic_cast<CParam*>(&variable)) {
            pDialog = std::make_unique<CVariableDlg>(pParam, pOwner, m_pParent);
            // Null when the owner is not a behavior, or when there is no owner at all.
            pDialog->m_pBehavior = dynamic_cast<CBehavior*>(pOwner);
        }
        break;
    case ECatVariableMode::local: {
        // The locals belong to the canvas being shown.
        auto* pBehavior = dynamic_cast<CBehavior*>(pOwner);
        // An empty callable counts as no canvas shown, and a local then gets no dialog.
        CNetwork* pCanvas = m_currentCanvas ? m_currentCanvas() : nullptr;
        if (pBehavior && pCanvas)
            pDialog = std::make_unique<CVariableDlg>(&variable, &pCanvas->m_locals, pBehavior, m_pParent);
        break;
    }
    }
    // Wrong type for the mode, or a local without behavior or canvas: nothing is shown and nothing
    // counts as changed.
    if (!pDialog)
        return false;
    pDialog->m_pTypes = &m_bar.GetTypeManager();
    // Array cells may use the locals of the canvas shown.
    pDialog->m_parse = ProjectArrayParse(m_currentCanvas ? m_currentCanvas() : nullptr);
    pDialog->m_bReadOnly = bReadOnly;
    pDialog->m_bEnableClasses = m_bar.GetSettings().bEnableClasses != 0;
    // Unlike EditDeclaration, read-only is not tested here: the result rests on the dialog's own
    // m_bChanged.
    return pDialog->exec() == QDialog::Accepted && pDialog->m_bChanged;
}

bool CFrameCatalogDialogs::EditEnumType(CEnumType& type, bool bReadOnly) {
    CEnumTypeDlg dialog(&type, m_pParent);
    dialog.m_pCatalog = &m_bar.GetCatalog();
    dialog.m_pTypes = &m_bar.GetTypeManager();
    dialog.m_pReadOnlyFlags = &m_bar;
    dialog.m_bReadOnly = bReadOnly;
    return dialog.exec() == QDialog::Accepted && dialog.m_bChanged;
}

// Both strings go in as the dialog's starting texts and come back only on OK; a cancel leaves the
// caller's values untouched.
bool CFrameCatalogDialogs::AskClassName(CString& strName, CString& strJavaName) {
    CClassNameDlg dialog(m_pParent);
    dialog.m_pCatalog = &m_bar.GetCatalog();
    dialog.m_pTypes = &m_bar.GetTypeManager();
    dialog.m_strName = strName;
    dialog.m_strJavaName = strJavaName;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    strName = dialog.m_strName;
    strJavaName = dialog.m_strJavaName;
    return true;
}

bool CFrameCatalogDialogs::EditClass(CClass& cls, bool bReadOnly) {
    CClassDlg dialog(&cls, &m_bar.GetTypeManager(), m_pParent);
    dialog.m_pCatalog = &m_bar.GetCatalog();
    dialog.m_pReadOnlyFlags = &m_bar;
    dialog.m_bReadOnly = bReadOnly;
    return dialog.exec() == QDialog::Accepted && dialog.m_bChanged;
}

// Returns the chosen paths converted back from display text; an empty vector means the user
// cancelled.
std::vector<CString> CFrameCatalogDialogs::ChooseFiles(const CString& strTitle, const CString& strExtension,
                                                       bool bMultiple) {
    // The extension comes without its dot: "txt" gives the filter "*.txt".
    const QString filter = "*." + ToDisplay(strExtension);
    const QString folder = DisplayPath(m_bar.GetProjectDirectory());   // where the project's files are
    QStringList paths;
    // The single-file dialog reports a cancel as an empty string, which must not enter the list as
    // a path.
    if (bMultiple)
        paths = QFileDialog::getOpenFileNames(m_pParent, ToDisplay(strTitle), folder, filter);
    else if (const QString path = QFileDialog::getOpenFileName(m_pParent, ToDisplay(strTitle), folder, filter);
             !path.isEmpty())
        paths << path;
    std::vector<CString> result;
    for (const QString& path : paths)
        result.push_back(PathFromDisplay(path));
    return result;
}

// The callable must be set, as it is called without a test; its result is dropped on purpose.
bool CFrameCatalogDialogs::EditPackaging() {
    // The packaging dialog builds, commits and clears the working packages
    // itself; the tree's command must not copy them again afterwards.
    m_runPackaging();
    return false;
}

namespace {

// The class dialogs' rules, which both imports apply to what they read.
CClassSpecChecks ClassDialogChecks(CCatalog& catalog, CTypeManager& types) {
    CClassSpecChecks checks;
    // The lambda holds references, so the returned checks must not outlive the catalog and type
    // manager. Both imports use them within a single call.
    checks.validateJavaName = [&catalog, &types](const CString& javaName, CString& message) {
        return CClassDlg::ValidateClassName(javaName, nullptr, catalog, types, message, true, true);
    };
    checks.validateMemberVariables = CClassDlg::ValidateMemberVariables;
    checks.validateMethods = CClassDlg::ValidateMethods;
    checks.validateParams = CParamsDlg::ValidateParams;
    return checks;
}

// Sets two marks: one on the catalog for the project's types, one on the project as a whole.
void MarkClassesImported(CProjectBar& bar) {
    bar.GetCatalog().m_bProjectTpdModified = 1;
    bar.SetModified(true);
}

}  // namespace

void ImportClassSpec(CProjectBar& bar, HTREEITEM hTarget,
                     const std::function<CString(const CString& strTitle, const CString& strFilter)>& chooseFile) {
    // Asked before the file dialog opens, so the user does not pick a file only to be refused.
    // Comparing with FALSE turns any nonzero BOOL into true.
    const CString strRefusal =
        ClassImportRefusal(false, bar.IsBaseTpdReadOnly() != FALSE, bar.IsProjectTpdReadOnly() != FALSE);
    if (!strRefusal.IsEmpty()) {
        AfxMessageBox(strRefusal);
        return;
    }
    const CString strPath = chooseFile(kImportClassSpecTitle, ClassSpecFileFilter());
    if (strPath.IsEmpty())
        return;
    CCatalog& catalog = bar.GetCatalog();
    CTypeManager& types = bar.GetTypeManager();
    if (ReadClassSpecFile(strPath, catalog, types, &bar.GetCatalogTree(), hTarget, false,
                          ClassDialogChecks(catalog, types)))
        MarkClassesImported(bar);
}

// Same refusal and marking as ImportClassSpec, but the classes come from what the launcher's
// program generates.
void ImportJavaClassFromTree(CProjectBar& bar, HTREEITEM hTarget, QWidget* pParent, CClassToolLauncher& launcher) {
    const CString strRefusal =
        ClassImportRefusal(false, bar.IsBaseTpdReadOnly() != FALSE, bar.IsProjectTpdReadOnly() != FALSE);
    if (!strRefusal.IsEmpty()) {
        AfxMessageBox(strRefusal);
        return;
    }
    CCatTreeCtrl& tree = bar.GetCatalogTree();
    CImportClass dialog(pParent, tree.m_strJavaClassNames, tree.m_strJavaClassPath);
    dialog.m_strProjectFolder = bar.GetProjectDirectory();
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Stored on the tree before the generator runs, so the texts are offered again even if the
    // import then fails; a cancelled dialog keeps the earlier ones.
    tree.m_strJavaClassNames = dialog.m_strClassName;
    tree.m_strJavaClassPath = dialog.GetClassPath();
    CCatalog& catalog = bar.GetCatalog();
    CTypeManager& types = bar.GetTypeManager();
    if (ImportJavaClass(bar.GetProgramDir(), tree.m_strJavaClassPath, tree.m_strJavaClassNames, launcher, catalog,
                        types, &tree, hTarget, false, ClassDialogChecks(catalog, types)))
        MarkClassesImported(bar);
}
