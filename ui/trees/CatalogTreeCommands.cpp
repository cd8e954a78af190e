// The catalog tree's insert, edit, duplicate and move commands.
#include "ui/trees/CatalogTreeCommands.h"

#include "ui/trees/CatalogTreeCommandTable.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "model/project/CatalogMove.h"
#include "model/project/CatalogImport.h"
#include "model/decl/ConstantFile.h"
#include "model/canvas/DebugMode.h"
#include "model/decl/ExprCheck.h"
#include "model/project/LoadException.h"
#include "model/decl/Module.h"
#include "model/canvas/Network.h"
#include "model/OutputWindow.h"
#include "model/project/ProjectBar.h"
#include "model/TextHelpers.h"
#include "model/decl/TypeManager.h"
#include "model/decl/UserType.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"


CCatTreeCommands::CCatTreeCommands(CProjectBar& bar, CCatalogDialogs& dialogs, CCatalogFrame& frame)
    : m_bar(bar), m_tree(bar.GetCatalogTree()), m_dialogs(dialogs), m_frame(frame) {}

// Debug mode and the settings are copied at this moment, while the two callbacks look things up
// when a rule calls them. They capture this object, so a context must not outlive it.
CCatMenuContext CCatTreeCommands::MenuContext() const {
    CCatMenuContext context;
    context.bDebugMode = IsDebugMode();
    context.bEnableClasses = m_bar.GetSettings().bEnableClasses != 0;
    context.nPackagingMode = m_bar.GetSettings().nPackagingMode;
    context.hasBreakpoint = [this](HTREEITEM hItem) {
        const CVariable* pVariable = BreakpointVariableOf(hItem);
        return pVariable && m_frame.HasBreakpoint(*pVariable);
    };
    context.canDeleteSelection = [this] { return CanDeleteSelection(); };
    return context;
}

std::vector<CCatMenuItem> CCatTreeCommands::MenuFor(HTREEITEM hItem) const {
    UINT nVisibleSelected = 0;
    for (HTREEITEM h = m_tree.GetFirstSelectedItem(); h; h = m_tree.GetNextSelectedItem(h))
        ++nVisibleSelected;
    // A single selected item still gets the menu of its own kind; from two on, the menu is that of
    // the selection.
    if (nVisibleSelected >= 2)
        return CatalogMenuForSelection(m_tree, hItem, MenuContext());
    return CatalogMenuForItem(m_tree, hItem, MenuContext());
}

void CCatTreeCommands::Refuse(const CString& strText, UINT nType) const {
    AfxMessageBox(strText, nType);
}

// Every changing command stops here while a debugging session runs; the menus
// grey the same entries, this catches the frame's New commands and keys.
bool CCatTreeCommands::DebugRefused() const { return IsDebugMode(); }

CString CCatTreeCommands::ModuleNameOf(HTREEITEM hItem) const {
    const CModule* pModule = m_tree.GetModuleOfItem(hItem);
    return pModule ? pModule->GetName() : CString();
}

// Shows a new or changed item: selected, opened if wanted so that its parameters are seen, and
// scrolled into view last, when the expansion has already moved the rows.
void CCatTreeCommands::SelectNew(HTREEITEM hItem, bool bExpand) {
    m_tree.SelectItem(hItem);
    if (bExpand)
        m_tree.Expand(hItem, TVE_EXPAND);
    m_tree.EnsureVisible(hItem);
}

// Does not ask the row's enabling rule, so a command that must not run while debugging checks that
// itself. An id without a row does nothing, yet the focus still goes back to the tree.
void CCatTreeCommands::Run(UINT nId, HTREEITEM hItem) {
    if (const CCatCommandRow* pRow = FindCatalogCommand(nId))
        pRow->run(*this, hItem);
    m_frame.FocusTree();
}

void CCatTreeCommands::EditVariable(HTREEITEM hItem) {
    // One menu command serves three kinds of variable. What is neither a parameter nor a constant
    // goes to EditGlobal, which tests the item again.
    if (m_tree.IsParameter(hItem))
        EditParameter(hItem);
    else if (m_tree.IsConstant(hItem))
        EditConstant(hItem);
    else
        EditGlobal(hItem);
}

void CCatTreeCommands::EditType(HTREEITEM hItem) {
    if (m_tree.IsClass(hItem))
        EditClass(hItem);
    else
        EditEnumType(hItem);
}

void CCatTreeCommands::ShowOnCanvas(HTREEITEM hItem) {
    // Behaviours are found by the item's text, so that text has to match the behaviour's name
    // exactly.
    if (CBehavior* pBehavior = GetBehaviorComposite(m_bar.GetCatalog()).FindBehavior(m_tree.GetItemText(hItem)))
        m_frame.SetCurrentBehavior(pBehavior);
}

