/*
 * Builds small expression trees by hand and checks what they answer about themselves: their
 * printed text, type code, error nodes, referenced names and constant values. The builders move
 * each child into its parent, so a test holds only the root and destroys the whole tree with it.
 * Operators are plain integer codes, and the printing test ties each code to its text. The later
 * tests cover replacing a function's arguments, handing a node over through its base type, and the
 * details a method node receives after construction.
 */
#include "expr/ParseNode.h"

#include "expr/AI_Exception.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <string>

namespace {

// Small builders so that a tree reads like the expression it stands for.
QX_ParseNodePtr Var(const char* name, int type = kNodeTypeInteger) {
    return std::make_unique<QX_VariableNode>(name, type);
}
QX_ParseNodePtr Int(int value) {
    return std::make_unique<QX_IntegerConstantNode>(value);
}
QX_ParseNodePtr Float(float value) {
    return std::make_unique<QX_FloatConstantNode>(value);
}
// A bare string prints without the surrounding quotes but is still escaped; member names are built
// this way.
QX_ParseNodePtr Str(const char* text, bool bare = false) {
    return std::make_unique<QX_StringConstantNode>(text, bare);
}
// The message is what gets printed, while the text is the piece of source at fault, available
// through GetText().
QX_ParseNodePtr Error(const char* message, const char* text = "") {
    return std::make_unique<QX_ErrorNode>(message, text);
}
// The operator stands between the operands here, whereas the node's constructor takes it after
// both. The result type is stated by the caller, not derived from the operands.
QX_ParseNodePtr Binary(QX_ParseNodePtr left, int op, QX_ParseNodePtr right, int type = kNodeTypeInteger) {
    return std::make_unique<QX_BinaryOpNode>(std::move(left), std::move(right), op, type);
}
// Takes no type, because a unary node works out its own from the operator and the operand.
QX_ParseNodePtr Unary(int op, QX_ParseNodePtr operand) {
    return std::make_unique<QX_UnaryOpNode>(std::move(operand), op);
}
// Returns the concrete type so that tests can reach TakeArgument and SetArgument. The comma fold
// adds the arguments from left to right.
template <typename... Args>
std::unique_ptr<QX_FunctionNode> Call(const char* name, Args... args) {
    auto call = std::make_unique<QX_FunctionNode>(name, kNodeTypeFloat);
    (call->AddArgument(std::move(args)), ...);
    return call;
}
// The elements are pushed one by one because a braced vector initializer would have to copy them,
// and unique pointers can only be moved.
template <typename... Args>
QX_ParseNodePtr Array(Args... args) {
    std::vector<QX_ParseNodePtr> elements;
    (elements.push_back(std::move(args)), ...);
    return std::make_unique<QX_ArrayNode>(std::move(elements));
}
// Code 14 is the "." operator: a member access is an ordinary binary node with the object on its
// left.
QX_ParseNodePtr Member(const char* object, QX_ParseNodePtr member) {
    return Binary(Var(object, 256), 14, std::move(member), kNodeTypeFloat);
}
// A null argument gives a method without arguments.
QX_ParseNodePtr Method(const char* className, const char* name, QX_ParseNodePtr arg) {
    auto method = std::make_unique<QX_MethodNode>(className, name);
    if (arg)
        method->AddArgument(std::move(arg));
    return method;
}

// The reference for number output. The longest text needed is -1.7e308 with one decimal: sign, 309
// digits, point and one digit make 312 characters, which fit the buffer.
std::string Printf(const char* format, double value) {
    char buf[512];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

// The printed forms are what the compiled file carries.
TEST(ParseNodePrint, EveryNodeKind) {
    // The table also pins small differences that are easy to lose: call arguments are joined by
    // "," but array and vector elements by ", ", and vector components are rounded to one decimal,
    // so 0.06 prints as 0.1 and 12.34 as 12.3. Binary code 15 and unary code 9 are the first ones
    // without an operator.
    struct Case {
        QX_ParseNodePtr node;
        const char* expected;
    } cases[] = {
        {Str("a\"b"), "\"a\\\"b\""},
        {Str("a\"b", true), "a\\\"b"},
        {Str("t\tn\nb\\"), "\"t\\tn\\nb\\\\\""},
        {Str(""), "\"\""},
        {Float(2.0f), "2.000000"},
        {Float(1.5f), "1.500000"},
        {Float(-0.1f), "-0.100000"},
        {Int(0), "0"},
        {Int(-17), "-17"},
        {Int(INT_MAX), "2147483647"},
        {Int(INT_MIN), "-2147483648"},
        {std::make_unique<QX_BooleanConstantNode>(true), "true"},
        {std::make_unique<QX_BooleanConstantNode>(false), "false"},
        {std::make_unique<QX_VectorConstantNode>(1, 2, 3), "[1.0, 2.0, 3.0]"},
        {std::make_unique<QX_VectorConstantNode>(-1.5, 0.06, 12.34), "[-1.5, 0.1, 12.3]"},
        {std::make_unique<QX_VectorConstantNode>(1e6, 2e6, 3e6), "[1000000.0, 2000000.0, 3000000.0]"},
        {std::make_unique<QX_ClassNode>("Tank"), "Tank"},
        {Var("speed"), "speed"},
        {Error("Unknown variable 'q'.", "q"), "[ERROR: Unknown variable 'q'.]"},
        {Binary(Var("a"), 0, Var("b")), "a+b"},
        {Binary(Var("a"), 13, Var("b"), kNodeTypeBoolean), "a||b"},
        {Binary(Var("a"), 15, Var("b")), "aUNKNOWN BINARY-OPb"},
        {Member("a", Str("b", true)), "a.b"},
        {Member("obj", Method("Robot", "Fire", Int(2))), "obj.Fire(2)"},
        {std::make_unique<QX_TernaryOpNode>(Var("c", kNodeTypeBoolean), Int(1), Int(2), 0, kNodeTypeInteger),
         "c ? 1 : 2"},
        {Unary(9, Var("x")), "UNKNOWN UNARY-OP"},
        {Call("f", Int(1), Int(2)), "f(1,2)"},
        {Call("g"), "g()"},
        {Array(Int(1), Int(2)), "{1, 2}"},
        {Array(), "{}"},
        {Array(Str(""), Str("")), "{\"\", \"\"}"},
        {Call("f", Binary(Unary(2, Binary(Var("a"), 0, Var("b"))), 2, Float(0.5f), kNodeTypeFloat)),
         "f((a+b)*0.500000)"},
    };
    // Binary nodes add no parentheses by precedence. Those around a+b in "f((a+b)*0.500000)" come
    // from a unary node with code 2, so a tree without that node would print a different
    // expression.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.node->ToString(), c.expected);
    }

    // The position in the list is the operator code, from 0 for "+" to 14 for ".", so the order
    // must follow the node's own numbering.
    const char* const binaryTexts[] = {"+", "-", "*", "/", "%", "^", "<", "<=",
                                       "==", "!=", ">=", ">", "&&", "||", "."};
    for (int op = 0; op < 15; ++op)
        EXPECT_EQ(Binary(Var("x"), op, Var("y"))->ToString(), std::string("x") + binaryTexts[op] + "y");

    const char* const unaryForms[] = {"!x", "-x", "(x)", "(int)x", "(float)x", "(double)x",
                                      "(short)x", "(byte)x", "(long)x"};
    for (int op = 0; op < 9; ++op)
        EXPECT_EQ(Unary(op, Var("x"))->ToString(), unaryForms[op]);
}

// The numbers print digit for digit as printf does, also where the values
// are too wide for a small buffer.
TEST(ParseNodePrint, NumbersMatchPrintf) {
    // Includes a negative zero, which keeps its sign, a value that vanishes at six decimals, and
    // 16777217, which a float can only hold as 16777216.
    const float floats[] = {0.0f, -0.0f, 3.14159f, 1e-7f, 123456.789f, 1e24f, -3.4e38f, 16777217.0f};
    for (float f : floats) {
        SCOPED_TRACE(f);
        EXPECT_EQ(QX_FloatConstantNode(f).ToString(), Printf("%f", f));
    }
    // Chosen around rounding: 0.96 becomes 1.0, 99.99 becomes 100.0, and -0.04 becomes -0.0 with
    // its sign kept.
    const double components[] = {0.04, -0.04, 0.96, 99.99, 1e15, -1.7e308};
    for (double d : components) {
        SCOPED_TRACE(d);
        const std::string one = Printf("%.1f", d);
        EXPECT_EQ(QX_VectorConstantNode(d, 0, d).ToString(), "[" + one + ", 0.0, " + one + "]");
    }
}

TEST(ParseNodePrint, IgnoresACommaDecimalLocale) {
    const char* chosen = nullptr;
    // Locale names differ between systems, so the first one that can be set is used.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            chosen = name;
            break;
        }
    if (!chosen)
        GTEST_SKIP() << "no comma-decimal locale installed";
    const std::string flt = QX_FloatConstantNode(1.5f).ToString();
    const std::string vec = QX_VectorConstantNode(1.5, 2, 3).ToString();
    // Both texts were made while the comma was active. The locale belongs to the whole process, so
    // it is put back before the checks and does not reach later tests.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(flt, "1.500000");
    EXPECT_EQ(vec, "[1.5, 2.0, 3.0]");
}

