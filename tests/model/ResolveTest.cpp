/*
 * Parses expressions against the fixture's project and checks what resolving made of them: the
 * errors, the result type, the printed text with inserted casts, the overload chosen and the usage
 * marks. Names are resolved while the text is parsed, so the checking context and the current
 * canvas must be in place before the parse. Most tests are tables run by one shared loop; the
 * others look into the tree or call the lookup functions directly. Where a table switches the
 * canvas off, the same name may find another declaration.
 */
#include "ResolveFixture.h"

#include "expr/Parser.h"
#include "model/decl/ExprCheck.h"
#include "model/canvas/Network.h"
#include "model/decl/ExprLookup.h"
#include "model/decl/ParserEditorInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One expression and its expected outcome. A row with errors is judged by those alone, so its
// empty text and type 0 are only fillers.
struct Row {
    const char* text;
    bool canvas;
    const char* printed;               // checked when there are no errors
    int type;
    std::vector<std::string> errors;
};

// Each test gets a project of its own, so what one adds or marks does not reach the next.
class ResolveTest : public ::testing::Test {
protected:
    CResolveProject m_project;
    // Declared after m_project because it takes the addresses of its parts; it is also destroyed
    // first, so the context never points at a project that is gone.
    CCheckingContextScope m_context{&m_project.m_catalog, &m_project.m_types, nullptr};

    // Each row parsed with the fixture's canvas current or none: its error
    // messages in order, and when there are none its printed text and type.
    void CheckRows(const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            // Names the failing row, since the checks below are the same for all of them.
            SCOPED_TRACE(std::string(row.text) + (row.canvas ? " (canvas)" : " (no canvas)"));
            // Opened anew for each row, so a canvas row leaves nothing current for a row without
            // one. It has to stand before the parse, which is when names are looked up.
            CCurrentCanvasScope canvas(row.canvas ? &m_project.m_canvas : nullptr);
            QX_ParseNodePtr tree = ParseExpression(row.text);
            // Compares the whole list: an extra message, a missing one or a different order fails
            // the row.
            EXPECT_EQ(GetErrorMessages(*tree), row.errors);
            if (row.errors.empty()) {
                EXPECT_EQ(tree->ToString(), row.printed);
                EXPECT_EQ(tree->GetType(), row.type);
            }
        }
    }
};

}  // namespace

// The types show which declaration won. count is the integer parameter on the canvas and the
// polymorphic boolean without it; the ordinary string global is hidden both times. Names of
// actions, predicates and behaviours are found too, but without parentheses they are errors and
// not values.
TEST_F(ResolveTest, NamesResolveInLookupOrder) {
    CheckRows({
        {"speed", true, "speed", kTypeInteger, {}},       // the local before the global
        {"speed", false, "speed", kTypeFloat, {}},        // without a canvas only globals
        {"count", true, "count", kTypeInteger, {}},       // the parameter before the globals
        {"count", false, "count", kTypeBoolean, {}},      // polymorphic globals before globals
        {"g", true, "g", kTypeInteger, {}},
        {"pos", false, "", 0, {"Unknown variable 'pos'."}},
        {"Red", false, "Red", CResolveProject::kColor, {}},   // an enumerator has its type
        {"Happy", true, "Happy", CResolveProject::kMood, {}},
        {"Move", false, "", 0, {"Action/behavior 'Move' is missing parentheses."}},
        {"Near", false, "", 0, {"Predicate 'Near' is missing parentheses."}},   // modules before behaviours
        {"Wander", false, "", 0, {"Action/behavior 'Wander' is missing parentheses."}},
        {"nothing", true, "", 0, {"Unknown variable 'nothing'."}},
        {"Speed", true, "", 0, {"Unknown variable 'Speed'."}},   // names are exact
    });
}

