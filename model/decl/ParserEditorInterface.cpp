/*
 * Builds the typed expression tree bottom-up: a node's value type is worked out from operands that
 * already exist, with lookups in m_context. Binary and unary operators are checked before their
 * node is made, and a failed check puts an error node in place of the operator and its operands. A
 * call takes three steps: MakeFunctionCall or MakeMethodCall starts it, AddArgument fills it, and
 * EndFunctionCall checks the arguments. For a method that last step also picks the overload and
 * sets the return type, so it has to come before the "." node that reads this type.
 */
#include "model/decl/ParserEditorInterface.h"

#include "expr/FormatString.h"
#include "model/decl/TypeManager.h"

#include <cassert>
#include <utility>

namespace {

// These numbers have to agree with QX_BinaryOpNode, which turns them into text.
// GetBinaryResultType tests the comparisons as one range, kOpLess to kOpGreater, so those six must
// stay together with nothing else among them.
enum : int {
    kOpAdd = 0, kOpSubtract = 1, kOpMultiply = 2, kOpDivide = 3, kOpModulo = 4,
    kOpLess = 6, kOpLessEqual = 7, kOpEqual = 8, kOpNotEqual = 9, kOpGreaterEqual = 10, kOpGreater = 11,
    kOpAnd = 12, kOpOr = 13, kOpMember = 14,
};
// The values from kUnaryInt on are casts. GetCastOperator returns them and uses -1 for no cast, so
// no operator here may take the value -1.
enum : int {
    kUnaryNot = 0, kUnaryMinus = 1, kUnaryParentheses = 2, kUnaryInt = 3, kUnaryFloat = 4,
    kUnaryDouble = 5, kUnaryShort = 6, kUnaryByte = 7, kUnaryLong = 8,
};
// Ids from here up are user types; CheckMemberAccess accepts a left operand of such a type as an
// object.
constexpr int kTypeUser = kFirstCoreUserType;

// The parser makes no nodes of its own: every node it hands back came from this
// factory, which makes parse nodes only, so the downcast needs no run-time check.
// (The checked one, run on every node of every expression, cost a tenth of a
// compile.)
QX_ParseNodePtr OwnNode(QX_NodePtr node) {
    // A null node stays null through release and the cast, so callers test the result. The assert
    // disappears in builds with NDEBUG, which leaves the static_cast relying on the factory rule
    // alone.
    assert(!node || dynamic_cast<QX_ParseNode*>(node.get()));
    return QX_ParseNodePtr(static_cast<QX_ParseNode*>(node.release()));
}

// Calls are told apart by a virtual call: a checked cast here ran for every call.
QX_FunctionNode* AsFunction(QX_ExpressionNode* node) {
    QX_ParseNode* parseNode = node ? node->AsParseNode() : nullptr;
    return parseNode ? parseNode->AsFunctionNode() : nullptr;
}

// EndFunctionCall asks this before AsFunction: a QX_MethodNode is also a QX_FunctionNode, and
// taking it for a plain function would look its name up among the functions instead of the class's
// methods.
QX_MethodNode* AsMethod(QX_ExpressionNode* node) {
    QX_ParseNode* parseNode = node ? node->AsParseNode() : nullptr;
    return parseNode ? parseNode->AsMethodNode() : nullptr;
}

// The text is the name at fault, where one is given; MakeMethodCall reads it back from an error
// node to name the object in its own message.
std::unique_ptr<QX_ErrorNode> Error(std::string message, std::string text = std::string()) {
    return std::make_unique<QX_ErrorNode>(std::move(message), std::move(text));
}

// Float, integer or any: the numbers of the operator table.
bool IsN(int t) { return t == kNodeTypeFloat || t == kNodeTypeInteger || t == kNodeTypeAny; }

bool BothN(int a, int b) { return IsN(a) && IsN(b); }

// One operand is x and the other y, in either order.
bool Pair(int a, int b, int x, int y) { return (a == x && b == y) || (a == y && b == x); }

bool IsOneOf(int t, std::initializer_list<int> types) {
    for (int candidate : types)
        if (t == candidate)
            return true;
    return false;
}

// Operand types already mapped through the enumerated types' value types.
bool IsAllowedPair(int op, int a, int b) {
    switch (op) {
    case kOpAdd:
        // With a string on either side + accepts the other operand whatever its type, for example
        // string + vector. The other arithmetic operators have no such case: string - string is
        // turned down.
        if (a == kNodeTypeString || b == kNodeTypeString)
            return true;
        if (BothN(a, b) || (a == kNodeTypeVector && b == kNodeTypeVector))
            return true;
        // any with any and any with a number have already passed as BothN; what remains is any
        // next to one of these non-numeric types.
        return (a == kNodeTypeAny && IsOneOf(b, {kNodeTypeEntity, kNodeTypeVector, kTypeData, kNodeTypeBoolean})) ||
               (b == kNodeTypeAny && IsOneOf(a, {kNodeTypeEntity, kNodeTypeVector, kTypeData, kNodeTypeBoolean}));
    // A vector goes with a vector or an any but not with a number: vector - float gives false.
    case kOpSubtract:
        return BothN(a, b) || (a == kNodeTypeVector && b == kNodeTypeVector) ||
               Pair(a, b, kNodeTypeVector, kNodeTypeAny);
    case kOpMultiply:
        return BothN(a, b) || (a == kNodeTypeVector && b == kNodeTypeVector) ||
               (a == kNodeTypeVector && IsN(b)) || (b == kNodeTypeVector && IsN(a));
    // Order matters here, unlike in multiplication: vector / float passes while float / vector
    // fails. A left any is still accepted over a vector.
    case kOpDivide:
        return BothN(a, b) || (a == kNodeTypeVector && b == kNodeTypeVector) ||
               (a == kNodeTypeVector && IsN(b)) || (a == kNodeTypeAny && b == kNodeTypeVector);
    case kOpModulo:
        return BothN(a, b);
    case kOpLess:
    case kOpLessEqual:
    case kOpGreaterEqual:
    case kOpGreater:
        return BothN(a, b) || (a == kNodeTypeString && b == kNodeTypeString) ||
               Pair(a, b, kNodeTypeString, kNodeTypeAny);
    // Numbers mix freely; the other types need the same type on both sides or any on one of them.
    // boolean == boolean passes, string == integer does not.
    case kOpEqual:
    case kOpNotEqual: {
        if (BothN(a, b))
            return true;
        const std::initializer_list<int> comparable = {kTypeString, kTypeEntity, kTypeVector, kTypeData,
                                                       kTypeBoolean};
        return (IsOneOf(a, comparable) && (b == a || b == kNodeTypeAny)) ||
               (IsOneOf(b, comparable) && a == kNodeTypeAny);
    }
    // Numbers may stand as truth values, but not next to a boolean: two integers pass, a boolean
    // with an integer fails.
    case kOpAnd:
    case kOpOr:
        return BothN(a, b) || (a == kNodeTypeBoolean && b == kNodeTypeBoolean) ||
               Pair(a, b, kNodeTypeBoolean, kNodeTypeAny);
    default:
        return false;
    }
}

// The class an object in front of "." names: a chained call's value type, a
// variable's class, or the class a class reference names; empty for none.
std::string GetObjectClassName(const CCheckingContext& context, const QX_ParseNode& object) {
    // In a.f().g() the object of g is the "." node of a and f. Its right side is the method f,
    // whose return type names the class to search for g, so EndFunctionCall must have set that
    // type already.
    if (const auto* binary = dynamic_cast<const QX_BinaryOpNode*>(&object)) {
        if (const auto* method = dynamic_cast<const QX_MethodNode*>(binary->GetRight()))
            return GetClassNameAndMarkUsed(context, method->GetType());
        return std::string();
    }
    return GetClassOfObject(context, object.ToString());
}

}  // namespace

