/*
 * Gives expression tree nodes their shared behaviour: printing themselves as source text,
 * reporting validity, finding errors and searching for names. A node with children answers by
 * asking them from left to right through the small helpers at the top, which accept null children,
 * and combines the results. Errors sit in the tree as nodes of their own, so a search for them is
 * a walk over the tree. The step-by-step walk shares one cursor, passed by reference through every
 * level, and depends on that fixed child order.
 */
#include "expr/ParseNode.h"

#include "expr/AI_Exception.h"

#include <array>
#include <charconv>

namespace {

// printf's fixed notation ("%.*f") without the C locale: the compiled file
// must carry a decimal point whatever LC_NUMERIC says. The buffer holds
// the widest double (309 integer digits) with its sign and decimals.
void AppendFixed(std::string& out, double value, int precision) {
    // At six decimals the widest result is 1 sign + 309 digits + 1 point + 6 decimals = 317
    // characters, so the result code needs no check. Precisions above 89 could outgrow the 400
    // bytes.
    std::array<char, 400> buf;
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, precision);
    out.append(buf.data(), res.ptr);
}

// Only these four characters are escaped; others, such as a carriage return, pass through
// unchanged. The backslash has to be among them, or a text holding a backslash and an n would
// print the same as a newline.
std::string EscapeText(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 2);
    for (const char c : text) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default: out += c; break;
        }
    }
    return out;
}

AI_Exception IllegalValueType() {
    return AI_Exception("Illegal value type.", 1);
}

// Children are never null in a tree the parser builds; an absent child is
// treated as an empty, error-free one so that no query can crash.
bool ChildValid(const QX_ParseNodePtr& node) {
    return !node || node->IsValid();
}

// The cursor stays a reference all the way down: an error node that clears it changes what the
// siblings visited after it will answer.
const QX_ErrorNode* ChildError(const QX_ParseNodePtr& node, const QX_ErrorNode*& cursor) {
    return node ? node->GetNextError(cursor) : nullptr;
}

// Adds to the caller's vector without clearing it, so one vector can be handed through the whole
// tree.
void ChildErrors(const QX_ParseNodePtr& node, std::vector<const QX_ErrorNode*>& errors) {
    if (node)
        node->CollectErrors(errors);
}

void AllErrors(const std::vector<QX_ParseNodePtr>& nodes, std::vector<const QX_ErrorNode*>& errors) {
    for (const QX_ParseNodePtr& node : nodes)
        ChildErrors(node, errors);
}

bool ChildRefersVariable(const QX_ParseNodePtr& node, const std::string& name) {
    return node && node->ReferencesVariable(name);
}

bool ChildRefersFunction(const QX_ParseNodePtr& node, const std::string& name) {
    return node && node->ReferencesFunction(name);
}

std::string ChildText(const QX_ParseNodePtr& node) {
    return node ? node->ToString() : std::string();
}

// An empty list counts as valid, so an empty array or a call without arguments is too.
bool AllValid(const std::vector<QX_ParseNodePtr>& nodes) {
    for (const QX_ParseNodePtr& node : nodes)
        if (!ChildValid(node))
            return false;
    return true;
}

// With the errors E1 and E2 in the list and the cursor at E1, E1 clears the cursor and returns
// null, then E2 sees a null cursor and returns itself. Visiting the nodes in another order would
// skip or repeat errors.
const QX_ErrorNode* FirstError(const std::vector<QX_ParseNodePtr>& nodes, const QX_ErrorNode*& cursor) {
    for (const QX_ParseNodePtr& node : nodes)
        if (const QX_ErrorNode* error = ChildError(node, cursor))
            return error;
    return nullptr;
}

bool AnyRefersVariable(const std::vector<QX_ParseNodePtr>& nodes, const std::string& name) {
    for (const QX_ParseNodePtr& node : nodes)
        if (ChildRefersVariable(node, name))
            return true;
    return false;
}

bool AnyRefersFunction(const std::vector<QX_ParseNodePtr>& nodes, const std::string& name) {
    for (const QX_ParseNodePtr& node : nodes)
        if (ChildRefersFunction(node, name))
            return true;
    return false;
}

// A null node adds no text but keeps its separator: a, null, b joined with "," gives "a,,b".
std::string Join(const std::vector<QX_ParseNodePtr>& nodes, const char* separator) {
    std::string out;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (i > 0)
            out += separator;
        out += ChildText(nodes[i]);
    }
    return out;
}

}  // namespace

