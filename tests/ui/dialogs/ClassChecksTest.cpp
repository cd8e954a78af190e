/*
 * Tests the rules that decide whether the methods, fields and names of a class may be stored. The
 * list validators take plain pointers and report through a message and a zero-based index, which
 * stay empty and -1 when the list passes. Class names are checked against a small project that
 * already holds the class Point and the enumerated type Color. Messages are compared whole,
 * trailing spaces included, so a change of wording or padding fails here. The overwrite test also
 * covers a side effect: agreeing to overwrite empties the existing class.
 */
#include "ui/dialogs/ClassChecks.h"

#include "DialogTestSupport.h"

namespace {

// Builds a method that belongs to no class yet; the caller owns it. Parameters keep the order
// given, which matters because the signature is compared by their types.
std::unique_ptr<CMethod> MakeMethod(const char* pszName, std::vector<std::pair<const char*, int>> params,
                                    int nReturn = kTypeBoolean) {
    auto m = std::make_unique<CMethod>();
    m->SetName(pszName);
    m->SetReturnType(nReturn);
    for (const auto& [pszParam, nType] : params) {
        auto p = std::make_unique<CParam>();
        p->SetName(pszParam);
        p->SetType(nType);
        m->GetParams().Add(std::move(p));
    }
    return m;
}

std::unique_ptr<CMemberVariable> MakeMember(const char* pszName, int nType = kTypeInteger) {
    auto m = std::make_unique<CMemberVariable>();
    m->SetName(pszName);
    m->SetType(nType);
    return m;
}

}  // namespace

// Two methods clash when the name and the list of parameter types are both equal. Parameter names
// and the return type do not tell them apart.
TEST(ClassChecks, MethodSignaturesCountParameterTypesOnly) {
    struct Case {
        std::vector<std::unique_ptr<CMethod>> methods;
        const char* message;
        int index;
    };
    // A Case owns its methods through unique_ptr and so cannot be copied. A braced initialiser
    // list would copy, hence the vector filled by moves.
    std::vector<Case> cases;
    auto add = [&](std::vector<std::unique_ptr<CMethod>> m, const char* msg, int index) {
        cases.push_back(Case{std::move(m), msg, index});
    };
    {
        std::vector<std::unique_ptr<CMethod>> m;
        add(std::move(m), "", -1);
    }
    {
        std::vector<std::unique_ptr<CMethod>> m;
        m.push_back(MakeMethod("move", {{"d", kTypeInteger}}));
        m.push_back(MakeMethod("move", {{"d", kTypeFloat}}));
        add(std::move(m), "", -1);
    }
    {
        // Only the parameter names differ, d and e, so this is a duplicate. The index names the
        // later of the two, entry 1.
        std::vector<std::unique_ptr<CMethod>> m;
        m.push_back(MakeMethod("move", {{"d", kTypeInteger}}));
        m.push_back(MakeMethod("move", {{"e", kTypeInteger}}));
        add(std::move(m), "The argument signature for method 'move' is a duplicate.       ", 1);
    }
    {
        // A different return type does not make an overload.
        std::vector<std::unique_ptr<CMethod>> m;
        m.push_back(MakeMethod("move", {{"d", kTypeInteger}}, kTypeBoolean));
        m.push_back(MakeMethod("move", {{"d", kTypeInteger}}, kTypeFloat));
        add(std::move(m), "The argument signature for method 'move' is a duplicate.       ", 1);
    }
    {
        // One more parameter, or another case in the name, is enough to keep methods apart.
        std::vector<std::unique_ptr<CMethod>> m;
        m.push_back(MakeMethod("move", {{"d", kTypeInteger}}));
        m.push_back(MakeMethod("move", {{"d", kTypeInteger}, {"e", kTypeInteger}}));
        m.push_back(MakeMethod("Move", {{"d", kTypeInteger}}));
        add(std::move(m), "", -1);
    }
    {
        // The message counts entries from 1 and the index from 0, so the second row gives "entry
        // 2" and 1.
        std::vector<std::unique_ptr<CMethod>> m;
        m.push_back(MakeMethod("a", {}));
        m.push_back(MakeMethod("", {}));
        add(std::move(m), "Please specify a method name for entry 2.     ", 1);
    }
    {
        std::vector<std::unique_ptr<CMethod>> m;
        m.push_back(MakeMethod("a.b", {}));
        add(std::move(m), "The method name 'a.b' is invalid.       ", 0);
    }
    {
        std::vector<std::unique_ptr<CMethod>> m;
        // kTypeUnresolved marks a type that can no longer be found. The name is valid here, so the
        // return type alone causes the refusal.
        m.push_back(MakeMethod("gone", {}, kTypeUnresolved));
        add(std::move(m), "User-defined return type no longer exists for method gone.     ", 0);
    }
    int n = 0;
    for (const Case& c : cases) {
        // Several rows expect the same text, so the trace shows the row number instead.
        SCOPED_TRACE(n++);
        std::vector<const CMethod*> methods;
        for (const auto& p : c.methods)
            methods.push_back(p.get());
        CString message;
        int nIndex = -1;
        // An empty expected message stands for success, so the table needs no separate flag.
        EXPECT_EQ(ValidateMethods(methods, message, nIndex), *c.message == 0);
        EXPECT_EQ(message, CString(c.message));
        EXPECT_EQ(nIndex, c.index);
    }
}

