/*
 * Puts a compile run's messages on its output page while counting them, and answers the name and
 * type lookups of the checks and writers. The counters belong to the caller, so the same calls can
 * count for one behaviour, one package or the whole run. Lookups read a behaviour index and, while
 * one is set, a function name cache, both of which a context made from another takes over as they
 * are at that moment.
 */
#include "build_export/CompileContext.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/canvas/Network.h"
#include "model/decl/Catalog.h"
#include "model/decl/FunctionNameCache.h"
#include "model/decl/TypeManager.h"
#include "platform/FileNameText.h"
#include "platform/StringArray.h"

void CCompileContext::Error(const CString& strText, const COutputLink& link, int& nErrors) const {
    // No option hides an error, unlike warnings and progress lines.
    m_page.AddLine(strText, link);
    ++nErrors;
}

void CCompileContext::Warning(const CString& strText, const COutputLink& link, int& nWarnings,
                              bool bHideable) const {
    // Counted before the test below, so a hidden warning still reaches the caller's total.
    ++nWarnings;
    if (bHideable && m_options.bSuppressWarnings)
        return;
    m_page.AddLine(strText, link);
}

void CCompileContext::Progress(const CString& strText, const COutputLink& link) const {
    if (m_options.bDisplayOnlyErrors)
        return;
    // Errors and warnings set no colour themselves, so the one in force must be put back or later
    // ones would come out black.
    const COLORREF crSaved = m_page.GetTextColor();
    m_page.SetTextColor(COutputPage::kBlack);
    m_page.AddLine(strText, link);
    m_page.SetTextColor(crSaved);
}

bool CCompileContext::IsUndefinedType(int nType) const { return m_types.GetTypeName(nType).IsEmpty(); }

int CCompileContext::PublishedType(int nType) const { return m_types.CheckSimTypeId(nType); }

std::shared_ptr<const CCompileContext::CBehaviorIndex> CCompileContext::IndexOf(CCatalog& catalog) {
    auto pIndex = std::make_shared<CBehaviorIndex>();
    const CBehaviorComposite& list = GetBehaviorComposite(catalog);
    pIndex->reserve(size_t(list.GetBehaviorCount()));
    for (int i = 0; i < list.GetBehaviorCount(); ++i)   // the first of a name wins
        pIndex->try_emplace(list.GetBehavior(i)->GetName(), list.GetBehavior(i));
    return pIndex;
}

// Contexts made earlier from this one keep the index they already hold.
void CCompileContext::IndexBehaviors() { m_pBehaviors = IndexOf(m_catalog); }

CBehavior* CCompileContext::FindBehavior(const CString& strName) const {
    // A context copied before the index exists gets here with null and builds one of its own.
    if (!m_pBehaviors)
        m_pBehaviors = IndexOf(m_catalog);
    const auto it = m_pBehaviors->find(strName);
    return it == m_pBehaviors->end() ? nullptr : it->second;
}

CFunction* CCompileContext::FindModuleFunction(const CString& strName) const {
    if (!m_pFunctions)
        return m_catalog.GetModules().FindByName(strName);
    // The catalog's search asks its modules before its behaviours: whatever it
    // finds that is not a behaviour is the modules' first of that name.
    CFunction* pFound = m_pFunctions->Find(m_catalog, strName.str()).pFunction;
    // Finding a behaviour means no module has the name, so it counts as not found.
    return pFound && !dynamic_cast<CBehavior*>(pFound) ? pFound : nullptr;
}

CString FormatCompileSummary(const CString& strFileName, int nErrors, int nWarnings, bool bSuppressWarnings,
                             const CString& strSuffix) {
    CString text;
    // One error and no warnings give " - 1 error, 0 warnings", or just " - 1 error" when warnings
    // are suppressed.
    if (bSuppressWarnings)
        text.Format(" - %d %s", nErrors, nErrors == 1 ? "error" : "errors");
    else
        text.Format(" - %d %s, %d %s", nErrors, nErrors == 1 ? "error" : "errors", nWarnings,
                    nWarnings == 1 ? "warning" : "warnings");
    return FileNameText(strFileName) + text + strSuffix;
}

// Nothing here checks that the network belongs to the named behaviour; the caller must pass a
// matching pair.
COutputNetworkRef MakeNetworkRef(const CString& strBehavior, const CNetwork& network, int nPosition) {
    COutputNetworkRef ref;
    ref.strBehavior = strBehavior;
    ref.indices = network.GetIndices();
    ref.nPosition = nPosition;
    ref.nSerial = network.m_nSerial;
    return ref;
}
