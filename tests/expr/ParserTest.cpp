/*
 * Feeds expression texts to the parser and checks the tree it returns, as a bracketed prefix dump,
 * as reprinted text or as a list of error messages. A factory built for these tests makes the
 * nodes, so names and types come from its small fixed tables. Bad text is expected to give a tree
 * holding error nodes, not a null pointer or an exception, so tests read the result without a
 * failure path. Table tests hold one row per text, while later tests push nesting, chain length,
 * odd bytes and random tokens up to and past the limits.
 */
#include "expr/Parser.h"

#include "TestFactory.h"
#include "expr/AI_Exception.h"
#include "expr/ParseNode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Googletest builds a new fixture for each test, so tests share no parser. Within one test all
// texts go through the same m_parser, and state left behind by one row would show up in the next.
class ParserTest : public ::testing::Test {
protected:
    QX_NodePtr Parse(const std::string& text, int flags = 0) { return m_parser.Parse(text, flags); }
    // The tree is a temporary that lives until the end of the return statement, so the raw pointer
    // stays valid while DumpTree walks it. Storing that pointer for later use would leave it
    // dangling.
    std::string Dump(const std::string& text, int flags = 0) { return DumpTree(Parse(text, flags).get()); }
    std::string Print(const std::string& text) {
        return static_cast<const QX_ParseNode&>(*Parse(text)).ToString();
    }

    QX_Parser m_parser{std::make_unique<CTestFactory>()};
};

// Both pointers refer to string literals, which outlive the vector passed to Check.
struct DumpCase {
    const char* text;
    const char* dump;
};


}  // namespace

class ParserTables : public ParserTest {
protected:
    // The trace names the failing text, since a bare mismatch of dumps would not say which row it
    // came from. EXPECT rather than ASSERT lets the remaining rows run after a failure.
    void Check(const std::vector<DumpCase>& cases, int flags = 0) {
        for (const DumpCase& c : cases) {
            SCOPED_TRACE(c.text);
            EXPECT_EQ(Dump(c.text, flags), c.dump);
        }
    }
};

// The operator comes first in a dump and brackets from the text stay as a "()" node. Three rules
// differ from C: equality and relational operators share one level, so "a != b <= c" groups as (a
// != b) <= c; unary minus and ! bind tighter than the dot, so "-a.b" is (-a).b; and ?: groups to
// the left, so "a ? b : c ? d : e" uses the whole first ternary as the condition of the second.
TEST_F(ParserTables, PrecedenceAndAssociativityOfEveryLevel) {
    Check({
        {"a || b && c", "(|| a (&& b c))"},
        {"a && b || c", "(|| (&& a b) c)"},
        {"a || b || c", "(|| (|| a b) c)"},
        {"a && b == c", "(&& a (== b c))"},
        {"a == b && c < d", "(&& (== a b) (< c d))"},
        {"a < b < c", "(< (< a b) c)"},
        {"a != b <= c >= d > e", "(> (>= (<= (!= a b) c) d) e)"},
        {"a + b < c", "(< (+ a b) c)"},
        {"a + b * c", "(+ a (* b c))"},
        {"a * b + c", "(+ (* a b) c)"},
        {"a - b - c", "(- (- a b) c)"},
        {"a - -b", "(- a (- b))"},
        {"a / b % c * d", "(* (% (/ a b) c) d)"},
        {"a * b.c", "(* a (. b c))"},
        {"a.b.c", "(. (. a b) c)"},
        {"-a.b", "(. (- a) b)"},
        {"!a.b", "(. (! a) b)"},
        {"- - a", "(- (- a))"},
        {"!!ok", "(! (! ok))"},
        {"-(a + b)", "(- (() (+ a b)))"},
        {"(a + b) * c", "(* (() (+ a b)) c)"},
        {"a ? b : c", "(? a b c)"},
        {"a ? b : c ? d : e", "(? (? a b c) d e)"},
        {"a || b ? c && d : e || f", "(? (|| a b) (&& c d) (|| e f))"},
        {"a ? (b ? c : d) : e", "(? a (() (? b c d)) e)"},
    });
}

