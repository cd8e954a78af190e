#pragma once

#include <string>

// Token types. 16 is never produced.
enum QX_TokenType : int {
    kTokenEnd = 0,
    kTokenIdentifier = 1,
    kTokenInteger = 2,
    kTokenComparison = 3,      // subtypes 0 "==", 1 "!=", 2 "<=", 3 "<", 4 ">=", 5 ">"
    kTokenAdditive = 4,        // 0 "+", 1 "-"
    kTokenMultiplicative = 5,  // 0 "*", 1 "/", 2 "%"
    kTokenParenthesis = 6,     // 0 "(", 1 ")"
    kTokenComma = 7,
    kTokenString = 8,
    kTokenReal = 9,
    kTokenNot = 10,
    kTokenAnd = 11,
    kTokenOr = 12,
    kTokenDot = 13,
    kTokenBracket = 14,        // 0 "[", 1 "]"
    kTokenError = 15,
    kTokenBrace = 17,          // 0 "{", 1 "}"
    kTokenQuestion = 18,
    kTokenColon = 19,
};

// One token of an expression text.
struct QX_Token {
    // At most kMaxTokenText characters, except for an error token, which holds the
    // whole message.
    std::string text;
    int length = 0;   // characters appended while reading; keeps counting past the cap
    int type = kTokenEnd;
    int subtype = 0;  // kind within the type; 0 where the type has none
};

inline constexpr int kMaxTokenText = 999;
