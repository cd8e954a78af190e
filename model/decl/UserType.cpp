/*
 * Implements the enumerated types and classes a project declares: reading enumerator values as
 * integers, taking over an edited class, finding overloads and writing the compiled class record.
 * Used marks decide what gets compiled. Marking a method or member variable also marks the classes
 * its types refer to, and WriteSpec later writes only marked methods and members, so marking must
 * be finished before it runs. Type ids pass through the registry on their way out, and a type
 * without a name there is reported as an error.
 */
#include "model/decl/UserType.h"

#include "model/decl/Catalog.h"
#include "model/decl/CheckingContext.h"
#include "model/OutputWindow.h"
#include "model/project/StreamHelpers.h"
#include "model/decl/TypeManager.h"
#include "platform/Archive.h"

#include <climits>

IMPLEMENT_SERIAL(CMethod, CFunction, 0)

namespace {

// Marks just the class itself, not its methods or members; those get their own marks through
// SetUsed. An id for which the catalog finds no class is passed over.
void MarkClassOfType(CCatalog* pCatalog, int nType) {
    if (pCatalog)
        if (CClass* pClass = pCatalog->GetClassById(nType))
            pClass->m_bUsed = true;
}

// The registry gives an empty name for a deleted class as well as for an unregistered id, so
// references to deleted classes are caught here too. Without a registry every type counts as
// undefined.
bool IsUndefinedType(const CTypeManager* pTypes, int nType) {
    return !pTypes || pTypes->GetTypeName(nType).IsEmpty();
}

int PublishedType(const CTypeManager* pTypes, int nType) {
    return pTypes ? pTypes->CheckSimTypeId(nType) : kTypeUnresolved;
}

}  // namespace

// Text after the digits is ignored, so "12abc" gives 12. On false, value is left untouched.
bool CEnumType::ParseInteger(const CString& text, int& value) {
    const char* p = text.GetString();
    while (IsAsciiSpace(*p))
        ++p;
    bool bNegative = false;
    if (*p == '-' || *p == '+')
        bNegative = *p++ == '-';
    if (!IsAsciiDigit(*p))
        return false;
    long long v = 0;
    // Digits stop being added once v exceeds INT_MAX, which keeps v far inside 64 bits however
    // long the text is. For "99999999999" v stops at 9999999999 and is then clamped to 2147483647.
    for (; IsAsciiDigit(*p); ++p)
        if (v <= INT_MAX)
            v = v * 10 + (*p - '0');
    if (bNegative)
        v = -v;
    value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
    return true;
}

// Integer values are normalised by parsing and printing them again: " +007" becomes "7".
CString CEnumType::GetSubstitution(int nIndex) const {
    const CString value = m_values.GetAt(nIndex);
    if (!m_bInteger)
        return "\"" + value + "\"";
    int n = 0;
    if (!ParseInteger(value, n))
        return value;   // the dialog lets no such value through; keep the text
    CString text;
    text.Format("%d", n);
    return text;
}

void CMethod::Serialize(CArchive& ar) {
    CFunction::Serialize(ar);
    if (ar.IsStoring())
        ar << m_bStatic;
    else
        ar >> m_bStatic;
}

// Clearing resets this mark alone. The classes keep theirs, because other methods or members may
// refer to them as well.
void CMethod::SetUsed(bool bUsed, CCatalog* pCatalog) {
    m_bUsed = bUsed;
    if (!bUsed)
        return;
    for (const auto& p : m_params)
        MarkClassOfType(pCatalog, p->m_nType);
    MarkClassOfType(pCatalog, m_nReturnType);
}

void CMemberVariable::SetUsed(bool bUsed, CCatalog* pCatalog) {
    m_bUsed = bUsed;
    if (bUsed)
        MarkClassOfType(pCatalog, m_nType);
}

CClass::CClass() : m_methods(std::make_unique<CFunctionComposite>()) {}

// The method list is held by unique_ptr, so the copy must build a composite of its own; the used
// mark is carried over.
CClass::CClass(const CClass& other)
    : CUserType(other),
      m_methods(std::make_unique<CFunctionComposite>(*other.m_methods)),
      m_strJavaName(other.m_strJavaName),
      m_bUsed(other.m_bUsed) {
    m_members.Assign(other.m_members);
}

void CClass::Clear() {
    m_members.DeleteAll();
    m_methods->DeleteAll();
}