// A cast takes everything up to the end of its bracket, argument or text, not just the next
// operand. In "2 * (int) x + 1" the cast covers x + 1 and the product comes last, while in "(2 *
// (int) x) + 1" the closing bracket stops the cast at x.
TEST_F(ParserTables, CastsTakeTheWholeRestOfTheirGroup) {
    Check({
        {"(int) x + 1", "((int) (+ x 1))"},
        {"2 * (int) x + 1", "(* 2 ((int) (+ x 1)))"},
        {"(2 * (int) x) + 1", "(+ (() (* 2 ((int) x))) 1)"},
        {"(float) r", "((float) r)"},
        {"(double) r", "((double) r)"},
        {"(short) i", "((short) i)"},
        {"(byte) i", "((byte) i)"},
        {"f((int) r, 2)", "f(((int) r) 2)"},
        {"(int)", "((int) [ERROR: Malformed typecasting operator.])"},
        // Not a cast: read again as a parenthesized expression.
        {"(x) + 1", "(+ (() x) 1)"},
        {"(foo) + 1", "(+ (() foo) 1)"},
        {"(Int) + 1", "(+ (() Int) 1)"},
        {"(int x)", "[ERROR: Missing closing parenthesis, found 'x' instead.]"},
        {"(1) + 1", "(+ (() 1) 1)"},
        // "long" is no cast name in what a user types: a variable in brackets.
        {"(long)", "(() long)"},
        {"(long) + 1", "(+ (() long) 1)"},
        {"(long)x", "[ERROR: Garbage at end of expression: 'x'.]"},
    });
}

// The compile writes "(long)" around entity arguments; its own text reads back.
TEST_F(ParserTables, CompiledTextReadsTheEntityCast) {
    // The same texts without the flag give a bracketed variable or an error, as the table above
    // shows, so this flag alone turns "(long)" into a cast.
    Check({
        {"(long)x", "((long) x)"},
        {"f((long)1, (int)r)", "f(((long) 1) ((int) r))"},
        {"{(long)1}", "{((long) 1)}"},
        {"(long)", "((long) [ERROR: Malformed typecasting operator.])"},
    }, kParseCompiledText);
}

// An empty place between commas is an error in a call but an empty string in an array: "f(,)"
// holds two error arguments, "{,}" two empty strings. A broken bracket inside a call costs only
// its own argument, so "f(1, (2, 3)" still yields 1, an error and 3. A call or array that is never
// closed becomes one error as a whole. Vector constants take numbers only, with optional commas
// between them, and the message names the element that failed.
TEST_F(ParserTables, PrimariesCallsMembersVectorsAndArrays) {
    Check({
        {"true", "true"},
        {"false", "false"},
        {"2147483647", "2147483647"},
        {"2147483648", "2147483647"},  // saturates
        {"9999999999", "2147483647"},
        {"1.5", "1.500000"},
        {".25", "0.250000"},
        {"\"a b\"", "\"a b\""},
        {"Point", "Point"},
        {"f()", "f()"},
        {"f(1, 2)", "f(1 2)"},
        {"f(g(1), max(r, 2.5))", "f(g(1) max(r 2.500000))"},
        {"f(a,)", "f(a [ERROR: Syntax error in function parameter.])"},
        {"f(,)", "f([ERROR: Syntax error in function parameter.] [ERROR: Syntax error in function parameter.])"},
        {"f(1, (2, 3)", "f(1 [ERROR: Missing closing parenthesis, found ',' instead.] 3)"},
        {"f(1, (2 3, 4)", "f(1 [ERROR: Missing closing parenthesis, found '3' instead.] 4)"},
        {"f(a b)", "[ERROR: Function 'f' missing closing parenthesis.]"},
        {"f(1", "[ERROR: Function 'f' missing closing parenthesis.]"},
        {"nope(1)", "[ERROR: Unknown function 'nope'.]"},
        {"p.x", "(. p x)"},
        {"p.Length()", "(. p Length'())"},
        {"p.Add(p).x", "(. (. p Add'(p)) x)"},
        {"Point.m(1, 2)", "(. Point m'(1 2))"},
        {"p.nope(1)", "(. p [ERROR: Unknown method 'nope'.])"},
        {"a.", "(. a [ERROR: Missing right-hand argument to . operator.])"},
        {"a.\"s\"", "(. a [ERROR: Missing right-hand argument to . operator.])"},
        {"a.1", "[ERROR: Garbage at end of expression: '.1'.]"},
        {"[1 2 3]", "[1.0, 2.0, 3.0]"},
        {"[1, -2.5, 3]", "[1.0, -2.5, 3.0]"},
        {"[1,2 3]", "[1.0, 2.0, 3.0]"},
        {"[a, 1, 2]", "[ERROR: Expected first element of vector constant, got 'a' instead.]"},
        {"[-a 1 2]", "[ERROR: Expected first element of vector constant, got 'a' instead.]"},
        {"[1 x 2]", "[ERROR: Expected second element of vector constant, got 'x' instead.]"},
        {"[1 2]", "[ERROR: Expected third element of vector constant, got ']' instead.]"},
        {"[1 2 3", "[ERROR: Expected closing bracket of vector constant, got '' instead.]"},
        {"[1,2,3,]", "[ERROR: Expected closing bracket of vector constant, got ',' instead.]"},
        {"{}", "{}"},
        {"{1 2}", "{1 2}"},
        {"{1, 2}", "{1 2}"},
        {"{1,}", "{1 \"\"}"},
        {"{,}", "{\"\" \"\"}"},
        {"{1,,2}", "{1 \"\" 2}"},
        {"{{1}, \"s\", a + 1}", "{{1} \"s\" (+ a 1)}"},
        {"{(1}", "[ERROR: Missing closing parenthesis, found '}' instead.]"},
        {"{1", "[ERROR: Could not parse expression.]"},
    });
}

