/*
 * Builds the nodes the parser asks for from a small fixed set of variables, functions and one
 * class, then offers two walkers that turn a finished tree into text or a list of messages. Types
 * are worked out from the bottom up: a node's type is read from its operands at the moment it is
 * made. A method node is the exception, as it gets its type in EndFunctionCall, which therefore
 * has to run before an enclosing operator asks for it.
 */
#include "TestFactory.h"

#include "expr/FormatString.h"
#include "expr/ParseNode.h"

#include <map>

namespace {

// The table is built on the first call and shared afterwards, which also avoids depending on the
// order in which globals are initialized.
const std::map<std::string, int>& Variables() {
    static const std::map<std::string, int> k{
        {"i", kNodeTypeInteger}, {"n", kNodeTypeInteger}, {"r", kNodeTypeFloat},
        {"s", kNodeTypeString}, {"v", kNodeTypeVector}, {"ok", kNodeTypeBoolean},
        {"ent", kNodeTypeEntity}, {"p", CTestFactory::kPointType},
    };
    return k;
}

const std::map<std::string, int>& Functions() {
    static const std::map<std::string, int> k{
        {"f", kNodeTypeInteger}, {"g", kNodeTypeFloat}, {"max", kNodeTypeFloat},
        {"Near", kNodeTypeBoolean}, {"Name", kNodeTypeString},
    };
    return k;
}

const std::map<std::string, int>& PointMembers() {
    static const std::map<std::string, int> k{{"x", kNodeTypeFloat}, {"y", kNodeTypeFloat}};
    return k;
}

const std::map<std::string, int>& PointMethods() {
    static const std::map<std::string, int> k{
        {"Length", kNodeTypeFloat}, {"Add", CTestFactory::kPointType}, {"m", kNodeTypeInteger},
    };
    return k;
}

// A null node counts as having the error type. The cast is unchecked, so only nodes derived from
// QX_ParseNode may be passed in.
int TypeOf(const QX_ExpressionNode* node) {
    return node ? static_cast<const QX_ParseNode*>(node)->GetType() : kNodeTypeError;
}

// The order of the tests is the ranking: a string on either side wins, then a float, and two
// integers stay an integer. Any other pair takes the left type, so a point plus an integer is a
// point.
int ArithmeticType(int left, int right) {
    if (left == kNodeTypeString || right == kNodeTypeString)
        return kNodeTypeString;
    if (left == kNodeTypeFloat || right == kNodeTypeFloat)
        return kNodeTypeFloat;
    if (left == kNodeTypeInteger && right == kNodeTypeInteger)
        return kNodeTypeInteger;
    return left;
}

}  // namespace

QX_NodePtr CTestFactory::MakeErrorNode(const std::string& message, const std::string& text) {
    return std::make_unique<QX_ErrorNode>(message, text);
}

QX_NodePtr CTestFactory::MakeVectorConstant(float x, float y, float z) {
    return std::make_unique<QX_VectorConstantNode>(x, y, z);
}

QX_NodePtr CTestFactory::MakeStringConstant(const char* text, bool bare) {
    return std::make_unique<QX_StringConstantNode>(text, bare);
}

QX_NodePtr CTestFactory::MakeBooleanConstant(bool value) {
    return std::make_unique<QX_BooleanConstantNode>(value);
}

QX_NodePtr CTestFactory::MakeIntegerConstant(int value) {
    return std::make_unique<QX_IntegerConstantNode>(value);
}

QX_NodePtr CTestFactory::MakeFloatConstant(float value) {
    return std::make_unique<QX_FloatConstantNode>(value);
}