// The type id, the core flag and the class's own used mark stay as they are. The type registry is
// not told of a new name here.
bool CClass::ApplyEdit(const CClass& edited) {
    bool bChanged = false;
    if (edited.GetName() != GetName()) {
        SetName(edited.GetName());
        bChanged = true;
    }
    if (edited.GetJavaName() != GetJavaName()) {
        SetJavaName(edited.GetJavaName());
        bChanged = true;
    }
    if (edited.m_strDescription != m_strDescription) {
        m_strDescription = edited.m_strDescription;
        bChanged = true;
    }
    // Members are compared by position, so a mere reordering counts as a change. The size test
    // comes first and keeps the index valid in both lists.
    bool bMembersDiffer = m_members.GetSize() != edited.m_members.GetSize();
    for (int i = 0; !bMembersDiffer && i < m_members.GetSize(); ++i)
        bMembersDiffer = !edited.m_members.GetAt(i)->IsEqual(*m_members.GetAt(i));
    if (bMembersDiffer) {
        m_members.Assign(edited.m_members);
        bChanged = true;
    }
    // A child that is not a CMethod makes the lists differ, and the rebuild below leaves such
    // children out.
    bool bMethodsDiffer = m_methods->GetCount() != edited.m_methods->GetCount();
    for (int i = 0; !bMethodsDiffer && i < m_methods->GetCount(); ++i) {
        const auto* pStored = dynamic_cast<const CMethod*>(m_methods->GetAt(i));
        const auto* pEdited = dynamic_cast<const CMethod*>(edited.m_methods->GetAt(i));
        bMethodsDiffer = !pStored || !pEdited || !pEdited->IsEqual(*pStored);
    }
    if (bMethodsDiffer) {
        // Method pointers obtained earlier, from FindMethod for instance, must not be used after
        // this. The new copies bring along the used marks of the edited methods.
        m_methods->DeleteAll();
        for (const auto& pChild : edited.m_methods->GetChildren())
            if (const auto* pMethod = dynamic_cast<const CMethod*>(pChild.get()))
                AddMethod(std::make_unique<CMethod>(*pMethod));
        bChanged = true;
    }
    return bChanged;
}

CMethod* CClass::FindMethod(const CString& name, int nOverload) const {
    int n = 0;
    for (const auto& child : m_methods->GetChildren()) {
        if (child->m_strName != name)
            continue;
        // The counter advances on name matches alone: with methods a, b, a, overload 1 of "a" is
        // the third child.
        if (n++ == nOverload)
            return dynamic_cast<CMethod*>(child.get());
    }
    return nullptr;
}

int CClass::CountMethods(const CString& name) const {
    int n = 0;
    for (const auto& child : m_methods->GetChildren())
        if (child->m_strName == name)
            ++n;
    return n;
}

// The raw pointer is taken before the move empties the unique_ptr; the composite then owns the
// method. Duplicate names are accepted, since overloads share one.
CMethod* CClass::AddMethod(std::unique_ptr<CMethod> method) {
    CMethod* p = method.get();
    m_methods->Add(std::move(method));
    return p;
}

// Writes the id and both names, then the count of used methods with a line for each, then the same
// for member variables. Errors do not stop the writing; the caller learns of them from nErrors,
// which is added to and not reset.
void CClass::WriteSpec(std::ostream& out, const CCheckEnvironment& env, int& nErrors) const {
    COutputLink link;
    link.nKind = kLinkClass;
    link.strObject = m_strName;
    auto error = [&](const CString& text) {
        env.page.AddLine(text, link);
        ++nErrors;
    };

    out << '\t' << m_nTypeId << ' ';
    WriteLengthPrefixedString(out, m_strJavaName);
    out << ' ';
    WriteLengthPrefixedString(out, m_strName);
    out << '\n';

    // The count precedes the lines, so it takes a pass of its own. Both loops must apply the same
    // test, or the count would no longer match the lines that follow.
    int nUsedMethods = 0;
    for (const auto& child : m_methods->GetChildren())
        if (const auto* pMethod = dynamic_cast<const CMethod*>(child.get()); pMethod && pMethod->m_bUsed)
            ++nUsedMethods;
    out << "\t\t" << nUsedMethods << '\n';
    for (const auto& child : m_methods->GetChildren()) {
        const auto* pMethod = dynamic_cast<const CMethod*>(child.get());
        if (!pMethod || !pMethod->m_bUsed)
            continue;
        if (IsUndefinedType(env.Types(), pMethod->m_nReturnType))
            error("ERROR: Class '" + m_strName + "' has method '" + pMethod->m_strName +
                  "' with unknown user-defined return type.");
        out << "\t\t" << PublishedType(env.Types(), pMethod->m_nReturnType) << ' ';
        WriteLengthPrefixedString(out, pMethod->m_strName);
        // The parameter count tells how many type ids follow: a method with two parameters ends in
        // 2 and two ids.
        out << ' ' << pMethod->m_params.GetSize() << ' ';
        for (const auto& p : pMethod->m_params) {
            if (IsUndefinedType(env.Types(), p->m_nType))
                error("ERROR: Class '" + m_strName + "' has method '" + pMethod->m_strName + "' with parameter '" +
                      p->m_strName + "' of unknown user-defined type.");
            out << PublishedType(env.Types(), p->m_nType) << ' ';
        }
        out << '\n';
    }

    int nUsedMembers = 0;
    for (const auto& p : m_members)
        if (p->m_bUsed)
            ++nUsedMembers;
    out << "\t\t" << nUsedMembers << '\n';
    for (const auto& p : m_members) {
        if (!p->m_bUsed)
            continue;
        // The line is still written after the error, so that the number of lines agrees with
        // nUsedMembers.
        if (IsUndefinedType(env.Types(), p->m_nType))
            error("ERROR: Class '" + m_strName + "' has member variable '" + p->m_strName +
                  "' of unknown user-defined type.");
        out << "\t\t" << PublishedType(env.Types(), p->m_nType) << ' ';
        WriteLengthPrefixedString(out, p->m_strName);
        out << '\n';
    }
}
