/*
 * Checks how QX_Parser cuts a text into tokens. Tokenize hands the text to SetText, which already
 * makes the first token current, and then alternates GetCurrentToken and NextToken up to the end
 * token. It reduces what it sees to Tok values, so one table row can be compared as a single
 * vector. The last tests drive a parser directly for stepping back, conditional acceptance and
 * character classes.
 */
#include "expr/Parser.h"

#include "TestFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The numbers are the raw type and subtype, so "<=" is {3, 2}; renumbering the token kinds makes
// the tables below fail.
struct Tok {
    int type;
    int subtype;
    std::string text;
    bool operator==(const Tok&) const = default;
};

// Found by the test library through Tok's namespace; without it a failed comparison would print
// raw bytes.
void PrintTo(const Tok& t, std::ostream* os) {
    *os << "{" << t.type << "," << t.subtype << ",\"" << t.text << "\"}";
}

// Every token of the text, the end token included.
std::vector<Tok> Tokenize(const std::string& text) {
    QX_Parser parser(std::make_unique<CTestFactory>());
    parser.SetText(text);
    std::vector<Tok> tokens;
    // The bound turns a parser that never reaches its end token into a failed comparison instead
    // of a hang.
    for (int guard = 0; guard < 100000; ++guard) {
        const QX_Token& t = parser.GetCurrentToken();
        // Copied out before NextToken moves on, because t may refer to the parser's own token.
        tokens.push_back({t.type, t.subtype, t.text});
        // The check comes after the push, so each result closes with the end token, even for an
        // empty text.
        if (t.type == kTokenEnd)
            break;
        QX_Token next;
        parser.NextToken(next);
    }
    return tokens;
}

const Tok kEnd{0, 0, ""};

// No blank is needed between tokens: "12ab" is the integer 12 and the name ab, and "1.5.5" splits
// into 1.5 and .5 because a second point cannot continue a number.
TEST(Tokenizer, EachTokenKindWithItsStoredText) {
    struct Case {
        const char* text;
        std::vector<Tok> tokens;
    } cases[] = {
        {"", {kEnd}},
        {"  \t\r\n\v\f ", {kEnd}},
        {"speed _x1 A_b9", {{1, 0, "speed"}, {1, 0, "_x1"}, {1, 0, "A_b9"}, kEnd}},
        {"0 42 0123456789", {{2, 0, "0"}, {2, 0, "42"}, {2, 0, "0123456789"}, kEnd}},
        {"1.5 .5 12345678.25", {{9, 0, "1.5"}, {9, 0, ".5"}, {9, 0, "12345678.25"}, kEnd}},
        // "==" keeps one "=", the others both characters.
        {"a==b", {{1, 0, "a"}, {3, 0, "="}, {1, 0, "b"}, kEnd}},
        {"!= <= < >= >", {{3, 1, "!="}, {3, 2, "<="}, {3, 3, "<"}, {3, 4, ">="}, {3, 5, ">"}, kEnd}},
        {"a<=b", {{1, 0, "a"}, {3, 2, "<="}, {1, 0, "b"}, kEnd}},
        {"<<", {{3, 3, "<"}, {3, 3, "<"}, kEnd}},
        {"+-*/%", {{4, 0, "+"}, {4, 1, "-"}, {5, 0, "*"}, {5, 1, "/"}, {5, 2, "%"}, kEnd}},
        {"(),", {{6, 0, "("}, {6, 1, ")"}, {7, 0, ","}, kEnd}},
        {"[]{}?:", {{14, 0, "["}, {14, 1, "]"}, {17, 0, "{"}, {17, 1, "}"}, {18, 0, "?"}, {19, 0, ":"}, kEnd}},
        {"!a", {{10, 0, "!"}, {1, 0, "a"}, kEnd}},
        {"a&&b||c", {{1, 0, "a"}, {11, 0, "&"}, {1, 0, "b"}, {12, 0, "|"}, {1, 0, "c"}, kEnd}},
        {"a.b", {{1, 0, "a"}, {13, 0, "."}, {1, 0, "b"}, kEnd}},
        {"p.x.y", {{1, 0, "p"}, {13, 0, "."}, {1, 0, "x"}, {13, 0, "."}, {1, 0, "y"}, kEnd}},
        {"12ab", {{2, 0, "12"}, {1, 0, "ab"}, kEnd}},
        {"1.5.5", {{9, 0, "1.5"}, {9, 0, ".5"}, kEnd}},
        {"\"hello world\"", {{8, 0, "hello world"}, kEnd}},
        {"\"\"", {{8, 0, ""}, kEnd}},
        // A doubled quote inside a string is one quote, except while the content is
        // still empty, where it is dropped.
        {"\"a\"\"c\"", {{8, 0, "a\"c"}, kEnd}},
        {"\"\"\"\"", {{8, 0, ""}, kEnd}},
        {"\"\"\"a\"", {{8, 0, "a"}, kEnd}},
        {"\"\"\"\"a", {{8, 0, ""}, {1, 0, "a"}, kEnd}},
        {"\"a\\\"b\"", {{8, 0, "a\"b"}, kEnd}},
        {"\"a\\\\b\"", {{8, 0, "a\\b"}, kEnd}},
        {"\"a\\nb\\tc\"", {{8, 0, "a\nb\tc"}, kEnd}},
        {"\"\\q\"", {{8, 0, "\\q"}, kEnd}},
        {"\"x\xe9#;^\"", {{8, 0, "x\xe9#;^"}, kEnd}},
        {"\"a\" b", {{8, 0, "a"}, {1, 0, "b"}, kEnd}},
    };
    for (const Case& c : cases) {
        // All rows share the same assertion, so the trace tells which text failed.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Tokenize(c.text), c.tokens);
    }
}