CVariable* CCatTreeCommands::BreakpointVariableOf(HTREEITEM hItem) const {
    // Both branches are cast to the common base because the conditional needs a single type. Null,
    // for an item with neither a parameter nor a global, means that there is nothing to break on.
    return m_tree.IsParameter(hItem) ? static_cast<CVariable*>(m_tree.GetParamOfItem(hItem))
                                     : static_cast<CVariable*>(m_tree.GetGlobalOfItem(hItem));
}

void CCatTreeCommands::ToggleBreakpoint(HTREEITEM hItem) {
    if (CVariable* pVariable = BreakpointVariableOf(hItem))
        m_frame.ToggleBreakpoint(*pVariable);
}

void CCatTreeCommands::ImportClass(HTREEITEM hTarget, bool bJava) {
    if (!DebugRefused())
        m_frame.ImportClass(bJava, hTarget);
}

bool CCatTreeCommands::OnDoubleClick(HTREEITEM hItem) {
    // False tells the caller that nothing was done here, as for a vanished item, the root, a
    // section or a folder. From here on the answer is true, even where the item's editor finds
    // nothing to edit.
    if (!m_tree.ItemExists(hItem) || hItem == m_tree.GetRootItem() || m_tree.GetItemImage(hItem) == kCatSection ||
        m_tree.IsFolderItem(hItem))
        return false;
    if (m_tree.IsBehavior(hItem)) {
        CBehavior* pBehavior = GetBehaviorComposite(m_bar.GetCatalog()).FindBehavior(m_tree.GetItemText(hItem));
        // The first double click brings the behaviour to the canvas; a further one, when it is
        // already the current behaviour, opens its declaration.
        if (pBehavior && pBehavior == m_frame.GetCurrentBehavior())
            EditBehaviorDeclaration(hItem);
        else if (pBehavior)
            m_frame.SetCurrentBehavior(pBehavior);
    } else if (m_tree.IsAction(hItem) || m_tree.IsPredicate(hItem)) {
        EditFunction(hItem);
    } else if (m_tree.IsParameter(hItem)) {
        EditParameter(hItem);
    } else if (m_tree.IsPolymorphicGlobal(hItem)) {
        // This case stands before the one for globals, so that a polymorphic global gets the
        // message and not the editor.
        AfxMessageBox("This is a global polymorphic variable.  Set value in initial behavior.  ", MB_OK);
    } else if (m_tree.IsGlobal(hItem)) {
        EditGlobal(hItem);
    } else if (m_tree.IsConstant(hItem)) {
        EditConstant(hItem);
    } else if (m_tree.IsEnumType(hItem)) {
        EditEnumType(hItem);
    } else if (m_tree.IsClass(hItem)) {
        EditClass(hItem);
    }
    m_frame.FocusTree();
    return true;
}

// ---- section commands ----

void CCatTreeCommands::NewModule(HTREEITEM hSection) {
    if (DebugRefused())
        return;
    if (m_tree.IsDqxReadOnly()) {
        Refuse("DQX file is read-only.  Cannot insert new module.   ");
        return;
    }
    CModuleComposite& modules = m_bar.GetCatalog().GetModules();
    // The name has to be unique because the new module's tree item is looked up by it a few lines
    // further down.
    const CString strName = modules.MakeUniqueModuleName("Module");
    CModule* pModule = modules.AddModule(std::make_unique<CModule>(strName));
    // Set before EditLabel starts the in-place edit, so that the tree already knows which module
    // the new label belongs to.
    m_tree.m_pRenamedModule = pModule;
    m_tree.InsertModuleItems(strName);
    // A section other than Predicates, null included, leads to Actions.
    const HTREEITEM hParent = hSection == m_tree.m_hPredicates ? m_tree.m_hPredicates : m_tree.m_hActions;
    const HTREEITEM hItem = m_tree.FindChildItem(strName, hParent);
    pModule->SetModified(true);
    m_bar.SetModified(true);
    m_bar.GetSettings().bEnableModules = 1;
    // The module exists and is marked modified by now, whether or not its item was found; only the
    // selection and the label edit depend on the item.
    if (hItem) {
        SelectNew(hItem, false);
        m_tree.EditLabel(hItem);
    }
}

void CCatTreeCommands::ImportModule(HTREEITEM hParent) {
    (void)hParent;   // imported modules always sit directly below the two sections
    if (DebugRefused())
        return;
    if (m_tree.IsDqxReadOnly()) {
        Refuse("DQX file is read-only.  Cannot import module.   ");
        return;
    }
    const std::vector<CString> paths = m_dialogs.ChooseFiles("Import Module", "apd", false);
    if (!paths.empty()) {
        try {
            m_bar.ReadApd(paths.front(), false, false, true);
        } catch (const CLoadException& e) {
            // A half-read module must not be offered for saving while the window closes.
            Import().DropHalfReadModule();
            // The canvas lets go of its behaviour before the message appears and the window is
            // asked to close, since the catalog was only partly read.
            m_frame.SetCurrentBehavior(nullptr);
            AfxMessageBox(e.GetErrorMessage(), MB_OK);
            m_frame.RequestClose();
        }
    }
    m_bar.GetSettings().bEnableModules = 1;
}