// ---- QX_ErrorNode

QX_ErrorNode::QX_ErrorNode(std::string message, std::string text)
    : QX_ParseNode(kNodeTypeError), m_strMessage(std::move(message)), m_strText(std::move(text)) {}

// Start with a null cursor to get the first error, then set the cursor to each returned error to
// get the one after it; the walk does not store the result there itself. Each call begins again at
// the node it is made on. After the last error the result is null and the cursor has been cleared,
// so a caller must stop there or the walk starts over.
const QX_ErrorNode* QX_ErrorNode::GetNextError(const QX_ErrorNode*& cursor) const {
    if (cursor == nullptr)
        return this;
    if (cursor == this)  // the caller has seen this one: the next error met is the answer
        cursor = nullptr;
    return nullptr;
}

std::string QX_ErrorNode::ToString() const {
    return "[ERROR: " + m_strMessage + "]";
}

// ---- constants

AI_Param QX_ConstantNode::GetValue() const {
    // The base versions of these accessors throw instead of returning a default, so a request for
    // the wrong kind of value cannot pass as a zero or an empty text.
    throw IllegalValueType();
}

std::string QX_ConstantNode::GetString() const {
    throw IllegalValueType();
}

QX_VectorValue QX_ConstantNode::GetVector() const {
    throw IllegalValueType();
}

QX_StringConstantNode::QX_StringConstantNode(std::string text, bool bare)
    : QX_ConstantNode(kNodeTypeString), m_strText(std::move(text)), m_nBare(bare ? 1 : 0) {}

// A bare text loses only the surrounding quotes and is still escaped: a"b prints as a\"b when bare
// and as "a\"b" otherwise.
std::string QX_StringConstantNode::ToString() const {
    if (m_nBare)
        return EscapeText(m_strText);
    return "\"" + EscapeText(m_strText) + "\"";
}

// Six decimals are always written, so 0.5 becomes 0.500000 and anything that rounds below the
// sixth decimal prints as zero.
std::string QX_FloatConstantNode::ToString() const {
    std::string out;
    AppendFixed(out, m_fValue, 6);
    return out;
}

std::string QX_IntegerConstantNode::ToString() const {
    std::array<char, 16> buf;
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), m_nValue);
    return std::string(buf.data(), res.ptr);
}

// Components are rounded to one decimal: 1, 2.26, 3 prints as [1.0, 2.3, 3.0], so the text may
// hold less precision than the node.
std::string QX_VectorConstantNode::ToString() const {
    std::string out = "[";
    AppendFixed(out, m_x, 1);
    out += ", ";
    AppendFixed(out, m_y, 1);
    out += ", ";
    AppendFixed(out, m_z, 1);
    out += "]";
    return out;
}

// ---- QX_ArrayNode

QX_ArrayNode::QX_ArrayNode(std::vector<QX_ParseNodePtr> elements)
    : QX_ParseNode(kNodeTypeArray), m_elements(std::move(elements)) {}

bool QX_ArrayNode::IsValid() const {
    return AllValid(m_elements);
}

const QX_ErrorNode* QX_ArrayNode::GetNextError(const QX_ErrorNode*& cursor) const {
    return FirstError(m_elements, cursor);
}

void QX_ArrayNode::CollectErrors(std::vector<const QX_ErrorNode*>& errors) const {
    AllErrors(m_elements, errors);
}

bool QX_ArrayNode::ReferencesVariable(const std::string& name) const {
    return AnyRefersVariable(m_elements, name);
}

bool QX_ArrayNode::ReferencesFunction(const std::string& name) const {
    return AnyRefersFunction(m_elements, name);
}

// An array without elements prints as {}.
std::string QX_ArrayNode::ToString() const {
    return "{" + Join(m_elements, ", ") + "}";
}

// ---- names

QX_VariableNode::QX_VariableNode(std::string name, int type) : QX_ParseNode(type), m_strName(std::move(name)) {}

QX_ClassNode::QX_ClassNode(std::string className)
    : QX_ParseNode(kNodeTypeClassRef), m_strClassName(std::move(className)) {}

// ---- QX_BinaryOpNode

QX_BinaryOpNode::QX_BinaryOpNode(QX_ParseNodePtr left, QX_ParseNodePtr right, int op, int type)
    : QX_ParseNode(type), m_left(std::move(left)), m_right(std::move(right)), m_nOperator(op) {}