// An error is a token of type 15 whose text is the message, and reading goes on behind it: ";x"
// gives the error and then the name x. The rows therefore also fix how much input each error uses
// up.
TEST(Tokenizer, LexicalErrorsBecomeErrorTokensWithTheirMessages) {
    // One digit more than the ten that still pass as an integer. For reals the limit lies at
    // eleven characters, point included, so "12345678.12" passes and the twelve of twelveReal do
    // not.
    const std::string eleven(11, '1');
    const std::string twelveReal = "12345678.123";
    struct Case {
        std::string text;
        std::vector<Tok> tokens;
    } cases[] = {
        // The character after a lone "=" is consumed by the error.
        {"a=b", {{1, 0, "a"}, {15, 0, "Invalid symbol 'b'."}, kEnd}},
        {"a & b", {{1, 0, "a"}, {15, 0, "Invalid symbol ' '."}, {1, 0, "b"}, kEnd}},
        {"a|b", {{1, 0, "a"}, {15, 0, "Invalid symbol 'b'."}, kEnd}},
        {"a=", {{1, 0, "a"}, {15, 0, "Invalid symbol ''."}, kEnd}},
        {"#", {{15, 0, "Invalid symbol '#'."}, kEnd}},
        {";x", {{15, 0, "Invalid symbol ';'."}, {1, 0, "x"}, kEnd}},
        {"^", {{15, 0, "Invalid symbol '^'."}, kEnd}},
        {"\xe9", {{15, 0, "Invalid symbol '\xe9'."}, kEnd}},
        {std::string("a\0b", 3), {{1, 0, "a"}, {15, 0, "Invalid symbol ''."}, {1, 0, "b"}, kEnd}},
        // Inside a string too: no string constant silently ends at the NUL.
        {std::string("\"ab\0cd\"", 7),
         {{15, 0, "Invalid symbol ''."}, {1, 0, "cd"}, {15, 0, "Embedded EOF in comment/string constant ''."}, kEnd}},
        {"5.", {{15, 0, "Expecting digits after decimal in real constant '5.'\n"}, kEnd}},
        {"1.x+", {{15, 0, "Expecting digits after decimal in real constant '1.'\n"}, {4, 0, "+"}, kEnd}},
        {"0123456789", {{2, 0, "0123456789"}, kEnd}},
        // Too long an integer also swallows the character after it.
        {eleven + "+2", {{15, 0, "Integer constant '" + eleven + "' too large."}, {2, 0, "2"}, kEnd}},
        {"12345678.12", {{9, 0, "12345678.12"}, kEnd}},
        {twelveReal + "+", {{15, 0, "Real constant '" + twelveReal + "' too large."}, {4, 0, "+"}, kEnd}},
        {"\"abc", {{15, 0, "Embedded EOF in comment/string constant 'abc'."}, kEnd}},
        {"\"ab\\", {{15, 0, "Embedded EOF in comment/string constant 'ab\\'."}, kEnd}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Tokenize(c.text), c.tokens);
    }
}