// Numeric here means that a cast to the type exists. This differs from IsN: entity counts, because
// it has the long cast, and any does not.
bool QX_ParserEditorInterface::IsNumericType(int type) {
    return GetCastOperator(type) >= 0;
}

int QX_ParserEditorInterface::GetCastOperator(int type) {
    switch (type) {
    case kNodeTypeFloat: return kUnaryFloat;
    case kNodeTypeInteger: return kUnaryInt;
    case kNodeTypeShort: return kUnaryShort;
    case kNodeTypeByte: return kUnaryByte;
    case kNodeTypeDouble: return kUnaryDouble;
    case kNodeTypeEntity: return kUnaryLong;
    default: return -1;
    }
}

QX_NodePtr QX_ParserEditorInterface::MakeErrorNode(const std::string& message, const std::string& text) {
    return Error(message, text);
}

QX_NodePtr QX_ParserEditorInterface::MakeVectorConstant(float x, float y, float z) {
    return std::make_unique<QX_VectorConstantNode>(double(x), double(y), double(z));
}

QX_NodePtr QX_ParserEditorInterface::MakeStringConstant(const char* text, bool bare) {
    return std::make_unique<QX_StringConstantNode>(text ? text : "", bare);
}

QX_NodePtr QX_ParserEditorInterface::MakeBooleanConstant(bool value) {
    return std::make_unique<QX_BooleanConstantNode>(value);
}

