/*
 * Keeps the modules as a tree: the module composite owns the modules, and a module owns one list
 * of actions and one of predicates. Both classes also hold raw pointers to children at fixed
 * positions: actions 0 and predicates 1 in a module, Core 0 and Project 1 in the composite. Those
 * children must therefore keep their places and outlive the pointers, and the copy constructors
 * take the pointers anew. Searches go through the modules in order and return the first match.
 */
#include "model/decl/Module.h"

#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"

IMPLEMENT_SERIAL(CModule, CFunctionComposite, 0)
IMPLEMENT_SERIAL(CModuleComposite, CFunctionComposite, 0)

CModule::CModule() {
    auto actions = std::make_unique<CFunctionComposite>();
    auto predicates = std::make_unique<CFunctionComposite>();
    // The raw pointers are taken before the moves below, which leave the unique_ptrs null.
    m_pActions = actions.get();
    m_pPredicates = predicates.get();
    m_children.push_back(std::move(actions));
    m_children.push_back(std::move(predicates));
}

// The base class has cloned the children, so the pointers must come from this object's own list;
// copied ones would refer to the lists of the other module.
CModule::CModule(const CModule& other)
    : CFunctionComposite(other), m_bModified(other.m_bModified), m_bReadOnly(other.m_bReadOnly) {
    m_pActions = static_cast<CFunctionComposite*>(m_children.at(0).get());
    m_pPredicates = static_cast<CFunctionComposite*>(m_children.at(1).get());
}

// Empties the two lists but keeps them. The inherited version would delete the lists themselves
// and leave both pointers dangling.
void CModule::DeleteAll() {
    m_pActions->DeleteAll();
    m_pPredicates->DeleteAll();
}

// Returns the added declaration, now owned by the list. If the list refuses it, the result is null
// and the declaration is deleted with the parameter.
CFunction* CModule::AddAction(std::unique_ptr<CFunction> declaration) {
    CFunction* p = declaration.get();
    return m_pActions->Add(std::move(declaration)) ? p : nullptr;
}

CFunction* CModule::AddPredicate(std::unique_ptr<CFunction> declaration) {
    CFunction* p = declaration.get();
    return m_pPredicates->Add(std::move(declaration)) ? p : nullptr;
}

// Compares addresses of direct children only, so the declaration itself is not read and an equal
// copy does not count.
bool CModule::Contains(const CFunction* pDeclaration) const {
    for (const CFunctionComposite* pList : {m_pActions, m_pPredicates})
        for (const auto& child : pList->GetChildren())
            if (child.get() == pDeclaration)
                return true;
    return false;
}

CModuleComposite::CModuleComposite() {
    m_pCore = AddModule(std::make_unique<CModule>("Core"));
    m_pProject = AddModule(std::make_unique<CModule>("Project"));
}

CModuleComposite::CModuleComposite(const CModuleComposite& other) : CFunctionComposite(other) {
    m_pCore = GetModule(0);
    m_pProject = GetModule(1);
}

void CModuleComposite::DeleteAll() {
    // Drops the modules from index 2 on; Core and Project stay and are only emptied, so their
    // pointers remain valid.
    m_children.resize(2);
    m_pCore->DeleteAll();
    m_pProject->DeleteAll();
}

// Null for an index out of range. The cast is unchecked, so only CModule objects may be children.
CModule* CModuleComposite::GetModule(int i) const { return static_cast<CModule*>(GetAt(i)); }

CModule* CModuleComposite::FindModule(const CString& name) const {
    for (int i = 0; i < GetModuleCount(); ++i)
        if (GetModule(i)->m_strName == name)
            return GetModule(i);
    return nullptr;
}

CModule* CModuleComposite::FindModuleOf(const CFunction* pDeclaration) const {
    for (int i = 0; i < GetModuleCount(); ++i)
        if (GetModule(i)->Contains(pDeclaration))
            return GetModule(i);
    return nullptr;
}

// A free name comes back unchanged. With Foo and Foo1 taken, the loop tries Foo1, then Foo2, and
// returns Foo2.
CString CModuleComposite::MakeUniqueModuleName(const CString& name) const {
    if (!FindModule(name))
        return name;
    for (int i = 1;; ++i) {
        CString candidate;
        candidate.Format("%s%d", name.GetString(), i);
        if (!FindModule(candidate))
            return candidate;
    }
}

CModule* CModuleComposite::AddModule(std::unique_ptr<CModule> module) {
    CModule* p = module.get();
    m_children.push_back(std::move(module));
    return p;
}

// Refuses Core and Project, to which pointers are held. Any other module found is deleted, so
// pModule must not be used after a true result.
bool CModuleComposite::RemoveModule(const CModule* pModule) {
    if (!pModule || pModule == m_pCore || pModule == m_pProject)
        return false;
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it->get() == pModule) {
            m_children.erase(it);
            return true;
        }
    }
    return false;
}

// Compares names only; a declaration with other parameters but the same name counts as present.
bool CModuleComposite::HasAction(const CFunction& declaration) const {
    for (int i = 0; i < GetModuleCount(); ++i)
        if (GetModule(i)->GetActions().FindByName(declaration.m_strName))
            return true;
    return false;
}

bool CModuleComposite::HasPredicate(const CFunction& declaration) const {
    for (int i = 0; i < GetModuleCount(); ++i)
        if (GetModule(i)->GetPredicates().FindByName(declaration.m_strName))
            return true;
    return false;
}

int CModuleComposite::CountActions() const {
    int n = 0;
    for (int i = 0; i < GetModuleCount(); ++i)
        n += GetModule(i)->GetActions().GetCount();
    return n;
}

void CModuleComposite::SetAllModified(bool bModified) {
    for (int i = 0; i < GetModuleCount(); ++i)
        GetModule(i)->SetModified(bModified);
}

// Refreshes the read-only flag of the modules whose file is found. For the others the flag stays
// as it was, and so does the caller's bool when it is Project's file that is missing, so the
// caller should set it beforehand.
void CModuleComposite::CheckReadOnlyFiles(const CString& projectDirectory, bool* pProjectApdReadOnly) {
    for (int i = 0; i < GetModuleCount(); ++i) {
        CModule& module = *GetModule(i);
        CString path;
        // A module name that is not a bare file name names no file of the project.
        if (ResolveStoredFileName(projectDirectory, module.m_strName + ".apd", path) != StoredNameResult::found)
            continue;
        const bool bReadOnly = IsFileReadOnly(path);
        module.SetReadOnly(bReadOnly);
        // Index 1 is Project.
        if (i == 1 && pProjectApdReadOnly)
            *pProjectApdReadOnly = bReadOnly;
        if (bReadOnly && module.IsModified())
            AfxMessageBox("WARNING: Modified '" + module.m_strName +
                              "' APD file is now read-only.   \nYou won't be able to save the changes.",
                          MB_OK);
    }
}
