#pragma once
// The catalog tree's commands without a display: which context menu an item
// gets and which entries are greyed, and what each command does to the catalog,
// the tree and the modified flags. Questions and refusals go through the
// message-box hook; the declaration, variable and type dialogs and the frame's
// canvas are reached through the two interfaces below, which the main frame
// implements and tests fake.
#include "model/project/CatalogCanvasDrop.h"
#include "model/project/CatalogImport.h"
#include "model/project/CatalogNames.h"
#include "model/project/CatalogTree.h"
#include "platform/String.h"

#include <functional>
#include <vector>

class CBehavior;
class CBehaviorComposite;
class CClass;
class CConstant;
class CEnumType;
class CFunction;
class CGlobal;
class CNetwork;
class CParam;
class CProjectBar;
class CUserType;
class CVariable;

// Command ids of the catalog tree's menus (and of the frame's New commands).
enum ECatCommand : UINT {
    kCatCmdDeleteSelection = 1,
    kCatCmdInsertAction = 32836,
    kCatCmdInsertBehavior = 32837,
    kCatCmdInsertPredicate = 32838,
    kCatCmdEditFunction = 32839,
    kCatCmdDeleteFunction = 32840,
    kCatCmdFindFunction = 32841,
    kCatCmdEditVariable = 32843,
    kCatCmdDeleteVariable = 32844,
    kCatCmdInsertGlobal = 32845,
    kCatCmdMoveUp = 32848,
    kCatCmdMoveDown = 32849,
    kCatCmdFindVariable = 32853,
    kCatCmdEditDeclaration = 32855,
    kCatCmdOnCanvas = 32856,
    kCatCmdDeleteBehavior = 32857,
    kCatCmdFindBehavior = 32858,
    kCatCmdNewFolder = 32890,
    kCatCmdDeleteFolder = 32891,
    kCatCmdRenameFolder = 32892,
    kCatCmdImportBehaviors = 32920,
    kCatCmdInsertConstant = 32927,
    kCatCmdBreakpoint = 32940,
    kCatCmdDuplicate = 32943,
    kCatCmdPackaging = 32958,
    kCatCmdNewModule = 32968,
    kCatCmdImportModule = 32969,
    kCatCmdDeleteModule = 32970,
    kCatCmdRenameModule = 32971,
    kCatCmdInsertEnumType = 32979,
    kCatCmdEditType = 32980,
    kCatCmdDeleteType = 32981,
    kCatCmdInsertClass = 32982,
    kCatCmdImportClassSpec = 32983,
    kCatCmdImportJavaClass = 32984,
    kCatCmdImportConstants = 32986,
};

// One menu entry; an entry with id 0 and no submenu is a separator.
struct CCatMenuItem {
    UINT nId = 0;
    CString strText;
    bool bEnabled = true;
    bool bChecked = false;
    std::vector<CCatMenuItem> submenu;   // "&Edit" of the behaviour menu

    bool IsSeparator() const { return nId == 0 && submenu.empty(); }
};

// What the menus depend on besides the tree.
struct CCatMenuContext {
    bool bDebugMode = false;
    bool bEnableClasses = false;
    int nPackagingMode = 0;                        // 2: user-specified packages
    std::function<bool(HTREEITEM)> hasBreakpoint;  // parameters and globals
    std::function<bool()> canDeleteSelection;      // the multi-selection menu
};

// The menu of one item (empty for the root and unknown kinds), its entries'
// texts and states from the command table. The caller uses
// CatalogMenuForSelection when two or more visible items are marked.
std::vector<CCatMenuItem> CatalogMenuForItem(const CCatTreeCtrl& tree, HTREEITEM hItem, const CCatMenuContext& context);
std::vector<CCatMenuItem> CatalogMenuForSelection(const CCatTreeCtrl& tree, HTREEITEM hItem,
                                                  const CCatMenuContext& context);
// The same "Delete" menu for the descriptor and locals trees, which decide
// themselves whether their selection may go.
std::vector<CCatMenuItem> CatalogMenuForSelection(bool bCanDelete);

// How a variable dialog is opened.
enum class ECatVariableMode { global, constant, parameter, local };

// The dialogs the commands open. Each returns true on OK (for the edit forms:
// on OK with a change) and leaves the object untouched on Cancel.
class CCatalogDialogs {
public:
    virtual ~CCatalogDialogs() = default;
    // nMode: 0 new action, 1 new predicate, 2 new behaviour, 3 edit. bExpand is
    // set when the dialog asks for the item to be opened. bReadOnly: shown, not
    // changed (while debugging; the dialog itself also protects core functions).
    virtual bool EditDeclaration(CFunction& function, int nMode, CCatalog& catalog, bool bReadOnly,
                                 bool& bExpand) = 0;
    // pOwner: the parameter's function (parameter mode) or the current
    // behaviour (local mode).
    virtual bool EditVariable(CVariable& variable, ECatVariableMode mode, CFunction* pOwner, bool bReadOnly) = 0;
    virtual bool EditEnumType(CEnumType& type, bool bReadOnly) = 0;
    virtual bool AskClassName(CString& strName, CString& strJavaName) = 0;
    virtual bool EditClass(CClass& cls, bool bReadOnly) = 0;
    // An open-file dialog; the chosen paths (none on Cancel).
    virtual std::vector<CString> ChooseFiles(const CString& strTitle, const CString& strExtension, bool bMultiple) = 0;
    // The packaging dialog on the project bar's working list; true on OK.
    virtual bool EditPackaging() { return false; }
};