QX_NodePtr QX_ParserEditorInterface::MakeIntegerConstant(int value) {
    return std::make_unique<QX_IntegerConstantNode>(value);
}

QX_NodePtr QX_ParserEditorInterface::MakeFloatConstant(float value) {
    return std::make_unique<QX_FloatConstantNode>(value);
}

// Looks for a variable first, then for a function just to choose the message: a void function is
// reported as an action or behavior without parentheses, one with another return type as a
// predicate, and a name found nowhere as an unknown variable.
QX_NodePtr QX_ParserEditorInterface::MakeIdentifier(const std::string& name) {
    const int type = GetVariableType(m_context, name);
    if (type != kNodeTypeError) {
        GetClassNameAndMarkUsed(m_context, type);   // a class-typed variable publishes its class
        return std::make_unique<QX_VariableNode>(name, type);
    }
    switch (GetFunctionReturnType(m_context, name)) {
    case kNodeTypeError:
        return Error(QX_FormatString("Unknown variable '%s'.", name.c_str()), name);
    case kTypeVoid:
        return Error(QX_FormatString("Action/behavior '%s' is missing parentheses.", name.c_str()));
    default:
        return Error(QX_FormatString("Predicate '%s' is missing parentheses.", name.c_str()));
    }
}

// Settles the name and return type; the arguments are not there yet and are checked in
// EndFunctionCall.
QX_NodePtr QX_ParserEditorInterface::MakeFunctionCall(const std::string& name) {
    const int type = GetFunctionReturnType(m_context, name);
    if (type == kNodeTypeError)
        return Error(QX_FormatString("Unknown function '%s'.", name.c_str()), name);
    return std::make_unique<QX_FunctionNode>(name, type);
}

// Takes ownership of the argument in either case: when the call is no function node, nothing is
// added and the argument is destroyed on return.
void QX_ParserEditorInterface::AddArgument(QX_ExpressionNode& call, QX_NodePtr argument) {
    QX_FunctionNode* function = AsFunction(&call);
    QX_ParseNodePtr node = OwnNode(std::move(argument));
    if (function && node)
        function->AddArgument(std::move(node));
}

namespace {

// The number counts from 1, so callers add one to the argument's index.
std::unique_ptr<QX_ErrorNode> OutParamError(int number, const std::string& name) {
    return Error(QX_FormatString("Parameter %d of function '%s' is an 'out' param and requires a variable argument",
                                 number, name.c_str()),
                 name);
}

}  // namespace

