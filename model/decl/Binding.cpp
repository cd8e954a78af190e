/*
 * Holds and processes ordered lists of assignments, from loading and saving through editing and
 * searching to XML and HTML output. A binding stores plain text plus a type number and no pointer
 * to its variable, so functions that need real variables get them from a canvas. The list
 * functions loop over the bindings and leave the work on one binding to CBinding or a free
 * function. Search and replace share one coordinate system: offsets into the joined text of
 * variable, " = " and expression, so the length of that separator must be the same in both.
 * Positions in the list identify bindings in search links and change when the list is edited.
 */
#include "model/decl/Binding.h"

#include "model/project/LoadContext.h"
#include "model/project/StreamHelpers.h"
#include "expr/ParseNode.h"
#include "model/canvas/CanvasContext.h"
#include "model/project/FileVersions.h"
#include "model/OutputWindow.h"
#include "model/TextHelpers.h"
#include "platform/Archive.h"

#include <algorithm>
#include <ostream>
#include <type_traits>
#include <utility>

namespace {

// Search kinds of the find and rename commands.
enum : int {
    // Kinds 3 to 5 have no name here but pass the range test of the search. The numeric order
    // matters, because the search picks its options with comparisons such as nKind <=
    // kFindConstant.
    kFindPredicate = 2,
    kFindConstant = 6,
    kFindText = 7,
    kFindTextMatchCase = 8,
    kFindWholeWords = 9,
    kFindWholeWordsMatchCase = 10,
};

// "<" as "&lt;" (the HTML pages leave "&" alone).
CString HtmlText(const CString& text) {
    CString result = text;
    result.Replace("<", "&lt;");
    return result;
}

}  // namespace

// ---- CVariableCollection

bool CVariableCollection::Add(CVariable* pVariable) {
    if (!pVariable || Contains(pVariable))
        return false;
    m_items.push_back(pVariable);
    return true;
}

// Compares addresses, not names: a parameter and a local with the same name count as two
// variables. The collection doesn't own what it points to.
bool CVariableCollection::Contains(const CVariable* pVariable) const {
    return std::find(m_items.begin(), m_items.end(), pVariable) != m_items.end();
}

// ---- CBinding

// Lists of them grow by moving.
static_assert(std::is_nothrow_move_constructible_v<CBinding>);

CBinding::CBinding(const CVariable& variable, const CString& strMember, const CString& strExpression)
    : m_strVariable(variable.GetName()), m_strMember(strMember), m_strExpression(strExpression),
      m_nVariableType(variable.GetType()) {}

// The result is a separate object, so changing it doesn't affect the binding; SetVariable takes a
// changed name and type back and leaves member and expression alone.
CVariable CBinding::GetVariable() const {
    CVariable variable;
    variable.SetName(m_strVariable);
    variable.SetType(m_nVariableType);
    return variable;
}

void CBinding::SetVariable(const CVariable& variable) {
    m_strVariable = variable.GetName();
    m_nVariableType = variable.GetType();
}

// The variable's type is not part of the record. Loading leaves m_nVariableType as it was, which
// is 6 for the fresh bindings that CBindings::Serialize creates.
void CBinding::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_strVariable << m_strMember << m_strExpression;
        return;
    }
    m_strVariable = ar.ReadCString();
    // Cleared first, so that a record without a member field doesn't keep the member this object
    // had before.
    m_strMember.Empty();
    if (LoadContextOf(ar).versions.nBtn >= kBtnBindingMembersFrom)   // older files bind whole variables only
        ar >> m_strMember;
    ar >> m_strExpression;
}

bool CBinding::operator==(const CBinding& other) const {
    return m_strVariable == other.m_strVariable && m_nVariableType == other.m_nVariableType &&
           m_strMember == other.m_strMember &&
           m_strExpression == other.m_strExpression;
}

CString CBinding::GetVariableText(bool bWithMember) const {
    CString text = m_strVariable;
    if (bWithMember && !m_strMember.IsEmpty())
        text += "." + m_strMember;
    return text;
}

CString CBinding::GetText() const {
    return GetVariableText(true) + " = " + m_strExpression;
}

// ---- CBindings

CBindings& CBindings::operator=(const CBindings& other) {
    // The copying, which can throw, happens before m_bindings is touched; the move that follows
    // cannot fail halfway.
    if (this != &other) {
        CBindings copy(other);
        m_bindings = std::move(copy.m_bindings);
    }
    return *this;
}

CBindings::~CBindings() = default;

