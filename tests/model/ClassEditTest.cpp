// The class dialog edits a copy; the class takes the copy's changes in one step.
#include "model/decl/UserType.h"

#include "model/decl/Variable.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<CClass> Point() {
    auto point = std::make_unique<CClass>();
    point->SetName("Point");
    point->SetJavaName("geo.Point");
    point->m_strDescription = "a place";
    auto x = std::make_unique<CMemberVariable>();
    x->SetName("x");
    x->SetType(6);
    point->GetMembers().Add(std::move(x));
    auto length = std::make_unique<CMethod>();
    length->SetName("length");
    length->SetReturnType(8);
    point->AddMethod(std::move(length));
    return point;
}

TEST(ClassEdit, TheClassTakesWhatTheCopyChanged) {
    struct Case {
        const char* what;
        void (*edit)(CClass&);
        bool bChanged;
    } cases[] = {
        {"nothing", [](CClass&) {}, false},
        {"name", [](CClass& c) { c.SetName("Spot"); }, true},
        {"java name", [](CClass& c) { c.SetJavaName("geo.Spot"); }, true},
        {"description", [](CClass& c) { c.m_strDescription = "where"; }, true},
        {"member type", [](CClass& c) { c.GetMembers().GetAt(0)->SetType(8); }, true},
        {"member gone", [](CClass& c) { c.GetMembers().DeleteAll(); }, true},
        {"method static", [](CClass& c) { static_cast<CMethod*>(c.GetMethods().GetAt(0))->m_bStatic = 1; }, true},
        {"method added", [](CClass& c) { c.AddMethod(std::make_unique<CMethod>()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CClass> stored = Point();
        CClass copy(*stored);
        c.edit(copy);
        EXPECT_EQ(stored->ApplyEdit(copy), c.bChanged);
        EXPECT_FALSE(stored->ApplyEdit(copy));   // applied: nothing left to take
        EXPECT_EQ(stored->GetName(), copy.GetName());
        EXPECT_EQ(stored->GetJavaName(), copy.GetJavaName());
        EXPECT_EQ(stored->m_strDescription, copy.m_strDescription);
        EXPECT_EQ(stored->GetMembers().GetSize(), copy.GetMembers().GetSize());
        EXPECT_EQ(stored->GetMethods().GetCount(), copy.GetMethods().GetCount());
    }
    // The class keeps its own objects: the copy may go.
    std::unique_ptr<CClass> stored = Point();
    auto copy = std::make_unique<CClass>(*stored);
    copy->GetMembers().GetAt(0)->SetName("y");
    stored->ApplyEdit(*copy);
    copy.reset();
    EXPECT_EQ(stored->GetMembers().GetAt(0)->GetName(), CString("y"));
}

}  // namespace
