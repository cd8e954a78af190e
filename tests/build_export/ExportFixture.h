/*
 * Gives each test a project bar with a new project in a temporary folder, plus helpers that fill
 * it. Modules, functions and behaviours go into two places that have to agree: the catalog, which
 * owns them, and the catalog tree, where the helper inserts a matching item. Constants, globals
 * and enums are put into the catalog only. Pointers handed out by the helpers must not be used
 * once TearDown has destroyed the bar.
 */
#pragma once
// A small project on a project bar, for the export and code generator tests:
// no core declarations (the program folder has no base.dat), so every line of
// the output comes from what the test adds.
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "model/project/CatalogTree.h"
#include "model/canvas/Condition.h"
#include "model/canvas/Connector.h"
#include "model/decl/Module.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/project/ProjectBar.h"
#include "model/decl/TypeManager.h"
#include "model/decl/UserType.h"
#include "platform/MessageBox.h"
#include "tests/build_export/TempDirFixture.h"
#include "tests/model/TestParams.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>

class ExportFixture : public TempDirFixture {
protected:
    using Param = TestParam;

    void SetUp() override {
        CreateTempDir("export");
        // Created before the bar, which is given this path, and left empty.
        std::filesystem::create_directories(m_dir + "/program");
        m_pBar = std::make_unique<CProjectBar>(CString(m_dir + "/program"));
        m_pBar->NewProject();
        // Drops whatever was recorded while the project was set up, so a test sees only the boxes
        // it causes itself.
        m_boxes.Clear();
    }
    void TearDown() override {
        // The bar goes first, while its program folder still exists; the recorder, a member
        // declared before it, is still alive as well.
        m_pBar.reset();
        RemoveTempDir();
    }

    CCatalog& Catalog() { return m_pBar->GetCatalog(); }
    CCatTreeCtrl& Tree() { return m_pBar->GetCatalogTree(); }

    // Shared by AddAction, which passes kTypeVoid, and AddPredicate. The declaration belongs to
    // the caller until a module takes it over.
    static std::unique_ptr<CFunction> MakeDeclaration(const char* name, int id, int returnType,
                                                      std::initializer_list<Param> params,
                                                      const char* description) {
        auto decl = std::make_unique<CFunction>();
        decl->SetName(name);
        decl->SetId(id);
        decl->SetReturnType(returnType);
        decl->SetDescription(description);
        AddTestParams(decl->GetParams(), params);
        return decl;
    }
    // Into the module (Project when null) and under hParent in the catalog tree
    // (the module's item when null).
    CFunction* AddAction(const char* name, int id, std::initializer_list<Param> params = {},
                         const char* description = "", CModule* pModule = nullptr, HTREEITEM hParent = nullptr) {
        CModule& module = pModule ? *pModule : Catalog().GetModules().GetProject();
        CFunction* p = module.AddAction(MakeDeclaration(name, id, kTypeVoid, params, description));
        // Runs after the module has taken the declaration, so the tree item is made from the
        // stored object. Without hParent the module's item is looked up by name under the actions,
        // so the module needs its tree items first; AddModule inserts them.
        Tree().InsertFunctionItem(hParent ? hParent : ModuleItem(Tree().m_hActions, module.GetName()), *p);
        return p;
    }
    CFunction* AddPredicate(const char* name, int id, int returnType, std::initializer_list<Param> params = {},
                            const char* description = "", CModule* pModule = nullptr) {
        CModule& module = pModule ? *pModule : Catalog().GetModules().GetProject();
        CFunction* p = module.AddPredicate(MakeDeclaration(name, id, returnType, params, description));
        // There is no hParent here: a predicate is placed directly below its module's item.
        Tree().InsertFunctionItem(ModuleItem(Tree().m_hPredicates, module.GetName()), *p);
        return p;
    }
    CModule* AddModule(const char* name) {
        CModule* p = Catalog().GetModules().AddModule(std::make_unique<CModule>(CString(name)));
        // AddAction and AddPredicate find these items again by the module's name, so the text must
        // be the same as the name given to the catalog.
        Tree().InsertModuleItems(name);
        return p;
    }
    // Compares the text of the direct children only and returns the first match; items inside
    // folders are not searched. Gives null when no child has the name.
    HTREEITEM ModuleItem(HTREEITEM hSection, const CString& name) {
        for (HTREEITEM h = Tree().GetChildItem(hSection); h; h = Tree().GetNextSiblingItem(h))
            if (Tree().GetItemText(h) == name)
                return h;
        return nullptr;
    }
    HTREEITEM AddFolder(HTREEITEM hParent, const char* name) {
        const HTREEITEM h = Tree().InsertItem(name, kCatFolderClosed, kCatFolderClosed, hParent);
        // A folder takes over its parent's item data, so a folder within a folder carries the same
        // value as the item the chain started from.
        Tree().SetItemData(h, Tree().GetItemData(hParent));
        return h;
    }
    CConstant* AddConstant(const char* name, int type, const char* value, const char* description = "") {
        auto constant = std::make_unique<CConstant>();
        constant->SetName(name);
        constant->SetType(type);
        constant->SetInitialValue(value);
        constant->SetDescription(description);
        return Catalog().GetConstants().Add(std::move(constant));
    }
    CGlobal* AddGlobal(const char* name, int type, const char* value) {
        auto global = std::make_unique<CGlobal>();
        global->SetName(name);
        global->SetType(type);
        global->SetInitialValue(value);
        return Catalog().GetGlobals().Add(std::move(global));
    }
    // Each pair is a name and its value, both as text. They are added to two parallel arrays in
    // step, so the entry at index i of one belongs to index i of the other.
    CEnumType* AddEnum(const char* name, bool bInteger, std::initializer_list<std::pair<const char*, const char*>> values) {
        auto type = std::make_unique<CEnumType>();
        type->SetName(name);
        // The type manager hands out the id, which is stored before the enum moves into the
        // catalog.
        type->m_nTypeId = m_pBar->GetTypeManager().AddType(name, false);
        type->m_bInteger = bInteger ? 1 : 0;
        for (const auto& [n, v] : values) {
            type->m_names.Add(n);
            type->m_values.Add(v);
        }
        return static_cast<CEnumType*>(Catalog().AddType(std::move(type)));
    }
    CBehavior* AddBehavior(const char* name, HTREEITEM hParent = nullptr) {
        auto behavior = std::make_unique<CBehavior>();
        behavior->SetName(name);
        behavior->SetFileTitle(name);
        CBehavior* p = GetBehaviorComposite(Catalog()).AddBehavior(std::move(behavior));
        // Behaviours are not sorted by module: without hParent the item goes straight under the
        // behaviours' root.
        Tree().InsertFunctionItem(hParent ? hParent : Tree().m_hBehaviors, *p);
        return p;
    }
    CBehavior* Main() { return GetBehaviorComposite(Catalog()).FindBehavior("Main"); }

    CMessageBoxRecorder m_boxes;
    std::unique_ptr<CProjectBar> m_pBar;
};