HTREEITEM CCatTreeCommands::InsertFunction(HTREEITEM hTarget, bool bPredicate) {
    if (DebugRefused())
        return nullptr;
    // Without a clicked item the function goes into the project's own module of the matching
    // section.
    if (!hTarget)
        hTarget = bPredicate ? m_tree.m_hProjectPredicates : m_tree.m_hProjectActions;
    CModule* pModule = m_tree.GetModuleOfItem(hTarget);
    if (!pModule)
        return nullptr;
    CModuleComposite& modules = m_bar.GetCatalog().GetModules();
    const bool bCore = pModule == &modules.GetCore();
    // The read-only test covers modules other than the core one, which passes here whatever its
    // state.
    if (!bCore && pModule->IsReadOnly()) {
        Refuse("Module '" + pModule->GetName() + "' is read-only.  Cannot insert new " +
               (bPredicate ? "predicate" : "action") + ".   ");
        return nullptr;
    }
    // The new function belongs to this method until the dialog is accepted; on Cancel it is
    // destroyed and neither the catalog nor the tree has changed.
    auto pFunction = std::make_unique<CFunction>();
    pFunction->SetCore(bCore);
    if (bPredicate)
        pFunction->SetReturnType(1);
    bool bExpand = false;
    if (!m_dialogs.EditDeclaration(*pFunction, bPredicate ? 1 : 0, m_bar.GetCatalog(), false, bExpand))
        return nullptr;
    CCatalog& catalog = m_bar.GetCatalog();
    // The id is taken after the dialog, so a cancelled one uses none. A core function asks with 0
    // and others with 128, and actions and predicates are told apart by the second argument.
    pFunction->SetId(catalog.GetFreeId(bCore ? 0 : 128, !bPredicate));
    // The module takes ownership here and leaves pFunction empty, so the lines below work with
    // pAdded.
    CFunction* pAdded = bPredicate ? pModule->AddPredicate(std::move(pFunction)) : pModule->AddAction(std::move(pFunction));
    m_tree.SetItemData(hTarget, (bPredicate ? m_tree.m_hPredicates : m_tree.m_hActions).GetValue());
    const HTREEITEM hItem = m_tree.InsertFunctionItem(hTarget, *pAdded);
    m_tree.SortItemChildren(hTarget);
    // SelectNew comes after the sort, which may have moved the item, so that the view scrolls to
    // its final place.
    SelectNew(hItem, true);
    m_tree.MarkFunctionModified(*pAdded, TRUE);
    return hItem;
}

void CCatTreeCommands::InsertAction(HTREEITEM hTarget) { InsertFunction(hTarget, false); }
void CCatTreeCommands::InsertPredicate(HTREEITEM hTarget) { InsertFunction(hTarget, true); }

void CCatTreeCommands::InsertBehavior(HTREEITEM hTarget) {
    if (DebugRefused())
        return;
    if (!hTarget)
        hTarget = m_tree.m_hBehaviors;
    if (m_tree.IsDqxReadOnly()) {
        Refuse("DQX file is read-only.  Cannot insert new behavior.   ");
        return;
    }
    // A new behaviour is built in full before the composite receives it: first the declaration,
    // then one network with the current hierarchy names as its indices. A cancelled dialog drops
    // it before either step.
    auto pBehavior = std::make_unique<CBehavior>();
    bool bExpand = false;
    if (!m_dialogs.EditDeclaration(*pBehavior, 2, m_bar.GetCatalog(), false, bExpand))
        return;
    CNetwork* pNetwork = pBehavior->AddPolymorphism(std::make_unique<CNetwork>());
    CStringArray indices;
    m_bar.GetDescriptorTree().GetHierarchyNames(indices);
    pNetwork->SetIndices(indices);
    CBehavior* pAdded = GetBehaviorComposite(m_bar.GetCatalog()).AddBehavior(std::move(pBehavior));
    AddBehaviorItem(hTarget, *pAdded);
}

