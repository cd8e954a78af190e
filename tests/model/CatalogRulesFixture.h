/*
 * Builds a small in-memory catalog before each test and supplies factories for the declarations
 * and item descriptions that the rule tests pass in. SetUp fills the type manager first, makes it
 * the current one, and then adds functions, behaviors, variables and types to the catalog, which
 * owns them; the raw pointers kept here only refer to them. Tests change the public fields of the
 * flags object to make a file read-only, and describe tree items with Item and Param, so no tree
 * control is needed.
 */
#pragma once
// A small catalog for the catalog operations, with the files' read-only flags
// under the test's control. Items are described by hand, as the tree would.
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "model/decl/CheckingContext.h"
#include "model/decl/Module.h"
#include "model/decl/TypeManager.h"
#include "model/decl/UserType.h"
#include "model/decl/Variable.h"
#include "model/project/CatItemRef.h"
#include "platform/BETreeCtrl.h"

#include <gtest/gtest.h>

#include <memory>

// Answers from plain fields that a test may assign at any time. The current behavior has no such
// field and is never read-only here.
struct CTestReadOnlyFlags : CReadOnlyFlagsSource {
    BOOL IsBaseDatReadOnly() const override { return baseDat; }
    BOOL IsProjectApdReadOnly() const override { return projectApd; }
    BOOL IsBaseTpdReadOnly() const override { return baseTpd; }
    BOOL IsProjectTpdReadOnly() const override { return projectTpd; }
    BOOL IsDqxReadOnly() const override { return dqx; }
    BOOL IsCurrentBehaviorReadOnly() const override { return FALSE; }
    BOOL baseDat = FALSE, projectApd = FALSE, baseTpd = FALSE, projectTpd = FALSE, dqx = FALSE;
};

// Core: Move, IsIdle. Project: Go, Near. Module Robot: Grab (one parameter
// "force : integer [in]"), Sense. Behaviours Main (parameter "target") and
// Patrol. A global, a constant, a project enum Color and a core class Point.
class CatalogRulesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        types.AddBuiltInTypes();
        // The current manager is set outside this object, so TearDown has to undo it.
        SetCurrentTypeManager(&types);
        CModuleComposite& modules = catalog.GetModules();
        modules.GetCore().AddAction(Function("Move", -2, true));
        modules.GetCore().AddPredicate(Function("IsIdle", 7, true));
        modules.GetProject().AddAction(Function("Go", -2));
        modules.GetProject().AddPredicate(Function("Near", 7));
        auto robot = std::make_unique<CModule>("Robot");
        robot->AddAction(Function("Grab", -2, false, "force"));
        robot->AddPredicate(Function("Sense", 7));
        // The pointer is taken before the move below, which leaves robot empty.
        pRobot = robot.get();
        modules.AddModule(std::move(robot));
        CBehaviorComposite& behaviors = GetBehaviorComposite(catalog);
        pMain = behaviors.AddBehavior(Behavior("Main", "target"));
        pPatrol = behaviors.AddBehavior(Behavior("Patrol", "area"));
        AddNamed<CGlobal>(catalog.GetGlobals(), "speed");
        AddNamed<CConstant>(catalog.GetConstants(), "MAX");
        auto color = std::make_unique<CEnumType>();
        color->SetName("Color");
        // The id comes from the type manager, so that the catalog's type and the manager's record
        // agree on it. Point below is tied to its record in the same way.
        color->m_nTypeId = types.AddType("Color", false);
        catalog.AddType(std::move(color));
        auto point = std::make_unique<CClass>();
        point->SetName("Point");
        point->SetJavaName("geo.Point");
        point->m_bCore = 1;
        point->m_nTypeId = types.AddClassType("Point", "geo.Point", true);
        catalog.AddType(std::move(point));
    }
    // The manager is a member of this fixture and dies with it, so the current pointer must not
    // outlive the test.
    void TearDown() override { SetCurrentTypeManager(nullptr); }

    // A null param gives a function without parameters. SetUp passes -2 as the return type of
    // actions and 7 for predicates.
    static std::unique_ptr<CFunction> Function(const char* name, int nReturn, bool bCore = false,
                                               const char* param = nullptr) {
        auto f = std::make_unique<CFunction>();
        f->SetName(name);
        f->SetReturnType(nReturn);
        f->SetCore(bCore);
        if (param)
            AddParam(*f, param);
        return f;
    }
    static std::unique_ptr<CBehavior> Behavior(const char* name, const char* param) {
        auto b = std::make_unique<CBehavior>();
        b->SetName(name);
        b->SetReturnType(-2);
        AddParam(*b, param);
        return b;
    }
    static void AddParam(CFunction& f, const char* name) {
        auto p = std::make_unique<CParam>();
        p->SetName(name);
        p->SetType(6);
        f.GetParams().Add(std::move(p));
    }
    template <class T>
    static void AddNamed(CVariables<T>& list, const char* name) {
        auto v = std::make_unique<T>();
        v->SetName(name);
        v->SetType(6);
        list.Add(std::move(v));
    }

    // An item as the tree would describe it.
    static CCatItemRef Item(ECatItemKind kind, const CString& text, ECatSection section, const char* module = "") {
        // The module flags are derived from the module text: "Core" sets the first, "Project" the
        // second, and "Robot" or an empty text neither. Flags such as bInCoreClasses are left for
        // the caller to set.
        CCatItemRef item;
        item.kind = kind;
        item.strText = text;
        item.section = section;
        item.strModule = module;
        item.nDepth = 3;
        item.bInCoreModule = CString(module) == "Core";
        item.bInProjectModule = CString(module) == "Project";
        return item;
    }
    // A parameter is found through its owner, so the owner's kind and name are added to what Item
    // fills in.
    static CCatItemRef Param(const CString& text, ECatItemKind ownerKind, const CString& owner,
                             ECatSection section, const char* module = "") {
        CCatItemRef item = Item(kCatParameter, text, section, module);
        item.ownerKind = ownerKind;
        item.strOwner = owner;
        return item;
    }
    // Reads the first parameter, so the function must have at least one.
    CString ParamText(CFunction& f) const { return f.GetParams().GetAt(0)->GetDisplayText(); }

    // Members are destroyed in reverse order, so the catalog goes before the type manager its
    // types were registered with.
    CTypeManager types;
    CCatalog catalog;
    CTestReadOnlyFlags flags;
    CModule* pRobot = nullptr;
    CBehavior* pMain = nullptr;
    CBehavior* pPatrol = nullptr;
};
