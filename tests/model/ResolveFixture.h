/*
 * Builds a complete set of declarations in memory: a catalog, a type manager whose ids the
 * catalog's types carry, and a canvas with locals and parameters. The constructor registers the
 * types first, because the members, methods and locals made afterwards need their ids. Several
 * names are declared more than once with different types, so the type a lookup returns tells which
 * declaration it found. A test still has to make the catalog and types current with a context
 * scope, and the canvas with a scope of its own.
 */
#pragma once
// A small project for expression checking, published as the checking context for
// the life of the fixture:
//   types     Point (class 256): members x, y float, next Point; methods
//               Length() float, Scale(integer) Point, Scale(string) integer,
//               m(integer, string) integer, m(float, integer) float
//             Color (enum 257, integer values Red=0, Green=7)
//             Mood (enum 258, string values Happy="h")
//   actions   Move(integer), Go(), Take(out integer), Odd(a type nobody knows)
//   predicates P(integer, float) boolean, Near() boolean, Name() string
//   behaviours Wander(out integer), and a behaviour Near that the predicate hides
//   globals   speed float, count string, g integer; polymorphic global g2 vector,
//             and a polymorphic global "count" (boolean) that shadows the ordinary one
//   canvas    locals speed integer, pos vector, pt Point, s string, Point integer,
//             any1 any, col Color; parameter count integer (in), n integer (out)
//   constant  MAX integer 10
#include "model/canvas/Behavior.h"
#include "model/canvas/CanvasContext.h"
#include "model/decl/Catalog.h"
#include "model/decl/CheckingContext.h"
#include "model/decl/TypeManager.h"
#include "model/decl/UserType.h"
#include "model/decl/Variable.h"
#include "tests/model/TestParams.h"

#include <memory>

// A canvas reduced to two lists, with no network or behaviour behind it. Lookup goes straight to
// the lists, so a test can put any name on the canvas.
class CTestCanvas : public CCanvasContext {
public:
    CVariable* FindLocal(const CString& strName) const override { return m_locals.FindByName(strName); }
    CParam* FindParameter(const CString& strName) const override { return m_params.FindByName(strName); }
    // The pointers are borrowed from m_locals and come in its order; the caller must not delete
    // them.
    std::vector<CVariable*> GetLocals() const override {
        std::vector<CVariable*> v;
        for (const auto& p : m_locals)
            v.push_back(p.get());
        return v;
    }
    std::vector<CParam*> GetParameters() const override {
        std::vector<CParam*> v;
        for (const auto& p : m_params)
            v.push_back(p.get());
        return v;
    }

    // The list takes over the variable, and the pointer returned is for further set-up only.
    CVariable* AddLocal(const char* name, int type) {
        auto p = std::make_unique<CVariable>();
        p->SetName(name);
        p->SetType(type);
        return m_locals.Add(std::move(p));
    }
    // A direction of 0 makes an in parameter, 1 an out parameter.
    CParam* AddParam(const char* name, int type, int direction) {
        auto p = std::make_unique<CParam>();
        p->SetName(name);
        p->SetType(type);
        p->SetDirection(direction);
        return m_params.Add(std::move(p));
    }

    CVariables<CVariable> m_locals;
    CVariables<CParam> m_params;
};

class CResolveProject {
public:
    // The ids the type manager is expected to hand out after its built-in types. They hold only
    // while Point, Color and Mood are registered in this order and nothing is registered before
    // them; the tests compare result types with these constants.
    static constexpr int kPoint = 256;
    static constexpr int kColor = 257;
    static constexpr int kMood = 258;