TEST(ParseNodeType, ByKind) {
    // A binary node simply returns the type it was given. A method node starts with -4, the same
    // code as an error node, until SetType is called.
    struct Case {
        QX_ParseNodePtr node;
        int type;
    } cases[] = {
        {Error("e"), -4},
        {Str("s"), 1},
        {Float(1), 0},
        {Int(1), 6},
        {std::make_unique<QX_BooleanConstantNode>(true), 7},
        {std::make_unique<QX_VectorConstantNode>(0, 0, 0), 3},
        {Array(), 8},
        {Var("v", 130), 130},
        {std::make_unique<QX_ClassNode>("C"), -3},
        {Binary(Int(1), 6, Int(2), 7), 7},
        {std::make_unique<QX_MethodNode>("C", "m"), -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node->ToString());
        EXPECT_EQ(c.node->GetType(), c.type);
    }

    // Unary operators: their code decides, except "-" and parentheses.
    const int expected[] = {7, 3, 3, 6, 0, 67, 64, 65, 2, -4};
    for (int op = 0; op < 10; ++op) {
        SCOPED_TRACE(op);
        // The operand is a vector, type 3, so codes 1 and 2 ("-" and parentheses) pass on 3. The
        // others ignore it: "!" gives 7, "(int)" 6 and "(float)" 0, and code 9, which has no
        // operator, gives -4.
        EXPECT_EQ(Unary(op, std::make_unique<QX_VectorConstantNode>(0, 0, 0))->GetType(), expected[op]);
    }
}

