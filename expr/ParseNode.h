#pragma once

// The tree an expression parses into. Every node knows its value type (a
// type id of the registry; -3 a class reference, -4 an error or not yet
// known), whether it is free of errors, which names it mentions and how it
// prints. The printed text is what the compiled file carries, so ToString
// is a file format. Nodes own their children.

#include "expr/AI_Param.h"
#include "expr/NodeMemory.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class QX_ErrorNode;
class QX_FunctionNode;
class QX_MethodNode;
class QX_ParseNode;

using QX_ParseNodePtr = std::unique_ptr<QX_ParseNode>;

// Value types the nodes themselves assign.
enum QX_NodeType : int {
    kNodeTypeError = -4,
    kNodeTypeClassRef = -3,
    kNodeTypeFloat = 0,
    kNodeTypeString = 1,
    kNodeTypeEntity = 2,
    kNodeTypeVector = 3,
    kNodeTypeAny = 5,
    kNodeTypeInteger = 6,
    kNodeTypeBoolean = 7,
    kNodeTypeArray = 8,
    kNodeTypeShort = 64,
    kNodeTypeByte = 65,
    kNodeTypeDouble = 67,
};

class QX_ExpressionNode {
public:
    virtual ~QX_ExpressionNode() = default;
    // Every node, whichever factory makes it, takes its memory from the node
    // pool; a node deleted through any base is given back with its own size.
    static void* operator new(std::size_t size) { return QX_NodeMemory::Allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { QX_NodeMemory::Free(p, size); }
    virtual bool IsValid() const { return true; }
    // This node as a parse node, or null. Asked of every node a factory receives,
    // where a checked cast would compare type names each time.
    virtual QX_ParseNode* AsParseNode() { return nullptr; }

protected:
    QX_ExpressionNode() = default;
    QX_ExpressionNode(const QX_ExpressionNode&) = delete;
    QX_ExpressionNode& operator=(const QX_ExpressionNode&) = delete;
};

class QX_ParseNode : public QX_ExpressionNode {
public:
    // Error walk: start with a null cursor and call the root again and
    // again, storing each result in the cursor, until null comes back.
    // The errors come in text order, each once.
    virtual const QX_ErrorNode* GetNextError(const QX_ErrorNode*& cursor) const = 0;
    // Every error of the subtree appended in the order GetNextError gives them,
    // in one walk: listing all errors with the cursor walks from the root again
    // for each one. A node without children has nothing to add.
    virtual void CollectErrors(std::vector<const QX_ErrorNode*>& errors) const { (void)errors; }
    virtual bool ReferencesVariable(const std::string& name) const = 0;
    virtual bool ReferencesFunction(const std::string& name) const = 0;
    virtual std::string ToString() const = 0;

    QX_ParseNode* AsParseNode() final { return this; }
    // This node as a call or a method call, or null; cheaper than a checked cast.
    virtual QX_FunctionNode* AsFunctionNode() { return nullptr; }
    virtual QX_MethodNode* AsMethodNode() { return nullptr; }

    int GetType() const { return m_nType; }

protected:
    explicit QX_ParseNode(int type) : m_nType(type) {}

    int m_nType;
};

// Factories receive nodes as QX_ExpressionNode; every node there is a
// parse node. Anything else would be dropped (null comes back).
inline QX_ParseNodePtr QX_AsParseNode(std::unique_ptr<QX_ExpressionNode> node) {
    if (QX_ParseNode* parseNode = node ? node->AsParseNode() : nullptr) {
        node.release();
        return QX_ParseNodePtr(parseNode);
    }
    return nullptr;
}

class QX_ErrorNode : public QX_ParseNode {
public:
    // text: the offending name, or empty.
    QX_ErrorNode(std::string message, std::string text);

    bool IsValid() const override { return false; }
    const QX_ErrorNode* GetNextError(const QX_ErrorNode*& cursor) const override;
    void CollectErrors(std::vector<const QX_ErrorNode*>& errors) const override { errors.push_back(this); }
    bool ReferencesVariable(const std::string&) const override { return false; }
    bool ReferencesFunction(const std::string&) const override { return false; }
    std::string ToString() const override;

    const std::string& GetMessage() const { return m_strMessage; }
    const std::string& GetText() const { return m_strText; }

private:
    std::string m_strMessage;
    std::string m_strText;
};

struct QX_VectorValue {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// Constants answer no error and no name; their value getters raise
// AI_Exception "Illegal value type." (code 1) unless the kind has the value.
class QX_ConstantNode : public QX_ParseNode {
public:
    const QX_ErrorNode* GetNextError(const QX_ErrorNode*&) const override { return nullptr; }
    bool ReferencesVariable(const std::string&) const override { return false; }
    bool ReferencesFunction(const std::string&) const override { return false; }

