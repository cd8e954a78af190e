// The compiled form of globals and parameters, and the compile's checks of
// globals and constants. Initial values are expressions checked against the
// compile's catalog (constants substituted first), never against a canvas; array and table values are split into their
// elements, each written as a record of its own.
#include "model/decl/ArrayValueText.h"
#include "model/decl/Catalog.h"
#include "model/decl/CheckingContext.h"
#include "model/decl/ExprCheck.h"
#include "model/OutputWindow.h"
#include "model/project/StreamHelpers.h"
#include "model/TextHelpers.h"
#include "model/decl/TypeManager.h"

namespace {

bool IsCheckedScalar(int nType) {
    return nType == kTypeFloat || nType == kTypeString || nType == kTypeVector || nType == kTypeInteger ||
           nType == kTypeBoolean;
}

// A type is undefined when the type manager has no name for it; without a manager every type
// counts as undefined.
bool IsUndefinedType(const CCheckEnvironment& env, int nType) {
    const CTypeManager* pTypes = env.Types();
    return !pTypes || pTypes->GetTypeName(nType).IsEmpty();
}

int PublishedType(const CTypeManager* pTypes, int nType) {
    return pTypes ? pTypes->CheckSimTypeId(nType) : kTypeUnresolved;
}

// Returns the type that decides how a value is written. The published type in the record still
// comes from the declared type.
int EnumBaseType(const CCheckEnvironment& env, int nType) {
    const CTypeManager* pTypes = env.Types();
    return pTypes ? pTypes->GetEnumBaseType(nType) : nType;
}

// Works on a copy, so the stored initial value keeps its constant names. Without a catalog the
// text comes back as it was.
CString SubstitutedConstants(const CCheckEnvironment& env, const CString& text) {
    CString s = text;
    if (const CCatalog* pCatalog = env.Catalog())
        pCatalog->SubstituteConstants(s);
    return s;
}

CString SubstitutedEnumValues(const CCheckEnvironment& env, const CString& text) {
    CString s = text;
    if (const CCatalog* pCatalog = env.Catalog())
        pCatalog->SubstituteEnumValues(s);
    return s;
}

// Adds one line to the output page and counts one error. It does not stop the caller, so writing
// goes on and only nErrors tells that the result is not usable.
void Error(const CCheckEnvironment& env, const CString& text, int nLinkKind, const CString& object, int& nErrors) {
    COutputLink link;
    link.nKind = nLinkKind;
    link.strObject = object;
    env.page.AddLine(text, link);
    ++nErrors;
}

// One record: name, published type, value. Messages name the record's own name
// and link to the global it belongs to.
void WriteRecord(const CCheckEnvironment& env, std::ostream& out, const CGlobal& variable, const CString& linkName,
                 int& nErrors);

// Wraps one element in a temporary global so that it passes through the same checks and writing as
// a whole global. An element has no declared type, so the type is taken from its parsed value.
// linkName stays that of the owning global, since a name such as T[1,2] is not one a link could
// open.
void WriteElement(const CCheckEnvironment& env, std::ostream& out, const CString& name, const CString& text,
                  const CString& linkName, int& nErrors) {
    CGlobal element;
    element.m_strName = name;
    // An empty element becomes a pair of quotes, so that there is an expression to parse.
    element.m_strInitialValue = text.IsEmpty() ? CString("\"\"") : text;
    QX_ParseNodePtr tree =
        ParseExpression(SubstitutedConstants(env, element.m_strInitialValue), env.context.WithCanvas(nullptr));
    // A text that does not parse is typed as a string. That is a checked scalar, so WriteRecord
    // has CheckValue parse it again and report the error here unreported.
    element.m_nType = tree && tree->IsValid() ? tree->GetType() : kTypeString;
    WriteRecord(env, out, element, linkName, nErrors);
}

// Writes the row count and then the rows. For an array each row holds one element, written
// directly as a record; for a table each row becomes a nested record holding its own elements.
// Indices start at 0: the second row of array A is A[1], and the third element in the second row
// of table T is T[1,2].
void WriteArrayValue(const CCheckEnvironment& env, std::ostream& out, const CGlobal& global, int nBaseType,
                     const CString& linkName, int& nErrors) {
    const CStringArray rows = SplitArrayRows(global.m_strInitialValue);
    // An empty value is written as zero rows, whatever the split makes of an empty text.
    if (global.m_strInitialValue.IsEmpty()) {
        out << '0';
        return;
    }
    out << rows.GetSize();
    for (int j = 0; j < rows.GetSize(); ++j) {
        const CStringArray elements = SplitArrayElements(rows[j]);
        if (nBaseType == kTypeArray) {
            CString name;
            name.Format("%s[%d]", global.m_strName.GetString(), j);
            out << "\n\t\t";
            WriteElement(env, out, name, elements.GetAt(0), linkName, nErrors);
            continue;
        }
        // A table row is itself a record of array type. The 10 is the length of the name
        // arrayValue and must change with it; the element count follows the type.
        out << "\n\t\t10 arrayValue " << kTypeArray << ' ' << elements.GetSize();
        for (int i = 0; i < elements.GetSize(); ++i) {
            CString name;
            name.Format("%s[%d,%d]", global.m_strName.GetString(), j, i);
            out << "\n\t\t\t";
            WriteElement(env, out, name, elements[i], linkName, nErrors);
        }
    }
}

// Parses the initial value without a canvas and reports at most one error: either the text is no
// valid expression, or its type does not fit the global.
void CheckValue(const CCheckEnvironment& env, const CGlobal& global, const CString& linkName, int& nErrors) {
    QX_ParseNodePtr tree =
        ParseExpression(SubstitutedConstants(env, global.m_strInitialValue), env.context.WithCanvas(nullptr));
    if (!tree || !tree->IsValid()) {
        // Without a tree there are no messages to ask for, and the error line then ends after the
        // colon. Of several messages only the first is shown.
        const std::vector<std::string> messages = tree ? GetErrorMessages(*tree) : std::vector<std::string>();
        CString text;
        text.Format("ERROR: global variable '%s': %s", global.m_strName.GetString(),
                    messages.empty() ? "" : messages.front().c_str());
        Error(env, text, kLinkGlobal, linkName, nErrors);
        return;
    }
    // An integer value widens to a float global; a float value would reach an
    // integer global unrounded, so it is refused.
    const int nValueType = tree->GetType();
    const bool bFits = global.IsTypeCompatible(nValueType, false) ||
                       (global.m_nType == kTypeFloat && nValueType == kTypeInteger);
    if (!bFits) {
        CString text;
        text.Format("ERROR: initial value for global variable '%s' has wrong type.", global.m_strName.GetString());
        Error(env, text, kLinkGlobal, linkName, nErrors);
    }
}

void WriteRecord(const CCheckEnvironment& env, std::ostream& out, const CGlobal& global, const CString& linkName,
                 int& nErrors) {
    // An unknown type is reported but the record is still written, because the number of records
    // or elements already stands in the output ahead of it.
    if (IsUndefinedType(env, global.m_nType)) {
        CString text;
        text.Format("ERROR: Global '%s' has unknown user-defined type.", global.m_strName.GetString());
        Error(env, text, kLinkGlobal, linkName, nErrors);
    }
    // The declared type is tested here, not the enum base type, which is looked up further down to
    // choose the form of the value.
    if (IsCheckedScalar(global.m_nType))
        CheckValue(env, global, linkName, nErrors);

    WriteLengthPrefixedString(out, global.m_strName);
    out << ' ' << PublishedType(env.Types(), global.m_nType) << ' ';
    const int nBaseType = EnumBaseType(env, global.m_nType);
    switch (nBaseType) {
    case kTypeFloat:
    case kTypeString:
    case kTypeInteger:
    case kTypeBoolean:
        // Constants are replaced before enum values, so an enum value name that a constant brings
        // in is replaced as well.
        WriteLengthPrefixedString(
            out, SimExpressionText(SubstitutedEnumValues(env, SubstitutedConstants(env, global.m_strInitialValue))));
        break;
    // These types get a fixed 0; the initial value text is not read.
    case kTypeEntity:
    case kTypeData:
        out << '0';
        break;
    case kTypeVector:
        WriteString(out, global.m_strInitialValue);
        break;
    case kTypeArray:
    case kTypeTable:
        WriteArrayValue(env, out, global, nBaseType, linkName, nErrors);
        break;
    default:   // any, classes, the class-code primitives: no value
        break;
    }
}

}  // namespace

