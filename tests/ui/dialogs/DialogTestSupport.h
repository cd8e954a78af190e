/*
 * Gives widget tests one process-wide QApplication, created on first use, and a catalog and type
 * manager filled by a single constructor. Ownership of each declaration moves into the catalog,
 * while the raw pointers kept beside it let a test reach an object without a lookup. A test calls
 * DialogApp before it builds its first widget and keeps the project alive for as long as a dialog
 * uses it.
 */
#pragma once
// What the dialog tests share: one QApplication on the offscreen platform, and a
// small project published as the current one: an action, a predicate, a
// behaviour with a parameter and a local, a global, a constant, an enumerated
// type and a class.
#include "model/canvas/Behavior.h"
#include "model/decl/Catalog.h"
#include "model/decl/CheckingContext.h"
#include "model/canvas/Network.h"
#include "model/decl/TypeManager.h"
#include "model/decl/UserType.h"
#include "platform/MessageBox.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

inline QApplication& DialogApp() {
    // QApplication takes argc by reference and keeps using argv, so both must live as long as it
    // does; hence the statics.
    static int argc = 1;
    static char name[] = "ui_dialogs_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own statics go first at exit.
    static QApplication* pApp = new QApplication(argc, argv);
    return *pApp;
}

// The enumerated type Color: Red = 1, Green = 2.
inline CEnumType* AddColorType(CCatalog& catalog, CTypeManager& types) {
    auto color = std::make_unique<CEnumType>();
    color->SetName("Color");
    color->m_nTypeId = types.AddType("Color", false);
    // The two lists run in parallel: index 0 is Red with "1", index 1 is Green with "2". A name
    // and its value must be added together. Values are text even though they hold integers.
    color->m_names.Add("Red");
    color->m_values.Add("1");
    color->m_names.Add("Green");
    color->m_values.Add("2");
    return static_cast<CEnumType*>(catalog.AddType(std::move(color)));
}

class CDialogProject {
public:
    CDialogProject() : m_scope(&catalog, &types, nullptr) {
        types.AddBuiltInTypes();
        types.SetCatalog(&catalog);

        auto move = std::make_unique<CFunction>();
        move->SetName("Move");
        // The raw pointer is taken before the move, which leaves the unique_ptr empty.
        pMove = move.get();
        catalog.GetModules().GetCore().GetActions().Add(std::move(move));
        auto near = std::make_unique<CFunction>();
        near->SetName("IsNear");
        near->SetReturnType(kTypeBoolean);
        pIsNear = near.get();
        catalog.GetModules().GetProject().GetPredicates().Add(std::move(near));

        auto patrol = std::make_unique<CBehavior>();
        patrol->SetName("Patrol");
        auto target = std::make_unique<CParam>();
        target->SetName("target");
        patrol->GetParams().Add(std::move(target));
        CNetwork* pNet = patrol->AddPolymorphism(std::make_unique<CNetwork>());
        auto count = std::make_unique<CVariable>();
        count->SetName("count");
        pNet->m_locals.Add(std::move(count));
        pPatrol = patrol.get();
        catalog.GetBehaviorList().Add(std::move(patrol));

        auto speed = std::make_unique<CGlobal>();
        speed->SetName("Speed");
        catalog.GetGlobals().Add(std::move(speed));
        auto maxSpeed = std::make_unique<CConstant>();
        maxSpeed->SetName("MaxSpeed");
        catalog.GetConstants().Add(std::move(maxSpeed));

        pColor = AddColorType(catalog, types);

        auto point = std::make_unique<CClass>();
        point->SetName("Point");
        point->SetJavaName("geo.Point");
        point->m_nTypeId = types.AddClassType("Point", "geo.Point", false);
        pPoint = static_cast<CClass*>(catalog.AddType(std::move(point)));
    }

    CTypeManager types;
    CCatalog catalog;
    CFunction* pMove = nullptr;
    CFunction* pIsNear = nullptr;
    CBehavior* pPatrol = nullptr;
    CEnumType* pColor = nullptr;
    CClass* pPoint = nullptr;

private:
    // Declared last because it takes the addresses of catalog and types: it is built after them
    // and destroyed before them.
    CCheckingContextScope m_scope;
};