// A missing operand puts an error node in its own place and keeps what was already read, so "a +"
// still has a plus with a on the left. Leftover text after a complete expression replaces the
// whole tree instead. Only the first problem is reported in "a + * b", where the unread "* b"
// brings no second message.
TEST_F(ParserTables, SyntaxErrorsBecomeErrorNodes) {
    Check({
        {"", "[ERROR: Could not parse expression.]"},
        {"   ", "[ERROR: Could not parse expression.]"},
        {")", "[ERROR: Could not parse expression.]"},
        {"#", "[ERROR: Invalid symbol '#'.]"},
        {"5.", "[ERROR: Expecting digits after decimal in real constant '5.'\n]"},
        {"a b", "[ERROR: Garbage at end of expression: 'b'.]"},
        {"a)", "[ERROR: Garbage at end of expression: ')'.]"},
        {"f(1))", "[ERROR: Garbage at end of expression: ')'.]"},
        {"a #", "[ERROR: Garbage at end of expression: 'Invalid symbol '#'.'.]"},
        {"a +", "(+ a [ERROR: Missing right-hand argument to + operator.])"},
        {"a -", "(- a [ERROR: Missing right-hand argument to - operator.])"},
        {"a *", "(* a [ERROR: Missing right-hand argument to * operator.])"},
        {"a /", "(/ a [ERROR: Missing right-hand argument to / operator.])"},
        {"a %", "(% a [ERROR: Missing right-hand argument to % operator.])"},
        {"a ==", "(== a [ERROR: Missing right-hand argument to == operator.])"},
        {"a !=", "(!= a [ERROR: Missing right-hand argument to != operator.])"},
        {"a <", "(< a [ERROR: Missing right-hand argument to < operator.])"},
        {"a <=", "(<= a [ERROR: Missing right-hand argument to <= operator.])"},
        {"a >", "(> a [ERROR: Missing right-hand argument to > operator.])"},
        {"a >=", "(>= a [ERROR: Missing right-hand argument to >= operator.])"},
        {"a &&", "(&& a [ERROR: Missing right-hand argument to && operator.])"},
        {"a ||", "(|| a [ERROR: Missing right-hand argument to || operator.])"},
        {"a + * b", "(+ a [ERROR: Missing right-hand argument to + operator.])"},
        {"!", "(! [ERROR: Missing argument to unary ! operator.])"},
        {"-", "(- [ERROR: Missing argument to unary - operator.])"},
        {"()", "[ERROR: Empty parenthetical expression.]"},
        {"(a", "[ERROR: Missing closing parenthesis, found '' instead.]"},
        {"(a b)", "[ERROR: Missing closing parenthesis, found 'b' instead.]"},
        {"a ? b", "(? a b [ERROR: Missing ':' in ?: operator.])"},
        {"a ?", "(? a [ERROR: Missing second argument to ?: operator.] [ERROR: Missing ':' in ?: operator.])"},
        {"a ? : c", "(? a [ERROR: Missing second argument to ?: operator.] c)"},
        {"a ? b :", "(? a b [ERROR: Missing third argument to ?: operator.])"},
        {"a ? b ? c : d", "(? (? a b [ERROR: Missing ':' in ?: operator.]) c d)"},
    });
}

