#pragma once

#include "expr/ParserAppInterface.h"
#include "expr/Token.h"

#include <memory>
#include <string>
#include <vector>

// Parse flags, ORed.
enum QX_ParseFlags : int {
    kParseNoVariables = 1,      // identifiers other than true, false and class names are refused
    kParseNoFunctionCalls = 2,  // function calls are refused; method calls are not
    // The text is the compile's own output, not what a user typed: it may hold the
    // "(long)" cast the compile writes for entity arguments. A user's "(long)" is a
    // parenthesized variable named long.
    kParseCompiledText = 4,
};

// The expression parser: a table-driven tokenizer and a recursive-descent parser.
// The five binary levels are read by precedence climbing, one loop for all, so an
// operand costs a handful of calls instead of one per level. Every node comes from
// the factory. Errors never stop it: what cannot be parsed becomes an error node,
// and the caller finds them all by walking the tree. One parse at a time; the
// factory must not call Parse.
class QX_Parser {
public:
    explicit QX_Parser(std::unique_ptr<QX_ParserAppInterface> factory);
    ~QX_Parser();
    QX_Parser(const QX_Parser&) = delete;
    QX_Parser& operator=(const QX_Parser&) = delete;

    // The root of a new tree; never null, never throws.
    QX_NodePtr Parse(const std::string& text, int flags);

    QX_ParserAppInterface& GetFactory() { return *m_pFactory; }

    // Deeper recursion or a deeper tree is refused with kTooDeepMessage, so no text
    // can exhaust the stack here or in the tree's own recursive walks.
    // kMaxNesting counts the levels that nest: brackets, calls, unary operators,
    // casts and array constants; the text itself is no level, so "((x))" has two.
    // kMaxTreeDepth bounds the tree that the walks (printing, checking, freeing)
    // recurse into. A chain of binary operators or of ?: (a+b+...+z) is no
    // nesting for the parser, which reads it in a loop; it only deepens the tree
    // by one node per operator, so the tree may be as deep as the longest chain
    // at the deepest nesting. Both leave room on an 8 MB stack for the sanitizer
    // builds' larger frames (the depth tests run there too).
    static constexpr int kMaxNesting = 2000;
    static constexpr int kMaxChain = 10000;  // operands of one chain at one nesting level
    static constexpr int kMaxTreeDepth = kMaxChain + kMaxNesting + 1;
    static constexpr const char* kTooDeepMessage = "Expression nested too deeply.";

    // Tokenizer. Every token read since SetText is kept, so the parser can step back.
    void SetText(const std::string& text);
    void NextToken(QX_Token& token);
    bool AcceptToken(int type, int subtype, bool peekOnly) {
        if (!Peek(type, subtype))
            return false;
        if (!peekOnly)
            Advance();
        return true;
    }
    void UnreadTokens(int n);
    void GetPreviousToken(QX_Token& token) const;
    const QX_Token& GetCurrentToken() const { return m_tokens[static_cast<size_t>(m_nTokenIndex)]; }
    static int GetCharClass(int c);

    static int GetBinaryOperatorCode(const QX_Token& token);
    static const char* GetBinaryOperatorName(int code);
    static int GetUnaryOperatorCode(const QX_Token& token);
    static const char* GetUnaryOperatorName(int code);

private:
    // A node under construction and the depth of its subtree.
    struct Tree {
        QX_NodePtr node;
        int depth = 0;
    };
    struct TooDeep {};
    class NestingGuard;

    // Tokenizer internals.
    void Advance() {
        if (m_nTokenIndex < m_nTokenCount - 1)
            ++m_nTokenIndex;  // stepped back before: replay the stored token
        else
            ReadNextToken();
    }
    void ReadNextToken();
    void ReadToken();
    int ReadChar(bool stepBack);
    void UnreadChar() { ReadChar(true); }
    bool AppendChar(int c);
    bool AppendStringChar(int c);
    void ClearToken();
    void CheckIntegerLength();
    void CheckRealLength();
    void FinishToken(int action, int c, bool overflow);
    void RaiseError(std::string message);

    // Parser levels. Each returns 0 parsed (node in out), 1 nothing there (out
    // untouched), 2 error (an error node, or a tree holding one, in out).
    int ParseExpression(Tree& out, int flags);
    int ParseTernaryTail(Tree& out, int flags);
    // The binary levels from or (2) to multiplicative (6).
    int ParseOr(Tree& out, int flags) { return ParseBinary(out, flags, kLevelOr); }
    int ParseBinary(Tree& out, int flags, int minLevel);
    int ParseMemberAccess(Tree& out, int flags);
    int ParseMemberAccessTail(Tree& out, int flags);
    int ParseUnary(Tree& out, int flags);
    int ParseParenthesized(Tree& out, int flags);
    int ParsePrimary(Tree& out, int flags);
    int ParseFunctionCall(Tree& out, int flags, QX_ExpressionNode* object);
    int ParseArguments(QX_ExpressionNode* call, int flags);
    int ParseArgumentsTail(QX_ExpressionNode* call, int flags);
    int ParseVectorConstant(Tree& out, int flags);
    int ParseArrayConstant(Tree& out, int flags);
    bool ParseVectorElement(float& value);

    static constexpr int kLevelOr = 2;
    static constexpr int kLevelMultiplicative = 6;
    // The binary level of the current token, or 0 when it is no binary operator.
    int GetBinaryLevel() const;
    // The operand of a cast or a parenthesis: one level deeper, a whole expression.
    int ParseNested(Tree& out, int flags);
    // A level's result once its head is parsed: 0 if the head parsed, else 2 or 1
    // as the head left an error node or nothing.
    static int FinishHead(const Tree& out, int code) { return code == 0 ? 0 : out.node ? 2 : 1; }
    Tree MakeError(const std::string& message);
    void SetDepth(Tree& tree, int childDepth) {
        tree.depth = childDepth + 1;
        if (tree.depth > kMaxTreeDepth)
            throw TooDeep{};
    }
    bool Accept(int type, int subtype = -1) { return AcceptToken(type, subtype, false); }
    bool Peek(int type, int subtype = -1) const {
        const QX_Token& t = GetCurrentToken();
        return t.type == type && (subtype == -1 || t.subtype == subtype);
    }
    // The text of a token read before; stays valid until the next token is read.
    const std::string& GetTokenText(int index) const { return m_tokens[static_cast<size_t>(index)].text; }

    std::unique_ptr<QX_ParserAppInterface> m_pFactory;

    std::string m_strText;
    QX_Token* m_pToken = nullptr;  // the token being built, in its slot of m_tokens
    int m_nReadPos = 0;
    bool m_bAtEnd = false;
    // Slots past m_nTokenCount are left from earlier texts and are reused, so their
    // strings keep their buffers and reading a token copies nothing.
    std::vector<QX_Token> m_tokens;
    int m_nTokenCount = 0;
    int m_nTokenIndex = -1;

    int m_nNesting = 0;
    int m_nChainOperands = 1;  // operands so far of the chain at the current nesting level
    bool m_bParsing = false;
};