// The common end of inserting, importing and duplicating. The behaviour has to be in the composite
// already, because this adds its tree item, its entry in the combo and, if asked, makes it the
// current one.
void CCatTreeCommands::AddBehaviorItem(HTREEITEM hFolder, CBehavior& behavior, bool bMakeCurrent) {
    m_tree.SetItemData(hFolder, m_tree.m_hBehaviors.GetValue());
    const HTREEITEM hItem = m_tree.InsertFunctionItem(hFolder, behavior);
    m_tree.SortItemChildren(hFolder);
    SelectNew(hItem, true);
    // The file title follows the behaviour's name here and replaces whatever title came with a
    // loaded or copied behaviour.
    behavior.SetFileTitle(behavior.GetName());
    m_frame.AddBehaviorToCombo(behavior.GetName());
    if (bMakeCurrent)
        m_frame.SetCurrentBehavior(&behavior);
    behavior.SetModified(true);
    m_bar.SetModified(true);
}

void CCatTreeCommands::ImportBehaviors(HTREEITEM hTarget) {
    if (DebugRefused())
        return;
    if (m_tree.IsDqxReadOnly()) {
        Refuse("DQX file is read-only.  Cannot import behaviors.   ");
        return;
    }
    // The result for one file is not looked at, so a refused or unreadable file does not keep the
    // others from being imported.
    for (const CString& strPath : m_dialogs.ChooseFiles("Import Behaviors", "btn", true))
        ImportBehaviorFile(hTarget, strPath);
}

bool CCatTreeCommands::ImportBehaviorFile(HTREEITEM hTarget, const CString& strPath) {
    // The file is checked before anything is loaded, so a refusal at this point leaves the catalog
    // as it was.
    if (const CString strProblem = Import().CheckBehaviorFile(strPath); !strProblem.IsEmpty()) {
        Refuse(strProblem);
        return false;
    }
    CBehavior* pBehavior = nullptr;
    try {
        pBehavior = GetBehaviorComposite(m_bar.GetCatalog()).LoadBehavior(strPath);
    } catch (const CLoadException& e) {
        AfxMessageBox(e.GetErrorMessage(), MB_OK);
        return false;
    }
    if (!pBehavior)
        return false;
    AddBehaviorItem(hTarget, *pBehavior);
    // Comes after AddBehaviorItem, which sets the file title and the modified flag; called
    // earlier, what it settles about those two would be overwritten.
    CCatalogImport::SettleImportedBehavior(*pBehavior, strPath, m_bar.GetProjectDirectory());
    return true;
}

CCatalogImport CCatTreeCommands::Import() const {
    return CCatalogImport(m_bar.GetCatalog(), m_bar.GetTypeManager(), m_bar);
}

void CCatTreeCommands::InsertGlobal(HTREEITEM hTarget) {
    if (DebugRefused())
        return;
    if (!hTarget)
        hTarget = m_tree.m_hGlobals;
    if (m_tree.IsDqxReadOnly()) {
        Refuse("DQX file is read-only.  Cannot insert new global.   ");
        return;
    }
    auto pGlobal = std::make_unique<CGlobal>();
    // A global cancelled in the dialog is dropped with its pointer. The null owner says that the
    // variable belongs to no function, unlike in EditParameter.
    if (!m_dialogs.EditVariable(*pGlobal, ECatVariableMode::global, nullptr, false))
        return;
    CGlobal* pAdded = m_bar.GetCatalog().GetGlobals().Add(std::move(pGlobal));
    const HTREEITEM hItem = m_tree.InsertItem(pAdded->GetDisplayText(), kCatGlobal, kCatGlobal, hTarget, TVI_LAST);
    m_tree.SortItemChildren(hTarget);
    SelectNew(hItem, false);
    m_bar.SetModified(true);
}

void CCatTreeCommands::InsertConstant(HTREEITEM hTarget) {
    if (DebugRefused())
        return;
    if (!hTarget)
        hTarget = m_tree.m_hConstants;
    // Constants are kept with the project's APD file, so that file's state decides here and its
    // own flag is set below, not the project's as for a global.
    if (m_tree.IsProjectApdReadOnly()) {
        Refuse("Project APD file is read-only.  Cannot insert new constant.   ");
        return;
    }
    auto pConstant = std::make_unique<CConstant>();
    if (!m_dialogs.EditVariable(*pConstant, ECatVariableMode::constant, nullptr, false))
        return;
    CConstant* pAdded = m_bar.GetCatalog().GetConstants().Add(std::move(pConstant));
    const HTREEITEM hItem = m_tree.InsertItem(pAdded->GetDisplayText(), kCatConstant, kCatConstant, hTarget, TVI_LAST);
    m_tree.SortItemChildren(hTarget);
    SelectNew(hItem, false);
    m_bar.GetCatalog().SetProjectApdModified(true);
}