TEST(ParseNodeErrors, WalkListsEachErrorOnceInTextOrder) {
    // f(a ? [E1] : b, g([E2]), {1, [E3]}) + [E4]
    auto call = Call("f", std::make_unique<QX_TernaryOpNode>(Var("a"), Error("first"), Var("b"), 0, 5),
                     Call("g", Error("second")), Array(Int(1), Error("third")));
    // The four errors sit in a ternary branch, a nested call, an array and a unary operand, so the
    // walk has to descend through each kind of parent and come back out to continue.
    auto root = Binary(std::move(call), 0, Unary(1, Error("fourth")));

    std::vector<std::string> seen;
    // Null asks for the first error; after that, each call is given the error found last and
    // returns the one following it.
    const QX_ErrorNode* cursor = nullptr;
    while ((cursor = root->GetNextError(cursor)) != nullptr) {
        seen.push_back(cursor->GetMessage());
        // Stops the loop if the walk repeats itself, since a cursor that never advances would run
        // forever.
        ASSERT_LE(seen.size(), 4u);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "third", "fourth"}));
    EXPECT_FALSE(root->IsValid());
}

TEST(ParseNodeErrors, TwoErrorsThenNull) {
    auto root = Binary(Error("Unknown variable 'p'.", "p"), 0, Error("Unknown variable 'q'.", "q"));
    const QX_ErrorNode* cursor = nullptr;
    cursor = root->GetNextError(cursor);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->GetText(), "p");
    cursor = root->GetNextError(cursor);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->GetText(), "q");
    // Null marks the end. As null is also the starting cursor, passing it again would begin the
    // walk anew.
    cursor = root->GetNextError(cursor);
    EXPECT_EQ(cursor, nullptr);
}