std::unique_ptr<QX_ErrorNode> QX_ParserEditorInterface::CheckArguments(QX_FunctionNode& call,
                                                                      const std::vector<ArgumentSpec>& params) {
    const std::string& name = call.GetName();
    // The counts are compared first, so the loop below can index arguments and parameters with one
    // i.
    if (call.GetArgumentCount() > params.size())
        return Error(QX_FormatString("Too many arguments for function '%s'", name.c_str()), name);
    if (call.GetArgumentCount() < params.size())
        return Error(QX_FormatString("Too few arguments for function '%s'", name.c_str()), name);

    // Casts are collected first and put in only once every argument fits: an
    // overload that is rejected must not leave a cast behind for the next one.
    std::vector<std::pair<std::size_t, int>> casts;
    // Types must agree or convert, and a written-back parameter must also get a variable. The
    // first failure ends the check, so the error is about the leftmost argument that does not fit.
    for (std::size_t i = 0; i < params.size(); ++i) {
        const QX_ParseNode* argument = call.GetArgument(i);
        const int expected = params[i].type;
        const int actual = argument ? argument->GetType() : kNodeTypeError;
        const int number = int(i) + 1;
        // An out or in/out argument is written back to: it is never wrapped in a
        // cast, and only a variable of the parameter's own type takes the value.
        const bool bWrittenBack = params[i].direction == 1 || params[i].direction == 2;
        const bool bVariable = dynamic_cast<const QX_VariableNode*>(argument) != nullptr;
        // any on either side passes the type test without a cast, but a written-back parameter
        // still has to meet the variable test after this block.
        if (expected != actual && expected != kNodeTypeAny && actual != kNodeTypeAny) {
            const bool bConvertible = (IsNumericType(expected) && IsNumericType(actual)) ||
                                      AreTypesCompatibleOf(m_context, expected, actual);
            if (bConvertible && !bWrittenBack) {
                // Number to number gets a cast: an integer given to a double parameter at index 0
                // is recorded as (0, kUnaryDouble). Pairs that are merely compatible go through
                // unchanged.
                if (IsNumericType(expected) && IsNumericType(actual))
                    casts.emplace_back(i, GetCastOperator(expected));
            } else if (bConvertible && !bVariable) {
                // For a written-back float parameter, the integer expression 1 + 2 ends here
                // because it is no variable. An integer variable goes on to the mismatch below,
                // since the float result could not be stored in it without a conversion.
                return OutParamError(number, name);
            } else if (argument && argument->IsValid()) {
                return Error(QX_FormatString("Type mismatch on parameter %d of function '%s': expecting %s, got %s "
                                             "instead",
                                             number, name.c_str(), GetTypeNameOf(m_context, expected).c_str(),
                                             GetTypeNameOf(m_context, actual).c_str()),
                             name);
            } else {
                continue;   // its own error says enough
            }
        }
        if (bWrittenBack && !bVariable)
            return OutParamError(number, name);
    }
    // Each cast replaces the argument it wraps at the same index, so the collected indexes stay
    // right through the loop.
    for (const auto& [index, op] : casts)
        call.SetArgument(index, std::make_unique<QX_UnaryOpNode>(call.TakeArgument(index), op));
    return nullptr;
}

// Returns 0 when the call stands and 2 when it is null or an error node. A rejected call is
// replaced in place, so the caller's pointer holds the error afterwards.
int QX_ParserEditorInterface::EndFunctionCall(QX_NodePtr& call) {
    if (QX_MethodNode* method = AsMethod(call.get())) {
        const std::string className = method->GetClassName();
        const std::string methodName = method->GetName();
        const int count = CountMethods(m_context, className, methodName);
        std::unique_ptr<QX_ErrorNode> firstError;
        // Overloads are tried in index order and the first that fits wins, even when a later one
        // would fit without casts. With f(float) at index 0 and f(integer) at index 1, an integer
        // argument picks index 0 and gets a float cast.
        for (int index = 0; index < count; ++index) {
            std::unique_ptr<QX_ErrorNode> error =
                CheckArguments(*method, GetMethodParams(m_context, className, methodName, index));
            if (!error) {
                method->SetType(GetMethodReturnType(m_context, className, methodName, index));
                method->SetOverloadIndex(index);
                return 0;
            }
            // When no overload fits, the message shown is the one for the first overload.
            if (!firstError)
                firstError = std::move(error);
        }
        if (!firstError)
            return 0;   // no method of that name: accepted as it is
        // The assignment destroys the method node together with its arguments, so method must not
        // be used after it.
        call = std::move(firstError);
        return 2;
    }
    if (QX_FunctionNode* function = AsFunction(call.get())) {
        std::unique_ptr<QX_ErrorNode> error =
            CheckArguments(*function, GetFunctionParams(m_context, function->GetName()));
        if (!error)
            return 0;
        call = std::move(error);
        return 2;
    }
    // What is neither a method nor a function, such as the error node of an unknown name, keeps
    // its own message.
    return call && call->IsValid() ? 0 : 2;
}

QX_NodePtr QX_ParserEditorInterface::MakeTernaryOp(QX_NodePtr condition, QX_NodePtr thenBranch,
                                                   QX_NodePtr elseBranch, int op) {
    QX_ParseNodePtr c = OwnNode(std::move(condition));
    QX_ParseNodePtr t = OwnNode(std::move(thenBranch));
    QX_ParseNodePtr e = OwnNode(std::move(elseBranch));
    if (!c || !t || !e)
        return Error("Could not parse expression.");
    // Branches of one type give that type; different ones, such as float and integer, give any.
    const int type = t->GetType() == e->GetType() ? t->GetType() : int(kNodeTypeAny);
    return std::make_unique<QX_TernaryOpNode>(std::move(c), std::move(t), std::move(e), op, type);
}