void CCatTreeCommands::ImportConstants(HTREEITEM hTarget) {
    if (DebugRefused())
        return;
    if (!hTarget)
        hTarget = m_tree.m_hConstants;
    if (m_tree.IsProjectApdReadOnly()) {
        Refuse("Project APD file is read-only.  Cannot import new constants.   ");
        return;
    }
    const std::vector<CString> paths = m_dialogs.ChooseFiles("Import Constants", "txt", false);
    std::string bytes;
    if (paths.empty() || !CConstantFile::Read(paths.front(), bytes))
        return;   // nothing to import, and no folder for it
    // The constants of one file go into a folder of their own, named after the file. Without the
    // folder nothing is added to the catalog.
    const HTREEITEM hFolder = InsertFolder(hTarget, CCatalogImport::FileTitleOf(paths.front()));
    if (!hFolder)
        return;
    CCatalog& catalog = m_bar.GetCatalog();
    CConstantFile::CImport imported = CConstantFile::MakeConstants(CConstantFile::Parse(bytes), catalog);
    // Rejected lines are reported on the build page and do not stop the import; the constants that
    // were accepted follow.
    for (const CString& strRejection : imported.rejections)
        GetBuildPage().AddLine(strRejection);
    for (std::unique_ptr<CConstant>& pConstant : imported.constants) {
        CConstant* pAdded = catalog.GetConstants().Add(std::move(pConstant));
        const HTREEITEM hItem =
            m_tree.InsertItem(pAdded->GetDisplayText(), kCatConstant, kCatConstant, hFolder, TVI_LAST);
        m_tree.SortItemChildren(hFolder);
        m_tree.EnsureVisible(hItem);
    }
    m_bar.GetCatalog().SetProjectApdModified(true);
}

// Tests the one file the new type would go into, the base file for core types and the project's
// for others, and shows the message itself, so a caller just returns on true.
bool CCatTreeCommands::TypeFileRefuses(bool bCore, const char* pszWhat) const {
    if (!bCore && m_tree.IsProjectTpdReadOnly()) {
        Refuse(CString("Project TPD file is read-only.  Cannot insert new ") + pszWhat + ".   ");
        return true;
    }
    if (bCore && m_tree.IsBaseTpdReadOnly()) {
        Refuse(CString("Base.tpd file is read-only.  Cannot insert new ") + pszWhat + ".   ");
        return true;
    }
    return false;
}

void CCatTreeCommands::MarkTypesModified(bool bCore) {
    if (bCore)
        m_bar.GetCatalog().SetBaseTpdModified(true);
    else
        m_bar.GetCatalog().SetProjectTpdModified(true);
}

// The last step shared by both kinds of type. The catalog has to own the type already, and nImage
// serves for the normal and the selected state alike.
void CCatTreeCommands::AddTypeItem(const CUserType& added, int nImage, HTREEITEM hTarget, bool bCore) {
    const HTREEITEM hItem = m_tree.InsertItem(added.GetName(), nImage, nImage, hTarget, TVI_LAST);
    m_tree.SortItemChildren(hTarget);
    SelectNew(hItem, false);
    m_tree.RelabelUserTypeItems();
    MarkTypesModified(bCore);
}

void CCatTreeCommands::InsertEnumType(HTREEITEM hTarget) {
    if (DebugRefused())
        return;
    if (!hTarget)
        hTarget = m_tree.m_hTypes;
    // The place in the tree decides where the type belongs: below Core Classes it becomes a core
    // type, elsewhere one of the project.
    const bool bCore = m_tree.IsInCoreClasses(hTarget);
    if (TypeFileRefuses(bCore, "enumerated type"))
        return;
    auto pType = std::make_unique<CEnumType>();
    CTypeManager& types = m_bar.GetTypeManager();
    if (!m_dialogs.EditEnumType(*pType, false)) {
        // An id of 0 or more after a cancelled dialog counts as registered with the type manager
        // and is taken out again; a negative one has nothing to remove.
        if (pType->m_nTypeId >= 0)
            types.DeleteTypeById(pType->m_nTypeId, true);
        return;
    }
    pType->m_bCore = bCore ? 1 : 0;
    // The id is assigned before the catalog receives the type, so the type is never in the catalog
    // without it.
    pType->m_nTypeId = types.AddType(pType->GetName(), bCore);
    AddTypeItem(*m_bar.GetCatalog().AddType(std::move(pType)), kCatEnumType, hTarget, bCore);
}