// Fields clash by name alone. In the second row x appears with two different types and is still a
// duplicate, reported at index 2, where it occurs again.
TEST(ClassChecks, MemberVariables) {
    struct Case {
        std::vector<std::pair<const char*, int>> members;
        const char* message;
        int index;
    } cases[] = {
        {{{"x", 6}, {"X", 6}}, "", -1},
        {{{"x", 6}, {"y", 0}, {"x", 0}}, "The variable name 'x' is a duplicate.       ", 2},
        {{{"x", 6}, {"", 6}}, "Please specify a variable name for entry 2.     ", 1},
        {{{"9x", 6}}, "The variable name '9x' is invalid.       ", 0},
        {{{"x", 6}, {"where", kTypeUnresolved}}, "User-defined type no longer exists for field where.     ", 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n++);
        std::vector<std::unique_ptr<CMemberVariable>> owned;
        std::vector<const CMemberVariable*> members;
        for (const auto& [pszName, nType] : c.members) {
            owned.push_back(MakeMember(pszName, nType));
            // The raw pointer stays valid when the owning vector grows, since only the unique_ptr
            // moves and not the member itself.
            members.push_back(owned.back().get());
        }
        CString message;
        int nIndex = -1;
        EXPECT_EQ(ValidateMemberVariables(members, message, nIndex), *c.message == 0);
        EXPECT_EQ(message, CString(c.message));
        EXPECT_EQ(nIndex, c.index);
    }
}

// The flag bJava selects the dotted form of name, which is refused for a plain class name. pClass
// is the class being edited: Point may keep its own name but nobody else may take it. Names are
// case-sensitive, so "point" passes beside Point.
TEST(ClassChecks, ClassNames) {
    CDialogProject project;
    CClass fresh;
    struct Case {
        const char* text;
        bool bJava;
        CClass* pClass;
        const char* message;
    } cases[] = {
        {"", false, nullptr, "Please specify a class name.     "},
        {"a.b", false, nullptr, "'a.b' is an invalid type name.       "},
        {"1a.b", true, nullptr, "'1a.b' is an invalid type name.       "},
        {"geo.Line", true, nullptr, ""},
        {"Line", false, nullptr, ""},
        {"Point", false, nullptr, "Class name 'Point' is already in use.       "},
        {"Point", false, project.pPoint, ""},
        {"geo.Point", true, nullptr, "Class name 'geo.Point' is already in use.       "},
        {"geo.Point", true, project.pPoint, ""},
        {"Color", false, nullptr, "'Color' is an enumerated type name.   "},
        {"integer", false, nullptr, "'integer' is a built-in type name.       "},
        {"point", false, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CString message;
        EXPECT_EQ(ValidateClassName(c.text, c.pClass, project.catalog, project.types, message, c.bJava, false),
                  *c.message == 0);
        EXPECT_EQ(message, CString(c.message));
    }
}

// The last argument turns on the offer to overwrite. With it, a taken name is refused only if the
// existing class has content and the user declines.
TEST(ClassChecks, OverwriteOfferAsksOnlyForAClassWithContent) {
    CDialogProject project;
    CMessageBoxRecorder boxes;
    CString message;
    // An empty class passes at once.
    EXPECT_TRUE(ValidateClassName("Point", nullptr, project.catalog, project.types, message, false, true));
    EXPECT_TRUE(boxes.Messages().empty());

    project.pPoint->GetMembers().Add(MakeMember("x"));
    // The answer has to be set before the call that opens the box.
    boxes.Answer(IDNO);
    EXPECT_FALSE(ValidateClassName("Point", nullptr, project.catalog, project.types, message, false, true));
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, CString("Class Point already exists.  Overwrite?"));
    // Declining gives the same message as a check without the offer, and the field added above
    // remains.
    EXPECT_EQ(message, CString("Class name 'Point' is already in use.       "));
    EXPECT_EQ(project.pPoint->GetMembers().GetSize(), 1);

    boxes.Answer(IDYES);
    EXPECT_TRUE(ValidateClassName("Point", nullptr, project.catalog, project.types, message, false, true));
    // The validator itself clears the old class on Yes, so a caller must not treat this check as
    // free of side effects.
    EXPECT_EQ(project.pPoint->GetMembers().GetSize(), 0);
}

// The name is what follows the last dot, or the whole text when there is no dot. A text ending in
// a dot gives an empty name.
TEST(ClassChecks, ClassNameFromJavaName) {
    EXPECT_EQ(ClassNameFromJavaName("a.b.Point"), CString("Point"));
    EXPECT_EQ(ClassNameFromJavaName("Point"), CString("Point"));
    EXPECT_EQ(ClassNameFromJavaName("a."), CString(""));
}
