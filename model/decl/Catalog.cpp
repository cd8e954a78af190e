/*
 * Holds the model of one project and answers lookups by name and by id. User types are owned by
 * m_types, sorted by name, while m_typeIndex maps ids to the same objects, so adding, detaching
 * and id changes must go through the methods that update both. For the compile, WriteClassSpecs
 * clears the usage marks, has MarkUsedClasses walk modules and behaviours, and writes the classes
 * found used. During that walk two lookup helpers are published through member pointers, which
 * parses reach by way of MayReachClass and GetMarkingNameCache.
 */
#include "model/decl/Catalog.h"

#include "model/canvas/BehaviorComposite.h"
#include "model/decl/ClassUseNames.h"
#include "model/decl/FunctionNameCache.h"
#include "model/ModelHooks.h"
#include "model/TextHelpers.h"
#include "model/decl/TypeManager.h"
#include "platform/Archive.h"

#include <algorithm>

IMPLEMENT_SERIAL(CCatalog, CFunctionComposite, 0)

namespace {

void Put(std::ostream& out, const CString& s) { out.write(s.GetString(), s.GetLength()); }

// The type as an enumerated type or a class, or null: by the kind the type says
// it is, which name lookups ask far more often than a checked cast would cost.
CEnumType* AsEnum(CUserType* pType) {
    return pType && pType->IsEnum() ? static_cast<CEnumType*>(pType) : nullptr;
}
CClass* AsClass(CUserType* pType) {
    return pType && pType->IsClass() ? static_cast<CClass*>(pType) : nullptr;
}

}  // namespace

// The child list owns both composites. The raw pointers only give direct access, and stay valid
// when the vector grows because the objects themselves do not move.
CCatalog::CCatalog() {
    auto modules = std::make_unique<CModuleComposite>();
    m_pModules = modules.get();
    m_children.push_back(std::move(modules));
    auto behaviors = std::make_unique<CBehaviorComposite>();
    m_pBehaviors = behaviors.get();
    m_children.push_back(std::move(behaviors));
}

CCatalog::~CCatalog() {
    // The children may still look types up while they go.
    m_children.clear();
    // Index before owners, so that no entry is left pointing to a deleted type.
    m_typeIndex.clear();
    m_types.clear();
}

void CCatalog::DeleteAll() {
    m_pModules->DeleteAll();
    m_pBehaviors->DeleteAll();
}

bool CCatalog::IsBehaviorDefined(const CFunction& declaration) const {
    return m_pBehaviors->FindByName(declaration.m_strName) != nullptr;
}

// Passing false clears the flag and the module's mark but leaves the document marked, as other
// changes may still be unsaved.
void CCatalog::SetBaseApdModified(bool bModified) {
    m_bBaseApdModified = bModified ? 1 : 0;
    m_pModules->GetCore().SetModified(bModified);
    if (bModified)
        MarkDocumentModified();
}

void CCatalog::SetProjectApdModified(bool bModified) {
    m_bProjectApdModified = bModified ? 1 : 0;
    m_pModules->GetProject().SetModified(bModified);
    if (bModified)
        MarkDocumentModified();
}

void CCatalog::SetBaseTpdModified(bool bModified) {
    m_bBaseTpdModified = bModified ? 1 : 0;
    if (bModified)
        MarkDocumentModified();
}

void CCatalog::SetProjectTpdModified(bool bModified) {
    m_bProjectTpdModified = bModified ? 1 : 0;
    if (bModified)
        MarkDocumentModified();
}

CGlobal* CCatalog::FindGlobal(const CString& name) const {
    if (CGlobal* p = m_globals.FindByName(name))
        return p;
    return m_polyGlobals.FindByName(name);
}

// Runs in list order over the same text, so a name brought in by one constant's value can still be
// replaced by a constant further on, though not by an earlier one.
void CCatalog::SubstituteConstants(CString& text) const {
    for (const auto& p : m_constants)
        p->SubstituteIn(text);
}

void CCatalog::SubstituteEnumValues(CString& text) const {
    for (const auto& type : m_types) {
        const CEnumType* pEnum = AsEnum(type.get());
        if (!pEnum)
            continue;
        // The value's text is made only for a name the text holds: a compile
        // asks this of every expression it writes.
        for (int i = 0; i < pEnum->m_names.GetSize(); ++i)
            if (text.str().find(pEnum->m_names[i].str()) != std::string::npos)
                ReplaceIdentifier(text, pEnum->m_names[i], pEnum->GetSubstitution(i));
    }
}