TEST(Tokenizer, LongTextsKeepTheFirst999Characters) {
    const std::string letters(1200, 'q');
    EXPECT_EQ(Tokenize(letters), (std::vector<Tok>{{1, 0, std::string(999, 'q')}, kEnd}));

    QX_Parser parser(std::make_unique<CTestFactory>());
    parser.SetText(letters);
    // The length counts the characters read, not those kept: 1200 here, while the text stops at
    // 999.
    EXPECT_EQ(parser.GetCurrentToken().length, 1200);

    const std::string fits(999, 's');
    EXPECT_EQ(Tokenize("\"" + fits + "\""), (std::vector<Tok>{{8, 0, fits}, kEnd}));
    // 1001 characters are too many. The string is still read to its closing quote, so the next
    // token is x and not the rest of the string.
    EXPECT_EQ(Tokenize("\"" + fits + "ss\" x"),
              (std::vector<Tok>{{15, 0, "String constant '" + fits + "' too long."}, {1, 0, "x"}, kEnd}));
    EXPECT_EQ(Tokenize(std::string(1200, '7')),
              (std::vector<Tok>{{15, 0, "Integer constant '" + std::string(999, '7') + "' too large."}, kEnd}));
}

TEST(Tokenizer, StepsBackOverStoredTokensWithoutReadingAgain) {
    QX_Parser parser(std::make_unique<CTestFactory>());
    parser.SetText("a + b");
    QX_Token t;
    parser.NextToken(t);
    EXPECT_EQ(t.text, "+");
    parser.NextToken(t);
    EXPECT_EQ(t.text, "b");
    parser.GetPreviousToken(t);
    EXPECT_EQ(t.text, "+");
    // Two steps back make "a" current again, and the following calls must give "+" and "b" a
    // second time, unchanged.
    parser.UnreadTokens(2);
    EXPECT_EQ(parser.GetCurrentToken().text, "a");
    parser.NextToken(t);
    EXPECT_EQ(t.type, kTokenAdditive);
    parser.NextToken(t);
    EXPECT_EQ(t.text, "b");
    // The end repeats as often as asked.
    for (int k = 0; k < 3; ++k) {
        parser.NextToken(t);
        EXPECT_EQ(t.type, kTokenEnd);
    }
}

TEST(Tokenizer, AcceptTokenMatchesTypeAndOptionallySubtype) {
    QX_Parser parser(std::make_unique<CTestFactory>());
    parser.SetText("<= x");
    // A subtype that does not match consumes nothing, so "<=" is still there for the next call.
    // The last argument asks for a peek only, and -1 accepts whatever subtype the token has.
    EXPECT_FALSE(parser.AcceptToken(kTokenComparison, 3, false));
    EXPECT_TRUE(parser.AcceptToken(kTokenComparison, 2, true));
    EXPECT_EQ(parser.GetCurrentToken().text, "<=");  // peeking leaves it current
    EXPECT_TRUE(parser.AcceptToken(kTokenComparison, -1, false));
    EXPECT_EQ(parser.GetCurrentToken().text, "x");
}

TEST(Tokenizer, CharacterClassesAreAsciiOnly) {
    EXPECT_EQ(QX_Parser::GetCharClass(-1), 0);
    EXPECT_EQ(QX_Parser::GetCharClass('_'), 1);
    EXPECT_EQ(QX_Parser::GetCharClass('\v'), 3);
    // The loop counts in int because a char holding 0xE9 may be negative, which would test other
    // values than the bytes 128 to 255.
    for (int c = 0x80; c <= 0xFF; ++c)
        EXPECT_EQ(QX_Parser::GetCharClass(c), 13) << c;
    for (char c : std::string("%()*+,-/:?[]{}"))
        EXPECT_EQ(QX_Parser::GetCharClass(c), 12) << c;
    // Class 12 holds characters that form a token alone. These do not belong to it: "=" needs a
    // second character, and "#" or ";" are errors.
    for (char c : std::string("#;^=@$~`'\\"))
        EXPECT_NE(QX_Parser::GetCharClass(c), 12) << c;
}

}  // namespace