void CBindings::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << int32_t(m_bindings.size());
        for (CBinding& binding : m_bindings)
            binding.Serialize(ar);
        return;
    }
    // Each record holds at least two one-byte string lengths.
    const int32_t nCount = ar.ReadCount32(2);
    std::vector<CBinding> bindings;
    bindings.reserve(std::min<size_t>(size_t(nCount), 64));   // a damaged count must not reserve much
    for (int32_t i = 0; i < nCount; ++i)
        bindings.emplace_back().Serialize(ar);
    m_bindings = std::move(bindings);   // a damaged list leaves the old one
}

CString CBindings::GetSummary(bool bWithExpressions) const {
    if (m_bindings.empty())
        return CString();
    CString summary = "[";
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        if (i > 0)
            summary += bWithExpressions ? ",\n" : ", ";
        summary += m_bindings[i].GetVariableText(true);
        if (bWithExpressions)
            summary += "=" + m_bindings[i].GetExpression();
    }
    summary += "]";
    return summary;
}

bool CBindings::operator!=(const CBindings& other) const {
    // Must come before the loop, which indexes both lists with the same i. Order counts too: the
    // same bindings in another order make the lists unequal.
    if (m_bindings.size() != other.m_bindings.size())
        return true;
    for (size_t i = 0; i < m_bindings.size(); ++i)
        if (m_bindings[i] != other.m_bindings[i])
            return true;
    return false;
}

// The pointer leads into the vector's own storage. Adding or removing bindings can invalidate it,
// and after a Swap it shows the other binding's content.
CBinding* CBindings::GetAt(int i) {
    return i < 0 || i >= GetSize() ? nullptr : &m_bindings[size_t(i)];
}

const CBinding* CBindings::GetAt(int i) const {
    return i < 0 || i >= GetSize() ? nullptr : &m_bindings[size_t(i)];
}

// Looks for the object itself by address, so a copy with equal content gives -1.
int CBindings::IndexOf(const CBinding* pBinding) const {
    for (size_t i = 0; i < m_bindings.size(); ++i)
        if (&m_bindings[i] == pBinding)
            return int(i);
    return -1;
}

void CBindings::Add(std::unique_ptr<CBinding> pBinding) {
    if (pBinding)
        m_bindings.push_back(std::move(*pBinding));
}

bool CBindings::HasVariable(const CString& strName) const {
    for (const CBinding& binding : m_bindings)
        if (binding.GetVariableName() == strName)
            return true;
    return false;
}

void CBindings::Swap(int i, int j) {
    if (i < 0 || j < 0 || i >= GetSize() || j >= GetSize())
        return;
    std::swap(m_bindings[size_t(i)], m_bindings[size_t(j)]);
}

// Later bindings move down by one, so positions noted earlier, such as nBinding in a search link,
// no longer fit them.
void CBindings::RemoveAt(int i) {
    if (i < 0 || i >= GetSize())
        return;
    m_bindings.erase(m_bindings.begin() + i);
}

int CBindings::FindOccurrences(const CString& strName, int nKind, const CBindingOwner& owner) const {
    int nHits = 0;
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        COutputLink link = owner.link;
        link.nBinding = int32_t(i);
        nHits += FindBindingOccurrences(m_bindings[i], strName, nKind, link, owner.strPrefix);
    }
    return nHits;
}

int FindBindingOccurrences(const CBinding& binding, const CString& strName, int nKind, const COutputLink& link,
                           const CString& strPrefix) {
    // An empty name must be refused: the search loop advances by the name's length and would stay
    // on the same spot.
    if (nKind < kFindPredicate || nKind > kFindWholeWordsMatchCase || strName.IsEmpty())
        return 0;
    const bool bCaseSensitive = nKind <= kFindConstant || nKind == kFindTextMatchCase ||
                                nKind == kFindWholeWordsMatchCase;
    const bool bWholeWord = nKind <= kFindConstant || nKind == kFindWholeWords || nKind == kFindWholeWordsMatchCase;
    const CString text = binding.GetText();
    // The 3 is the length of " = ". For "b.x = 2" the variable text has 3 characters and the
    // expression starts at offset 6.
    const int nExpressionStart = binding.GetVariableText(true).GetLength() + 3;
    int nStart = 0;
    // A predicate is looked for in the expression only. Text with a blank or an equals sign could
    // match the separator, which belongs to neither side, so that search skips the variable as
    // well; other text cannot touch the separator and starts at 0.
    if (nKind == kFindPredicate)
        nStart = nExpressionStart;
    else if (nKind >= kFindText && (strName.Find(' ') >= 0 || strName.Find('=') >= 0))
        nStart = nExpressionStart;
    COutputElementTexts texts;
    texts.strPrefix = strPrefix;
    texts.bBinding = true;
    texts.strVariableText = binding.GetVariableText(true);
    texts.strExpression = binding.GetExpression();
    int nHits = 0;
    // Hits don't overlap: "aa" is found twice in "aaaa" when whole words are not asked for. nPos
    // counts from the start of the joined text, also when the search began at the expression.
    for (int nPos = FindWholeWord(text, strName, bCaseSensitive, bWholeWord, nStart); nPos >= 0;
         nPos = FindWholeWord(text, strName, bCaseSensitive, bWholeWord, nPos + strName.GetLength())) {
        GetFindPage().AddElementMessage(link, texts, nPos);
        ++nHits;
    }
    return nHits;
}