    virtual AI_Param GetValue() const;
    virtual std::string GetString() const;
    virtual QX_VectorValue GetVector() const;

protected:
    explicit QX_ConstantNode(int type) : QX_ParseNode(type) {}
};

class QX_StringConstantNode : public QX_ConstantNode {
public:
    // bare: a member name, printed without the quotes.
    QX_StringConstantNode(std::string text, bool bare);

    std::string ToString() const override;
    std::string GetString() const override { return m_strText; }

    const std::string& GetText() const { return m_strText; }
    bool IsBare() const { return m_nBare != 0; }

private:
    std::string m_strText;
    int m_nBare;
};

class QX_FloatConstantNode : public QX_ConstantNode {
public:
    explicit QX_FloatConstantNode(float value) : QX_ConstantNode(kNodeTypeFloat), m_fValue(value) {}

    std::string ToString() const override;
    float GetFloat() const { return m_fValue; }

private:
    float m_fValue;
};

class QX_IntegerConstantNode : public QX_ConstantNode {
public:
    explicit QX_IntegerConstantNode(int value) : QX_ConstantNode(kNodeTypeInteger), m_nValue(value) {}

    std::string ToString() const override;
    int GetInteger() const { return m_nValue; }

private:
    int m_nValue;
};

class QX_BooleanConstantNode : public QX_ConstantNode {
public:
    explicit QX_BooleanConstantNode(bool value) : QX_ConstantNode(kNodeTypeBoolean), m_bValue(value) {}

    std::string ToString() const override { return m_bValue ? "true" : "false"; }
    bool GetBoolean() const { return m_bValue; }

private:
    bool m_bValue;
};

class QX_VectorConstantNode : public QX_ConstantNode {
public:
    QX_VectorConstantNode(double x, double y, double z) : QX_ConstantNode(kNodeTypeVector), m_x(x), m_y(y), m_z(z) {}

    std::string ToString() const override;
    QX_VectorValue GetVector() const override { return {m_x, m_y, m_z}; }

private:
    double m_x;
    double m_y;
    double m_z;
};

class QX_ArrayNode : public QX_ParseNode {
public:
    explicit QX_ArrayNode(std::vector<QX_ParseNodePtr> elements);

    bool IsValid() const override;
    const QX_ErrorNode* GetNextError(const QX_ErrorNode*& cursor) const override;
    void CollectErrors(std::vector<const QX_ErrorNode*>& errors) const override;
    bool ReferencesVariable(const std::string& name) const override;
    bool ReferencesFunction(const std::string& name) const override;
    std::string ToString() const override;

    std::size_t GetElementCount() const { return m_elements.size(); }
    const QX_ParseNode* GetElement(std::size_t index) const { return m_elements.at(index).get(); }

private:
    std::vector<QX_ParseNodePtr> m_elements;
};

class QX_VariableNode : public QX_ParseNode {
public:
    // type: the variable's type id.
    QX_VariableNode(std::string name, int type);

    const QX_ErrorNode* GetNextError(const QX_ErrorNode*&) const override { return nullptr; }
    bool ReferencesVariable(const std::string& name) const override { return name == m_strName; }
    bool ReferencesFunction(const std::string&) const override { return false; }
    std::string ToString() const override { return m_strName; }

    const std::string& GetName() const { return m_strName; }

private:
    std::string m_strName;
};

// A class named in an expression (static member or method access).
class QX_ClassNode : public QX_ParseNode {
public:
    explicit QX_ClassNode(std::string className);

    const QX_ErrorNode* GetNextError(const QX_ErrorNode*&) const override { return nullptr; }
    bool ReferencesVariable(const std::string&) const override { return false; }
    bool ReferencesFunction(const std::string&) const override { return false; }
    std::string ToString() const override { return m_strClassName; }

    const std::string& GetClassName() const { return m_strClassName; }

private:
    std::string m_strClassName;
};

// Operator codes: 0 "+", 1 "-", 2 "*", 3 "/", 4 "%", 5 "^", 6 "<", 7 "<=",
// 8 "==", 9 "!=", 10 ">=", 11 ">", 12 "&&", 13 "||", 14 "." (member access;
// the right operand is a bare string constant or a method node).
class QX_BinaryOpNode : public QX_ParseNode {
public:
    QX_BinaryOpNode(QX_ParseNodePtr left, QX_ParseNodePtr right, int op, int type);

    bool IsValid() const override;
    const QX_ErrorNode* GetNextError(const QX_ErrorNode*& cursor) const override;
    void CollectErrors(std::vector<const QX_ErrorNode*>& errors) const override;
    bool ReferencesVariable(const std::string& name) const override;
    bool ReferencesFunction(const std::string& name) const override;
    std::string ToString() const override;