// The order of the tests is a ranking: string over vector over float, and integer for the rest.
// integer * vector is a vector and float + integer a float. Comparisons and logic come first,
// because two compared strings give a boolean.
int QX_ParserEditorInterface::GetBinaryResultType(int leftType, int rightType, int op) {
    if ((op >= kOpLess && op <= kOpGreater) || op == kOpAnd || op == kOpOr)
        return kNodeTypeBoolean;
    if (leftType == kNodeTypeString || rightType == kNodeTypeString)
        return kNodeTypeString;
    if (leftType == kNodeTypeVector || rightType == kNodeTypeVector)
        return kNodeTypeVector;
    if (leftType == kNodeTypeFloat || rightType == kNodeTypeFloat)
        return kNodeTypeFloat;
    return kNodeTypeInteger;
}

std::unique_ptr<QX_ErrorNode> QX_ParserEditorInterface::CheckMemberAccess(const QX_ParseNode& left,
                                                                         const QX_ParseNode& right, int& type) {
    const int leftType = left.GetType();
    if (leftType == kNodeTypeVector) {
        const auto* member = dynamic_cast<const QX_StringConstantNode*>(&right);
        if (member && (member->GetText() == "x" || member->GetText() == "y" || member->GetText() == "z")) {
            type = kNodeTypeFloat;
            return nullptr;
        }
        return Error("Right-hand side of the . operator must be x, y, or z for a vector.");
    }
    if (leftType == kNodeTypeClassRef || leftType >= kTypeUser) {
        // MakeMethodCall has already looked the method up in its class, so its type is taken as it
        // is.
        if (const auto* method = dynamic_cast<const QX_MethodNode*>(&right)) {
            type = method->GetType();
            return nullptr;
        }
        std::string objectName;
        bool isClassName = false;
        // isClassName tells GetMemberType whether the name means a class or a variable, as the
        // text alone does not show it.
        if (const auto* classRef = dynamic_cast<const QX_ClassNode*>(&left)) {
            objectName = classRef->GetClassName();
            isClassName = true;
        } else if (const auto* variable = dynamic_cast<const QX_VariableNode*>(&left)) {
            objectName = variable->GetName();
        }
        const auto* member = dynamic_cast<const QX_StringConstantNode*>(&right);
        const std::string memberName = member ? member->GetText() : right.ToString();
        type = GetMemberType(m_context, objectName, memberName, isClassName);
        if (type == kNodeTypeError)
            return Error(QX_FormatString("'%s' does not have a member variable '%s'.", objectName.c_str(),
                                         memberName.c_str()));
        return nullptr;
    }
    return Error("Left-hand argument to . operator must be a class variable, vector variable, or class name.");
}

// type stays kNodeTypeError unless the operands are accepted. With an invalid operand the result
// is null all the same, and MakeBinaryOp then builds a node of the error type instead of a second
// message.
std::unique_ptr<QX_ErrorNode> QX_ParserEditorInterface::CheckBinaryOp(const QX_ParseNode& left,
                                                                     const QX_ParseNode& right, int op, int& type) {
    type = kNodeTypeError;
    if (!left.IsValid() || !right.IsValid())
        return nullptr;   // the operand's own error is reported; no cascade
    // Handled before the operator table: the right side of a dot is a member name, not a value
    // with a type to check.
    if (op == kOpMember)
        return CheckMemberAccess(left, right, type);
    const int leftType = GetEnumBaseTypeOf(m_context, left.GetType());
    const int rightType = GetEnumBaseTypeOf(m_context, right.GetType());
    if (!IsAllowedPair(op, leftType, rightType))
        return Error(QX_FormatString("Invalid argument type for binary operator '%s'",
                                     QX_BinaryOpNode::GetOperatorText(op)));
    type = GetBinaryResultType(left.GetType(), right.GetType(), op);
    return nullptr;
}