// What the commands ask of the main frame.
class CCatalogFrame {
public:
    virtual ~CCatalogFrame() = default;
    virtual CBehavior* GetCurrentBehavior() = 0;
    virtual void SetCurrentBehavior(CBehavior* pBehavior) = 0;
    virtual void AddBehaviorToCombo(const CString& strName) { (void)strName; }
    virtual void RemoveBehaviorFromCombo(const CString& strName) { (void)strName; }
    virtual void RedrawCanvas() {}
    virtual void FocusTree() {}
    // The behaviour list, for searches of a local's uses.
    virtual CBehaviorComposite* GetBehaviorList() { return nullptr; }
    virtual bool HasBreakpoint(const CVariable& variable) { (void)variable; return false; }
    virtual void ToggleBreakpoint(CVariable& variable) { (void)variable; }
    virtual void RefreshLocals() {}
    // The class imports of the Types menus (Java class or class specification)
    // below the target item.
    virtual void ImportClass(bool bJava, HTREEITEM hTarget) { (void)bJava; (void)hTarget; }
    // A load error was shown: the main window closes (queued).
    virtual void RequestClose() {}
};

// The catalog tree's commands on the open project.
class CCatTreeCommands {
public:
    CCatTreeCommands(CProjectBar& bar, CCatalogDialogs& dialogs, CCatalogFrame& frame);

    CCatTreeCtrl& Tree() const { return m_tree; }
    CCatMenuContext MenuContext() const;
    // The menu a right click on hItem shows (after the caret rule of the tree).
    std::vector<CCatMenuItem> MenuFor(HTREEITEM hItem) const;
    // Carries out a menu command (a row of CatalogTreeCommandTable.h) on the
    // clicked item; the tree gets the focus back.
    void Run(UINT nId, HTREEITEM hItem);
    // A double click on an item's icon or label; false when the tree's own
    // handling (expand or collapse) should run.
    bool OnDoubleClick(HTREEITEM hItem);

    // Section commands.
    void NewModule(HTREEITEM hSection);
    void ImportModule(HTREEITEM hParent);
    void InsertAction(HTREEITEM hTarget);
    void InsertPredicate(HTREEITEM hTarget);
    void InsertBehavior(HTREEITEM hTarget);
    void ImportBehaviors(HTREEITEM hTarget);
    bool ImportBehaviorFile(HTREEITEM hTarget, const CString& strPath);
    // Shows a new behaviour in the folder and, unless told otherwise, makes it current.
    void AddBehaviorItem(HTREEITEM hFolder, CBehavior& behavior, bool bMakeCurrent = true);
    void InsertGlobal(HTREEITEM hTarget);
    void InsertConstant(HTREEITEM hTarget);
    void ImportConstants(HTREEITEM hTarget);
    void InsertEnumType(HTREEITEM hTarget);
    void InsertClass(HTREEITEM hTarget);
    void Packaging();

    // Item commands.
    void EditFunction(HTREEITEM hItem);
    void EditBehaviorDeclaration(HTREEITEM hItem);
    void EditParameter(HTREEITEM hItem);
    void EditGlobal(HTREEITEM hItem);
    void EditConstant(HTREEITEM hItem);
    void EditEnumType(HTREEITEM hItem);
    void EditClass(HTREEITEM hItem);
    void Duplicate(HTREEITEM hItem);
    void MoveParameter(HTREEITEM hItem, bool bUp);
    void Find(HTREEITEM hItem);
    // Edit on a parameter, global or constant; on an enumerated type or class.
    void EditVariable(HTREEITEM hItem);
    void EditType(HTREEITEM hItem);
    // The behaviour of the item becomes the one shown.
    void ShowOnCanvas(HTREEITEM hItem);
    // A behaviour parameter's or global's breakpoint goes or comes.
    void ToggleBreakpoint(HTREEITEM hItem);
    // The Java class or class-specification import below the item.
    void ImportClass(HTREEITEM hTarget, bool bJava);
    // A new behaviour from the canvas's selection (the contents of a sub-behaviour
    // frame), named "Sub" + the owner's name; the source canvas stays as it is.
    // Returns the new behaviour, null when refused.
    CBehavior* ExtractBehavior(CNetwork& canvas, int nExecMode);