bool ReplaceInBindingText(CBinding& binding, int nOffset, int nLength, const CString& strNew) {
    const CString strVariable = binding.GetVariableText(true);
    const int nVariable = strVariable.GetLength();
    const CString strExpression = binding.GetExpression();
    if (nOffset < 0 || nLength < 0)
        return false;
    // A range ending exactly at the variable's end still belongs to the variable, so an insertion
    // there (length 0) extends the name or member.
    if (nOffset + nLength <= nVariable) {
        const CString strText = strVariable.Left(nOffset) + strNew + strVariable.Mid(nOffset + nLength);
        // The edited text is split again at its first dot, so a replacement can add, change or
        // remove the member. In "b.x = 2", putting "y" at offset 2 for one character gives "b.y":
        // variable "b", member "y". The stored type stays unchanged.
        const int nDot = strText.Find('.');
        binding.SetVariableName(nDot < 0 ? strText : strText.Left(nDot));
        binding.SetMember(nDot < 0 ? CString() : strText.Mid(nDot + 1));
        return true;
    }
    // For "b.x = 2", offset 6 becomes 0, the expression's first character, while offset 4 becomes
    // -2 and is rejected.
    const int nAt = nOffset - (nVariable + 3);
    if (nAt < 0 || nAt + nLength > strExpression.GetLength())
        return false;   // across " = ": neither the variable nor the expression alone
    binding.SetExpression(strExpression.Left(nAt) + strNew + strExpression.Mid(nAt + nLength));
    return true;
}

// A name that is both a parameter and a local adds both variables. Repeated calls can fill the
// same collection, since Add drops pointers it already has.
void CollectNamesUsed(const CCanvasContext& canvas, const QX_ParseNode& tree, CVariableCollection& variables) {
    for (CParam* pParam : canvas.GetParameters())
        if (pParam && tree.ReferencesVariable(pParam->GetName().str()))
            variables.Add(pParam);
    for (CVariable* pLocal : canvas.GetLocals())
        if (pLocal && tree.ReferencesVariable(pLocal->GetName().str()))
            variables.Add(pLocal);
}

// An empty list still gives the opening and closing bindings lines, unlike WriteHtml, which writes
// a note in place of the table.
void CBindings::WriteXml(std::ostream& out, int nIndent) const {
    WriteIndent(out, nIndent);
    out << "<bindings>\n";
    for (const CBinding& binding : m_bindings) {
        WriteIndent(out, nIndent + 1);
        out << "<binding>\n";
        WriteIndent(out, nIndent + 2);
        out << "<var>" << binding.GetVariableName().str() << "</var>\n";
        WriteIndent(out, nIndent + 2);
        out << "<expr>" << XmlEscape(binding.GetExpression()).str() << "</expr>\n";
        WriteIndent(out, nIndent + 1);
        out << "</binding>\n";
    }
    WriteIndent(out, nIndent);
    out << "</bindings>\n";
}

void CBindings::WriteHtml(std::ostream& out) const {
    if (m_bindings.empty()) {
        out << "(no bindings)<BR>\n";
        return;
    }
    out << "<TABLE border cellspacing=0 cellpadding=2>\n";
    for (const CBinding& binding : m_bindings) {
        out << "<TR valign=top>\n";
        out << "\t<TD bgcolor=#E0E0FF>" << binding.GetVariableName().str() << "</TD>\n";
        out << "\t<TD>" << HtmlText(binding.GetExpression()).str() << "</TD>\n";
    }
    out << "</TABLE>\n";
}