QX_NodePtr QX_ParserEditorInterface::MakeBinaryOp(QX_NodePtr left, QX_NodePtr right, int op) {
    QX_ParseNodePtr l = OwnNode(std::move(left));
    QX_ParseNodePtr r = OwnNode(std::move(right));
    if (!l || !r)
        return Error("Could not parse expression.");
    int type = kNodeTypeError;
    if (std::unique_ptr<QX_ErrorNode> error = CheckBinaryOp(*l, *r, op, type))
        return error;   // the operands go with l and r
    return std::make_unique<QX_BinaryOpNode>(std::move(l), std::move(r), op, type);
}

// An invalid operand is accepted, because it already carries its own error. A cast to the type the
// operand has is refused, for example the long cast on an entity, since GetCastOperator maps
// entity to kUnaryLong.
bool QX_ParserEditorInterface::CheckUnaryOp(const QX_ParseNode& operand, int op) {
    if (!operand.IsValid())
        return true;
    const int t = operand.GetType();
    switch (op) {
    case kUnaryNot:
    case kUnaryParentheses:
        return true;
    case kUnaryMinus:
        return IsOneOf(t, {kNodeTypeFloat, kNodeTypeInteger, kNodeTypeVector, kNodeTypeAny});
    case kUnaryInt:
    case kUnaryFloat:
    case kUnaryDouble:
    case kUnaryShort:
    case kUnaryByte:
    case kUnaryLong:
        // A cast takes any number (and any) except a number of its own type.
        return (t == kNodeTypeAny || IsNumericType(t)) && GetCastOperator(t) != op;
    default:
        return false;
    }
}

QX_NodePtr QX_ParserEditorInterface::MakeUnaryOp(QX_NodePtr operand, int op) {
    QX_ParseNodePtr node = OwnNode(std::move(operand));
    if (!node)
        return Error("Could not parse expression.");
    if (!CheckUnaryOp(*node, op))
        return Error("Invalid argument type for unary operator");
    return std::make_unique<QX_UnaryOpNode>(std::move(node), op);
}

// Null elements are left out, so the array can be shorter than the list handed in.
QX_NodePtr QX_ParserEditorInterface::MakeArray(std::vector<QX_NodePtr> elements) {
    std::vector<QX_ParseNodePtr> nodes;
    nodes.reserve(elements.size());
    for (QX_NodePtr& element : elements)
        if (QX_ParseNodePtr node = OwnNode(std::move(element)))
            nodes.push_back(std::move(node));
    return std::make_unique<QX_ArrayNode>(std::move(nodes));
}

// Gives null rather than an error node when the name is no class, so the caller has to test for
// it.
QX_NodePtr QX_ParserEditorInterface::MakeClassReference(const std::string& name) {
    if (GetClassIdAndMarkUsed(m_context, name) == kNodeTypeError)
        return nullptr;
    return std::make_unique<QX_ClassNode>(name);
}

// The object is read to find the class and stays with the caller; CheckMemberAccess later expects
// it as the left side of the dot.
QX_NodePtr QX_ParserEditorInterface::MakeMethodCall(QX_ExpressionNode& object, const std::string& name) {
    const auto* node = dynamic_cast<const QX_ParseNode*>(&object);
    const std::string className = node ? GetObjectClassName(m_context, *node) : std::string();
    // Without a class the kind of object decides the message. An error node still carries the name
    // that failed: for an unknown variable foo, foo.bar() reports that bar cannot be invoked on
    // 'foo'.
    if (className.empty()) {
        if (const auto* error = dynamic_cast<const QX_ErrorNode*>(node))
            return Error(QX_FormatString("Cannot invoke method '%s' on non-class variable '%s'.", name.c_str(),
                                         error->GetText().c_str()));
        if (const auto* classRef = dynamic_cast<const QX_ClassNode*>(node))
            return Error(QX_FormatString("Static class reference '%s' refers to an unknown class type.",
                                         classRef->GetClassName().c_str()));
        if (const auto* variable = dynamic_cast<const QX_VariableNode*>(node))
            return Error(QX_FormatString("Variable '%s' has an unknown class type.", variable->GetName().c_str()));
        return Error(QX_FormatString("Unknown class error in invocation of method '%s'.", name.c_str()));
    }
    // Stopping here keeps EndFunctionCall from meeting a method without overloads, which it would
    // accept unchecked.
    if (CountMethods(m_context, className, name) == 0)
        return Error(QX_FormatString("Unknown method '%s.%s'.", className.c_str(), name.c_str()), name);
    return std::make_unique<QX_MethodNode>(className, name);
}