// An error carries a short text besides its message. It holds the function, method or variable
// name for unknown names and for bad arguments, and is empty for missing parentheses, operator
// errors and unknown members.
TEST_F(ResolveTest, ErrorTextsNameWhatTheMessageIsAbout) {
    struct Case {
        const char* text;
        const char* message;
        const char* errorText;
    } cases[] = {
        {"nothing", "Unknown variable 'nothing'.", "nothing"},
        {"Move", "Action/behavior 'Move' is missing parentheses.", ""},
        {"foo(1)", "Unknown function 'foo'.", "foo"},
        {"Go(1)", "Too many arguments for function 'Go'", "Go"},
        {"Move(\"a\")", "Type mismatch on parameter 1 of function 'Move': expecting integer, got string instead",
         "Move"},
        {"Take(1)", "Parameter 1 of function 'Take' is an 'out' param and requires a variable argument", "Take"},
        {"1 + true", "Invalid argument type for binary operator '+'", ""},
        {"-s", "Invalid argument type for unary operator", ""},
        {"pt.Fly()", "Unknown method 'Point.Fly'.", "Fly"},
        {"pt.z", "'pt' does not have a member variable 'z'.", ""},
    };
    CCurrentCanvasScope canvas(&m_project.m_canvas);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QX_ParseNodePtr tree = ParseExpression(c.text);
        // A null cursor asks for the first error in the tree.
        const QX_ErrorNode* cursor = nullptr;
        const QX_ErrorNode* error = tree->GetNextError(cursor);
        // Must stop the test here, as the next lines read through the pointer.
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->GetMessage(), c.message);
        EXPECT_EQ(error->GetText(), c.errorText);
    }
}

// Arguments are checked against the parameters in order. Numbers of the wrong kind are wrapped in
// a cast: P takes an integer and a float, so in P(1.5, 2) both are cast, and in P(1, 2.5) neither
// is. A wrong count is reported without naming a parameter. In the last row checking goes on past
// the unknown name, and the mismatch on parameter 2 is the only message listed.
TEST_F(ResolveTest, CallArguments) {
    CheckRows({
        {"P(1.5, 2)", false, "P((int)1.500000,(float)2)", kTypeBoolean, {}},
        {"P(1, 2.5)", false, "P(1,2.500000)", kTypeBoolean, {}},
        {"Move(any1)", true, "Move(any1)", kTypeVoid, {}},           // any fits everything
        {"Move(g2)", false, "", 0,
         {"Type mismatch on parameter 1 of function 'Move': expecting integer, got vector instead"}},
        {"Odd(\"a\")", false, "", 0,                                   // a type nobody registered has no name
         {"Type mismatch on parameter 1 of function 'Odd': expecting , got string instead"}},
        {"Go()", false, "Go()", kTypeVoid, {}},
        {"Go(1)", false, "", 0, {"Too many arguments for function 'Go'"}},
        {"P(1)", false, "", 0, {"Too few arguments for function 'P'"}},
        {"foo(1)", false, "", 0, {"Unknown function 'foo'."}},
        {"Take(speed)", true, "Take(speed)", kTypeVoid, {}},
        {"Wander(speed)", true, "Wander(speed)", kTypeVoid, {}},
        {"Wander(2)", true, "", 0,
         {"Parameter 1 of function 'Wander' is an 'out' param and requires a variable argument"}},
        {"Near()", false, "Near()", kTypeBoolean, {}},
        {"Take(n)", true, "Take(n)", kTypeVoid, {}},
        {"Take(speed + 1)", true, "", 0,
         {"Parameter 1 of function 'Take' is an 'out' param and requires a variable argument"}},
        {"Take(pt.x)", true, "", 0,     // looked at before the cast it would get
         {"Parameter 1 of function 'Take' is an 'out' param and requires a variable argument"}},
        // An argument with its own error is skipped: no second message.
        {"Move(nothing)", true, "", 0, {"Unknown variable 'nothing'."}},
        {"Take(nothing)", true, "", 0, {"Unknown variable 'nothing'."}},
        {"P(nothing, \"x\")", true, "", 0,
         {"Type mismatch on parameter 2 of function 'P': expecting float, got string instead"}},
    });
}

