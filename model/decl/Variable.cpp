/*
 * Implements the type-fit test and the storing, comparing and display of variables, globals,
 * parameters and class members. Storing uses a single layout, while loading follows the file
 * version held in the archive's load context. That version, DQX for globals and BTN for the rest,
 * selects the type id conversion and tells whether a description is present. Fields carry no tags,
 * so each Serialize must read them in the order it writes them.
 */
#include "model/decl/Variable.h"

#include "model/project/LoadContext.h"
#include "model/project/FileVersions.h"
#include "model/TextHelpers.h"
#include "model/decl/TypeManager.h"

// The test is one-sided: a requested any accepts every type, but an actual any does not fit a
// requested string. Float and integer replace each other only with bConversion. Ids below 128 that
// are not listed, such as void or short, fit nothing, not even themselves.
bool TypeFitsRequested(int requested, int actual, bool bConversion) {
    if (requested >= kFirstCoreUserType)
        return actual == requested;
    switch (requested) {
    case kTypeFloat: return actual == kTypeFloat || (actual == kTypeInteger && bConversion);
    case kTypeInteger: return actual == kTypeInteger || (actual == kTypeFloat && bConversion);
    case kTypeAny: return true;
    case kTypeString:
    case kTypeEntity:
    case kTypeVector:
    case kTypeData:
    case kTypeBoolean:
    case kTypeArray:
    case kTypeTable: return actual == requested;
    default: return false;
    }
}

// The case-sensitive comparison breaks ties, so names differing only in case still get a fixed
// order instead of counting as equal.
bool NameLessForSort(const CString& a, const CString& b) {
    const int n = a.CompareNoCase(b);
    return n != 0 ? n < 0 : a.Compare(b) < 0;
}

CString HtmlEscapeLess(const CString& text) {
    CString s = text;
    s.Replace("<", "&lt;");
    return s;
}

// The watch breakpoint is not copied. It belongs to the original, and a copy holding it would
// report its target gone when the copy is destroyed.
CVariable::CVariable(const CVariable& other)
    : m_strName(other.m_strName), m_nType(other.m_nType), m_strDescription(other.m_strDescription) {}

// The target keeps its own watch breakpoint, if it has one.
CVariable& CVariable::operator=(const CVariable& other) {
    m_strName = other.m_strName;
    m_nType = other.m_nType;
    m_strDescription = other.m_strDescription;
    return *this;
}

CVariable::~CVariable() {
    // Its breakpoint's row leaves the breakpoint list.
    if (CEntry* pWatch = m_pWatchBreakpoint)
        pWatch->OnTargetGone();
}

// The two version numbers count separately, so a result may only be compared with limits of the
// same file format.
int32_t CVariable::ReadingVersion(CArchive& ar) const {
    const CFileVersions& versions = LoadContextOf(ar).versions;
    return IsGlobal() ? versions.nDqx : versions.nBtn;
}

bool CVariable::ReadsDescription(CArchive& ar) const {
    return ReadingVersion(ar) >= (IsGlobal() ? kDqxGlobalDescriptionsFrom : kBtnDescriptionsFrom);
}

void CVariable::ReadType(CArchive& ar) {
    m_nType = IsGlobal() ? ReadTypeIdDqx(ar, ReadingVersion(ar)) : ReadTypeIdBtn(ar, ReadingVersion(ar));
}

void CVariable::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_strName << m_nType << m_strDescription;
        return;
    }
    ar >> m_strName;
    ReadType(ar);
    // In a file too old to hold descriptions, nothing is read here and the member keeps its value.
    if (ReadsDescription(ar))
        ar >> m_strDescription;
}

CString CVariable::GetDisplayText() const {
    if (m_strName.IsEmpty())
        return CString();
    return m_strName + " : " + GetTypeText();
}

CString CVariable::GetTypeText() const { return TypeNameOf(m_nType); }

void CVariable::WriteHtmlValueCell(std::ostream&) const {}

bool CVariable::IsEqual(const CVariable& other) const {
    return m_strName == other.m_strName && m_nType == other.m_nType && m_strDescription == other.m_strDescription;
}

void CGlobal::Serialize(CArchive& ar) {
    CVariable::Serialize(ar);
    if (ar.IsStoring())
        ar << m_strInitialValue;
    else
        ar >> m_strInitialValue;
}

void CGlobal::WriteHtmlValueCell(std::ostream& out) const {
    // An empty value is written as a preformatted blank, so the cell still has content.
    out << "\t<TD>" << (m_strInitialValue.IsEmpty() ? std::string("<PRE> </PRE>") : m_strInitialValue.str())
        << "</TD>\n";
}

bool CGlobal::IsEqual(const CGlobal& other) const {
    return CVariable::IsEqual(other) && m_strInitialValue == other.m_strInitialValue;
}

void CConstant::SubstituteIn(CString& text) const { ReplaceIdentifier(text, m_strName, m_strInitialValue); }

// Does not call the base version, because a parameter's record has no description: the direction
// follows the type directly.
void CParam::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_strName << m_nType << m_nDirection;
        return;
    }
    ar >> m_strName;
    ReadType(ar);
    ar >> m_nDirection;
    // Loading fails on an unknown direction, so a parameter read without an error has one of the
    // three values.
    if (m_nDirection != in && m_nDirection != out && m_nDirection != inOut)
        ar.Fail(CArchiveException::badValue);
}

CString CParam::GetTypeText() const {
    CString direction;
    switch (m_nDirection) {
    case in: direction = "in"; break;
    case out: direction = "out"; break;
    case inOut: direction = "in/out"; break;
    default: direction.Format("%d", m_nDirection); break;   // never written by this editor
    }
    return CVariable::GetTypeText() + " [" + direction + "]";
}

bool CParam::IsEqual(const CParam& other) const {
    return CVariable::IsEqual(other) && m_nDirection == other.m_nDirection;
}

void CMemberVariable::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_strName << m_nType << m_strDescription << m_bStatic;
        return;
    }
    ar >> m_strName;
    ReadType(ar);
    if (ReadsDescription(ar))
        ar >> m_strDescription;
    // The static flag comes last. In files without descriptions it directly follows the type,
    // which is why the description test above must match the file's version.
    ar >> m_bStatic;
}

bool CMemberVariable::IsEqual(const CMemberVariable& other) const {
    return CVariable::IsEqual(other) && m_bStatic == other.m_bStatic;
}
