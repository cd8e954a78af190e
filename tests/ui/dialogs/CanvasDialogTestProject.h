#pragma once
// A small project for the canvas-side dialog tests, published as the current one:
// predicates pred1(any, integer) and IsColor(Color), Distance(entity) giving a
// float, the action Walk(entity), the behaviour Patrol(target) with a canvas that
// has the local count (integer), globals of the kinds the binding form treats
// apart (integer x, float Speed, string name, array arr, table tab, class pt),
// a constant, the enumerated type Color and the class Point (members px and the
// static origin, methods Len and the static Make).
#include "tests/ui/dialogs/DialogTestSupport.h"

#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Module.h"

#include <memory>

class CCanvasDialogProject {
public:
    enum { kFloat = 0, kString = 1, kEntity = 2, kAny = 5, kInteger = 6, kBoolean = 7, kArray = 8, kTable = 9 };

    CCanvasDialogProject() : m_scope(&catalog, &types, nullptr) {
        types.AddBuiltInTypes();
        types.SetCatalog(&catalog);

        pColor = AddColorType(catalog, types);

        auto point = std::make_unique<CClass>();
        point->SetName("Point");
        point->SetJavaName("geo.Point");
        point->m_nTypeId = types.AddClassType("Point", "geo.Point", false);
        auto px = std::make_unique<CMemberVariable>();
        px->SetName("px");
        px->SetType(kInteger);
        point->GetMembers().Add(std::move(px));
        auto origin = std::make_unique<CMemberVariable>();
        origin->SetName("origin");
        origin->SetType(kFloat);
        origin->SetStatic(true);
        point->GetMembers().Add(std::move(origin));
        auto len = std::make_unique<CMethod>();
        len->SetName("Len");
        len->SetReturnType(kFloat);
        point->GetMethods().Add(std::move(len));
        auto make = std::make_unique<CMethod>();
        make->SetName("Make");
        make->SetReturnType(kFloat);
        make->m_bStatic = 1;
        point->GetMethods().Add(std::move(make));
        pPoint = static_cast<CClass*>(catalog.AddType(std::move(point)));

        CModule& project = catalog.GetModules().GetProject();
        pPred1 = AddDecl(project.GetPredicates(), "pred1", kBoolean, {{"a", kAny}, {"b", kInteger}});
        AddDecl(project.GetPredicates(), "IsColor", kBoolean, {{"c", pColor->m_nTypeId}});
        AddDecl(project.GetPredicates(), "Distance", kFloat, {{"to", kEntity}});
        pWalk = AddDecl(project.GetActions(), "Walk", -2, {{"to", kEntity}});

        auto patrol = std::make_unique<CBehavior>();
        patrol->SetName("Patrol");
        AddParam(*patrol, "target", kEntity);
        pNet = patrol->AddPolymorphism(std::make_unique<CNetwork>());
        auto count = std::make_unique<CVariable>();
        count->SetName("count");
        count->SetType(kInteger);
        pNet->m_locals.Add(std::move(count));
        pPatrol = patrol.get();
        catalog.GetBehaviorList().Add(std::move(patrol));

        AddGlobal("x", kInteger);
        AddGlobal("Speed", kFloat);
        AddGlobal("name", kString);
        AddGlobal("arr", kArray);
        AddGlobal("tab", kTable);
        AddGlobal("pt", pPoint->m_nTypeId);
        auto maxSpeed = std::make_unique<CConstant>();
        maxSpeed->SetName("MaxSpeed");
        maxSpeed->SetType(kFloat);
        catalog.GetConstants().Add(std::move(maxSpeed));
    }

    CTypeManager types;
    CCatalog catalog;
    CFunction* pPred1 = nullptr;
    CFunction* pWalk = nullptr;
    CBehavior* pPatrol = nullptr;
    CNetwork* pNet = nullptr;
    CEnumType* pColor = nullptr;
    CClass* pPoint = nullptr;

private:
    struct Param {
        const char* name;
        int type;
    };
    static void AddParam(CFunction& f, const char* name, int type) {
        auto p = std::make_unique<CParam>();
        p->SetName(name);
        p->SetType(type);
        f.GetParams().Add(std::move(p));
    }
    static CFunction* AddDecl(CFunctionComposite& list, const char* name, int returnType,
                              std::initializer_list<Param> params) {
        auto f = std::make_unique<CFunction>();
        f->SetName(name);
        f->SetReturnType(returnType);
        for (const Param& p : params)
            AddParam(*f, p.name, p.type);
        CFunction* pF = f.get();
        list.Add(std::move(f));
        return pF;
    }
    void AddGlobal(const char* name, int type) {
        auto g = std::make_unique<CGlobal>();
        g->SetName(name);
        g->SetType(type);
        catalog.GetGlobals().Add(std::move(g));
    }

    CCheckingContextScope m_scope;
};