TEST(ParseNodeErrors, NoneInAValidTree) {
    auto root = Call("f", Array(Int(1), Str("x")), Member("a", Str("b", true)), Unary(3, Var("x")));
    const QX_ErrorNode* cursor = nullptr;
    EXPECT_EQ(root->GetNextError(cursor), nullptr);
    EXPECT_TRUE(root->IsValid());

    auto error = Error("alone");
    cursor = nullptr;
    // The walk includes the node it is called on, so a lone error node finds itself.
    EXPECT_EQ(error->GetNextError(cursor), error.get());
    EXPECT_FALSE(error->IsValid());
}

TEST(ParseNodeValidity, AnyErrorBelowMakesTheTreeInvalid) {
    // Each parent has its error in the last place, behind any valid children, so a check that
    // stops at the first child would miss it. In the final tree the error lies two levels down, in
    // the argument of a method.
    QX_ParseNodePtr trees[] = {
        Array(Int(1), Error("e")),
        Binary(Int(1), 0, Error("e")),
        Unary(2, Error("e")),
        std::make_unique<QX_TernaryOpNode>(Int(1), Int(2), Error("e"), 0, 6),
        Call("f", Int(1), Error("e")),
        Member("a", Method("C", "m", Error("e"))),
    };
    for (const QX_ParseNodePtr& tree : trees) {
        SCOPED_TRACE(tree->ToString());
        EXPECT_FALSE(tree->IsValid());
    }
}