// The operator number is the index into this table, so 6 is "<" and 12 is "&&". Inserting or
// reordering entries would change the printed operator of existing trees.
const char* QX_BinaryOpNode::GetOperatorText(int op) {
    static const char* const kTexts[] = {"+", "-", "*", "/", "%", "^", "<", "<=",
                                         "==", "!=", ">=", ">", "&&", "||", "."};
    // Numbers outside the table give a marker text, which ToString then prints between the
    // operands.
    if (op < 0 || op >= static_cast<int>(std::size(kTexts)))
        return "UNKNOWN BINARY-OP";
    return kTexts[op];
}

bool QX_BinaryOpNode::IsValid() const {
    return ChildValid(m_left) && ChildValid(m_right);
}

// The right side may be asked only after the left has returned null, since the left may just have
// cleared the cursor.
const QX_ErrorNode* QX_BinaryOpNode::GetNextError(const QX_ErrorNode*& cursor) const {
    if (const QX_ErrorNode* error = ChildError(m_left, cursor))
        return error;
    return ChildError(m_right, cursor);
}

// Same left-to-right order as GetNextError, so both ways of reading the errors list them alike.
void QX_BinaryOpNode::CollectErrors(std::vector<const QX_ErrorNode*>& errors) const {
    ChildErrors(m_left, errors);
    ChildErrors(m_right, errors);
}

bool QX_BinaryOpNode::ReferencesVariable(const std::string& name) const {
    return ChildRefersVariable(m_left, name) || ChildRefersVariable(m_right, name);
}

bool QX_BinaryOpNode::ReferencesFunction(const std::string& name) const {
    return ChildRefersFunction(m_left, name) || ChildRefersFunction(m_right, name);
}

// No parentheses are added here. Grouping appears only where the tree holds a unary node with
// operator 2: a product whose left child is a plain sum prints as a+b*c.
std::string QX_BinaryOpNode::ToString() const {
    return ChildText(m_left) + GetOperatorText(m_nOperator) + ChildText(m_right);
}

// ---- QX_TernaryOpNode

QX_TernaryOpNode::QX_TernaryOpNode(QX_ParseNodePtr condition, QX_ParseNodePtr thenBranch,
                                   QX_ParseNodePtr elseBranch, int op, int type)
    : QX_ParseNode(type),
      m_condition(std::move(condition)),
      m_then(std::move(thenBranch)),
      m_else(std::move(elseBranch)),
      m_nOperator(op) {}

bool QX_TernaryOpNode::IsValid() const {
    return ChildValid(m_condition) && ChildValid(m_then) && ChildValid(m_else);
}

// Condition, then branch, else branch: the order must match the one in CollectErrors and the
// printed text.
const QX_ErrorNode* QX_TernaryOpNode::GetNextError(const QX_ErrorNode*& cursor) const {
    if (const QX_ErrorNode* error = ChildError(m_condition, cursor))
        return error;
    if (const QX_ErrorNode* error = ChildError(m_then, cursor))
        return error;
    return ChildError(m_else, cursor);
}

void QX_TernaryOpNode::CollectErrors(std::vector<const QX_ErrorNode*>& errors) const {
    ChildErrors(m_condition, errors);
    ChildErrors(m_then, errors);
    ChildErrors(m_else, errors);
}

bool QX_TernaryOpNode::ReferencesVariable(const std::string& name) const {
    return ChildRefersVariable(m_condition, name) || ChildRefersVariable(m_then, name) ||
           ChildRefersVariable(m_else, name);
}

bool QX_TernaryOpNode::ReferencesFunction(const std::string& name) const {
    return ChildRefersFunction(m_condition, name) || ChildRefersFunction(m_then, name) ||
           ChildRefersFunction(m_else, name);
}

std::string QX_TernaryOpNode::ToString() const {
    return ChildText(m_condition) + " ? " + ChildText(m_then) + " : " + ChildText(m_else);
}

// ---- QX_UnaryOpNode

QX_UnaryOpNode::QX_UnaryOpNode(QX_ParseNodePtr operand, int op)
    : QX_ParseNode(GetResultType(op, operand ? operand->GetType() : kNodeTypeError)),
      m_operand(std::move(operand)),
      m_nOperator(op) {}

