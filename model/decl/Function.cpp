/*
 * Keeps the declarations of actions and predicates, and writes them as archive data, parameter
 * XML, HTML and compiled-file text. A CFunction answers for itself; a CFunctionComposite owns a
 * tree of them and carries searches, id collection, used marks and output down to its children. An
 * id of -1 means that none is assigned. WriteCompiled and WriteHtml sort the owned list itself, so
 * producing output changes the child order.
 */
#include "model/decl/Function.h"

#include "model/decl/Catalog.h"
#include "model/decl/CheckingContext.h"
#include "model/OutputWindow.h"
#include "model/project/LoadContext.h"
#include "model/project/SerialClasses.h"
#include "model/project/StreamHelpers.h"
#include "model/decl/TypeManager.h"
#include "model/decl/UserType.h"
#include "platform/Archive.h"

#include <algorithm>
#include <climits>
#include <set>

IMPLEMENT_SERIAL(CFunction, CObject, 0)
IMPLEMENT_SERIAL(CFunctionComposite, CFunction, 0)

namespace {

void Put(std::ostream& out, const CString& s) { out.write(s.GetString(), s.GetLength()); }

bool IsUndefinedType(const CTypeManager* pTypes, int nType) {
    // Without a registry every id counts as undefined, so a check run in that state reports errors
    // instead of letting types pass.
    return !pTypes || pTypes->GetTypeName(nType).IsEmpty();
}

void MarkClassUsed(CCatalog& catalog, int nType) {
    if (CClass* pClass = catalog.GetClassById(nType))
        pClass->m_bUsed = true;
}

}  // namespace

CFunction::CFunction(const CFunction& other) : CObject(other) { Assign(other); }

// Copies the same fields that IsEqual compares; a new field belongs in both, or a copy could
// differ from its source unnoticed. The id is copied too, so a copy carries the original's id
// until another is assigned.
void CFunction::Assign(const CFunction& other) {
    if (&other == this)
        return;
    m_strName = other.m_strName;
    m_nReturnType = other.m_nReturnType;
    m_params.Assign(other.m_params);
    m_strDescription = other.m_strDescription;
    m_bCore = other.m_bCore;
    m_nId = other.m_nId;
}

bool CFunction::IsEqual(const CFunction& other) const {
    return m_strName == other.m_strName && m_nReturnType == other.m_nReturnType && m_params.IsEqual(other.m_params) &&
           m_strDescription == other.m_strDescription && m_bCore == other.m_bCore && m_nId == other.m_nId;
}

// Storing and loading must handle the fields in the same order, with the parameters between name
// and description, because the values carry no labels. The return type is not part of this record.
void CFunction::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_strName;
        m_params.Serialize(ar);
        ar << m_strDescription << m_bCore << m_nId;
        return;
    }
    ar >> m_strName;
    m_params.Serialize(ar);
    ar >> m_strDescription >> m_bCore >> m_nId;
}

CString CFunction::GetDisplayName() const {
    if (m_nReturnType == kTypeVoid)
        return m_strName;
    return m_strName + " : " + TypeNameOf(m_nReturnType);
}

// Writes one star per parameter: Move with three parameters gives "Move(*,*,*)", and without any
// "Move()".
CString CFunction::GetCallTemplate() const {
    CString text = m_strName + "(";
    for (int i = 0; i < m_params.GetSize(); ++i)
        text += i == 0 ? "*" : ",*";
    return text + ")";
}

// A plain function takes no children. The argument is not moved from, so after the refusal the
// caller still owns the object.
bool CFunction::Add(std::unique_ptr<CFunction>&&) { return false; }

bool CFunction::Remove(const CFunction*) { return false; }

CFunction* CFunction::FindByName(const CString& name) { return m_strName == name ? this : nullptr; }

// Ids that are no class are passed over. Marks are only set here, so several functions can mark
// the same class in any order.
void CFunction::MarkUsedTypes(CCatalog& catalog) {
    for (const auto& p : m_params)
        MarkClassUsed(catalog, p->m_nType);
    MarkClassUsed(catalog, m_nReturnType);
}