TEST_F(ResolveTest, OutArgumentsAreNeverCast) {
    // A cast around an out argument would leave nothing to write back to.
    CheckRows({
        {"Take(speed)", false, "", 0,
         {"Type mismatch on parameter 1 of function 'Take': expecting integer, got float instead"}},
        {"Wander(speed)", false, "", 0,
         {"Type mismatch on parameter 1 of function 'Wander': expecting integer, got float instead"}},
        {"Take(any1)", true, "Take(any1)", kTypeVoid, {}},
        {"Move(speed)", false, "Move((int)speed)", kTypeVoid, {}},   // an in argument still is
    });
}

// Printed text must survive being parsed again, including casts that resolving put in and nobody
// typed.
TEST_F(ResolveTest, InsertedCastsReadBack) {
    auto pAim = std::make_unique<CFunction>();
    pAim->SetName("Aim");
    pAim->SetReturnType(kTypeVoid);
    // The fixture has no function with an entity parameter, and that is the type whose inserted
    // cast prints as (long).
    AddTestParams(pAim->GetParams(), {{"who", kTypeEntity, 0}, {"how", kTypeInteger, 0}});
    m_project.m_catalog.GetModules().GetProject().AddAction(std::move(pAim));
    CCurrentCanvasScope canvas(&m_project.m_canvas);
    // Here speed is the integer local, cast for the entity parameter, and 1.5 is cast down for the
    // integer one.
    const QX_ParseNodePtr tree = ParseExpression("Aim(speed, 1.5)");
    ASSERT_TRUE(tree->IsValid());
    const std::string printed = tree->ToString();
    EXPECT_EQ(printed, "Aim((long)speed,(int)1.500000)");
    // The compiled text reads back as compiled text; typed in, "(long)" is no cast.
    const QX_ParseNodePtr again = ParseExpression(CString(printed), kParseCompiledText);
    // Reading back must neither complain nor add a second layer of casts, so the text is compared
    // once more below.
    EXPECT_EQ(GetErrorMessages(*again), std::vector<std::string>{});
    EXPECT_EQ(again->ToString(), printed);
    // The same text in the default mode: (int) and (float) may be typed, but (long) is read only
    // from compiled text.
    EXPECT_EQ(GetErrorMessages(*ParseExpression(CString(printed))),
              std::vector<std::string>{"Function 'Aim' missing closing parenthesis."});
}

// A string on either side of + makes the result a string. An enumerator counts as its value's
// type: Red adds as an integer and Happy compares with strings only. The logical operators take
// two integers, but not a boolean with an integer. A value of type any takes the part the other
// side needs, so any1 / pos passes as a vector where 2 / pos fails. A conditional whose branches
// differ in type, such as 1 and 2.5, has type any.
TEST_F(ResolveTest, BinaryOperators) {
    CheckRows({
        {"1 + \"a\"", false, "1+\"a\"", kTypeString, {}},
        {"\"a\" + pt", true, "\"a\"+pt", kTypeString, {}},
        {"pt + 1", true, "", 0, {"Invalid argument type for binary operator '+'"}},
        {"Red + 1", false, "Red+1", kTypeInteger, {}},
        {"Happy == s", true, "Happy==s", kTypeBoolean, {}},
        {"Happy == 1", true, "", 0, {"Invalid argument type for binary operator '=='"}},
        {"true && 1", false, "", 0, {"Invalid argument type for binary operator '&&'"}},
        {"1 && 2", false, "1&&2", kTypeBoolean, {}},
        {"any1 + any1", true, "any1+any1", kTypeInteger, {}},
        {"speed * 1.5", true, "speed*1.500000", kTypeFloat, {}},
        {"pos * 2", true, "pos*2", kTypeVector, {}},
        {"2 / pos", true, "", 0, {"Invalid argument type for binary operator '/'"}},
        {"any1 / pos", true, "any1/pos", kTypeVector, {}},
        {"pos - any1", true, "pos-any1", kTypeVector, {}},
        {"s < \"b\"", true, "s<\"b\"", kTypeBoolean, {}},
        {"s < 1", true, "", 0, {"Invalid argument type for binary operator '<'"}},
        {"1.5 % 2", false, "1.500000%2", kTypeFloat, {}},
        {"pos == g2", true, "pos==g2", kTypeBoolean, {}},
        {"pos == 1", true, "", 0, {"Invalid argument type for binary operator '=='"}},
        {"any1 + true", true, "any1+true", kTypeInteger, {}},
        {"speed > 1 ? 1 : 2.5", true, "speed>1 ? 1 : 2.500000", kTypeAny, {}},
        {"speed > 1 ? 1 : 2", true, "speed>1 ? 1 : 2", kTypeInteger, {}},
        // An operand's own error is the only one.
        {"nothing + true", true, "", 0, {"Unknown variable 'nothing'."}},
    });
}