// Stable, so types whose names compare equal keep their order, on which the first-match lookups by
// name depend.
void CCatalog::SortTypes() {
    std::stable_sort(m_types.begin(), m_types.end(),
                     [](const auto& a, const auto& b) { return NameLessForSort(a->m_strName, b->m_strName); });
}

// Id and name must be set before the call, since they give the index key and the sorted place. A
// second type with the same id takes over the index entry, while both stay in m_types.
CUserType* CCatalog::AddType(std::unique_ptr<CUserType> type) {
    if (!type)
        return nullptr;
    CUserType* p = type.get();
    m_typeIndex[p->m_nTypeId] = p;
    m_types.push_back(std::move(type));
    SortTypes();
    return p;
}

std::unique_ptr<CUserType> CCatalog::DetachType(const CUserType* pType) {
    for (auto it = m_types.begin(); it != m_types.end(); ++it) {
        if (it->get() != pType)
            continue;
        auto found = m_typeIndex.find(pType->m_nTypeId);
        // Another type may have taken over this id; its entry must stay.
        if (found != m_typeIndex.end() && found->second == pType)
            m_typeIndex.erase(found);
        // Moved out first, because erasing a slot that still owned the type would delete it.
        std::unique_ptr<CUserType> owned = std::move(*it);
        m_types.erase(it);
        return owned;
    }
    return nullptr;
}

// The detached owner is a temporary, so the type is deleted before this returns, and pType must
// not be used after a result of true.
bool CCatalog::RemoveType(const CUserType* pType) { return DetachType(pType) != nullptr; }

// To be called once m_nTypeId holds the new id. For a change from 200 to 205, entry 200 goes and
// 205 is set; with an unchanged id the entry is simply set again and only the sort matters.
void CCatalog::ReindexType(CUserType* pType, int nOldId) {
    auto found = m_typeIndex.find(nOldId);
    if (found != m_typeIndex.end() && found->second == pType)
        m_typeIndex.erase(found);
    m_typeIndex[pType->m_nTypeId] = pType;
    SortTypes();
}

// Compares exactly and returns the first match. By Java name, a type that is not a class is still
// compared by m_strName.
CUserType* CCatalog::FindType(const CString& name, const CUserType* pExcluded, bool bByJavaName) const {
    for (const auto& type : m_types) {
        if (type.get() == pExcluded)
            continue;
        const CClass* pClass = bByJavaName ? AsClass(type.get()) : nullptr;
        const CString& key = pClass ? pClass->m_strJavaName : type->m_strName;
        if (key == name)
            return type.get();
    }
    return nullptr;
}

CEnumType* CCatalog::FindEnumType(const CString& name, const CUserType* pExcluded) const {
    return AsEnum(FindType(name, pExcluded, false));
}

CClass* CCatalog::FindClass(const CString& name, const CUserType* pExcluded, bool bByJavaName) const {
    return AsClass(FindType(name, pExcluded, bByJavaName));
}

CUserType* CCatalog::GetTypeById(int id) const {
    auto found = m_typeIndex.find(id);
    return found == m_typeIndex.end() ? nullptr : found->second;
}

CEnumType* CCatalog::GetEnumTypeById(int id) const { return AsEnum(GetTypeById(id)); }

CClass* CCatalog::GetClassById(int id) const { return AsClass(GetTypeById(id)); }

bool CCatalog::ContainsClass(const CClass* pClass) const {
    return std::any_of(m_types.begin(), m_types.end(), [&](const auto& t) { return t.get() == pClass; });
}

// nIndex is written only on a match; when the result is null it keeps the caller's value.
CEnumType* CCatalog::FindEnumerator(const CString& name, int& nIndex, const CUserType* pExcluded) const {
    for (const auto& type : m_types) {
        CEnumType* pEnum = AsEnum(type.get());
        if (!pEnum || pEnum == pExcluded)
            continue;
        for (int i = 0; i < pEnum->m_names.GetSize(); ++i) {
            if (pEnum->m_names[i] == name) {
                nIndex = i;
                return pEnum;
            }
        }
    }
    return nullptr;
}