// The constructor calls this while initializing its base class, before the operand is moved into
// its member, so the result rests on the arguments alone. A missing operand arrives as
// kNodeTypeError; operators 1 and 2 pass that on, while "!" and the casts still give their own
// type.
int QX_UnaryOpNode::GetResultType(int op, int operandType) {
    switch (op) {
    case 0: return kNodeTypeBoolean;
    case 1:
    case 2: return operandType;
    case 3: return kNodeTypeInteger;
    case 4: return kNodeTypeFloat;
    case 5: return kNodeTypeDouble;
    case 6: return kNodeTypeShort;
    case 7: return kNodeTypeByte;
    case 8: return kNodeTypeEntity;  // "(long)": entity ids are the engine's longs
    default: return kNodeTypeError;
    }
}

bool QX_UnaryOpNode::IsValid() const {
    return ChildValid(m_operand);
}

const QX_ErrorNode* QX_UnaryOpNode::GetNextError(const QX_ErrorNode*& cursor) const {
    return ChildError(m_operand, cursor);
}

void QX_UnaryOpNode::CollectErrors(std::vector<const QX_ErrorNode*>& errors) const {
    ChildErrors(m_operand, errors);
}

bool QX_UnaryOpNode::ReferencesVariable(const std::string& name) const {
    return ChildRefersVariable(m_operand, name);
}

bool QX_UnaryOpNode::ReferencesFunction(const std::string& name) const {
    return ChildRefersFunction(m_operand, name);
}

// The operator numbers are the same as in GetResultType, so a new one needs a case in both. A cast
// over a plain sum prints as (int)a+b, because parentheses come only from operator 2.
std::string QX_UnaryOpNode::ToString() const {
    const std::string operand = ChildText(m_operand);
    switch (m_nOperator) {
    case 0: return "!" + operand;
    case 1: return "-" + operand;
    case 2: return "(" + operand + ")";
    case 3: return "(int)" + operand;
    case 4: return "(float)" + operand;
    case 5: return "(double)" + operand;
    case 6: return "(short)" + operand;
    case 7: return "(byte)" + operand;
    case 8: return "(long)" + operand;
    default: return "UNKNOWN UNARY-OP";
    }
}

// ---- QX_FunctionNode

QX_FunctionNode::QX_FunctionNode(std::string name, int type) : QX_ParseNode(type), m_strName(std::move(name)) {}

bool QX_FunctionNode::IsValid() const {
    return AllValid(m_arguments);
}

const QX_ErrorNode* QX_FunctionNode::GetNextError(const QX_ErrorNode*& cursor) const {
    return FirstError(m_arguments, cursor);
}

void QX_FunctionNode::CollectErrors(std::vector<const QX_ErrorNode*>& errors) const {
    AllErrors(m_arguments, errors);
}

bool QX_FunctionNode::ReferencesVariable(const std::string& name) const {
    return AnyRefersVariable(m_arguments, name);
}

// The function's own name is compared first, then the arguments are searched, so in f(g(1)) both f
// and g are found. The match is exact, including case.
bool QX_FunctionNode::ReferencesFunction(const std::string& name) const {
    return name == m_strName || AnyRefersFunction(m_arguments, name);
}

// Arguments are joined by a comma without a space, unlike array elements: f(1,2) but {1, 2}.
std::string QX_FunctionNode::ToString() const {
    return m_strName + "(" + Join(m_arguments, ",") + ")";
}

void QX_FunctionNode::AddArgument(QX_ParseNodePtr argument) {
    m_arguments.push_back(std::move(argument));
}

// at() throws std::out_of_range for a bad index before the list is touched. The replaced argument
// goes to the caller, who can wrap it in a new node and put it back.
QX_ParseNodePtr QX_FunctionNode::SetArgument(std::size_t index, QX_ParseNodePtr node) {
    QX_ParseNodePtr old = std::move(m_arguments.at(index));
    m_arguments[index] = std::move(node);
    return old;
}

// The slot stays in the list, so the other arguments keep their indexes. Until SetArgument fills
// it again it is an absent child: f(a,b) with the first argument taken prints as f(,b).
QX_ParseNodePtr QX_FunctionNode::TakeArgument(std::size_t index) {
    return std::move(m_arguments.at(index));
}

// ---- QX_MethodNode

QX_MethodNode::QX_MethodNode(std::string className, std::string methodName)
    : QX_FunctionNode(std::move(methodName), kNodeTypeError), m_strClassName(std::move(className)) {}
