#pragma once

#include <memory>
#include <string>
#include <vector>

class QX_ExpressionNode;

using QX_NodePtr = std::unique_ptr<QX_ExpressionNode>;

// The node factory behind the parser. The parser builds no node itself: it asks the
// factory for each one, so the factory can resolve names and check types while the
// tree grows. Nodes handed to the factory are its to link into the new node or to
// free; nodes it returns belong to the caller.
//
// Binary operator codes: 0 "+", 1 "-", 2 "*", 3 "/", 4 "%", 6 "<", 7 "<=", 8 "==",
// 9 "!=", 10 ">=", 11 ">", 12 "&&", 13 "||", 14 ".". Unary: 0 "!", 1 "-",
// 2 parentheses, 3 "(int)", 4 "(float)", 5 "(double)", 6 "(short)", 7 "(byte)",
// 8 "(long)" (compiled text only).
class QX_ParserAppInterface {
public:
    virtual ~QX_ParserAppInterface() = default;

    // Every syntax error; the parser passes an empty text.
    virtual QX_NodePtr MakeErrorNode(const std::string& message, const std::string& text) = 0;
    virtual QX_NodePtr MakeVectorConstant(float x, float y, float z) = 0;
    // bare: a member name after "." (printed without quotes).
    virtual QX_NodePtr MakeStringConstant(const char* text, bool bare) = 0;
    virtual QX_NodePtr MakeBooleanConstant(bool value) = 0;
    virtual QX_NodePtr MakeIntegerConstant(int value) = 0;
    virtual QX_NodePtr MakeFloatConstant(float value) = 0;
    virtual QX_NodePtr MakeIdentifier(const std::string& name) = 0;
    // An identifier followed by "("; a node that is not valid means the name is unknown.
    virtual QX_NodePtr MakeFunctionCall(const std::string& name) = 0;
    virtual void AddArgument(QX_ExpressionNode& call, QX_NodePtr argument) = 0;
    // The closing ")". May replace the call; the result is the parse result of the
    // call (0 parsed, 2 error).
    virtual int EndFunctionCall(QX_NodePtr& call) = 0;
    virtual QX_NodePtr MakeTernaryOp(QX_NodePtr condition, QX_NodePtr thenBranch,
                                     QX_NodePtr elseBranch, int op) = 0;
    virtual QX_NodePtr MakeBinaryOp(QX_NodePtr left, QX_NodePtr right, int op) = 0;
    virtual QX_NodePtr MakeUnaryOp(QX_NodePtr operand, int op) = 0;
    virtual QX_NodePtr MakeArray(std::vector<QX_NodePtr> elements) = 0;
    // Null when the name is no class.
    virtual QX_NodePtr MakeClassReference(const std::string& name) = 0;
    // A call after "."; the object stays the parser's: it becomes the left operand
    // of the "." node, so the method node only looks at it.
    virtual QX_NodePtr MakeMethodCall(QX_ExpressionNode& object, const std::string& name) = 0;
};
