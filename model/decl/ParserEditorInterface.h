#pragma once
// The node factory of the expression parser that knows the project: it resolves
// every name against its checking context (CheckingContext.h) and checks types as
// the tree grows. A name that does not exist, an operator whose operands do not
// fit or a call whose arguments do not fit becomes an error node with its
// message, and parsing goes on. Implicit numeric conversions of call arguments
// become cast nodes, so the printed text (the compiled file's) carries them.
// Resolving a name marks the classes, members and methods it reaches as used.
// Never throws.
#include "expr/ParseNode.h"
#include "expr/ParserAppInterface.h"
#include "model/decl/ExprLookup.h"

#include <memory>
#include <string>
#include <vector>

class QX_ParserEditorInterface : public QX_ParserAppInterface {
public:
    explicit QX_ParserEditorInterface(const CCheckingContext& context = CCheckingContext()) : m_context(context) {}

    // What the names of the next parses resolve against.
    void SetContext(const CCheckingContext& context) { m_context = context; }
    const CCheckingContext& GetContext() const { return m_context; }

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

    // The checks, for the binding and compile checks and for tests.

    // The arguments of the call against the parameters; null when they fit. Casts
    // for numeric conversions are added only when the call is accepted, so a
    // rejected overload leaves the arguments as they were for the next one.
    std::unique_ptr<QX_ErrorNode> CheckArguments(QX_FunctionNode& call, const std::vector<ArgumentSpec>& params);
    // Null and the value type when the operator accepts its operands.
    std::unique_ptr<QX_ErrorNode> CheckBinaryOp(const QX_ParseNode& left, const QX_ParseNode& right, int op,
                                                int& type);
    std::unique_ptr<QX_ErrorNode> CheckMemberAccess(const QX_ParseNode& left, const QX_ParseNode& right, int& type);
    static bool CheckUnaryOp(const QX_ParseNode& operand, int op);
    // The value type of an accepted binary operator, from the operands' own types.
    static int GetBinaryResultType(int leftType, int rightType, int op);
    // The cast that converts a numeric argument to type: -1 for none.
    static int GetCastOperator(int type);
    static bool IsNumericType(int type);

private:
    CCheckingContext m_context;
};