void CCatTreeCommands::InsertClass(HTREEITEM hTarget) {
    if (DebugRefused())
        return;
    if (!hTarget)
        hTarget = m_tree.m_hTypes;
    const bool bCore = m_tree.IsInCoreClasses(hTarget);
    if (TypeFileRefuses(bCore, "class"))
        return;
    CString strName, strJavaName;
    if (!m_dialogs.AskClassName(strName, strJavaName))
        return;
    auto pClass = std::make_unique<CClass>();
    pClass->SetName(strName);
    pClass->m_strJavaName = strJavaName;
    pClass->m_bCore = bCore ? 1 : 0;
    CTypeManager& types = m_bar.GetTypeManager();
    // The class gets its id before the dialog opens, unlike an enumerated type, so the cancel path
    // below always has a registration to take back.
    pClass->m_nTypeId = types.AddClassType(strName, strJavaName, bCore);
    if (!m_dialogs.EditClass(*pClass, false)) {
        // A class only marked deleted keeps its id for a later class of that Java name.
        types.DeleteTypeById(pClass->m_nTypeId, false);
        return;
    }
    // Replacing may move the class to the id of another class of its Java name.
    pClass->m_nTypeId = types.ReplaceType(pClass->m_nTypeId, pClass->GetName(), pClass->m_strJavaName);
    AddTypeItem(*m_bar.GetCatalog().AddType(std::move(pClass)), kCatClass, hTarget, bCore);
}

void CCatTreeCommands::Packaging() {
    if (DebugRefused())
        return;
    CProjectSettings& settings = m_bar.GetSettings();
    // The dialog works on a copy of the package list. The copy replaces the real list only if the
    // dialog was accepted and something differs, so an unchanged list does not mark the project
    // modified. It is emptied at the end either way.
    settings.workingPackages = settings.packages;
    if (m_dialogs.EditPackaging() && settings.workingPackages != settings.packages) {
        settings.packages = settings.workingPackages;
        m_bar.SetModified(true);
    }
    settings.workingPackages.clear();
}

// ---- item commands ----

void CCatTreeCommands::EditFunction(HTREEITEM hItem) {
    CFunction* pFunction = m_tree.GetObjectOfItem(hItem);
    if (!pFunction)
        return;
    bool bExpand = false;
    // While debugging the dialog still opens, for viewing; the second test then skips the updates
    // even if it was closed with OK.
    if (!m_dialogs.EditDeclaration(*pFunction, 3, m_bar.GetCatalog(), IsDebugMode(), bExpand) || IsDebugMode())
        return;
    m_tree.UpdateFunctionItem(hItem, *pFunction);
    if (bExpand)
        m_tree.Expand(hItem, TVE_EXPAND);
    m_tree.MarkFunctionModified(*pFunction, TRUE);
}

void CCatTreeCommands::EditBehaviorDeclaration(HTREEITEM hItem) {
    CBehavior* pBehavior = GetBehaviorComposite(m_bar.GetCatalog()).FindBehavior(m_tree.GetItemText(hItem));
    if (!pBehavior)
        return;
    bool bExpand = false;
    if (!m_dialogs.EditDeclaration(*pBehavior, 3, m_bar.GetCatalog(), IsDebugMode(), bExpand) || IsDebugMode())
        return;
    m_tree.UpdateFunctionItem(hItem, *pBehavior);
    if (bExpand)
        m_tree.Expand(hItem, TVE_EXPAND);
    // The behaviour on the canvas may use the edited one, so its nodes are linked to the catalog
    // again and redrawn, even if another behaviour was edited.
    if (CBehavior* pCurrent = m_frame.GetCurrentBehavior()) {
        pCurrent->RelinkNodes(m_bar.GetCatalog());
        m_frame.RedrawCanvas();
    }
    pBehavior->SetModified(true);
    m_bar.SetModified(true);
}

void CCatTreeCommands::EditParameter(HTREEITEM hItem) {
    CParam* pParam = m_tree.GetParamOfItem(hItem);
    // The parent item stands for the function that owns the parameter; the dialog needs it along
    // with the parameter, and without either nothing is opened.
    CFunction* pOwner = m_tree.GetObjectOfItem(m_tree.GetParentItem(hItem));
    if (!pParam || !pOwner)
        return;
    const HTREEITEM hOwner = m_tree.GetParentItem(hItem);
    bool bReadOnly = IsDebugMode();
    CBehavior* pBehavior = nullptr;
    // The owner decides what makes the parameter read-only: for a behaviour the DQX file or its
    // own flag, for an action or predicate being core or in a read-only module. Debugging applies
    // to both.
    if (m_tree.IsBehavior(hOwner)) {
        pBehavior = GetBehaviorComposite(m_bar.GetCatalog()).FindBehavior(pOwner->GetName());
        bReadOnly = bReadOnly || m_tree.IsDqxReadOnly() || (pBehavior && pBehavior->IsReadOnly());
    } else {
        const CModule* pModule = m_tree.GetModuleOfItem(hItem);
        bReadOnly = bReadOnly || pOwner->IsCore() || (pModule && pModule->IsReadOnly());
    }
    if (!m_dialogs.EditVariable(*pParam, ECatVariableMode::parameter, pOwner, bReadOnly) || bReadOnly)
        return;
    m_tree.SetItemText(hItem, pParam->GetDisplayText());
    // A behaviour carries its own modified flag; for other functions the tree marks the change.
    if (pBehavior)
        pBehavior->SetModified(true);
    else
        m_tree.MarkFunctionModified(*pOwner, TRUE);
}