// A cast must change the type: (int)speed fails because the local is an integer already, while
// (int)1.5 and (float)speed pass. Minus takes a vector but neither a string nor an enumerator,
// although Red + 1 is accepted as a binary operation. Parentheses keep the type of what they
// enclose and stay in the printed text.
TEST_F(ResolveTest, UnaryOperators) {
    CheckRows({
        {"!\"text\"", false, "!\"text\"", kTypeBoolean, {}},
        {"(int)speed", true, "", 0, {"Invalid argument type for unary operator"}},
        {"(float)speed", true, "(float)speed", kTypeFloat, {}},
        {"(int)1.5", false, "(int)1.500000", kTypeInteger, {}},
        {"(double)any1", true, "(double)any1", kTypeDouble, {}},
        {"(byte)s", true, "", 0, {"Invalid argument type for unary operator"}},
        {"-pos", true, "-pos", kTypeVector, {}},
        {"-s", true, "", 0, {"Invalid argument type for unary operator"}},
        {"-Red", false, "", 0, {"Invalid argument type for unary operator"}},
        {"(pt)", true, "(pt)", CResolveProject::kPoint, {}},
        {"-nothing", true, "", 0, {"Unknown variable 'nothing'."}},
    });
}

// The left side must be a plain name: an object, a vector or a class. pt.next is a Point, but
// pt.next.x is refused, and as its left side has no name the message quotes an empty one. A vector
// has only x, y and z and takes no method calls.
TEST_F(ResolveTest, MemberAccess) {
    CheckRows({
        {"pos.x", true, "pos.x", kTypeFloat, {}},
        {"pos.w", true, "", 0, {"Right-hand side of the . operator must be x, y, or z for a vector."}},
        {"pos.m()", true, "", 0, {"Variable 'pos' has an unknown class type."}},
        {"pt.x", true, "pt.x", kTypeFloat, {}},
        {"pt.next", true, "pt.next", CResolveProject::kPoint, {}},
        {"Point.y", false, "Point.y", kTypeFloat, {}},                  // a class reference
        {"Point.y", true, "Point.y", kTypeFloat, {}},                   // the class wins over the local
        {"pt.z", true, "", 0, {"'pt' does not have a member variable 'z'."}},
        {"pt.next.x", true, "", 0, {"'' does not have a member variable 'x'."}},
        {"speed.x", true, "", 0,
         {"Left-hand argument to . operator must be a class variable, vector variable, or class name."}},
        {"Red.x", false, "", 0, {"'Red' does not have a member variable 'x'."}},
    });
}

