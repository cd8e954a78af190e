#include "model/decl/ClassUseNames.h"

#include "ResolveFixture.h"
#include "model/decl/ExprCheck.h"
#include "model/decl/FunctionNameCache.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Whether parsing the text marked the class or any of its members or methods.
bool ParseMarksPoint(CResolveProject& project, const CString& text) {
    CCatalog& catalog = project.m_catalog;
    catalog.ClearClassUsage(false);
    ParseExpression(text, CCheckingContext::ForCatalog(catalog, &project.m_canvas));
    bool marked = project.m_pPoint->m_bUsed;
    for (const auto& pMember : project.m_pPoint->GetMembers())
        marked = marked || pMember->IsUsed();
    for (const auto& pMethod : project.m_pPoint->GetMethods().GetChildren())
        marked = marked || static_cast<const CMethod&>(*pMethod).IsUsed();
    return marked;
}

}  // namespace

// The class is reached through its name, a local or parameter of its type or a
// global of its type; every text whose parse marks something must pass the
// filter, and texts that name none of those need no parse.
TEST(ClassUseNames, PassesEveryTextWhoseParseMarksAClass) {
    CResolveProject project;
    auto pHome = std::make_unique<CGlobal>();
    pHome->SetName("home");
    pHome->SetType(CResolveProject::kPoint);
    project.m_catalog.GetGlobals().Add(std::move(pHome));
    // A name as long as the parser keeps of an identifier.
    const std::string longName = "far" + std::string(996, '_');
    auto pFar = std::make_unique<CGlobal>();
    pFar->SetName(CString(longName));
    pFar->SetType(CResolveProject::kPoint);
    project.m_catalog.GetGlobals().Add(std::move(pFar));
    project.m_canvas.AddParam("from", CResolveProject::kPoint, 0);
    const CClassUseNames names(project.m_catalog);
    struct Case {
        const char* text;
        bool mayReach;
    } cases[] = {
        {"pt.x + 1", true},
        {"speed * 2 > pt.Length()", true},
        {"home.y", true},
        {"from.next.x", true},
        {"Point.m(1, \"a\")", true},
        {"Point", true},                  // also a local of type integer: in doubt, parse
        {"2pt", true},                    // a number, then the name
        {"\"pt\"", true},                 // inside a string: parsed though it marks nothing
        {"speed + count * 2", false},
        {"Move(g)", false},
        {"ptx + xpt + pt_ + _pt", false},
        {"pt2", false},
        {"Near() && s == \"done\"", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const bool marks = ParseMarksPoint(project, c.text);
        EXPECT_EQ(names.MayReachClass(c.text, &project.m_canvas), c.mayReach);
        EXPECT_TRUE(!marks || c.mayReach);
    }
    // Without the canvas its locals and parameters reach nothing.
    EXPECT_FALSE(names.MayReachClass("pt.x + from.x", nullptr));
    EXPECT_TRUE(names.MayReachClass("home.x", nullptr));
    // The head of an over-long identifier is the name the parser reads.
    EXPECT_TRUE(ParseMarksPoint(project, CString(longName + "tail.x")));
    EXPECT_TRUE(names.MayReachClass(CString(longName + "tail.x"), nullptr));
}

// A cache filled at once answers every name as the catalog's own searches (and
// a cache filled name by name) do: a behaviour hidden by a predicate of its
// name, a polymorphic global shadowing an ordinary one, a module's own name,
// names nothing has.
TEST(FunctionNameCache, FilledAtOnceFindsWhatTheSearchesFind) {
    CResolveProject project;
    CCatalog& catalog = project.m_catalog;
    CFunctionNameCache byName;
    CFunctionNameCache full;
    full.FillAll(catalog);
    for (const char* pszName : {"Move", "Go", "Take", "Odd", "P", "Near", "Name", "Wander", "Project", "Core",
                                "Nobody", "", "speed", "count", "g", "g2", "pt"}) {
        SCOPED_TRACE(pszName);
        const CFunctionNameCache::CEntry& entry = full.Find(catalog, pszName);
        EXPECT_EQ(entry.pFunction, catalog.FindByName(pszName));
        const CFunctionNameCache::CEntry& expected = byName.Find(catalog, pszName);
        EXPECT_EQ(entry.pFunction, expected.pFunction);
        ASSERT_EQ(entry.params.size(), expected.params.size());
        for (size_t i = 0; i < entry.params.size(); ++i) {
            EXPECT_EQ(entry.params[i].name, expected.params[i].name);
            EXPECT_EQ(entry.params[i].type, expected.params[i].type);
        }
        EXPECT_EQ(full.FindGlobal(catalog, pszName), byName.FindGlobal(catalog, pszName));
    }
    EXPECT_EQ(full.FindGlobal(catalog, "count")->GetType(), kTypeBoolean);   // the polymorphic one
}