TEST_F(ParserTables, FlagsRefuseVariablesAndFunctionCalls) {
    // The ban covers plain functions only: p.m(1) passes as a method call. It is also lifted
    // inside braces, where f(1) is accepted.
    Check({
        {"f(1)", "[ERROR: No function calls allowed in expression.]"},
        {"1 + f(1)", "(+ 1 [ERROR: No function calls allowed in expression.])"},
        {"p.m(1)", "(. p m'(1))"},
        {"{f(1)}", "{f(1)}"},
        {"x", "x"},
    }, kParseNoFunctionCalls);
    // Class names are not variables, so Point.m(2) passes. The ban reaches into call arguments, as
    // in f(x, 2), where just the first argument turns into an error, but not into arrays.
    Check({
        {"true && false", "(&& true false)"},
        {"Point.m(2)", "(. Point m'(2))"},
        {"x", "[ERROR: No variables allowed in expression.]"},
        {"1 + x", "(+ 1 [ERROR: No variables allowed in expression.])"},
        {"f(x, 2)", "f([ERROR: No variables allowed in expression.] 2)"},
        {"{x, 1}", "{x 1}"},
    }, kParseNoVariables);
    // The two flags combine with a bitwise or. Braces lift both bans at once, even for a variable
    // inside a call.
    Check({
        {"{f(x)}", "{f(x)}"},
        {"f(1)", "[ERROR: No function calls allowed in expression.]"},
        {"[1 2 3]", "[1.0, 2.0, 3.0]"},
    }, kParseNoVariables | kParseNoFunctionCalls);
}

// Messages follow the text from left to right, across different depths of the tree: the empty
// second argument comes first, then the plus with nothing after it, then the unknown function.
TEST_F(ParserTest, ErrorsComeInTextOrder) {
    const QX_NodePtr root = Parse("f(a,, (b) + , nope(1)) + (");
    EXPECT_FALSE(root->IsValid());
    EXPECT_EQ(ListErrors(root.get()), (std::vector<std::string>{
        "Syntax error in function parameter.",
        "Missing right-hand argument to + operator.",
        "Unknown function 'nope'.",
    }));
    EXPECT_TRUE(ListErrors(Parse("f(a, 1) + p.x").get()).empty());
}