// The class comes from the variable or class name on the left, or from the return type of a method
// called there. So pt.Scale(2).Length() works, as that Scale returns a Point, while the string
// overload returns an integer and has no class to search. A member or a parenthesised object on
// the left gives no class either. An unknown variable brings two messages: one for the name and
// one for the call.
TEST_F(ResolveTest, MethodCalls) {
    CheckRows({
        {"pt.Length()", true, "pt.Length()", kTypeFloat, {}},
        {"pt.Scale(2)", true, "pt.Scale(2)", CResolveProject::kPoint, {}},
        {"pt.Scale(\"a\")", true, "pt.Scale(\"a\")", kTypeInteger, {}},
        {"pt.Scale(2).Length()", true, "pt.Scale(2).Length()", kTypeFloat, {}},
        {"pt.Scale(\"a\").Length()", true, "", 0, {"Unknown class error in invocation of method 'Length'."}},
        {"pt.x.Length()", true, "", 0, {"Unknown class error in invocation of method 'Length'."}},
        {"(pt).Length()", true, "", 0, {"Unknown class error in invocation of method 'Length'."}},
        {"pt.Fly()", true, "", 0, {"Unknown method 'Point.Fly'."}},
        {"Point.Length()", false, "Point.Length()", kTypeFloat, {}},
        // A local named like the class: the class reference stands, its class does not resolve.
        {"Point.Length()", true, "", 0, {"Static class reference 'Point' refers to an unknown class type."}},
        {"c.m()", true, "", 0, {"Unknown variable 'c'.", "Cannot invoke method 'm' on non-class variable 'c'."}},
        {"pt.Length(1)", true, "", 0, {"Too many arguments for function 'Length'"}},
        // No overload fits: the first one's error.
        {"pt.Scale(pos)", true, "", 0,
         {"Type mismatch on parameter 1 of function 'Scale': expecting integer, got vector instead"}},
    });
}

