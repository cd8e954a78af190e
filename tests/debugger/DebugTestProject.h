/*
 * Builds a complete catalog in its constructor and keeps raw pointers to the pieces that tests
 * work on. Each piece is made as a unique_ptr, filled in, then moved into its container, and the
 * pointer kept is the one the add call returns. Canvases thus belong to their behaviour, and
 * behaviours and globals to the catalog. The pointers hold as long as the fixture does and must
 * not be deleted.
 */
#pragma once
// A small project for the debugger tests: behaviour "Patrol" with one canvas
// (indices "Guard"), rectangles 0-2 and condition 0, a parameter "steps", a
// local "count"; a behaviour "Idle" with an empty canvas; globals "speed" and
// "alarm". The catalog is the current one while the fixture lives.
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "model/decl/CheckingContext.h"
#include "model/canvas/Condition.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/decl/Variable.h"

#include <memory>

struct DebugTestProject {
    DebugTestProject() : scope(&catalog, nullptr, nullptr) {
        auto pPatrol = std::make_unique<CBehavior>();
        pPatrol->SetName("Patrol");
        auto pSteps = std::make_unique<CParam>();
        pSteps->SetName("steps");
        pSteps->SetType(6);
        pPatrol->GetParams().Add(std::move(pSteps));
        auto pCanvas = std::make_unique<CNetwork>();
        CStringArray indices;
        indices.Add("Guard");
        pCanvas->SetIndices(indices);
        pPatrolCanvas = pPatrol->AddPolymorphism(std::move(pCanvas));
        for (int i = 0; i < 3; ++i)
            nodes[i] = static_cast<CNode*>(pPatrolCanvas->AddElement(std::make_unique<CNode>()));
        condition = static_cast<CCondition*>(pPatrolCanvas->AddElement(std::make_unique<CCondition>()));
        auto pCount = std::make_unique<CVariable>();
        pCount->SetName("count");
        pCount->SetType(6);
        // The local is added to the canvas, while the parameter above belongs to the whole
        // behaviour.
        local = pPatrolCanvas->m_locals.Add(std::move(pCount));
        patrol = GetBehaviorComposite(catalog).AddBehavior(std::move(pPatrol));

        auto pIdle = std::make_unique<CBehavior>();
        pIdle->SetName("Idle");
        pIdleCanvas = pIdle->AddPolymorphism(std::make_unique<CNetwork>());
        GetBehaviorComposite(catalog).AddBehavior(std::move(pIdle));

        for (const char* pszName : {"speed", "alarm"}) {
            auto pGlobal = std::make_unique<CGlobal>();
            pGlobal->SetName(pszName);
            pGlobal->SetType(0);
            catalog.GetGlobals().Add(std::move(pGlobal));
        }
        // The loop keeps no pointers, so this global is looked up by name afterwards.
        speed = catalog.GetGlobals().FindByName("speed");
    }

    CParam* steps() const { return patrol->GetParams().GetAt(0); }

    CCatalog catalog;
    // Must stay below catalog: members are built in declaration order and destroyed in reverse, so
    // the scope ends before the catalog whose address it was given.
    CCheckingContextScope scope;
    CBehavior* patrol = nullptr;
    CNetwork* pPatrolCanvas = nullptr;
    CNetwork* pIdleCanvas = nullptr;
    CNode* nodes[3] = {};
    CCondition* condition = nullptr;
    CVariable* local = nullptr;
    CGlobal* speed = nullptr;
};