// Expected texts show what printing changes: spaces around binary operators go, floats get six
// decimals and vector parts one. Because 3.25 prints as 3.2, a value can change on the way, so the
// second half compares printed text with printed text and not one tree with another.
TEST_F(ParserTest, PrintsEveryNodeKindAndReadsItBackTheSame) {
    struct Case {
        const char* text;
        const char* printed;
    } cases[] = {
        {"a + b * c", "a+b*c"},
        {"(int) x + 1", "(int)x+1"},
        {"(float) r", "(float)r"},
        {"(double) r", "(double)r"},
        {"(short) i", "(short)i"},
        {"(byte) i", "(byte)i"},
        {"(a + b) * c", "(a+b)*c"},
        {"-a - -b", "-a--b"},
        {"!ok || a && b", "!ok||a&&b"},
        {"a <= b != c", "a<=b!=c"},
        {"a ? b : c", "a ? b : c"},
        {"f(1, 2.5, \"x\")", "f(1,2.500000,\"x\")"},
        {"p.Add(p).x", "p.Add(p).x"},
        {"Point.m()", "Point.m()"},
        {"[1, -2, 3.25]", "[1.0, -2.0, 3.2]"},
        {"{1,2,{true}}", "{1, 2, {true}}"},
        {"{,}", "{\"\", \"\"}"},
        {"\"a\\\"b\\\\c\\td\\ne\"", "\"a\\\"b\\\\c\\td\\ne\""},
        {"2147483648", "2147483647"},
        {"a +", "a+[ERROR: Missing right-hand argument to + operator.]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string printed = Print(c.text);
        EXPECT_EQ(printed, c.printed);
        // An invalid tree prints its error message in square brackets, which is not an expression
        // that can be read back, so only valid rows go through the second round.
        if (Parse(c.text)->IsValid()) {
            // Printing must settle after one pass. "-a - -b" prints as "-a--b", which has to read
            // again as a minus followed by a unary minus for the texts to match.
            EXPECT_EQ(Print(printed), printed);
        }
    }
}

// Each type here takes another route through the factory: a method's result, a member combined
// with an integer, a comparison under &&, and a cast. In "p.x + 1" the float member outweighs the
// integer 1, so the sum is a float.
TEST_F(ParserTest, TypesFlowFromTheFactory) {
    EXPECT_EQ(static_cast<const QX_ParseNode&>(*Parse("p.Length()")).GetType(), kNodeTypeFloat);
    EXPECT_EQ(static_cast<const QX_ParseNode&>(*Parse("p.x + 1")).GetType(), kNodeTypeFloat);
    EXPECT_EQ(static_cast<const QX_ParseNode&>(*Parse("i < 2 && ok")).GetType(), kNodeTypeBoolean);
    EXPECT_EQ(static_cast<const QX_ParseNode&>(*Parse("(int) r")).GetType(), kNodeTypeInteger);
}

// With true the factory rejects names outside its table, while the fixture's parser accepts them
// as untyped variables. Here i, r and n are known and q is not.
TEST_F(ParserTest, StrictFactoryRefusesUnknownNames) {
    QX_Parser strict(std::make_unique<CTestFactory>(true));
    EXPECT_EQ(ListErrors(strict.Parse("i + q", 0).get()), std::vector<std::string>{"Unknown variable 'q'."});
    EXPECT_TRUE(strict.Parse("i + r * n", 0)->IsValid());
}

// A failed parse and an empty text come between good ones, so an error or leftover tokens carried
// over from one call would spoil the next dump.
TEST_F(ParserTest, OneParserServesManyTexts) {
    EXPECT_EQ(Dump("a +"), "(+ a [ERROR: Missing right-hand argument to + operator.])");
    EXPECT_EQ(Dump("f(1)"), "f(1)");
    EXPECT_EQ(Dump(""), "[ERROR: Could not parse expression.]");
    EXPECT_EQ(Dump("a.b"), "(. a b)");
}

// Nothing a user or a damaged file can type may crash, hang or exhaust the stack.
TEST_F(ParserTest, BadInputGivesErrorNodes) {
    // The depth refusal replaces the entire tree, so the dump is this single error and nothing of
    // the text remains around it.
    const std::string tooDeep = std::string("[ERROR: ") + QX_Parser::kTooDeepMessage + "]";
    auto repeat = [](const std::string& s, int n) {
        std::string r;
        for (int k = 0; k < n; ++k)
            r += s;
        return r;
    };
    // These texts are also incomplete or unclosed, yet the depth error must win. With 5,000 levels
    // against a limit of 2,000 the parser has to stop on the way down, before it could notice a
    // missing bracket.
    EXPECT_EQ(Dump(repeat("(", 5000)), tooDeep);
    EXPECT_EQ(Dump(repeat("-", 5000) + "x"), tooDeep);
    EXPECT_EQ(Dump(repeat("!(", 5000)), tooDeep);
    EXPECT_EQ(Dump(repeat("f(", 5000)), tooDeep);
    EXPECT_EQ(Dump(repeat("{", 5000)), tooDeep);
    EXPECT_EQ(Dump(repeat("(int)", 5000) + "x"), tooDeep);
    EXPECT_EQ(Dump(repeat("a ? ", 12000)), tooDeep);   // a chain of ?: too
    EXPECT_EQ(Dump("a" + repeat("+a", 50000)), tooDeep);  // 100 KB, one long chain
    EXPECT_EQ(Dump("p" + repeat(".x", 50000)), tooDeep);
    // Chains within the bound, each the first operand of the next, still make a
    // tree too deep to walk.
    EXPECT_EQ(Dump(repeat("(", 3) + "a" + repeat(repeat("+a", 9000) + ")", 3)), tooDeep);

    // Two chains of 4,001 operands each, the product sitting at the far left end of the sum. The
    // tree is about 8,000 nodes deep and must still be accepted, which keeps the depth guard from
    // being set too tight.
    EXPECT_TRUE(Parse("(" + repeat("1*", 4000) + "1)" + repeat("+(1+1)", 4000))->IsValid());
    // Array elements lie side by side and add no depth, so neither limit applies to 50,000 of them
    // plus the empty one after the last comma.
    EXPECT_TRUE(Parse("{" + repeat("1,", 50000) + "}")->IsValid());
    std::string highBytes;
    // The counter is an int because an 8-bit one could never exceed 0xFF and the loop would not
    // end. Where char is signed these bytes are negative, which trips code that uses a char as an
    // index.
    for (int c = 0x80; c <= 0xFF; ++c)
        highBytes += static_cast<char>(c);
    // The length argument in the "a\0b" entry matters: without it the string would end at the zero
    // byte and the parser would only see "a".
    const std::string cases[] = {
        highBytes,
        "\"" + highBytes + "\"",
        std::string("a\0b", 3),
        std::string(100000, '\0'),
        std::string(100000, ')'),
        std::string(100000, '"'),
        repeat("[", 30000),
        repeat("f(1,", 20000),
        repeat("{,", 20000),
        repeat("a.", 40000),
        repeat("a ? b : ", 10000),
        "((a)",
        "(a))",
        "f(1, (2, (3, 4)",
        "{1, [1 2 3], (a}",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        const QX_NodePtr root = Parse(text);
        // ASSERT stops the test here, since the next line dereferences the pointer.
        ASSERT_NE(root, nullptr);
        const auto& node = static_cast<const QX_ParseNode&>(*root);
        // The text is thrown away. The call is made for the walk through all nodes, which would
        // fail on a damaged or overly deep tree.
        node.ToString();
        if (!node.IsValid()) {
            // An invalid tree must be able to say why, so at least one message has to be reachable
            // from the root.
            EXPECT_FALSE(ListErrors(root.get()).empty());
        }
    }
}

namespace {

// n must not be negative, because the cast to size_t would turn it into an enormous reservation.
// Zero gives an empty string.
std::string Repeat(const std::string& s, int n) {
    std::string r;
    r.reserve(s.size() * static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        r += s;
    return r;
}

// A text nesting one kind of level n times.
struct NestingKind {
    const char* name;
    std::string (*text)(int n);
};

// Each builder must give exactly n levels, or the limit would be tested one off. The innermost
// empty call counts as a level itself, hence n - 1 calls around "f()".
const NestingKind kNestingKinds[] = {
    {"brackets", [](int n) { return Repeat("(", n) + "x" + Repeat(")", n); }},
    {"calls", [](int n) { return Repeat("f(", n) + "1" + Repeat(")", n); }},
    {"method calls", [](int n) { return Repeat("p.m(", n) + "1" + Repeat(")", n); }},
    {"empty calls", [](int n) { return Repeat("f(", n - 1) + "f()" + Repeat(")", n - 1); }},
    {"minus", [](int n) { return Repeat("-", n) + "x"; }},
    {"not", [](int n) { return Repeat("!", n) + "ok"; }},
    {"casts", [](int n) { return Repeat("(int)", n) + "x"; }},
    {"arrays", [](int n) { return Repeat("{", n) + "1" + Repeat("}", n); }},
    {"empty arrays", [](int n) { return Repeat("{", n) + Repeat("}", n); }},
    {"mixed", [](int n) {
         // The two arrays run in parallel, with an empty closer for the prefix forms that need
         // none.
         const char* const opens[] = {"(", "f(", "-", "(int)", "{"};
         const char* const closes[] = {")", ")", "", "", "}"};
         std::string head, tail;
         for (int k = 0; k < n; ++k) {
             head += opens[k % 5];
             // Closers go in front so that they come out in reverse order of the openers. For n =
             // 5 the result is "(f(-(int){1}))".
             tail = closes[k % 5] + tail;
         }
         return head + "1" + tail;
     }},
};

}  // namespace

// Exactly 2,000 nested levels of each kind parse, the 2,001st is refused. The
// same holds in the sanitizer build, whose frames are larger, on an 8 MB stack.
TEST_F(ParserTest, NestingUpTo2000LevelsOfEveryKind) {
    const std::string tooDeep = std::string("[ERROR: ") + QX_Parser::kTooDeepMessage + "]";
    // The texts below use 1999, 2000 and 2001 as literals. A changed limit stops the test here
    // with a clear message rather than with many confusing mismatches.
    ASSERT_EQ(QX_Parser::kMaxNesting, 2000);
    for (const NestingKind& kind : kNestingKinds) {
        SCOPED_TRACE(kind.name);
        for (int n : {1999, 2000}) {
            SCOPED_TRACE(n);
            const QX_NodePtr root = Parse(kind.text(n));
            const auto& node = static_cast<const QX_ParseNode&>(*root);
            // The error list is compared before the validity flag, so a failure prints the actual
            // messages.
            EXPECT_EQ(ListErrors(root.get()), std::vector<std::string>{});
            EXPECT_TRUE(node.IsValid());
            EXPECT_FALSE(node.ToString().empty());
        }
        EXPECT_EQ(Dump(kind.text(2001)), tooDeep);
    }
}

// A flat chain of operators is no nesting: 10,000 operands parse, also at the
// deepest nesting; one more is refused.
TEST_F(ParserTest, ChainsUpTo10000Operands) {
    const std::string tooDeep = std::string("[ERROR: ") + QX_Parser::kTooDeepMessage + "]";
    // As with nesting, the literals 10000 and 10001 below depend on this value.
    ASSERT_EQ(QX_Parser::kMaxChain, 10000);
    // text must return a chain of exactly the given number of operands. The ternary builder needs
    // care, as each added "? a : a" brings two: 10,000 is even, so it starts from "a+a" and adds
    // 4,999 pairs, while 10,001 starts from "a" and adds 5,000.
    struct Chain {
        const char* name;
        std::string (*text)(int operands);
    } chains[] = {
        {"plus", [](int n) { return "a" + Repeat("+a", n - 1); }},
        {"every operator", [](int n) {
             // Operators from different levels are mixed so that the limit is tested on a chain
             // that keeps switching between precedence levels, not only on one long run at a
             // single level. As k starts at 1, the first operator used is &&.
             const char* const ops[] = {"||", "&&", "<", "+", "*", "==", "-", "/", "%", ">="};
             std::string text = "i";
             for (int k = 1; k < n; ++k)
                 text += std::string(ops[k % 10]) + "i";
             return text;
         }},
        {"members", [](int n) { return "p" + Repeat(".x", n - 1); }},
        {"ternaries", [](int n) { return (n % 2 ? "a" : "a+a") + Repeat(" ? a : a", (n - 1) / 2); }},
        {"deepest nesting", [](int n) {
             // Both limits are reached together, with 2,000 brackets around the longest permitted
             // chain.
             return Repeat("(", 2000) + "a" + Repeat("+a", n - 1) + Repeat(")", 2000);
         }},
        {"in arguments", [](int n) {
             // Two full chains stand in one call. They pass at 10,000 operands each, so the count
             // must start afresh for each argument and not add up over the text.
             const std::string chain = "a" + Repeat("+a", n - 1);
             return "f(" + chain + ", " + chain + ")";
         }},
    };
    for (const Chain& chain : chains) {
        SCOPED_TRACE(chain.name);
        const QX_NodePtr root = Parse(chain.text(10000));
        EXPECT_EQ(ListErrors(root.get()), std::vector<std::string>{});
        EXPECT_FALSE(static_cast<const QX_ParseNode&>(*root).ToString().empty());
        EXPECT_EQ(Dump(chain.text(10001)), tooDeep);
    }
}

// Token soup from a fixed generator: every result is a whole tree that can be
// printed and walked. Run under the sanitizers this also catches leaks of the nodes
// the parser discards.
TEST_F(ParserTest, TokenSoupNeverBreaksTheTree) {
    // Pieces include broken tokens, such as a lone quote, "5." and "(x", so that errors arise in
    // the tokens as well as in the grammar.
    static const char* const kPieces[] = {
        "a", "p", "f", "nope", "Point", "(", ")", "[", "]", "{", "}", ",", ".", "?", ":", "+", "-",
        "*", "/", "%", "!", "&&", "||", "==", "<", ">=", "1", "2.5", ".5", "5.", "\"s\"", "\"", "(int)",
        "(x", "#", "=", "&", " ", "true", "m", "x",
    };
    constexpr int kCount = sizeof kPieces / sizeof kPieces[0];
    // A fixed seed makes each run produce the same texts, so a failure can be repeated. Changing
    // the seed, the piece list or the order of the draws changes every later text.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after very few steps, the lowest one every
        // second draw. Dropping eight of them keeps the small remainders taken below from falling
        // into a short cycle.
        return seed >> 8;
    };
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // Lengths run from 0 to 23, so empty texts occur too.
        const int length = static_cast<int>(next() % 24);
        for (int k = 0; k < length; ++k)
            text += kPieces[next() % kCount];
        SCOPED_TRACE(text);
        // Flag values from 0 to 3 are drawn, so the soup also runs under restricted parsing.
        const QX_NodePtr root = Parse(text, static_cast<int>(next() % 4));
        ASSERT_NE(root, nullptr);
        const auto& node = static_cast<const QX_ParseNode&>(*root);
        node.ToString();
        // This is checked both ways: an invalid tree must list an error, and a valid one must not
        // contain any.
        EXPECT_EQ(node.IsValid(), ListErrors(root.get()).empty());
    }
}

