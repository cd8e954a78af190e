// The catalog tree's context menus as tables: the entries each item kind gets
// and the rules that grey them.
#include "ui/trees/CatalogTreeCommands.h"

namespace {

CCatMenuItem Item(UINT nId, const char* pText, bool bEnabled = true) {
    CCatMenuItem item;
    item.nId = nId;
    item.strText = pText;
    item.bEnabled = bEnabled;
    return item;
}

CCatMenuItem Separator() { return CCatMenuItem(); }

// The entries a folder's menu starts with, by the section it lies in.
void AddFolderHead(const CCatTreeCtrl& tree, HTREEITEM hFolder, const CCatMenuContext& context, bool bEnabled,
                   std::vector<CCatMenuItem>& menu) {
    if (tree.IsInActions(hFolder)) {
        menu.push_back(Item(kCatCmdInsertAction, "&Insert Action...", bEnabled));
    } else if (tree.IsInPredicates(hFolder)) {
        menu.push_back(Item(kCatCmdInsertPredicate, "&Insert Predicate...", bEnabled));
    } else if (tree.IsInBehaviors(hFolder)) {
        menu.push_back(Item(kCatCmdInsertBehavior, "&Insert Behavior...", bEnabled));
        menu.push_back(Item(kCatCmdImportBehaviors, "I&mport...", bEnabled));
        menu.push_back(Separator());
    } else if (tree.IsInGlobals(hFolder)) {
        menu.push_back(Item(kCatCmdInsertGlobal, "&Insert Global...", bEnabled));
    } else if (tree.IsInConstants(hFolder)) {
        menu.push_back(Item(kCatCmdInsertConstant, "&Insert Constant...", bEnabled));
    } else if (tree.IsInTypes(hFolder)) {
        const bool bClasses = bEnabled && context.bEnableClasses;
        menu.push_back(Item(kCatCmdInsertEnumType, "Insert &Enum Type...", bEnabled));
        menu.push_back(Item(kCatCmdInsertClass, "Insert &Class...", bClasses));
        menu.push_back(Separator());
        menu.push_back(Item(kCatCmdImportJavaClass, "Import &Java Class...", bClasses));
        menu.push_back(Item(kCatCmdImportClassSpec, "Import Class &Spec...", bClasses));
        menu.push_back(Separator());
    }
}

std::vector<CCatMenuItem> ParameterMenu(const CCatTreeCtrl& tree, HTREEITEM hItem, const CCatMenuContext& context) {
    const HTREEITEM hOwner = tree.GetParentItem(hItem);
    const bool bBehaviorOwner = tree.IsBehavior(hOwner);
    const bool bLocked = context.bDebugMode || tree.IsCore(hOwner);
    std::vector<CCatMenuItem> menu{
        Item(kCatCmdEditVariable, "&Edit..."),
        Item(kCatCmdDeleteVariable, "&Delete", !bLocked),
        Separator(),
        Item(kCatCmdMoveUp, "Move &Up", !bLocked && tree.GetPrevSiblingItem(hItem)),
        Item(kCatCmdMoveDown, "Move Dow&n", !bLocked && tree.GetNextSiblingItem(hItem)),
    };
    if (bBehaviorOwner) {
        CCatMenuItem breakpoint = Item(kCatCmdBreakpoint, "&Breakpoint");
        breakpoint.bChecked = context.hasBreakpoint && context.hasBreakpoint(hItem);
        menu.push_back(Separator());
        menu.push_back(breakpoint);
        menu.push_back(Separator());
        menu.push_back(Item(kCatCmdFindVariable, "&Find..."));
    }
    return menu;
}


// The section items' menus: what may be inserted or imported there.
std::vector<CCatMenuItem> SectionMenu(const CCatTreeCtrl& tree, HTREEITEM hItem, const CCatMenuContext& context) {
    const bool bDebug = context.bDebugMode;
    if (hItem == tree.m_hActions || hItem == tree.m_hPredicates)
        return {Item(kCatCmdImportModule, "Import &Module...", !bDebug), Item(kCatCmdNewModule, "&New Module", !bDebug)};
    if (hItem == tree.m_hBehaviors)
        return {Item(kCatCmdInsertBehavior, "&Insert Behavior...", !bDebug),
                Item(kCatCmdImportBehaviors, "I&mport...", !bDebug),
                Separator(),
                Item(kCatCmdNewFolder, "&New Folder", !bDebug),
                Separator(),
                Item(kCatCmdPackaging, "&Packaging...", !bDebug && context.nPackagingMode == 2)};
    if (hItem == tree.m_hGlobals)
        return {Item(kCatCmdInsertGlobal, "&Insert Global...", !bDebug), Item(kCatCmdNewFolder, "&New Folder", !bDebug)};
    if (hItem == tree.m_hConstants)
        return {Item(kCatCmdInsertConstant, "Insert Constant...", !bDebug),
                Separator(),
                Item(kCatCmdImportConstants, "Import Constants...", !bDebug),
                Separator(),
                Item(kCatCmdNewFolder, "&New Folder", !bDebug)};
    if (hItem == tree.m_hTypes) {
        const bool bClasses = !bDebug && context.bEnableClasses;
        return {Item(kCatCmdInsertEnumType, "Insert &Enum Type...", !bDebug),
                Item(kCatCmdInsertClass, "Insert &Class...", bClasses),
                Separator(),
                Item(kCatCmdImportJavaClass, "Import &Java Class", bClasses),
                Item(kCatCmdImportClassSpec, "Import Class &Spec...", bClasses),
                Separator(),
                Item(kCatCmdNewFolder, "&New Folder", !bDebug)};
    }
    return {};
}

std::vector<CCatMenuItem> ModuleMenu(const CCatTreeCtrl& tree, HTREEITEM hItem, const CCatMenuContext& context) {
    const bool bDebug = context.bDebugMode;
        const bool bSkeleton = hItem == tree.m_hCoreActions || hItem == tree.m_hProjectActions ||
                               hItem == tree.m_hCorePredicates || hItem == tree.m_hProjectPredicates;
        const bool bCore = hItem == tree.m_hCoreActions || hItem == tree.m_hCorePredicates;
        std::vector<CCatMenuItem> menu;
        // Inserting changes the module's file, which debugging keeps as it is.
        const bool bInsert = !bCore && !bDebug;
        if (!tree.IsInPredicates(hItem))
            menu.push_back(Item(kCatCmdInsertAction, "&Insert Action...", bInsert));
        if (!tree.IsInActions(hItem))
            menu.push_back(Item(kCatCmdInsertPredicate, "&Insert Predicate...", bInsert));
        menu.push_back(Item(kCatCmdNewFolder, "&New Folder", bInsert));
        menu.push_back(Separator());
        menu.push_back(Item(kCatCmdDeleteModule, "&Delete", !bDebug && !bSkeleton));
        menu.push_back(Item(kCatCmdRenameModule, "&Rename", !bDebug && !bSkeleton));
        return menu;
}

std::vector<CCatMenuItem> FolderMenu(const CCatTreeCtrl& tree, HTREEITEM hItem, const CCatMenuContext& context) {
    const bool bDebug = context.bDebugMode;
        const bool bEnabled = !bDebug && !tree.IsInCoreActions(hItem) && !tree.IsInCorePredicates(hItem) &&
                              !tree.IsInCoreClasses(hItem) && hItem != tree.m_hPolymorphic;
        std::vector<CCatMenuItem> menu;
        AddFolderHead(tree, hItem, context, bEnabled, menu);
        menu.push_back(Item(kCatCmdNewFolder, "&New Folder", bEnabled));
        menu.push_back(Separator());
        menu.push_back(Item(kCatCmdDeleteFolder, "&Delete", bEnabled));
        menu.push_back(Item(kCatCmdRenameFolder, "&Rename", bEnabled));
        return menu;
}

}  // namespace