    CResolveProject() {
        // The built-in types go in first, as the ids of the project's own types follow on from
        // them.
        m_types.AddBuiltInTypes();
        const int point = m_types.AddClassType("Point", "geo.Point", false);
        const int color = m_types.AddType("Color", false);
        const int mood = m_types.AddType("Mood", false);

        auto pPoint = std::make_unique<CClass>();
        pPoint->SetName("Point");
        pPoint->SetJavaName("geo.Point");
        // The id ties the catalog's declaration to the type manager's entry. Without it an
        // expression of type 256 could not be led back to this class.
        pPoint->m_nTypeId = point;
        AddMember(*pPoint, "x", kTypeFloat);
        AddMember(*pPoint, "y", kTypeFloat);
        // A member of the class's own type lets expressions such as pt.next give another Point.
        AddMember(*pPoint, "next", point);
        AddMethod(*pPoint, "Length", kTypeFloat, {});
        // The order of adding is the overload index: Scale(integer) is 0 and Scale(string) is 1.
        // Tests look the methods up by these numbers.
        AddMethod(*pPoint, "Scale", point, {{"by", kTypeInteger, 0}});
        AddMethod(*pPoint, "Scale", kTypeInteger, {{"name", kTypeString, 0}});
        // The two overloads of m take different types in both places, so a call can fit the first
        // argument of one by a cast and still be refused on the second.
        AddMethod(*pPoint, "m", kTypeInteger, {{"a", kTypeInteger, 0}, {"b", kTypeString, 0}});
        AddMethod(*pPoint, "m", kTypeFloat, {{"a", kTypeFloat, 0}, {"b", kTypeInteger, 0}});
        // The catalog owns the class from here on; the pointer is kept so that tests can look at
        // its usage marks.
        m_pPoint = static_cast<CClass*>(m_catalog.AddType(std::move(pPoint)));

        auto pColor = std::make_unique<CEnumType>();
        pColor->SetName("Color");
        pColor->m_nTypeId = color;
        pColor->m_bInteger = 1;
        // Names and values are parallel lists, so each name must be followed by its value. Values
        // are text even for an integer enumeration, and Green's is stored with its leading zeros.
        pColor->m_names.Add("Red");
        pColor->m_values.Add("0");
        pColor->m_names.Add("Green");
        pColor->m_values.Add("007");
        m_catalog.AddType(std::move(pColor));

        auto pMood = std::make_unique<CEnumType>();
        pMood->SetName("Mood");
        pMood->m_nTypeId = mood;
        pMood->m_bInteger = 0;
        pMood->m_names.Add("Happy");
        pMood->m_values.Add("h");
        m_catalog.AddType(std::move(pMood));

        CModule& project = m_catalog.GetModules().GetProject();
        project.AddAction(MakeDecl("Move", kTypeVoid, {{"to", kTypeInteger, 0}}));
        project.AddAction(MakeDecl("Go", kTypeVoid, {}));
        project.AddAction(MakeDecl("Take", kTypeVoid, {{"result", kTypeInteger, 1}}));
        // No type is registered under 999, so a message about this parameter has an empty type
        // name.
        project.AddAction(MakeDecl("Odd", kTypeVoid, {{"what", 999, 0}}));
        project.AddPredicate(MakeDecl("P", kTypeBoolean, {{"i", kTypeInteger, 0}, {"f", kTypeFloat, 0}}));
        // Near is declared again below as a behaviour; a lookup that tries the modules first
        // reports a predicate.
        project.AddPredicate(MakeDecl("Near", kTypeBoolean, {}));
        project.AddPredicate(MakeDecl("Name", kTypeString, {}));

        auto pWander = std::make_unique<CBehavior>();
        pWander->SetName("Wander");
        // The 1 makes steps an out parameter, so a call to Wander needs a variable there, not a
        // value.
        AddTestParams(pWander->GetParams(), {{"steps", kTypeInteger, 1}});
        m_catalog.GetBehaviorList().Add(std::move(pWander));
        auto pNear = std::make_unique<CBehavior>();
        pNear->SetName("Near");
        m_catalog.GetBehaviorList().Add(std::move(pNear));

        // The same name is an integer on the canvas, so float as a result means the global was
        // found.
        AddGlobal(m_catalog.GetGlobals(), "speed", kTypeFloat);
        AddGlobal(m_catalog.GetGlobals(), "count", kTypeString);
        AddGlobal(m_catalog.GetGlobals(), "g", kTypeInteger);
        AddGlobal(m_catalog.GetPolymorphicGlobals(), "g2", kTypeVector);
        // With the string global above and the integer parameter below, count has three types, one
        // for each place it can be found.
        AddGlobal(m_catalog.GetPolymorphicGlobals(), "count", kTypeBoolean);

        auto pMax = std::make_unique<CConstant>();
        pMax->SetName("MAX");
        pMax->SetType(kTypeInteger);
        pMax->SetInitialValue("10");
        m_catalog.GetConstants().Add(std::move(pMax));

        m_canvas.AddLocal("speed", kTypeInteger);
        m_canvas.AddLocal("pos", kTypeVector);
        m_canvas.AddLocal("pt", point);
        m_canvas.AddLocal("s", kTypeString);
        // Shares its name with the class, to test where a class reference wins over a local and
        // where it does not.
        m_canvas.AddLocal("Point", kTypeInteger);
        m_canvas.AddLocal("any1", kTypeAny);
        m_canvas.AddLocal("col", color);
        m_canvas.AddParam("count", kTypeInteger, 0);
        // An out parameter of the canvas is itself a variable, so it can be passed on to another
        // out parameter, as in Take(n).
        m_canvas.AddParam("n", kTypeInteger, 1);
    }

    CCatalog m_catalog;
    CTypeManager m_types;
    CTestCanvas m_canvas;
    // Borrowed from m_catalog and valid as long as that is.
    CClass* m_pPoint = nullptr;

private:
    using Param = TestParam;

    // Makes an action or a predicate alike: which one it becomes depends on the list the caller
    // adds it to. Each entry in the list is a name, a type id and a direction.
    static std::unique_ptr<CFunction> MakeDecl(const char* name, int returnType, std::initializer_list<Param> list) {
        auto decl = std::make_unique<CFunction>();
        decl->SetName(name);
        decl->SetReturnType(returnType);
        AddTestParams(decl->GetParams(), list);
        return decl;
    }
    // Adding a second method under the same name makes an overload rather than replacing the
    // first.
    static void AddMethod(CClass& cls, const char* name, int returnType, std::initializer_list<Param> list) {
        auto method = std::make_unique<CMethod>();
        method->SetName(name);
        method->SetReturnType(returnType);
        AddTestParams(method->GetParams(), list);
        cls.AddMethod(std::move(method));
    }
    static void AddMember(CClass& cls, const char* name, int type) {
        auto member = std::make_unique<CMemberVariable>();
        member->SetName(name);
        member->SetType(type);
        cls.GetMembers().Add(std::move(member));
    }
    // The caller's choice of list decides whether the global is an ordinary or a polymorphic one.
    static void AddGlobal(CVariables<CGlobal>& globals, const char* name, int type) {
        auto global = std::make_unique<CGlobal>();
        global->SetName(name);
        global->SetType(type);
        globals.Add(std::move(global));
    }
};