namespace {

// Calls back into the parser while it is building, which it must refuse.
class CReentrantFactory : public CTestFactory {
public:
    // Set after construction, because the parser takes ownership of the factory and so must be
    // built second. It is a plain back pointer and owns nothing.
    QX_Parser* parser = nullptr;
    std::string inner;
    QX_NodePtr MakeIdentifier(const std::string& name) override {
        // The inner text is an identifier on purpose. If the parser accepted the nested call, it
        // would come back to this method and recurse without end.
        inner = DumpTree(parser->Parse("b", 0).get());
        return CTestFactory::MakeIdentifier(name);
    }
};

// Stands for a factory that fails halfway through a tree, with the exception's message expected as
// the text of the error node.
class CThrowingFactory : public CTestFactory {
public:
    QX_NodePtr MakeIdentifier(const std::string&) override { throw AI_Exception("Illegal value type.", 1); }
};

}  // namespace

TEST(ParserFactory, ReentryAndThrowingFactoriesDoNotBreakTheParse) {
    auto reentrant = std::make_unique<CReentrantFactory>();
    // The reference is taken before the pointer is moved. Moving the owner does not move the
    // object, so it stays good for as long as parser lives.
    CReentrantFactory& factory = *reentrant;
    QX_Parser parser(std::move(reentrant));
    factory.parser = &parser;
    EXPECT_EQ(DumpTree(parser.Parse("a + 1", 0).get()), "(+ a 1)");
    // Only the nested call is refused. The outer parse finishes normally, as the line above
    // checks.
    EXPECT_EQ(factory.inner, "[ERROR: Could not parse expression.]");

    QX_Parser throwing(std::make_unique<CThrowingFactory>());
    // The 1 and the plus were already read when the exception came, yet the result is a single
    // error and not a plus with an error on its right.
    EXPECT_EQ(DumpTree(throwing.Parse("1 + a", 0).get()), "[ERROR: Illegal value type.]");
    // The same parser works again afterwards, since this text has no identifier to make the
    // factory throw.
    EXPECT_EQ(DumpTree(throwing.Parse("1 + 2", 0).get()), "(+ 1 2)");
}
