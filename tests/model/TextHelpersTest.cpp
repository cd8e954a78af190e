/*
 * Pins down, by small examples, how the text helpers cut names and arguments out of call text,
 * squeeze white space, judge identifiers, and find or replace whole words. The tests share no
 * state, and the larger ones run a table of cases whose input is traced, so a failure shows which
 * text broke. Quotes, nesting and missing brackets get the most cases.
 */
#include "model/TextHelpers.h"

#include <gtest/gtest.h>

TEST(TextHelpers, NamesBeforeColonAndParen) {
    EXPECT_EQ(GetNameBeforeColon("Speed : float"), "Speed");
    EXPECT_EQ(GetNameBeforeColon("Move"), "Move");
    // With nothing before the colon to cut, the text comes back whole.
    EXPECT_EQ(GetNameBeforeColon(":x"), ":x");
    EXPECT_EQ(GetNameBeforeColon("ab:c"), "a");   // the character before the colon goes too
    EXPECT_EQ(GetNameBeforeParen("Move(a, b)"), "Move");
    EXPECT_EQ(GetNameBeforeParen("Move"), "Move");
}

// Commas split only at the outermost level and outside quotes, so "name(a, f(b, c))" has two
// arguments. The list ends at the matching parenthesis or, lacking one, at the end of the text.
TEST(TextHelpers, CallArguments) {
    struct Case { const char* call; int count; const char* first; const char* second; } cases[] = {
        {"name()", 0, "", ""},
        {"name( )", 0, "", ""},
        {"name(a)", 1, "a", ""},
        {"name(a, f(b, c))", 2, "a", "f(b, c)"},
        {"name(\"x,y\", z)", 2, "\"x,y\"", "z"},
        {"name(\"\")", 1, "\"\"", ""},
        {"name(  a  +\r\n\tb ,c)", 2, "a + b", "c"},
        {"name(,)", 2, "", ""},
        {"noparen", 0, "", ""},
        {"name(a, b", 2, "a", "b"},
        {"name((a), b) tail, x", 2, "(a)", "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(CountCallArguments(c.call), c.count);
        EXPECT_EQ(GetCallArgument(c.call, 0), c.first);
        EXPECT_EQ(GetCallArgument(c.call, 1), c.second);
        // Valid indices run from 0 to count - 1; one past the end or a negative one yields an
        // empty string.
        EXPECT_EQ(GetCallArgument(c.call, c.count), "");
        EXPECT_EQ(GetCallArgument(c.call, -1), "");
    }
}

TEST(TextHelpers, NormalizeWhitespace) {
    EXPECT_EQ(NormalizeWhitespace(" \t a \r\n b\t\tc  "), "a b c");
    EXPECT_EQ(NormalizeWhitespace("   "), "");
    EXPECT_EQ(NormalizeWhitespace("x"), "x");
}

// The flag admits dots inside a name, but not a leading one.
TEST(TextHelpers, IsValidIdentifier) {
    struct Case { const char* text; bool plain; bool dotted; } cases[] = {
        {"_x1", true, true}, {"x", true, true}, {"2x", false, false}, {"", false, false},
        {"a.b", false, true}, {".a", false, false}, {"a b", false, false}, {"a-b", false, false},
        {"\xE9t\xE9", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsValidIdentifier(c.text, false), c.plain);
        EXPECT_EQ(IsValidIdentifier(c.text, true), c.dotted);
    }
}

TEST(TextHelpers, FindWholeWord) {
    // "max" starts at 0 inside maxSpeed, at 11 as Max, at 17 inside max_ and at 24 alone. The
    // flags are match case, then whole word; an underscore counts as part of a word.
    const CString text("maxSpeed + Max + max_ + max");
    EXPECT_EQ(FindWholeWord(text, "max", true, false, 0), 0);
    EXPECT_EQ(FindWholeWord(text, "max", true, true, 0), 24);
    EXPECT_EQ(FindWholeWord(text, "max", false, true, 0), 11);
    EXPECT_EQ(FindWholeWord(text, "max", false, true, 12), 24);
    EXPECT_EQ(FindWholeWord(text, "max", true, true, 25), -1);
    EXPECT_EQ(FindWholeWord(text, "", true, false, 0), -1);
    // A negative start searches from the beginning.
    EXPECT_EQ(FindWholeWord("a", "a", true, true, -5), 0);
}

TEST(TextHelpers, ReplaceIdentifier) {
    struct Case { const char* before; const char* after; } cases[] = {
        {"max", "100"},
        {"max+max", "100+100"},
        {"maxSpeed", "maxSpeed"},
        {"_max", "_max"},
        {"2max", "2max"},
        {"\"max\" + max", "\"max\" + 100"},
        {"x.max", "x.100"},                       // a member name is an identifier of its own
        {"f(max, a\\max)", "f(100, a\\max)"},     // a backslash skips the next character
        {"\"a\\\"max\" max", "\"a\\\"max\" 100"}, // an escaped quote does not end the string
        {"mmax max", "mmax 100"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        CString text(c.before);
        ReplaceIdentifier(text, "max", "100");
        EXPECT_EQ(text, c.after);
    }
    // A replacement that holds the name is not replaced again.
    CString text("max + 1");
    ReplaceIdentifier(text, "max", "max_max");
    EXPECT_EQ(text, "max_max + 1");
    // An empty name matches nothing, so the text stays as it was.
    ReplaceIdentifier(text, "", "x");
    EXPECT_EQ(text, "max_max + 1");
}