void CCatalog::ClearClassUsage(bool bUsed) {
    for (const auto& type : m_types) {
        auto* pClass = dynamic_cast<CClass*>(type.get());
        if (!pClass)
            continue;
        pClass->m_bUsed = bUsed;
        for (const auto& member : pClass->m_members)
            member->SetUsed(bUsed, this);
        for (const auto& method : pClass->m_methods->GetChildren())
            if (auto* pMethod = dynamic_cast<CMethod*>(method.get()))
                pMethod->SetUsed(bUsed, this);
    }
}

void CCatalog::MarkUsedTypes(CCatalog& catalog) {
    m_pModules->MarkUsedTypes(catalog);
    m_pBehaviors->MarkUsedTypes(catalog);
}

// Only adds marks, so old ones have to be cleared first, as WriteClassSpecs does.
void CCatalog::MarkUsedClasses() {
    const CClassUseNames names(*this);
    // Filled before the walk, so that the behaviours' parses may share it.
    CFunctionNameCache looked;
    looked.FillAll(*this);
    // Declared after names and looked, so it is destroyed before them and resets both pointers
    // while their targets still live, also when a parse throws.
    struct CScope {
        CCatalog& catalog;
        ~CScope() {
            catalog.m_pClassUseNames = nullptr;
            catalog.m_pMarkingNames = nullptr;
        }
    } scope{*this};
    m_pClassUseNames = &names;
    m_pMarkingNames = &looked;
    MarkUsedTypes(*this);
    for (const auto& global : m_globals)
        if (CClass* pClass = GetClassById(global->m_nType))
            pClass->m_bUsed = true;
}

bool CCatalog::MayReachClass(const CString& strText, const CCanvasContext* pCanvas) const {
    return !m_pClassUseNames || m_pClassUseNames->MayReachClass(strText, pCanvas);
}

// The order of the calls is the order in the file; swapping them would make existing files
// unreadable.
void CCatalog::SerializeBehaviorsAndGlobals(CArchive& ar) {
    m_pBehaviors->Serialize(ar);
    m_globals.Serialize(ar);
}

void CCatalog::WriteClassSpecs(std::ostream& out, const CCheckEnvironment& env, int& nErrors, int&) {
    ClearClassUsage(false);
    MarkUsedClasses();
    int nUsed = 0;
    for (const auto& type : m_types)
        if (const auto* pClass = dynamic_cast<const CClass*>(type.get()); pClass && pClass->m_bUsed)
            ++nUsed;
    // The count precedes the records, so used classes are counted in a pass of their own. Both
    // loops must keep the same condition, or count and records disagree.
    out << nUsed << '\n';
    for (const auto& type : m_types)
        if (const auto* pClass = dynamic_cast<const CClass*>(type.get()); pClass && pClass->m_bUsed)
            pClass->WriteSpec(out, env, nErrors);
}

void CCatalog::WriteXmlConstants(std::ostream& out) const {
    out << "\t\t<constants>\n";
    for (const auto& p : m_constants) {
        out << "\t\t\t\t<constant>\n";
        out << "\t\t\t\t\t<name>";
        Put(out, p->m_strName);
        out << "</name>\n";
        out << "\t\t\t\t\t<type>" << CTypeManager::SwapTypeIds(p->m_nType) << "</type>\n";
        out << "\t\t\t\t\t<value>";
        Put(out, XmlEscape(p->m_strInitialValue));
        out << "</value>\n";
        out << "\t\t\t\t</constant>\n";
    }
    out << "\t\t</constants>\n";
}

void CCatalog::WriteXmlGlobals(std::ostream& out) const {
    out << "\t\t<globals>\n";
    // Polymorphic globals are kept in m_polyGlobals and so do not appear in this section.
    for (const auto& p : m_globals) {
        out << "\t\t\t\t<global>\n";
        out << "\t\t\t\t\t<name>";
        Put(out, p->m_strName);
        out << "</name>\n";
        out << "\t\t\t\t\t<type>" << CTypeManager::SwapTypeIds(p->m_nType) << "</type>\n";
        out << "\t\t\t\t\t<initial>";
        Put(out, XmlEscape(p->m_strInitialValue));
        out << "</initial>\n";
        out << "\t\t\t\t</global>\n";
    }
    out << "\t\t</globals>\n";
}
