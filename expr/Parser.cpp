// The recursive-descent half of QX_Parser: one function per precedence level,
// lowest first. Errors become error nodes from the factory; parsing goes on
// where it can.
#include "expr/Parser.h"

#include "expr/FormatString.h"
#include "expr/ParseNode.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <exception>

namespace {

// Integer tokens hold at most ten digits; those above the int range saturate.
int ToInteger(const std::string& digits) {
    int64_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// Locale-free, so a comma-decimal locale cannot change the value.
float ToFloat(const std::string& text) {
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return static_cast<float>(value);
}

int GetCastCode(const std::string& name, int flags) {
    if (name == "int") return 3;
    if (name == "float") return 4;
    if (name == "double") return 5;
    if (name == "short") return 6;
    if (name == "byte") return 7;
    // Never typed by a user; the compile writes it for entity arguments.
    if (name == "long" && (flags & kParseCompiledText)) return 8;
    return -1;
}

}  // namespace

// One level of nesting, for as long as its parse runs; a chain inside it is a
// chain of its own.
class QX_Parser::NestingGuard {
public:
    explicit NestingGuard(QX_Parser& parser) : m_parser(parser), m_nOuterChain(parser.m_nChainOperands) {
        if (m_parser.m_nNesting >= kMaxNesting)
            throw TooDeep{};
        ++m_parser.m_nNesting;
        m_parser.m_nChainOperands = 1;
    }
    ~NestingGuard() {
        --m_parser.m_nNesting;
        m_parser.m_nChainOperands = m_nOuterChain;
    }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    QX_Parser& m_parser;
    const int m_nOuterChain;
};

QX_Parser::QX_Parser(std::unique_ptr<QX_ParserAppInterface> factory) : m_pFactory(std::move(factory)) {
    m_tokens.reserve(64);
    m_tokens.emplace_back();  // a current token exists even before the first SetText
    m_nTokenCount = 1;
    m_nTokenIndex = 0;
}

QX_Parser::~QX_Parser() = default;

QX_NodePtr QX_Parser::Parse(const std::string& text, int flags) {
    if (m_bParsing)  // called back from the factory: the state belongs to the outer parse
        return m_pFactory->MakeErrorNode("Could not parse expression.", "");
    struct Busy {
        bool& flag;
        explicit Busy(bool& f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
    } busy(m_bParsing);
    m_nNesting = 0;
    m_nChainOperands = 1;
    Tree root;
    try {
        SetText(text);
        const int code = ParseExpression(root, flags);
        const QX_Token& current = GetCurrentToken();
        if (code == 1 || !root.node) {
            root.node = m_pFactory->MakeErrorNode(
                current.type == kTokenError ? current.text : std::string("Could not parse expression."), "");
        } else if (root.node->IsValid() && current.type != kTokenEnd) {
            root.node = m_pFactory->MakeErrorNode(
                QX_FormatString("Garbage at end of expression: '%s'.", current.text.c_str()), "");
        }
    } catch (const TooDeep&) {
        root.node = m_pFactory->MakeErrorNode(kTooDeepMessage, "");
    } catch (const std::exception& e) {
        // A factory that throws must not take the caller down with it.
        root.node = m_pFactory->MakeErrorNode(e.what(), "");
    }
    return std::move(root.node);
}

QX_Parser::Tree QX_Parser::MakeError(const std::string& message) {
    return Tree{m_pFactory->MakeErrorNode(message, ""), 1};
}

// Level 1: or-expr, then any number of "?" or-expr ":" or-expr.
int QX_Parser::ParseExpression(Tree& out, int flags) {
    int code = ParseOr(out, flags);
    if (code == 0 && Peek(kTokenQuestion))
        code = ParseTernaryTail(out, flags);
    return FinishHead(out, code);
}

// A cast's operand or a parenthesized expression.
int QX_Parser::ParseNested(Tree& out, int flags) {
    NestingGuard guard(*this);
    return ParseExpression(out, flags);
}

int QX_Parser::ParseTernaryTail(Tree& out, int flags) {
    while (Accept(kTokenQuestion)) {
        m_nChainOperands += 2;
        if (m_nChainOperands > kMaxChain)
            throw TooDeep{};
        Tree thenBranch;
        Tree elseBranch;
        if (ParseOr(thenBranch, flags) == 1)
            thenBranch = MakeError("Missing second argument to ?: operator.");
        // Even without a then-branch the else-branch is read, so the node never
        // gets an empty branch.
        if (!Accept(kTokenColon))
            elseBranch = MakeError("Missing ':' in ?: operator.");
        else if (ParseOr(elseBranch, flags) == 1)
            elseBranch = MakeError("Missing third argument to ?: operator.");
        Tree node;
        node.node = m_pFactory->MakeTernaryOp(std::move(out.node), std::move(thenBranch.node),
                                              std::move(elseBranch.node), 0);
        SetDepth(node, std::max({out.depth, thenBranch.depth, elseBranch.depth}));
        out = std::move(node);
    }
    return 0;
}

int QX_Parser::GetBinaryLevel() const {
    switch (GetCurrentToken().type) {
    case kTokenOr: return 2;
    case kTokenAnd: return 3;
    case kTokenComparison: return 4;
    case kTokenAdditive: return 5;
    case kTokenMultiplicative: return 6;
    default: return 0;
    }
}

// Levels 2 to 6: "||", "&&", the six comparisons (one level), "+" "-", "*" "/" "%";
// each left-associative. The right operand of an operator is read at the level
// above it. An operand that fails at its head ends its own level there: only
// operators of that level or lower ones may follow it, as when each level was a
// function of its own.
int QX_Parser::ParseBinary(Tree& out, int flags, int minLevel) {
    const int code = ParseMemberAccess(out, flags);
    if (code != 0)
        return FinishHead(out, code);
    int maxLevel = kLevelMultiplicative;
    for (int level = GetBinaryLevel(); level >= minLevel && level <= maxLevel; level = GetBinaryLevel()) {
        const int op = GetBinaryOperatorCode(GetCurrentToken());
        if (++m_nChainOperands > kMaxChain)
            throw TooDeep{};
        Advance();
        Tree right;
        if (level < kLevelMultiplicative ? ParseBinary(right, flags, level + 1) == 1
                                         : ParseMemberAccess(right, flags) == 1) {
            right = MakeError(QX_FormatString("Missing right-hand argument to %s operator.",
                                              GetBinaryOperatorName(op)));
        }
        Tree node;
        node.node = m_pFactory->MakeBinaryOp(std::move(out.node), std::move(right.node), op);
        SetDepth(node, std::max(out.depth, right.depth));
        out = std::move(node);
        maxLevel = level;
    }
    return 0;
}

// Level 7: a unary operand followed by "." member names and method calls.
int QX_Parser::ParseMemberAccess(Tree& out, int flags) {
    int code = ParseUnary(out, flags);
    if (code == 0 && Peek(kTokenDot))
        code = ParseMemberAccessTail(out, flags);
    return FinishHead(out, code);
}

int QX_Parser::ParseMemberAccessTail(Tree& out, int flags) {
    while (Accept(kTokenDot)) {
        if (++m_nChainOperands > kMaxChain)
            throw TooDeep{};
        Tree left = std::move(out);
        Tree right;
        const int code = left.node ? ParseFunctionCall(right, flags, left.node.get()) : 1;
        if (code == 1) {
            if (Peek(kTokenIdentifier)) {
                right.node = m_pFactory->MakeStringConstant(GetCurrentToken().text.c_str(), true);
                right.depth = 1;
                Advance();
            } else {
                right = MakeError("Missing right-hand argument to . operator.");
            }
        }
        Tree node;
        node.node = m_pFactory->MakeBinaryOp(std::move(left.node), std::move(right.node), 14);
        SetDepth(node, std::max(left.depth, right.depth));
        out = std::move(node);
    }
    return 0;
}

// Level 8: "!" and "-" prefixes, and casts, which take a whole expression.
int QX_Parser::ParseUnary(Tree& out, int flags) {
    if (Peek(kTokenNot) || Peek(kTokenAdditive, 1)) {
        NestingGuard guard(*this);
        const int code = GetUnaryOperatorCode(GetCurrentToken());
        Advance();
        Tree operand;
        if (ParseUnary(operand, flags) == 1)
            operand = MakeError(QX_FormatString("Missing argument to unary %s operator.", GetUnaryOperatorName(code)));
        out.node = m_pFactory->MakeUnaryOp(std::move(operand.node), code);
        SetDepth(out, operand.depth);
        return 0;
    }
    if (!Peek(kTokenParenthesis, 0))
        return ParsePrimary(out, flags);
    Advance();
    int read = 1;
    const int cast = Peek(kTokenIdentifier) ? GetCastCode(GetCurrentToken().text, flags) : -1;
    if (cast >= 0) {
        Advance();
        read = 2;
        if (Accept(kTokenParenthesis, 1)) {
            Tree operand;
            if (ParseNested(operand, flags) == 1)
                operand = MakeError("Malformed typecasting operator.");
            out.node = m_pFactory->MakeUnaryOp(std::move(operand.node), cast);
            SetDepth(out, operand.depth);
            return 0;
        }
    }
    UnreadTokens(read);  // not a cast: read it again as a parenthesized expression
    return ParseParenthesized(out, flags);
}

// Level 9: "(" expression ")".
int QX_Parser::ParseParenthesized(Tree& out, int flags) {
    if (!Accept(kTokenParenthesis, 0))
        return ParsePrimary(out, flags);
    Tree inner;
    const int code = ParseNested(inner, flags);
    if (code == 1) {
        out = MakeError("Empty parenthetical expression.");
        return 2;
    }
    if (code == 2) {
        out = std::move(inner);  // the ")" stays unread
        return 2;
    }
    if (!Accept(kTokenParenthesis, 1)) {
        out = MakeError(QX_FormatString("Missing closing parenthesis, found '%s' instead.",
                                        GetCurrentToken().text.c_str()));
        return 2;
    }
    out.node = m_pFactory->MakeUnaryOp(std::move(inner.node), 2);
    SetDepth(out, inner.depth);
    return 0;
}

// Level 10: calls, vectors, arrays, names and constants.
// Each kind is tried only where its first token is there; the others would
// answer "nothing there" without reading a token.
int QX_Parser::ParsePrimary(Tree& out, int flags) {
    int code = Peek(kTokenIdentifier) ? ParseFunctionCall(out, flags, nullptr) : 1;
    if (code == 0 && (flags & kParseNoFunctionCalls)) {
        out = MakeError("No function calls allowed in expression.");
        return 2;
    }
    if (code != 1)
        return code;
    if (Peek(kTokenBracket, 0) && (code = ParseVectorConstant(out, flags)) != 1)
        return code;
    if (Peek(kTokenBrace, 0) && (code = ParseArrayConstant(out, flags)) != 1)
        return code;

    const QX_Token& token = GetCurrentToken();
    switch (token.type) {
    case kTokenIdentifier: {
        const int nameIndex = m_nTokenIndex;
        Advance();  // may move the stored tokens: take the name only now
        const std::string& name = GetTokenText(nameIndex);
        if (name == "true" || name == "false") {
            out.node = m_pFactory->MakeBooleanConstant(name == "true");
        } else if (QX_NodePtr classRef = m_pFactory->MakeClassReference(name)) {
            out.node = std::move(classRef);
        } else if (flags & kParseNoVariables) {
            out = MakeError("No variables allowed in expression.");
            return 2;
        } else {
            out.node = m_pFactory->MakeIdentifier(name);
        }
        out.depth = 1;
        return 0;
    }
    case kTokenInteger:
        out.node = m_pFactory->MakeIntegerConstant(ToInteger(token.text));
        break;
    case kTokenReal:
        out.node = m_pFactory->MakeFloatConstant(ToFloat(token.text));
        break;
    case kTokenString:
        out.node = m_pFactory->MakeStringConstant(token.text.c_str(), false);
        break;
    default:
        return out.node ? 2 : 1;
    }
    out.depth = 1;
    Advance();
    return 0;
}

// name "(" arguments ")"; with an object, a method call after ".".
int QX_Parser::ParseFunctionCall(Tree& out, int flags, QX_ExpressionNode* object) {
    if (!Peek(kTokenIdentifier))
        return 1;
    // The name stays stored for the whole parse; it is looked up by index because
    // reading more tokens may move the store.
    const int nameIndex = m_nTokenIndex;
    Advance();
    if (!Accept(kTokenParenthesis, 0)) {
        UnreadTokens(1);
        return 1;
    }
    NestingGuard guard(*this);
    Tree call;
    call.node = object ? m_pFactory->MakeMethodCall(*object, GetTokenText(nameIndex))
                       : m_pFactory->MakeFunctionCall(GetTokenText(nameIndex));
    call.depth = 1;
    if (!call.node || !call.node->IsValid()) {
        // Unknown name: read the arguments for their errors' sake and drop them.
        ParseArguments(nullptr, flags);
        out = std::move(call);
        return out.node ? 2 : 1;
    }
    if (!Peek(kTokenParenthesis, 1)) {
        SetDepth(call, ParseArguments(call.node.get(), flags) + 1);
        if (!Peek(kTokenParenthesis, 1)) {
            out = MakeError(QX_FormatString("Function '%s' missing closing parenthesis.",
                                            GetTokenText(nameIndex).c_str()));
            return 2;
        }
    }
    Advance();
    const int code = m_pFactory->EndFunctionCall(call.node);
    out = std::move(call);
    if (!out.node)
        return 1;
    return code == 0 ? 0 : 2;
}

// Returns the depth of the deepest argument.
int QX_Parser::ParseArguments(QX_ExpressionNode* call, int flags) {
    return ParseArgumentsTail(call, flags);
}

int QX_Parser::ParseArgumentsTail(QX_ExpressionNode* call, int flags) {
    int depth = 0;
    do {
        Tree argument;
        m_nChainOperands = 1;  // each argument is a chain of its own
        const int code = ParseExpression(argument, flags);
        if (code == 1) {
            argument = MakeError("Syntax error in function parameter.");
        } else if (code == 2) {
            // Skip to the next argument so its errors are still found.
            while (!Peek(kTokenComma) && !Peek(kTokenParenthesis, 1) && !Peek(kTokenEnd))
                Advance();
        }
        depth = std::max(depth, argument.depth);
        if (call)
            m_pFactory->AddArgument(*call, std::move(argument.node));
    } while (Accept(kTokenComma));
    return depth;
}

// "[" x [","] y [","] z "]", numbers only.
int QX_Parser::ParseVectorConstant(Tree& out, int /*flags*/) {
    if (!Accept(kTokenBracket, 0))
        return 1;
    static const char* const kMissing[3] = {
        "Expected first element of vector constant, got '%s' instead.",
        "Expected second element of vector constant, got '%s' instead.",
        "Expected third element of vector constant, got '%s' instead.",
    };
    float v[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            Accept(kTokenComma);
        if (!ParseVectorElement(v[i])) {
            out = MakeError(QX_FormatString(kMissing[i], GetCurrentToken().text.c_str()));
            return 2;
        }
    }
    if (!Accept(kTokenBracket, 1)) {
        out = MakeError(QX_FormatString("Expected closing bracket of vector constant, got '%s' instead.",
                                        GetCurrentToken().text.c_str()));
        return 2;
    }
    out.node = m_pFactory->MakeVectorConstant(v[0], v[1], v[2]);
    out.depth = 1;
    return 0;
}

bool QX_Parser::ParseVectorElement(float& value) {
    const bool negative = Accept(kTokenAdditive, 1);
    const QX_Token& token = GetCurrentToken();
    if (token.type != kTokenInteger && token.type != kTokenReal)
        return false;
    value = ToFloat(token.text);
    if (negative)
        value = -value;
    Advance();
    return true;
}

// "{" elements "}": commas optional; a lone comma stands for an empty string.
int QX_Parser::ParseArrayConstant(Tree& out, int flags) {
    if (!Accept(kTokenBrace, 0))
        return 1;
    NestingGuard guard(*this);
    std::vector<QX_NodePtr> elements;
    int depth = 0;
    bool afterComma = false;
    auto addEmpty = [&] {
        elements.push_back(m_pFactory->MakeStringConstant("", false));
        depth = std::max(depth, 1);
    };
    while (!Accept(kTokenBrace, 1)) {
        if (Accept(kTokenComma)) {
            addEmpty();
            afterComma = true;
            continue;
        }
        // The caller's restrictions do not reach inside array constants.
        Tree element;
        m_nChainOperands = 1;
        const int code = ParseExpression(element, flags & kParseCompiledText);
        if (code != 0) {
            out = std::move(element);
            return code;
        }
        depth = std::max(depth, element.depth);
        elements.push_back(std::move(element.node));
        afterComma = Accept(kTokenComma);
    }
    if (afterComma)
        addEmpty();
    out.node = m_pFactory->MakeArray(std::move(elements));
    SetDepth(out, depth);
    return 0;
}

int QX_Parser::GetBinaryOperatorCode(const QX_Token& token) {
    switch (token.type) {
    case kTokenComparison: {
        static const int kCodes[6] = {8, 9, 7, 6, 10, 11};
        return token.subtype >= 0 && token.subtype < 6 ? kCodes[token.subtype] : -1;
    }
    case kTokenAdditive:
        return token.subtype == 0 || token.subtype == 1 ? token.subtype : -1;
    case kTokenMultiplicative:
        return token.subtype >= 0 && token.subtype <= 2 ? token.subtype + 2 : -1;
    case kTokenAnd: return 12;
    case kTokenOr: return 13;
    case kTokenDot: return 14;
    default: return -1;
    }
}

const char* QX_Parser::GetBinaryOperatorName(int code) {
    switch (code) {
    case 0: return "+";
    case 1: return "-";
    case 2: return "*";
    case 3: return "/";
    case 4: return "%";
    case 6: return "<";
    case 7: return "<=";
    case 8: return "==";
    case 9: return "!=";
    case 10: return ">=";
    case 11: return ">";
    case 12: return "&&";
    case 13: return "||";
    default: return "(unknown operator)";
    }
}

int QX_Parser::GetUnaryOperatorCode(const QX_Token& token) {
    if (token.type == kTokenNot)
        return 0;
    if (token.type == kTokenAdditive && token.subtype == 1)
        return 1;
    return -1;
}

const char* QX_Parser::GetUnaryOperatorName(int code) {
    switch (code) {
    case 0: return "!";
    case 1: return "-";
    default: return "(unknown operator)";
    }
}