TEST(ParseNodeReferences, NamesMatchExactly) {
    // Reads as Distance(target,me.Fire(ammo))<c ? {limit} : 0, which puts a name under each kind
    // of parent that a search must enter.
    auto root = Binary(Call("Distance", Var("target"), Member("me", Method("Robot", "Fire", Var("ammo")))), 6,
                       std::make_unique<QX_TernaryOpNode>(Var("c"), Array(Var("limit")), Int(0), 0, 8),
                       kNodeTypeBoolean);
    // "Targe" and "targets" are one letter short and one letter long, and "fire" differs only in
    // case, so partial or case-blind matching fails. "Robot" is just the class of a method and
    // counts as neither variable nor function.
    struct Case {
        const char* name;
        bool variable;
        bool function;
    } cases[] = {
        {"target", true, false}, {"ammo", true, false},   {"limit", true, false}, {"me", true, false},
        {"c", true, false},      {"Distance", false, true}, {"Fire", false, true},  {"Targe", false, false},
        {"targets", false, false}, {"fire", false, false}, {"Robot", false, false}, {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(root->ReferencesVariable(c.name), c.variable);
        EXPECT_EQ(root->ReferencesFunction(c.name), c.function);
    }
    // A member name is a bare string, not a variable.
    EXPECT_FALSE(Member("a", Str("b", true))->ReferencesVariable("b"));
    // The name kept in an error node is not a reference either, although it was written as a
    // variable.
    EXPECT_FALSE(Error("Unknown variable 'x'.", "x")->ReferencesVariable("x"));
}

TEST(ParseNodeConstants, WrongGetterThrowsIllegalValueType) {
    const QX_StringConstantNode str("north", false);
    const QX_VectorConstantNode vec(1, 2, 3);
    const QX_FloatConstantNode flt(1.0f);
    const QX_IntegerConstantNode integer(1);
    const QX_BooleanConstantNode boolean(true);

    EXPECT_EQ(str.GetString(), "north");
    EXPECT_EQ(vec.GetVector().x, 1.0);
    EXPECT_EQ(vec.GetVector().z, 3.0);

    // Runs the getter and fails if it returns normally. ADD_FAILURE does not throw, so it is not
    // mistaken for the expected exception.
    auto expectIllegal = [](auto&& get) {
        try {
            get();
            ADD_FAILURE() << "no exception";
        } catch (const AI_Exception& e) {
            EXPECT_EQ(e.message, "Illegal value type.");
            EXPECT_EQ(e.code, 1);
        }
    };
    // Reached through the common base, so a getter that a constant kind does not support has to
    // throw there.
    const QX_ConstantNode* const all[] = {&str, &vec, &flt, &integer, &boolean};
    for (const QX_ConstantNode* node : all) {
        SCOPED_TRACE(node->ToString());
        // GetValue is refused by all five kinds, the numeric ones included; GetString and
        // GetVector each work for exactly one.
        expectIllegal([&] { node->GetValue(); });
        if (node != &str)
            expectIllegal([&] { node->GetString(); });
        if (node != &vec)
            expectIllegal([&] { node->GetVector(); });
    }
}

TEST(ParseNodeFunction, SetArgumentHandsTheOldArgumentBack) {
    auto call = Call("Turn", Var("n"), Int(2));
    // Wrap argument 0 in a cast, as the checker does for a numeric mismatch.
    QX_ParseNodePtr arg = call->TakeArgument(0);
    // Slot 0 was emptied by TakeArgument so that the old argument could move into the cast.
    // Filling an empty slot hands back null; filling an occupied one, as below, hands back its
    // previous node.
    QX_ParseNodePtr previous = call->SetArgument(0, Unary(4, std::move(arg)));
    EXPECT_EQ(previous, nullptr);
    EXPECT_EQ(call->ToString(), "Turn((float)n,2)");
    EXPECT_EQ(call->GetArgument(0)->GetType(), kNodeTypeFloat);

    QX_ParseNodePtr old = call->SetArgument(1, Int(3));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->ToString(), "2");
    EXPECT_EQ(call->ToString(), "Turn((float)n,3)");
    EXPECT_EQ(call->GetArgumentCount(), 2u);
    // With two arguments, index 2 is the first invalid one: SetArgument replaces but never
    // appends.
    EXPECT_THROW(call->SetArgument(2, Int(0)), std::out_of_range);
}

TEST(ParseNodeFunction, FactoryCastKeepsOwnership) {
    std::unique_ptr<QX_ExpressionNode> generic = std::make_unique<QX_VariableNode>("x", kNodeTypeFloat);
    QX_ParseNodePtr node = QX_AsParseNode(std::move(generic));
    ASSERT_NE(node, nullptr);
    // Ownership has moved into node; if both pointers held the same object, it would be deleted
    // twice.
    EXPECT_EQ(generic, nullptr);
    EXPECT_EQ(node->ToString(), "x");
    EXPECT_EQ(QX_AsParseNode(nullptr), nullptr);
}

TEST(ParseNodeFunction, MethodTakesItsTypeAndOverloadWhenChecked) {
    QX_MethodNode method("Robot", "Aim");
    EXPECT_EQ(method.GetType(), -4);
    // Type and overload are not known from the names alone, so they are filled in after
    // construction.
    method.SetType(kNodeTypeBoolean);
    method.SetOverloadIndex(1);
    EXPECT_EQ(method.GetType(), kNodeTypeBoolean);
    EXPECT_EQ(method.GetOverloadIndex(), 1);
    EXPECT_EQ(method.GetClassName(), "Robot");
    EXPECT_EQ(method.GetName(), "Aim");
    // Only the method's own name is printed. The class name and the overload index do not appear
    // in the text.
    EXPECT_EQ(method.ToString(), "Aim()");
}

}  // namespace
