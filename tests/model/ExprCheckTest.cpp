#include "model/decl/ExprCheck.h"

#include <gtest/gtest.h>

// Where a string constant starts and ends is read as the tokenizer reads it, so
// the rule for a tab inside one never reaches a tab outside it.
TEST(SimExpressionText, OneRuleForControlCharactersInStringConstants) {
    struct Case { const char* text; const char* sim; } cases[] = {
        {"a\t+ b", "a\t+ b"},                                   // no string: the tab is white space
        {"\"a\tb\"", "\"a\\tb\""},
        {"\"a\r\nb\rc\nd\"", "\"a b c d\""},
        {"\"a\\\"\t\" +\t\"\t\"", "\"a\\\"\\t\" +\t\"\\t\""},   // an escaped quote leaves the string open
        {"\"a\"\"\tb\"", "\"a\"\"\\tb\""},                      // so does a doubled one
        {"\"a\"\r\n+\t\"b\tc\"", "\"a\" +\t\"b\\tc\""},          // a break after the closing quote
        {"\"a\\\tb\"", "\"a\\\\\\tb\""},                        // a lone backslash stays one
        {"\"a\\nb\\t\"", "\"a\\nb\\t\""},                       // escapes as typed
        {"\"open\t", "\"open\\t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SimExpressionText(c.text), c.sim);
    }
}