void CCatTreeCommands::EditGlobal(HTREEITEM hItem) {
    // EditVariable sends here whatever is neither a parameter nor a constant, so items with
    // another image are turned away first.
    if (m_tree.GetItemImage(hItem) != kCatGlobal)
        return;
    CGlobal* pGlobal = m_tree.GetGlobalOfItem(hItem);
    if (!pGlobal)
        return;
    const bool bReadOnly = IsDebugMode() || m_tree.IsDqxReadOnly();
    if (!m_dialogs.EditVariable(*pGlobal, ECatVariableMode::global, nullptr, bReadOnly) || bReadOnly)
        return;
    m_tree.SetItemText(hItem, pGlobal->GetDisplayText());
    // The edit may have changed the text the siblings are sorted by, so the order is made anew.
    m_tree.SortItemChildren(m_tree.GetParentItem(hItem));
    m_bar.SetModified(true);
}

void CCatTreeCommands::EditConstant(HTREEITEM hItem) {
    CConstant* pConstant = m_tree.GetConstantOfItem(hItem);
    if (!pConstant)
        return;
    const bool bReadOnly = IsDebugMode() || m_tree.IsProjectApdReadOnly();
    if (!m_dialogs.EditVariable(*pConstant, ECatVariableMode::constant, nullptr, bReadOnly) || bReadOnly)
        return;
    // The item is relabelled and sorted only when its text differs, but the APD file counts as
    // modified after every accepted edit, since a change need not show in the text.
    if (pConstant->GetDisplayText() != m_tree.GetItemText(hItem)) {
        m_tree.SetItemText(hItem, pConstant->GetDisplayText());
        m_tree.SortItemChildren(m_tree.GetParentItem(hItem));
        m_tree.EnsureVisible(hItem);
    }
    m_bar.GetCatalog().SetProjectApdModified(true);
}

void CCatTreeCommands::EditEnumType(HTREEITEM hItem) {
    CEnumType* pType = m_tree.GetEnumTypeOfItem(hItem);
    if (!pType || !m_dialogs.EditEnumType(*pType, IsDebugMode()) || IsDebugMode())
        return;
    m_tree.SetItemText(hItem, pType->GetName());
    // The type manager keeps its own record of the name, so it is updated together with the item.
    // An enumerated type has no Java name, hence the empty string.
    m_bar.GetTypeManager().ReplaceType(pType->m_nTypeId, pType->GetName(), CString());
    m_bar.GetCatalog().SortTypes();
    m_tree.SortItemChildren(m_tree.GetParentItem(hItem));
    SelectNew(hItem, false);
    // Other items may show the name of this type, so their labels are rebuilt once the new name is
    // in place.
    m_tree.RelabelUserTypeItems();
    MarkTypesModified(pType->IsCore());
}

void CCatTreeCommands::EditClass(HTREEITEM hItem) {
    CClass* pClass = m_tree.GetClassOfItem(hItem);
    if (!pClass)
        return;
    const bool bReadOnly = IsDebugMode() || m_tree.IsProjectTpdReadOnly();
    if (!m_dialogs.EditClass(*pClass, bReadOnly) || bReadOnly)
        return;
    // ReplaceType may return another id, for instance that of a class with the same Java name. The
    // old one is kept because the catalog needs both to move its entry.
    const int nOldId = pClass->m_nTypeId;
    pClass->m_nTypeId = m_bar.GetTypeManager().ReplaceType(nOldId, pClass->GetName(), pClass->m_strJavaName);
    m_bar.GetCatalog().ReindexType(pClass, nOldId);
    m_tree.SetItemText(hItem, pClass->GetName());
    m_tree.SortItemChildren(m_tree.GetParentItem(hItem));
    SelectNew(hItem, false);
    m_tree.RelabelUserTypeItems();
    MarkTypesModified(pClass->IsCore());
}