void CParam::WriteSimRecord(std::ostream& out, const CTypeManager* pTypes) const {
    WriteLengthPrefixedString(out, m_strName);
    out << ' ' << PublishedType(pTypes, m_nType) << ' ' << m_nDirection;
}

// The global is both the record and the link target here; the two names differ only for elements
// of arrays and tables.
void CGlobal::WriteSimRecord(std::ostream& out, const CCheckEnvironment& env, int& nErrors) const {
    WriteRecord(env, out, *this, m_strName, nErrors);
}

void CGlobal::CheckPolymorphicName(const CCheckEnvironment& env, int& nErrors) const {
    if (IsValidIdentifier(m_strName, false))
        return;
    Error(env, "ERROR: '" + m_strName + "' is an invalid global polymorphic variable name.", kLinkGlobal, m_strName,
          nErrors);
}

// Checks the type first, then whether the value parses. Other constants in the value are
// substituted before parsing, so one constant may be built from another. Types outside the checked
// scalars end after the type check.
void CConstant::CheckForCompile(const CCheckEnvironment& env, int& nErrors) const {
    if (IsUndefinedType(env, m_nType)) {
        CString text;
        text.Format("ERROR: Constant '%s' has unknown user-defined type.", m_strName.GetString());
        Error(env, text, kLinkConstant, m_strName, nErrors);
    }
    if (!IsCheckedScalar(m_nType))
        return;
    QX_ParseNodePtr tree =
        ParseExpression(SubstitutedConstants(env, m_strInitialValue), env.context.WithCanvas(nullptr));
    if (tree && tree->IsValid())
        return;
    const std::vector<std::string> messages = tree ? GetErrorMessages(*tree) : std::vector<std::string>();
    CString text;
    text.Format("ERROR: '%s' constant: %s", m_strName.GetString(), messages.empty() ? "" : messages.front().c_str());
    Error(env, text, kLinkConstant, m_strName, nErrors);
}

// Writes one count for both lists, then one record per line, the polymorphic globals first. The
// count has to match the lines that follow, so no global is skipped, even when a check fails.
void CCatalog::WriteSimGlobals(std::ostream& out, const CCheckEnvironment& env, int& nErrors) {
    out << m_polyGlobals.GetSize() + m_globals.GetSize() << '\n';
    for (const auto& p : m_polyGlobals) {
        p->CheckPolymorphicName(env, nErrors);
        // A polymorphic global gets its own name without the first character as a quoted string
        // value: a name abcde yields "bcde". The value is set only for the writing and emptied
        // afterwards, which is why this method is not const.
        p->m_strInitialValue = "\"" + p->m_strName.Mid(1) + "\"";
        out << '\t';
        p->WriteSimRecord(out, env, nErrors);
        out << '\n';
        p->m_strInitialValue.Empty();
    }
    for (const auto& p : m_globals) {
        out << '\t';
        p->WriteSimRecord(out, env, nErrors);
        out << '\n';
    }
}

void CCatalog::CheckConstants(const CCheckEnvironment& env, int& nErrors) const {
    for (const auto& p : m_constants)
        p->CheckForCompile(env, nErrors);
}