// An unknown name is an error only in strict mode. Otherwise it becomes a valid variable whose
// type is kNodeTypeError, which is why tests can use free names such as a and b without getting an
// invalid tree.
QX_NodePtr CTestFactory::MakeIdentifier(const std::string& name) {
    const auto it = Variables().find(name);
    if (it != Variables().end())
        return std::make_unique<QX_VariableNode>(name, it->second);
    if (m_bStrict)
        return MakeErrorNode(QX_FormatString("Unknown variable '%s'.", name.c_str()), name);
    return std::make_unique<QX_VariableNode>(name, kNodeTypeError);
}

// Unlike variables, unknown functions are refused in both modes.
QX_NodePtr CTestFactory::MakeFunctionCall(const std::string& name) {
    const auto it = Functions().find(name);
    if (it == Functions().end())
        return MakeErrorNode(QX_FormatString("Unknown function '%s'.", name.c_str()), name);
    return std::make_unique<QX_FunctionNode>(name, it->second);
}

// call must be a function or method node. The cast is unchecked, so an error node returned for an
// unknown name must not be passed here.
void CTestFactory::AddArgument(QX_ExpressionNode& call, QX_NodePtr argument) {
    static_cast<QX_FunctionNode&>(call).AddArgument(QX_AsParseNode(std::move(argument)));
}

// A plain function already has its type, so only methods are looked up. The result is 0 for a
// valid call and 2 when the call or something in it makes it invalid.
int CTestFactory::EndFunctionCall(QX_NodePtr& call) {
    if (auto* method = dynamic_cast<QX_MethodNode*>(call.get())) {
        const auto it = PointMethods().find(method->GetName());
        method->SetType(it != PointMethods().end() ? it->second : kNodeTypeError);
    }
    return call->IsValid() ? 0 : 2;
}

QX_NodePtr CTestFactory::MakeTernaryOp(QX_NodePtr condition, QX_NodePtr thenBranch, QX_NodePtr elseBranch,
                                       int op) {
    // The type must be read before the branches are moved into the node. Afterwards thenBranch
    // would be null and TypeOf would answer kNodeTypeError.
    const int type = TypeOf(thenBranch.get());
    return std::make_unique<QX_TernaryOpNode>(QX_AsParseNode(std::move(condition)), QX_AsParseNode(std::move(thenBranch)),
                                              QX_AsParseNode(std::move(elseBranch)), op, type);
}

QX_NodePtr CTestFactory::MakeBinaryOp(QX_NodePtr left, QX_NodePtr right, int op) {
    int type = kNodeTypeError;
    // Codes 6 to 13 give a boolean whatever the operands are, 14 is member access, and the rest
    // follow the arithmetic ranking.
    if (op >= 6 && op <= 13) {
        type = kNodeTypeBoolean;
    } else if (op == 14) {
        // A member name arrives as a string constant and has a type only when the left side is a
        // point and the name is x or y. Otherwise the right side is a node with its own type, so
        // p.Length() is a float.
        if (const auto* member = dynamic_cast<const QX_StringConstantNode*>(right.get())) {
            const auto it = PointMembers().find(member->GetText());
            if (TypeOf(left.get()) == kPointType && it != PointMembers().end())
                type = it->second;
        } else {
            type = TypeOf(right.get());
        }
    } else {
        type = ArithmeticType(TypeOf(left.get()), TypeOf(right.get()));
    }
    return std::make_unique<QX_BinaryOpNode>(QX_AsParseNode(std::move(left)), QX_AsParseNode(std::move(right)), op, type);
}

QX_NodePtr CTestFactory::MakeUnaryOp(QX_NodePtr operand, int op) {
    // No type is passed, so the node has to derive it from the operator and operand.
    return std::make_unique<QX_UnaryOpNode>(QX_AsParseNode(std::move(operand)), op);
}

QX_NodePtr CTestFactory::MakeArray(std::vector<QX_NodePtr> elements) {
    std::vector<QX_ParseNodePtr> nodes;
    nodes.reserve(elements.size());
    for (QX_NodePtr& element : elements)
        nodes.push_back(QX_AsParseNode(std::move(element)));
    return std::make_unique<QX_ArrayNode>(std::move(nodes));
}