// The index recorded in the node counts methods of the same name in the order the class got them.
// For pt.m(1.5, 2) overload 0 fails on its string parameter, so 1 is recorded and the call has
// that overload's float type.
TEST_F(ResolveTest, ChosenOverloadIsRecorded) {
    CCurrentCanvasScope canvas(&m_project.m_canvas);
    struct Case {
        const char* text;
        int overload;
        int type;
    } cases[] = {
        {"pt.Scale(2)", 0, CResolveProject::kPoint},
        {"pt.Scale(\"a\")", 1, kTypeInteger},
        {"pt.m(1, \"b\")", 0, kTypeInteger},
        {"pt.m(1.5, 2)", 1, kTypeFloat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QX_ParseNodePtr tree = ParseExpression(c.text);
        // The root of such an expression is the dot operator, with the object on its left and the
        // call on its right.
        const auto* dot = dynamic_cast<const QX_BinaryOpNode*>(tree.get());
        ASSERT_NE(dot, nullptr);
        const auto* method = dynamic_cast<const QX_MethodNode*>(dot->GetRight());
        ASSERT_NE(method, nullptr);
        EXPECT_EQ(method->GetOverloadIndex(), c.overload);
        EXPECT_EQ(method->GetType(), c.type);
        // The name recorded is that of the class, not of the variable pt.
        EXPECT_EQ(method->GetClassName(), "Point");
    }
}

// m(integer, string) is tried first and wraps 1.5 as (int) before it fails on
// the second argument; m(float, integer) must then see 1.5 itself, or the
// engine would be handed 1.0.
TEST_F(ResolveTest, RejectedOverloadLeavesTheArgumentsAsTheyWere) {
    // In the second row 2 fits the integer of overload 0, but 3 is no string; overload 1 then
    // casts 2 to float and takes 3 as it is. The third row fits overload 0 at once and gets no
    // cast. When both fail, the message is the one from overload 0.
    CheckRows({
        {"pt.m(1.5, 2)", true, "pt.m(1.500000,2)", kTypeFloat, {}},
        {"pt.m(2, 3)", true, "pt.m((float)2,3)", kTypeFloat, {}},
        {"pt.m(2, \"x\")", true, "pt.m(2,\"x\")", kTypeInteger, {}},
        {"pt.m(\"a\", \"b\")", true, "", 0,
         {"Type mismatch on parameter 1 of function 'm': expecting integer, got string instead"}},
    });
}

TEST_F(ResolveTest, ResolvingMarksWhatItReaches) {
    // Starts from no marks, so those found below come from the expressions parsed here.
    m_project.m_catalog.ClearClassUsage(false);
    CClass& point = *m_project.m_pPoint;
    ASSERT_FALSE(point.IsUsed());
    {
        CCurrentCanvasScope canvas(&m_project.m_canvas);
        // The tree is thrown away: the marks are set on the project's declarations during the
        // parse and outlast it.
        ParseExpression("pt.Scale(\"a\") + Point.y");
    }
    EXPECT_TRUE(point.IsUsed());
    EXPECT_FALSE(point.FindMethod("Scale", 0)->IsUsed());   // tried, not chosen
    EXPECT_TRUE(point.FindMethod("Scale", 1)->IsUsed());
    EXPECT_FALSE(point.FindMethod("Length", 0)->IsUsed());
    // Reached through the class name; reading one member leaves the others unmarked.
    EXPECT_TRUE(point.FindMemberVariable("y")->IsUsed());
    EXPECT_FALSE(point.FindMemberVariable("x")->IsUsed());

    // Cleared again, or the class would still be marked from the expression above.
    m_project.m_catalog.ClearClassUsage(false);
    // The canvas scope has closed, so its integer local named Point cannot be what the name finds.
    ParseExpression("Point");   // a class reference alone
    EXPECT_TRUE(point.IsUsed());
}

// Calls the lookups without any expression. A name that is not found gives kTypeUnresolved, an
// empty list, an empty class name or a count of 0, depending on what the function returns.
TEST_F(ResolveTest, LookupFunctions) {
    CCurrentCanvasScope canvas(&m_project.m_canvas);
    // Taken after the canvas was made current, so that lookups through it can see the locals.
    const CCheckingContext context = GetCurrentCheckingContext();
    EXPECT_EQ(GetGlobalType(context, "speed"), kTypeFloat);          // locals never count here
    EXPECT_EQ(GetGlobalType(context, "count"), kTypeBoolean);
    // pos exists only as a local, and this lookup leaves the canvas out.
    EXPECT_EQ(GetGlobalType(context, "pos"), kTypeUnresolved);
    EXPECT_EQ(GetVariableType(context, "Green"), CResolveProject::kColor);
    EXPECT_EQ(GetFunctionReturnType(context, "Name"), kTypeString);
    EXPECT_EQ(GetFunctionReturnType(context, "Go"), kTypeVoid);
    EXPECT_EQ(GetFunctionReturnType(context, "go"), kTypeUnresolved);
    const std::vector<ArgumentSpec> params = GetFunctionParams(context, "Take");
    // The entry is read by index next, so a wrong size has to end the test.
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params[0].name, "result");
    EXPECT_EQ(params[0].direction, 1);
    EXPECT_TRUE(GetFunctionParams(context, "nothing").empty());
    EXPECT_EQ(GetClassOfObject(context, "pt"), "Point");
    EXPECT_EQ(GetClassOfObject(context, "pos"), "");
    EXPECT_EQ(GetClassOfObject(context, "Point"), "");   // the integer local hides the class
    // Two overloads make 0 and 1 the valid indexes; the calls with 2 and 5 below are past the end
    // and must give the not-found result.
    EXPECT_EQ(CountMethods(context, "Point", "m"), 2);
    EXPECT_EQ(CountMethods(context, "Nowhere", "m"), 0);
    EXPECT_EQ(GetMethodReturnType(context, "Point", "m", 2), kTypeUnresolved);
    EXPECT_TRUE(GetMethodParams(context, "Point", "m", 5).empty());
    // The flag says how to read the name: true for a class, false for an object whose class is
    // looked up first.
    EXPECT_EQ(GetMemberType(context, "Point", "x", true), kTypeFloat);
    EXPECT_EQ(GetMemberType(context, "pt", "x", false), kTypeFloat);
    // A vector has no class in the catalog, so its x is not found this way, though the expression
    // pos.x resolves.
    EXPECT_EQ(GetMemberType(context, "pos", "x", false), kTypeUnresolved);
    EXPECT_EQ(GetClassIdAndMarkUsed(context, "Point"), CResolveProject::kPoint);
    EXPECT_EQ(GetClassIdAndMarkUsed(context, "Color"), kTypeUnresolved);   // an enumerated type is no class
}

