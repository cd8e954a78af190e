#pragma once

// A node factory for tests that do not have a catalog: it builds plain nodes and
// resolves a fixed set of names.
//   variables: i integer, n integer, r float, s string, v vector, ok boolean,
//              ent entity, p Point; with strict off every other name is a
//              variable of unknown type (-4)
//   functions: f integer, g float, max float, Near boolean, Name string;
//              any other name is an unknown function (an error node)
//   class Point (type 256): members x, y float; methods Length float, Add Point,
//              m integer
// Other test folders can compile TestFactory.cpp into their own binary.

#include "expr/ParserAppInterface.h"

#include <string>
#include <vector>

class QX_ParseNode;

class CTestFactory : public QX_ParserAppInterface {
public:
    static constexpr int kPointType = 256;

    explicit CTestFactory(bool strict = false) : m_bStrict(strict) {}

    QX_NodePtr MakeErrorNode(const std::string& message, const std::string& text) override;
    QX_NodePtr MakeVectorConstant(float x, float y, float z) override;
    QX_NodePtr MakeStringConstant(const char* text, bool bare) override;
    QX_NodePtr MakeBooleanConstant(bool value) override;
    QX_NodePtr MakeIntegerConstant(int value) override;
    QX_NodePtr MakeFloatConstant(float value) override;
    QX_NodePtr MakeIdentifier(const std::string& name) override;
    QX_NodePtr MakeFunctionCall(const std::string& name) override;
    void AddArgument(QX_ExpressionNode& call, QX_NodePtr argument) override;
    int EndFunctionCall(QX_NodePtr& call) override;
    QX_NodePtr MakeTernaryOp(QX_NodePtr condition, QX_NodePtr thenBranch, QX_NodePtr elseBranch,
                             int op) override;
    QX_NodePtr MakeBinaryOp(QX_NodePtr left, QX_NodePtr right, int op) override;
    QX_NodePtr MakeUnaryOp(QX_NodePtr operand, int op) override;
    QX_NodePtr MakeArray(std::vector<QX_NodePtr> elements) override;
    QX_NodePtr MakeClassReference(const std::string& name) override;
    QX_NodePtr MakeMethodCall(QX_ExpressionNode& object, const std::string& name) override;

private:
    bool m_bStrict;
};

// The tree with its grouping spelled out, for tests of precedence and shape:
// binary "(+ a b)", unary "(- a)", parentheses "(() a)", casts "((int) a)",
// ternary "(? c t e)", calls "f(a b)", methods "m'(a)", arrays "{a b}",
// errors "[ERROR: message]", everything else its ToString form.
std::string DumpTree(const QX_ExpressionNode* node);

// The messages of the tree's errors in the order GetNextError gives them.
std::vector<std::string> ListErrors(const QX_ExpressionNode* node);