void CCatTreeCommands::Duplicate(HTREEITEM hItem) {
    if (DebugRefused())
        return;
    if (m_tree.IsDqxReadOnly()) {
        Refuse("DQX file is read-only.  Cannot duplicate behavior.   ");
        return;
    }
    CCatalog& catalog = m_bar.GetCatalog();
    CBehaviorComposite& behaviors = GetBehaviorComposite(catalog);
    CBehavior* pSource = behaviors.FindBehavior(m_tree.GetItemText(hItem));
    if (!pSource)
        return;
    // The copy is made by writing the behaviour to memory and reading it back, so it shares no
    // parts with its source.
    CMemFile file(1024);
    {
        // Writing a behaviour renames its file and clears its modified flag.
        const CString strTitle = pSource->GetFileTitle();
        const bool bModified = pSource->IsModified();
        CArchive ar(&file, CArchive::store, 4096);
        pSource->Serialize(ar);
        // Closing writes out what the archive still holds in its buffer; without it the end of the
        // behaviour could be missing when it is read back.
        ar.Close();
        pSource->SetFileTitle(strTitle);
        pSource->SetModified(bModified);
    }
    file.SeekToBegin();
    auto pCopy = std::make_unique<CBehavior>();
    try {
        // A failed read drops the half-filled copy, which has not reached the composite, and
        // leaves the source and the tree as they were.
        CArchive ar(&file, CArchive::load);   // read at the current versions
        pCopy->Serialize(ar);
    } catch (const CException& e) {
        AfxMessageBox(e.GetErrorMessage(), MB_OK);
        return;
    }
    // The copy was read with the source's name and needs one of its own, because behaviours are
    // looked up by name. It can be edited even if the source is read-only.
    pCopy->SetName(catalog.MakeUniqueDeclName(pSource->GetName()));
    pCopy->SetReadOnly(false);
    CBehavior* pAdded = behaviors.AddBehavior(std::move(pCopy));
    AddBehaviorItem(m_tree.GetParentItem(hItem), *pAdded);
}

void CCatTreeCommands::MoveParameter(HTREEITEM hItem, bool bUp) {
    if (DebugRefused() || !m_tree.IsParameter(hItem))
        return;
    CCatalogMove rules(m_bar.GetCatalog(), m_bar.GetTypeManager(), m_bar);
    // The catalog's answer comes before any change to the tree, so a refused move leaves the items
    // in their order.
    if (RefusedBy(rules.MoveParameter(m_tree.DescribeItem(hItem, false), bUp)))
        return;
    // The copy goes after the sibling two up (or first), or after the next one
    // (or last), so the item and its neighbour change places.
    const HTREEITEM hOwner = m_tree.GetParentItem(hItem);
    HTREEITEM hAfter;
    if (bUp) {
        const HTREEITEM hPrev = m_tree.GetPrevSiblingItem(hItem);
        const HTREEITEM hPrev2 = hPrev ? m_tree.GetPrevSiblingItem(hPrev) : HTREEITEM();
        // With A, B, C and C moving up, the sibling two up is A and the copy lands between A and
        // B. For B there is none, so the copy goes first.
        hAfter = hPrev2 ? hPrev2 : TVI_FIRST;
    } else {
        const HTREEITEM hNext = m_tree.GetNextSiblingItem(hItem);
        hAfter = hNext ? hNext : TVI_LAST;
    }
    // The copy is made while the original still exists. Deleting the original ends the life of
    // hItem, so from there on hCopy is used.
    const HTREEITEM hCopy = m_tree.CopySubtree(hItem, hOwner, hAfter);
    m_tree.DeleteItem(hItem);
    m_tree.EnsureVisible(hCopy);
    m_tree.SelectItem(hCopy);
}

void CCatTreeCommands::Find(HTREEITEM hItem) {
    CCatalog& catalog = m_bar.GetCatalog();
    CString strName;
    // The kinds passed on are 0 for an action, 1 for a behaviour, 2 for a predicate, 3 for a
    // global, 4 for a parameter and 6 for a constant. Other items leave -1 and nothing is
    // searched.
    int nKind = -1;
    CFunction* pOwner = nullptr;
    if (m_tree.IsBehavior(hItem)) {
        strName = m_tree.GetItemText(hItem);
        nKind = 1;
    } else if (m_tree.IsAction(hItem) || m_tree.IsPredicate(hItem)) {
        if (const CFunction* p = m_tree.GetObjectOfItem(hItem))
            strName = p->GetName();
        nKind = m_tree.IsAction(hItem) ? 0 : 2;
    } else if (m_tree.IsParameter(hItem)) {
        if (const CParam* p = m_tree.GetParamOfItem(hItem))
            strName = p->GetName();
        // Two functions may have parameters of the same name, so the search also gets the owner;
        // for the other kinds it stays null.
        pOwner = m_tree.GetObjectOfItem(m_tree.GetParentItem(hItem));
        nKind = 4;
    } else if (m_tree.IsGlobal(hItem)) {
        if (const CGlobal* p = m_tree.GetGlobalOfItem(hItem))
            strName = p->GetName();
        nKind = 3;
    } else if (m_tree.IsConstant(hItem)) {
        if (const CConstant* p = m_tree.GetConstantOfItem(hItem))
            strName = p->GetName();
        nKind = 6;
    }
    // An item whose object was not found leaves the name empty and ends here without a search.
    if (nKind >= 0 && !strName.IsEmpty())
        GetBehaviorComposite(catalog).FindOccurrences(strName, nKind, pOwner, true, false);
}