// With no catalog and no types, parsing still returns a tree. Each unknown name gives one error,
// in reading order, and the additions around them add none.
TEST(ResolveWithoutProject, EveryNameIsUnknown) {
    CCheckingContextScope context(nullptr, nullptr, nullptr);
    QX_ParseNodePtr tree = ParseExpression("a + f(1) + 2");
    EXPECT_EQ(GetErrorMessages(*tree), (std::vector<std::string>{"Unknown variable 'a'.", "Unknown function 'f'."}));
    // Literals need no project for their type: an integer plus a float is a float.
    EXPECT_EQ(ParseExpression("1 + 2.5")->GetType(), kTypeFloat);
}

// Inputs a modeller can type half-way; each must come back as a tree with the
// right first error, nothing leaked or crashed (run under the sanitizers).
TEST_F(ResolveTest, HalfTypedInputs) {
    // Some rows are whole expressions placed near the broken ones. In Take(Take(n)) the inner call
    // is right, but an action returns void, which no integer parameter takes. The casts typed in
    // P((int)1.5, (float)2) already give the parameter types, so no more are added. A vector typed
    // with spaces prints with commas.
    CheckRows({
        {"pt.", true, "", 0, {"Missing right-hand argument to . operator."}},
        {"pt.m(", true, "", 0, {"Function 'm' missing closing parenthesis."}},
        {"pt.Scale(1", true, "", 0, {"Function 'Scale' missing closing parenthesis."}},
        {"c.m(1, 2)", true, "", 0, {"Unknown variable 'c'.", "Cannot invoke method 'm' on non-class variable 'c'."}},
        {"Take(Take(n))", true, "", 0,
         {"Type mismatch on parameter 1 of function 'Take': expecting integer, got void instead"}},
        {"{pt.x, Move}", true, "", 0, {"Action/behavior 'Move' is missing parentheses."}},
        {"{pt.x, 1}", true, "{pt.x, 1}", kTypeArray, {}},
        {"[1 2 3].y", false, "[1.0, 2.0, 3.0].y", kTypeFloat, {}},
        {"(int)", false, "", 0, {"Malformed typecasting operator."}},
        {"P((int)1.5, (float)2)", false, "P((int)1.500000,(float)2)", kTypeBoolean, {}},
        {"pt.next.Length()", true, "", 0, {"Unknown class error in invocation of method 'Length'."}},
    });
    // Deep nesting is refused by the parser before the factory sees it.
    std::string deep(2500, '(');
    // The parentheses balance, 2500 on each side, so it is the depth that makes the parse fail and
    // not a missing one.
    deep += "pt.x" + std::string(2500, ')');
    CCurrentCanvasScope canvas(&m_project.m_canvas);
    EXPECT_FALSE(ParseExpression(deep.c_str())->IsValid());
}

// The canvas itself as the context: its locals and its behaviour's parameters.
TEST_F(ResolveTest, CanvasLocalsAndBehaviourParameters) {
    auto* pWander = dynamic_cast<CBehavior*>(m_project.m_catalog.FindByName("Wander"));
    ASSERT_NE(pWander, nullptr);
    // Wander owns the network; the pointer stays good for this test because the project outlives
    // it.
    CNetwork* pNetwork = pWander->AddPolymorphism(std::make_unique<CNetwork>());
    auto pLocal = std::make_unique<CVariable>();
    pLocal->SetName("here");
    pLocal->SetType(kTypeVector);
    pNetwork->m_locals.Add(std::move(pLocal));

    CCurrentCanvasScope canvas(pNetwork);
    QX_ParseNodePtr tree = ParseExpression("Take(steps) || here.x > 1");
    // steps is an integer variable, so Take accepts it as its out argument, and the comparison is
    // a valid boolean. That leaves the operator as the only error.
    EXPECT_EQ(GetErrorMessages(*tree), std::vector<std::string>{
        "Invalid argument type for binary operator '||'"});   // an action has no value
    // Both sources in one expression: the integer parameter plus the float component of the
    // network's own vector gives a float.
    tree = ParseExpression("steps + here.y");
    EXPECT_TRUE(tree->IsValid());
    EXPECT_EQ(tree->GetType(), kTypeFloat);
    EXPECT_EQ(GetVariableType(GetCurrentCheckingContext(), "pos"), kTypeUnresolved);   // another canvas's local
}