void CFunction::WriteXmlParams(std::ostream& out, int nIndent) const {
    for (const auto& p : m_params) {
        WriteIndent(out, nIndent);
        out << "<param>\n";
        WriteIndent(out, nIndent + 1);
        out << "<name>";
        Put(out, p->m_strName);
        out << "</name>\n";
        WriteIndent(out, nIndent + 1);
        out << "<type>" << CTypeManager::SwapTypeIds(p->m_nType) << "</type>\n";
        WriteIndent(out, nIndent + 1);
        out << "<dir>" << p->m_nDirection << "</dir>\n";
        WriteIndent(out, nIndent);
        out << "</param>\n";
    }
}

void CFunction::WriteHtml(std::ostream& out) {
    out << "<B>";
    Put(out, GetDisplayName());
    out << "</B>";
    if (m_nId != -1)
        out << " (id=" << m_nId << ")";
    out << "<BR>\n<EM>";
    if (m_strDescription.IsEmpty())
        out << "No description.";
    else
        Put(out, HtmlEscapeLess(m_strDescription));
    out << "</EM><BR>\n";
    if (m_params.IsEmpty())
        out << "(no parameters)<BR>\n";
    else
        m_params.WriteHtml(out);
}

void CFunction::CheckSimReturnType(const CCheckEnvironment& env, int& nErrors) const {
    if (m_nReturnType == kTypeVoid || !IsUndefinedType(env.Types(), m_nReturnType))
        return;
    env.page.AddLine("ERROR: predicate '" + m_strName + "' has an unknown user-defined type as a return value.");
    ++nErrors;
}

void CFunction::WriteSimDeclaration(std::ostream& out, const CCheckEnvironment& env, int& nErrors) const {
    out << '\t';
    WriteLengthPrefixedString(out, m_strName);
    out << ' ' << m_nId << '\n';
    out << "\t\tParameters " << m_params.GetSize() << '\n';
    for (const auto& p : m_params) {
        // An undefined type is reported and counted, but the record is still written, so the
        // number of records matches the count after "Parameters".
        if (IsUndefinedType(env.Types(), p->m_nType)) {
            CString text;
            text.Format("ERROR: Parameter '%s' has unknown user-defined type.", p->m_strName.GetString());
            COutputLink link;
            link.nKind = kLinkBehavior | kLinkParameter;
            link.strObject = p->m_strName;
            env.page.AddLine(text, link);
            ++nErrors;
        }
        out << "\t\t\t";
        p->WriteSimRecord(out, env.Types());
        out << '\n';
    }
}

CFunctionComposite::CFunctionComposite(const CFunctionComposite& other) : CFunction(other) {
    for (const auto& child : other.m_children)
        m_children.push_back(child->Clone());
}

bool CFunctionComposite::Add(std::unique_ptr<CFunction>&& child) {
    if (!child)
        return false;
    m_children.push_back(std::move(child));
    return true;
}

bool CFunctionComposite::Remove(const CFunction* pChild) { return Detach(pChild) != nullptr; }

// Searches depth first by address. A composite is entered but not compared, so only a plain
// function can be detached, and passing a composite returns null. Ownership goes to the caller;
// Remove drops the result, which destroys the function.
std::unique_ptr<CFunction> CFunctionComposite::Detach(const CFunction* pChild) {
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (auto* pComposite = dynamic_cast<CFunctionComposite*>(it->get())) {
            if (std::unique_ptr<CFunction> found = pComposite->Detach(pChild))
                return found;
        } else if (it->get() == pChild) {
            // The pointer is moved out before the erase, which would otherwise destroy the
            // function.
            std::unique_ptr<CFunction> found = std::move(*it);
            m_children.erase(it);
            return found;
        }
    }
    return nullptr;
}

CFunction* CFunctionComposite::FindByName(const CString& name) {
    for (const auto& child : m_children)
        if (CFunction* pFound = child->FindByName(name))
            return pFound;
    return nullptr;
}

void CFunctionComposite::MarkUsedTypes(CCatalog& catalog) {
    for (const auto& child : m_children)
        child->MarkUsedTypes(catalog);
}

// Tries the bare name, then appends 1, 2 and so on: with Move and Move1 taken, Move gives Move2.
// Only the tree below this composite is checked, so call it on the composite within which names
// have to differ.
CString CFunctionComposite::MakeUniqueDeclName(const CString& name) {
    if (!FindByName(name))
        return name;
    for (int i = 1;; ++i) {
        CString candidate;
        candidate.Format("%s%d", name.GetString(), i);
        if (!FindByName(candidate))
            return candidate;
    }
}