    // Deleting (CatalogTreeDelete.cpp).
    void DeleteCatalogItem(HTREEITEM hItem, bool bInteractive);
    bool CanDeleteFolder(HTREEITEM hFolder) const;
    void DeleteFolder(HTREEITEM hFolder);
    void DeleteModule(HTREEITEM hModule);
    bool CanDeleteSelection() const;
    void DeleteSelection();

    // Folders and renaming (CatalogTreeCommandsFolders.cpp).
    HTREEITEM InsertFolder(HTREEITEM hParent, const CString& strName);
    void NewFolder(HTREEITEM hParent);
    void RenameFolder(HTREEITEM hFolder);
    void RenameModule(HTREEITEM hModule);
    // Only folders and modules have editable labels.
    bool CanEditLabel(HTREEITEM hItem) const;
    // A folder shows itself open while expanded, closed while collapsed or empty.
    void OnItemExpanded(HTREEITEM hItem, bool bExpanded);
    void UpdateFolderImage(HTREEITEM hFolder);
    // The end of a label edit: true when the new text is taken. pText null:
    // the edit was cancelled.
    bool EndLabelEdit(HTREEITEM hItem, const CString* pText);

    // Drag and drop (CatalogTreeDrag.cpp). The view starts a drag with
    // BeginDrag on the press item, asks UpdateDragTarget (tree) or
    // AcceptCanvasDrop (canvas) on each move, and at the release either runs
    // the CanvasDropFor result on the canvas or calls MoveDraggedItems; EndDrag
    // in every case.
    bool CanBeginDrag(HTREEITEM hItem) const;
    bool BeginDrag(HTREEITEM hItem);
    void EndDrag();
    // The target an item under the pointer stands for (a folder or module for
    // the items inside it).
    HTREEITEM AdjustTarget(HTREEITEM hHit) const;
    // Whether the dragged item may move to hTarget's section at all.
    bool IsTreeTarget(HTREEITEM hTarget) const;
    // Canvas mode: one dragged non-folder item over the canvas, outside the
    // panel holding the tree, with a writable current behaviour.
    bool IsCanvasMode(bool bOverCanvas, bool bOutsideTreeWindow) const;
    // Tree feedback: marks the new target (drop highlight for one item, marks
    // for several) or removes them; true when accepted.
    bool UpdateDragTarget(HTREEITEM hHit);
    using CCanvasState = CCatCanvasState;
    bool AcceptCanvasDrop(const CCanvasState& canvas) const;
    // What a drop on the canvas does; the point is the release point in the
    // canvas view's coordinates.
    using ECanvasDrop = ECatCanvasDrop;
    using CCanvasDrop = CCatCanvasDrop;
    CCanvasDrop CanvasDropFor(const CCanvasState& canvas, CPoint point, bool bCtrl) const;
    // The tree move onto hHit (adjusted); false when refused or nothing moved.
    bool MoveDraggedItems(HTREEITEM hHit);

private:
    void Refuse(const CString& strText, UINT nType = 0) const;
    // The variable a Breakpoint entry on the item stands for (parameter or global).
    CVariable* BreakpointVariableOf(HTREEITEM hItem) const;
    bool DebugRefused() const;
    HTREEITEM InsertFunction(HTREEITEM hTarget, bool bPredicate);
    void SelectNew(HTREEITEM hItem, bool bExpand);
    void CollectDeletions(HTREEITEM hStart, std::vector<HTREEITEM>& items) const;
    void LeaveBehavior(const CString& strName);
    void DeleteModuleItems(const CString& strName);
    std::vector<HTREEITEM> SelectedForDeletion(const std::vector<HTREEITEM>& selected);
    // The frame and the tree follow what a catalog operation changed.
    void ShowChange(const CCatChange& change);
    CCatalogNames Names() const;
    CCatalogImport Import() const;
    // Shows a refusal; true when the change does not go (refused or nothing to do).
    bool RefusedBy(const CCatChange& change) const;
    bool EndFolderEdit(HTREEITEM hFolder, const CString& strText);
    bool EndModuleEdit(const CString& strText);
    // The drop target loses its highlight: no drop highlight for one dragged
    // item, the marks back on the dragged items for several.
    void RemoveDragHighlight();
    // The dragged items' subtrees go to the end of hTarget's children; the moved
    // items, marked.
    std::vector<HTREEITEM> MoveItemsInTree(const std::vector<HTREEITEM>& items, HTREEITEM hTarget);
    CString ModuleNameOf(HTREEITEM hItem) const;
    // User types: the file that holds them (Base.tpd for the core's, else the
    // project's TPD) refuses a new one while read-only; pszWhat names the kind.
    bool TypeFileRefuses(bool bCore, const char* pszWhat) const;
    void MarkTypesModified(bool bCore);
    // The new type's item under hTarget, selected, the type labels renewed.
    void AddTypeItem(const CUserType& added, int nImage, HTREEITEM hTarget, bool bCore);

    CProjectBar& m_bar;
    CCatTreeCtrl& m_tree;
    CCatalogDialogs& m_dialogs;
    CCatalogFrame& m_frame;
};