    const QX_ParseNode* GetLeft() const { return m_left.get(); }
    const QX_ParseNode* GetRight() const { return m_right.get(); }
    int GetOperator() const { return m_nOperator; }

    // The print form of an operator code; "UNKNOWN BINARY-OP" for others.
    static const char* GetOperatorText(int op);

private:
    QX_ParseNodePtr m_left;
    QX_ParseNodePtr m_right;
    int m_nOperator;
};

// condition ? then : else; the operator code is always 0.
class QX_TernaryOpNode : public QX_ParseNode {
public:
    QX_TernaryOpNode(QX_ParseNodePtr condition, QX_ParseNodePtr thenBranch, QX_ParseNodePtr elseBranch, int op,
                     int type);

    bool IsValid() const override;
    const QX_ErrorNode* GetNextError(const QX_ErrorNode*& cursor) const override;
    void CollectErrors(std::vector<const QX_ErrorNode*>& errors) const override;
    bool ReferencesVariable(const std::string& name) const override;
    bool ReferencesFunction(const std::string& name) const override;
    std::string ToString() const override;

    const QX_ParseNode* GetCondition() const { return m_condition.get(); }
    const QX_ParseNode* GetThen() const { return m_then.get(); }
    const QX_ParseNode* GetElse() const { return m_else.get(); }
    int GetOperator() const { return m_nOperator; }

private:
    QX_ParseNodePtr m_condition;
    QX_ParseNodePtr m_then;
    QX_ParseNodePtr m_else;
    int m_nOperator;
};

// Operator codes: 0 "!", 1 "-", 2 parentheses, 3 "(int)", 4 "(float)",
// 5 "(double)", 6 "(short)", 7 "(byte)", 8 "(long)". The value type
// follows from the code.
class QX_UnaryOpNode : public QX_ParseNode {
public:
    QX_UnaryOpNode(QX_ParseNodePtr operand, int op);

    bool IsValid() const override;
    const QX_ErrorNode* GetNextError(const QX_ErrorNode*& cursor) const override;
    void CollectErrors(std::vector<const QX_ErrorNode*>& errors) const override;
    bool ReferencesVariable(const std::string& name) const override;
    bool ReferencesFunction(const std::string& name) const override;
    std::string ToString() const override;

    const QX_ParseNode* GetOperand() const { return m_operand.get(); }
    int GetOperator() const { return m_nOperator; }

    // The value type a unary operator gives an operand of operandType.
    static int GetResultType(int op, int operandType);

private:
    QX_ParseNodePtr m_operand;
    int m_nOperator;
};

class QX_FunctionNode : public QX_ParseNode {
public:
    // type: the return type of the called declaration.
    QX_FunctionNode(std::string name, int type);

    bool IsValid() const override;
    const QX_ErrorNode* GetNextError(const QX_ErrorNode*& cursor) const override;
    void CollectErrors(std::vector<const QX_ErrorNode*>& errors) const override;
    bool ReferencesVariable(const std::string& name) const override;
    bool ReferencesFunction(const std::string& name) const override;
    std::string ToString() const override;
    QX_FunctionNode* AsFunctionNode() final { return this; }

    const std::string& GetName() const { return m_strName; }
    std::size_t GetArgumentCount() const { return m_arguments.size(); }
    const QX_ParseNode* GetArgument(std::size_t index) const { return m_arguments.at(index).get(); }

    // While the call is being parsed and checked.
    void AddArgument(QX_ParseNodePtr argument);
    // Replaces argument index and hands the old one back rather than
    // deleting it, so that it can go inside the new node (a cast around it).
    QX_ParseNodePtr SetArgument(std::size_t index, QX_ParseNodePtr node);
    // Takes argument index out, leaving an empty slot for SetArgument.
    QX_ParseNodePtr TakeArgument(std::size_t index);

private:
    std::string m_strName;
    std::vector<QX_ParseNodePtr> m_arguments;
};

// A method call; the object is the left operand of the enclosing "." node.
// The type stays -4 until the call's check picks an overload.
class QX_MethodNode : public QX_FunctionNode {
public:
    QX_MethodNode(std::string className, std::string methodName);

    QX_MethodNode* AsMethodNode() final { return this; }

    const std::string& GetClassName() const { return m_strClassName; }
    // Position of the chosen method among the class's methods of this name.
    int GetOverloadIndex() const { return m_nOverloadIndex; }

    void SetType(int type) { m_nType = type; }
    void SetOverloadIndex(int index) { m_nOverloadIndex = index; }

private:
    std::string m_strClassName;
    int m_nOverloadIndex = 0;
};