// Appends to ids without clearing it, so the recursion gathers the whole tree in one list. Actions
// and predicates are collected separately, so one of each may share a number.
void CFunctionComposite::CollectIds(bool bActions, std::vector<int>& ids) const {
    for (const auto& child : m_children) {
        if (const auto* pComposite = dynamic_cast<const CFunctionComposite*>(child.get())) {
            pComposite->CollectIds(bActions, ids);
            continue;
        }
        if (child->IsAction() == bActions && child->m_nId != -1)
            ids.push_back(child->m_nId);
    }
}

int CFunctionComposite::GetFreeId(int nStart, bool bActions) const {
    std::vector<int> ids;
    CollectIds(bActions, ids);
    const std::set<int> used(ids.begin(), ids.end());
    // Ids come from files; counting past the largest id would overflow.
    long long id = nStart;
    // With ids 5, 6 and 8 used, nStart 5 gives 7. If the count reaches INT_MAX and that is used
    // too, the loop stops and the result is -1.
    while (used.count(int(id)) && id < INT_MAX)
        ++id;
    return used.count(int(id)) ? -1 : int(id);
}

// Keeps the preferred id when no function of that kind has it. With ids 1, 2 and 4 used and nStart
// 1, preferring 9 gives 9, while preferring 4 gives 3.
int CFunctionComposite::AssignId(int nStart, int nPreferred, bool bActions) const {
    std::vector<int> ids;
    CollectIds(bActions, ids);
    if (std::find(ids.begin(), ids.end(), nPreferred) == ids.end())
        return nPreferred;
    return GetFreeId(nStart, bActions);
}

// Sorts the direct children only. The stable sort keeps equal names in their present order, so
// sorting again changes nothing.
void CFunctionComposite::SortByName() {
    std::stable_sort(m_children.begin(), m_children.end(),
                     [](const auto& a, const auto& b) { return NameLessForSort(a->m_strName, b->m_strName); });
}

void CFunctionComposite::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << int32_t(m_children.size());
        for (const auto& child : m_children)
            ar.WriteObject(child.get());
        return;
    }
    RegisterSerialClasses();   // the file names its classes
    // A damaged file can name a composite that is still being read as its own
    // descendant; adopting it would make it own itself.
    std::vector<const CFunction*>& reading = LoadContextOf(ar).reading;
    // Keeps this composite on the list while its children are read, so each nested level sees its
    // ancestors. The destructor takes it off on an exception too, which keeps a failed load from
    // leaving a stale address behind.
    struct ReadingGuard {
        std::vector<const CFunction*>& list;
        ReadingGuard(std::vector<const CFunction*>& l, const CFunction* p) : list(l) { list.push_back(p); }
        ~ReadingGuard() { list.pop_back(); }
    } guard(reading, this);
    // Every child is at least a two-byte class or object tag.
    const int32_t n = ar.ReadCount32(2);
    for (int32_t i = 0; i < n; ++i) {
        CFunction* pChild = ar.ReadObjectAs<CFunction>();
        if (!pChild || std::find(reading.begin(), reading.end(), pChild) != reading.end())
            ar.Fail(CArchiveException::badIndex);
        m_children.push_back(ar.Adopt(pChild));
    }
}

// Puts the declarations in name order within each composite. A nested composite writes its
// contents without a line of its own, so the tree comes out as a flat list.
void CFunctionComposite::WriteCompiled(std::ostream& out, const CCheckEnvironment& env, int& nErrors,
                                       int& nWarnings) {
    SortByName();
    for (const auto& child : m_children) {
        if (auto* pComposite = dynamic_cast<CFunctionComposite*>(child.get()))
            pComposite->WriteCompiled(out, env, nErrors, nWarnings);
        else
            child->WriteSimDeclaration(out, env, nErrors);
    }
}

// Sorts first as WriteCompiled does, so the page and the compiled text list the children in the
// same order.
void CFunctionComposite::WriteHtml(std::ostream& out) {
    SortByName();
    for (const auto& child : m_children) {
        child->WriteHtml(out);
        out << "<P>\n";
    }
}
