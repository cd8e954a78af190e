/*
 * Exercises user-defined classes and enums: overload lookup, deep copies, enum values, the stored
 * method record and the text written for classes in use. The helpers build methods, parameters and
 * members, while the fixture registers an id for each new type and gives the object to the
 * catalog. Usage marks link the later tests: marking a method or member also marks the classes it
 * names, and the class text contains only what is marked. A usage pass has to come before any
 * marks set by hand, since it clears them.
 */
#include "DeclTestSupport.h"

#include "model/OutputWindow.h"
#include "model/decl/UserType.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::unique_ptr<CParam> Param(const char* name, int type) {
    auto p = std::make_unique<CParam>();
    p->m_strName = name;
    p->m_nType = type;
    return p;
}

// Parameters are named a0, a1 and so on by position. The stored record and the error messages
// checked below contain these names.
std::unique_ptr<CMethod> Method(const char* name, int returnType, std::initializer_list<int> paramTypes = {}) {
    auto m = std::make_unique<CMethod>();
    m->m_strName = name;
    m->m_nReturnType = returnType;
    int i = 0;
    for (int t : paramTypes) {
        CString pn;
        pn.Format("a%d", i++);
        m->m_params.Add(Param(pn, t));
    }
    return m;
}

std::unique_ptr<CMemberVariable> Member(const char* name, int type) {
    auto m = std::make_unique<CMemberVariable>();
    m->m_strName = name;
    m->m_nType = type;
    return m;
}

class UserTypeTest : public ::testing::Test, public CDeclFixtureBase {
protected:
    // The id must be set before the move, because the catalog owns the object afterwards. The
    // returned pointer is borrowed.
    CClass* NewClass(const char* name, const char* java) {
        auto c = std::make_unique<CClass>();
        c->m_strName = name;
        c->m_strJavaName = java;
        c->m_nTypeId = types.AddClassType(name, java, false);
        return static_cast<CClass*>(catalog.AddType(std::move(c)));
    }
    CEnumType* NewEnum(const char* name, bool bInteger) {
        auto e = std::make_unique<CEnumType>();
        e->m_strName = name;
        e->m_bInteger = bInteger ? 1 : 0;
        e->m_nTypeId = types.AddType(name, false);
        return static_cast<CEnumType*>(catalog.AddType(std::move(e)));
    }
};

TEST_F(UserTypeTest, OverloadsAreCountedAmongTheirName) {
    CClass* c = NewClass("Shape", "geo.Shape");
    CMethod* m0 = c->AddMethod(Method("m", kTypeVoid, {kTypeInteger}));
    c->AddMethod(Method("other", kTypeVoid));
    CMethod* m1 = c->AddMethod(Method("m", kTypeVoid, {kTypeString}));
    EXPECT_EQ(c->FindMethod("m", 0), m0);
    // The index counts only methods of the same name, so "other", added in between, does not shift
    // the second overload from 1 to 2.
    EXPECT_EQ(c->FindMethod("m", 1), m1);
    EXPECT_EQ(c->FindMethod("m", 2), nullptr);
    EXPECT_EQ(c->FindMethod("M", 0), nullptr);
    EXPECT_EQ(c->CountMethods("m"), 2);

    c->m_members.Add(Member("x", kTypeInteger));
    EXPECT_NE(c->FindMemberVariable("x"), nullptr);
    EXPECT_EQ(c->FindMemberVariable("X"), nullptr);

    CClass copy(*c);
    ASSERT_NE(copy.FindMethod("m", 1), nullptr);
    // A copy owns methods of its own: equal in content but at different addresses, so that
    // changing or clearing one class leaves the other alone.
    EXPECT_NE(copy.FindMethod("m", 1), m1);
    EXPECT_TRUE(copy.FindMethod("m", 1)->IsEqual(*m1));
    EXPECT_NE(copy.FindMemberVariable("x"), c->FindMemberVariable("x"));

    c->Clear();
    EXPECT_EQ(c->CountMethods("m"), 0);
    EXPECT_EQ(c->m_members.GetSize(), 0);
}