std::vector<CCatMenuItem> CatalogMenuForItem(const CCatTreeCtrl& tree, HTREEITEM hItem, const CCatMenuContext& context) {
    const bool bDebug = context.bDebugMode;
    if (!tree.ItemExists(hItem))
        return {};
    if (tree.GetItemKind(hItem) == kCatSection)
        return SectionMenu(tree, hItem, context);
    if (tree.IsBehavior(hItem)) {
        CCatMenuItem edit;
        edit.strText = "&Edit";
        edit.submenu = {Item(kCatCmdEditDeclaration, "&Declaration"), Item(kCatCmdOnCanvas, "On &Canvas")};
        return {edit,
                Item(kCatCmdDeleteBehavior, "&Delete", !bDebug && !tree.IsMainBehavior(hItem)),
                Separator(),
                Item(kCatCmdDuplicate, "Duplicate", !bDebug),
                Separator(),
                Item(kCatCmdFindBehavior, "&Find...")};
    }
    if (tree.IsAction(hItem) || tree.IsPredicate(hItem))
        return {Item(kCatCmdEditFunction, "&Edit..."),
                Item(kCatCmdDeleteFunction, "&Delete", !bDebug && !tree.IsCore(hItem)),
                Separator(),
                Item(kCatCmdFindFunction, "&Find...")};
    if (tree.IsParameter(hItem))
        return ParameterMenu(tree, hItem, context);
    if (tree.IsGlobal(hItem)) {
        const bool bPoly = tree.IsPolymorphicGlobal(hItem);
        CCatMenuItem breakpoint = Item(kCatCmdBreakpoint, "&Breakpoint");
        breakpoint.bChecked = context.hasBreakpoint && context.hasBreakpoint(hItem);
        return {Item(kCatCmdEditVariable, "&Edit...", !bPoly),
                Item(kCatCmdDeleteVariable, "&Delete", !bDebug && !bPoly),
                Separator(),
                breakpoint,
                Separator(),
                Item(kCatCmdFindVariable, "&Find...")};
    }
    if (tree.IsConstant(hItem))
        return {Item(kCatCmdEditVariable, "&Edit..."),
                Item(kCatCmdDeleteVariable, "&Delete", !bDebug),
                Separator(),
                Item(kCatCmdFindVariable, "&Find...")};
    if (tree.IsEnumType(hItem))
        return {Item(kCatCmdEditType, "&Edit..."),
                Item(kCatCmdDeleteType, "&Delete", !bDebug && !tree.IsInCoreClasses(hItem))};
    if (tree.IsClass(hItem)) {
        const BOOL bFileReadOnly = tree.IsInCoreClasses(hItem) ? tree.IsBaseTpdReadOnly() : tree.IsProjectTpdReadOnly();
        return {Item(kCatCmdEditType, "&Edit..."),
                Item(kCatCmdDeleteType, "&Delete",
                     !bDebug && !tree.IsInCoreClasses(hItem) && context.bEnableClasses && !bFileReadOnly)};
    }
    if (tree.IsModule(hItem))
        return ModuleMenu(tree, hItem, context);
    if (tree.IsFolderItem(hItem))
        return FolderMenu(tree, hItem, context);
    return {};
}

std::vector<CCatMenuItem> CatalogMenuForSelection(bool bCanDelete) {
    return {Item(kCatCmdDeleteSelection, "Delete", bCanDelete)};
}