// Null means that the name is no class, which is not an error: the same name may still be a
// variable.
QX_NodePtr CTestFactory::MakeClassReference(const std::string& name) {
    if (name == "Point")
        return std::make_unique<QX_ClassNode>(name);
    return nullptr;
}

QX_NodePtr CTestFactory::MakeMethodCall(QX_ExpressionNode& object, const std::string& name) {
    const int objectType = TypeOf(&object);
    // The error type is let through so that methods work on untyped names such as a. An integer
    // like i is refused even for a method that exists, with the same message as an unknown name.
    const bool classLike = objectType == kPointType || objectType == kNodeTypeClassRef || objectType == kNodeTypeError;
    if (!classLike || PointMethods().find(name) == PointMethods().end())
        return MakeErrorNode(QX_FormatString("Unknown method '%s'.", name.c_str()), name);
    return std::make_unique<QX_MethodNode>("Point", name);
}

// Errors are tested first and print their message alone. Nodes that match none of the branches,
// such as constants and variables, print themselves.
std::string DumpTree(const QX_ExpressionNode* node) {
    if (!node)
        return "<null>";
    if (const auto* e = dynamic_cast<const QX_ErrorNode*>(node))
        return "[ERROR: " + e->GetMessage() + "]";
    if (const auto* b = dynamic_cast<const QX_BinaryOpNode*>(node)) {
        return std::string("(") + QX_BinaryOpNode::GetOperatorText(b->GetOperator()) + " " +
               DumpTree(b->GetLeft()) + " " + DumpTree(b->GetRight()) + ")";
    }
    if (const auto* t = dynamic_cast<const QX_TernaryOpNode*>(node)) {
        return "(? " + DumpTree(t->GetCondition()) + " " + DumpTree(t->GetThen()) + " " +
               DumpTree(t->GetElse()) + ")";
    }
    if (const auto* u = dynamic_cast<const QX_UnaryOpNode*>(node)) {
        // The operator code is the index, so the order of this table must match the codes. A code
        // outside 0 to 8 prints as "?" and does not read past the end.
        static const char* const kOps[] = {"!", "-", "()", "(int)", "(float)", "(double)", "(short)", "(byte)",
                                           "(long)"};
        const int op = u->GetOperator();
        return std::string("(") + (op >= 0 && op <= 8 ? kOps[op] : "?") + " " + DumpTree(u->GetOperand()) + ")";
    }
    if (const auto* f = dynamic_cast<const QX_FunctionNode*>(node)) {
        // A method node also matches the function branch. The apostrophe tells the two apart, as
        // in m'(1) against f(1).
        std::string s = f->GetName() + (dynamic_cast<const QX_MethodNode*>(node) ? "'(" : "(");
        for (size_t i = 0; i < f->GetArgumentCount(); ++i)
            s += (i ? " " : "") + DumpTree(f->GetArgument(i));
        return s + ")";
    }
    if (const auto* a = dynamic_cast<const QX_ArrayNode*>(node)) {
        std::string s = "{";
        for (size_t i = 0; i < a->GetElementCount(); ++i)
            s += (i ? " " : "") + DumpTree(a->GetElement(i));
        return s + "}";
    }
    return static_cast<const QX_ParseNode*>(node)->ToString();
}

// node must not be null. The messages are copied, so the list may outlive the tree, as it does
// when a test passes in a temporary one.
std::vector<std::string> ListErrors(const QX_ExpressionNode* node) {
    std::vector<std::string> messages;
    const auto* root = static_cast<const QX_ParseNode*>(node);
    // A null cursor asks for the first error, and each error found is handed back to get the one
    // after it, until null ends the walk.
    const QX_ErrorNode* cursor = nullptr;
    while ((cursor = root->GetNextError(cursor)) != nullptr)
        messages.push_back(cursor->GetMessage());
    return messages;
}