TEST_F(UserTypeTest, UsageSpreadsToTheClassesItNames) {
    CClass* point = NewClass("Point", "geo.Point");
    CClass* shape = NewClass("Shape", "geo.Shape");
    CClass* colour = NewClass("Colour", "geo.Colour");
    CMethod* m = shape->AddMethod(Method("at", point->m_nTypeId, {colour->m_nTypeId, kTypeInteger}));
    shape->m_members.Add(Member("origin", point->m_nTypeId));

    // Removing the mark does not spread, and it marks nothing either.
    m->SetUsed(false, &catalog);
    EXPECT_FALSE(point->m_bUsed);
    // Marking a method reaches the classes of its return type and parameters, but not the class
    // that declares it; Shape stays unmarked.
    m->SetUsed(true, &catalog);
    EXPECT_TRUE(m->IsUsed());
    EXPECT_TRUE(point->m_bUsed);
    EXPECT_TRUE(colour->m_bUsed);
    EXPECT_FALSE(shape->m_bUsed);

    // This resets the methods along with their classes. Without it Point would still be marked and
    // the member check below would prove nothing.
    catalog.ClearClassUsage(false);
    EXPECT_FALSE(point->m_bUsed);
    EXPECT_FALSE(m->IsUsed());
    shape->m_members.GetAt(0)->SetUsed(true, &catalog);
    EXPECT_TRUE(point->m_bUsed);
    // The member names only Point. Colour was reached through the method, whose mark is gone.
    EXPECT_FALSE(colour->m_bUsed);
}

TEST_F(UserTypeTest, IntegerValuesParseLikeDecimalScanning) {
    const struct {
        const char* text;
        bool ok;
        int value;
    } rows[] = {
        {"007", true, 7},  {"  -3x", true, -3}, {"+4", true, 4},  {"x1", false, 0},
        {"", false, 0},    {"-", false, 0},      {"99999999999", true, 2147483647}, {"-99999999999", true, -2147483647 - 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        int v = 0;
        // Leading blanks and a sign are accepted and anything after the digits is ignored, so "
        // -3x" gives -3. Without digits parsing fails, and values too large for 32 bits stop at
        // the nearest limit.
        EXPECT_EQ(CEnumType::ParseInteger(r.text, v), r.ok);
        if (r.ok) {
            EXPECT_EQ(v, r.value);
        }
    }
    CEnumType e;
    e.m_names.Add("Low");
    e.m_values.Add("007");
    e.m_names.Add("Odd");
    e.m_values.Add("abc");
    // An integer enum normalises its value, so "007" becomes 7, while text that does not parse is
    // passed on unchanged. A string enum keeps the original text and adds quotes.
    EXPECT_EQ(e.GetSubstitution(0), "7");
    EXPECT_EQ(e.GetSubstitution(1), "abc");
    e.m_bInteger = 0;
    EXPECT_EQ(e.GetSubstitution(0), "\"007\"");
}

TEST_F(UserTypeTest, MethodRecordAddsTheStaticFlag) {
    auto m = Method("get", kTypeInteger, {kTypeFloat});
    m->m_bStatic = 1;
    const auto bytes = Store([&](CArchive& ar) { m->Serialize(ar); });
    // The static flag is the last 32-bit value of the record, after everything about the
    // parameters.
    EXPECT_EQ(bytes, CBytes().Str("get").I32(1).Str("a0").I32(0).I32(0).Str("").I32(0).I32(-1).I32(1).bytes());
    CMethod reread;
    Load(bytes, [&](CArchive& ar) { reread.Serialize(ar); });
    EXPECT_EQ(reread.m_bStatic, 1);
    CMethod other(reread);
    EXPECT_TRUE(other.IsEqual(reread));
    other.m_bStatic = 0;
    // The flag is part of equality, so two methods that differ only in it are not the same.
    EXPECT_FALSE(other.IsEqual(reread));
}

TEST_F(UserTypeTest, ClassSectionHoldsOnlyWhatIsUsed) {
    // The order of these four calls fixes the ids in the expected text: Level is 256, Point 257,
    // Unused 258 and Vec 259.
    CEnumType* level = NewEnum("Level", true);
    CClass* point = NewClass("Point", "geo.Point");
    CClass* unused = NewClass("Unused", "geo.Unused");
    CClass* vec = NewClass("Vec", "geo.Vec");
    point->AddMethod(Method("norm", kTypeFloat));
    point->AddMethod(Method("scale", kTypeVoid, {kTypeDouble, level->m_nTypeId}));
    // No type is registered as 999, 998 or, for the member below, 997. Each of them must lead to
    // an error of its own.
    point->AddMethod(Method("bad", 999, {998}));
    point->m_members.Add(Member("x", kTypeInteger));
    point->m_members.Add(Member("hidden", kTypeInteger));
    point->m_members.Add(Member("ghost", 997));
    unused->AddMethod(Method("f", kTypeVoid));

    auto global = std::make_unique<CGlobal>();
    global->m_strName = "v";
    global->m_nType = vec->m_nTypeId;
    catalog.GetGlobals().Add(std::move(global));
    auto action = std::make_unique<CFunction>();
    action->m_strName = "Draw";
    action->m_params.Add(Param("p", point->m_nTypeId));
    catalog.GetModules().GetProject().AddAction(std::move(action));

    // The expression checker marks members and methods while it resolves names;
    // here they are marked by hand after the usage pass.
    COutputPage& build = GetBuildPage();
    build.Clear();
    int nErrors = 0, nWarnings = 0;
    catalog.ClearClassUsage(false);
    // Vec is reached through the global variable and Point through the action's parameter. Nothing
    // names Unused.
    catalog.MarkUsedClasses();
    EXPECT_TRUE(point->m_bUsed);
    EXPECT_TRUE(vec->m_bUsed);
    EXPECT_FALSE(unused->m_bUsed);
    point->FindMethod("norm", 0)->m_bUsed = true;
    point->FindMethod("scale", 0)->m_bUsed = true;
    point->FindMethod("bad", 0)->m_bUsed = true;
    // The member at index 1, "hidden", stays unmarked and must not appear in the output or its
    // count.
    point->m_members.GetAt(0)->m_bUsed = true;
    point->m_members.GetAt(2)->m_bUsed = true;

    std::ostringstream out;
    for (CClass* c : {point, unused})
        if (c->m_bUsed)
            c->WriteSpec(out, Env(), nErrors);
    // Lengths precede names, as in 9 for geo.Point. The method scale returns -2 and takes two
    // parameters: 67 for double and 6 for Level, because an integer enum is written as integer and
    // not as 256. Unknown types are written as -4, so the entry keeps its shape despite the error.
    EXPECT_EQ(out.str(),
              "\t257 9 geo.Point 5 Point\n"
              "\t\t3\n"
              "\t\t0 4 norm 0 \n"
              "\t\t-2 5 scale 2 67 6 \n"
              "\t\t-4 3 bad 1 -4 \n"
              "\t\t2\n"
              "\t\t6 1 x\n"
              "\t\t-4 5 ghost\n");
    // The method "bad" accounts for two errors, its return type and its parameter, and the member
    // "ghost" for the third. The messages follow the order of writing.
    EXPECT_EQ(nErrors, 3);
    ASSERT_EQ(build.GetLineCount(), 3);
    EXPECT_EQ(build.GetLine(0).strText, "ERROR: Class 'Point' has method 'bad' with unknown user-defined return type.");
    EXPECT_EQ(build.GetLine(1).strText,
              "ERROR: Class 'Point' has method 'bad' with parameter 'a0' of unknown user-defined type.");
    EXPECT_EQ(build.GetLine(2).strText, "ERROR: Class 'Point' has member variable 'ghost' of unknown user-defined type.");
    ASSERT_NE(build.GetLineLink(2), nullptr);
    EXPECT_EQ(build.GetLineLink(2)->nKind, 64);
    EXPECT_EQ(build.GetLineLink(2)->strObject, "Point");
    build.Clear();

    // The whole section: the usage pass clears the hand marks, so only the counts
    // and class lines of the classes in use remain.
    std::ostringstream section;
    // The counter still holds 3 from above and has to start again at zero.
    nErrors = 0;
    catalog.WriteClassSpecs(section, Env(), nErrors, nWarnings);
    EXPECT_EQ(section.str(),
              "2\n"
              "\t257 9 geo.Point 5 Point\n\t\t0\n\t\t0\n"
              "\t259 7 geo.Vec 3 Vec\n\t\t0\n\t\t0\n");
    // With its mark cleared, "bad" is not written, so its unknown types are not reported either.
    EXPECT_EQ(nErrors, 0);
}

}  // namespace
